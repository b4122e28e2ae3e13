/*
 * Opens and switches the files a record window shows, holding references to the window's traits,
 * app state, services, host and two data controls. OpenFiles opens the lookup file, then the
 * applicant or register file (in the past folder while one is named), calling the host's hooks
 * around the lookup file, and binds both controls. PutPastYear stores the folder that OpenFiles,
 * OpenPastFile and ShownFolder read, so it must run before them. ShowPastFile replaces the shown
 * database while m_currentFile stays on the data folder's file.
 */
#include "shared/RecordNavigator.h"

#include "datastore/DbCreator.h"
#include "datastore/Upgrade.h"
#include "db/DBEngine.h"
#include "shared/StateContext.h"
#include "shared/rules/RecordTraits.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/Services.h"

namespace vestrel::shared {

RecordNavigator::RecordNavigator(const RecordTraits &traits, startup::AppState &state,
                                 const ui::Services &services, NavigatorHost &host, ui::DataControl &data1,
                                 ui::DataControl &data2)
    : m_traits(traits), m_state(state), m_services(services), m_host(host), m_data1(data1), m_data2(data2),
      m_order(traits.sortField)
{
}

void RecordNavigator::OpenFiles(bool applicants)
{
    m_host.OpenFirstFiles();
    // This path is always in the data folder; a past folder reaches only the shown file's creator
    // below.
    m_currentFile = m_state.gDataDir + (applicants ? m_state.gApplicantDbFile : m_state.gSacramentDbFile);
    const datastore::DbCreator creator(shared::ContextOf(m_state), &m_services.gauge);
    const auto open = [](const QString &path) { return db::DBEngine::Workspaces(0).OpenDatabase(path); };
    // The lookup file gets an empty folder argument; the shown file gets m_pastDir.
    m_lookupDb = creator.CreateIfMissing(datastore::DataFile::Lookup, QString(),
                                         [&] { return open(m_state.gDataDir + m_state.gLookupDbFile); });
    m_host.OpenMoreFiles();
    m_shownDb =
        creator.CreateIfMissing(applicants ? datastore::DataFile::Applicant : datastore::DataFile::Sacrament,
                                m_pastDir, [&] { return open(m_currentFile); });

    m_data1.SetDatabase(m_shownDb);
    ShowNameOrder();
    // Data1 is refreshed again only when a placeholder row was actually added.
    if (m_data1.RecordCount() == 0 && AddPlaceholderRow(m_shownDb, m_traits.table))
        m_data1.Refresh();
    // Data2 is bound after the placeholder, so its name list reads the same rows.
    m_data2.SetDatabase(m_shownDb);
    m_data2.Refresh();
}

db::Database RecordNavigator::OpenPastFile() const
{
    const db::Database past = db::DBEngine::Workspaces(0).OpenDatabase(m_pastDir + m_state.gSacramentDbFile);
    const int fields = past.TableDefs().Item(m_traits.table).Fields().Count();
    // With referenceUpgradeFields 20: a table of 20 fields is upgraded, one of 18 only when
    // referenceUpgradeOrFewer, one of 22 never; 0 turns the upgrade off.
    if (m_traits.referenceUpgradeFields > 0 &&
        (fields == m_traits.referenceUpgradeFields ||
         (m_traits.referenceUpgradeOrFewer && fields < m_traits.referenceUpgradeFields)))
        datastore::AddReferenceFields(m_traits.table, past);
    // The older layout also lacks the confirmation's birth date, which the window shows.
    db::TableDef table = past.TableDefs().Item(m_traits.table);
    if (!m_traits.pastYearDateField.isEmpty() && !table.Fields().Contains(m_traits.pastYearDateField))
        table.Fields().Append(table.CreateField(m_traits.pastYearDateField, db::FieldType::Date, 0));
    return past;
}

void RecordNavigator::ShowPastFile(const db::Database &past)
{
    m_data1.SetDatabase(past);
    m_data2.SetDatabase(past);
    m_shownDb = past;
    // ShowYearOrder refreshes Data1 before the empty-table check below.
    ShowYearOrder();
    if (m_data1.RecordCount() == 0 && AddPlaceholderRow(past, m_traits.table))
        m_data1.Refresh();
    m_data2.Refresh();
}

void RecordNavigator::PutPastYear(const QString &year, const QString &folder)
{
    m_pastDir = folder;
    m_pastYear = year;
}

void RecordNavigator::ShowYearOrder()
{
    // A window without a year record source shows the past year in name order.
    if (m_traits.yearRecordSource.isEmpty()) {
        ShowNameOrder();
        return;
    }
    m_order.ShowField(m_traits.yearSortField);
    m_data1.SetRecordSource(m_traits.yearRecordSource);
    m_data1.Refresh();
    // Data2 keeps the name list in either order.
    m_data2.SetRecordSource(m_traits.NameListSource());
}

void RecordNavigator::ShowNameOrder()
{
    m_order.BackToNameOrder();
    m_data1.SetRecordSource(m_traits.RecordSource());
    m_data1.Refresh();
    m_data2.SetRecordSource(m_traits.NameListSource());
}

QString RecordNavigator::ShownFolder() const
{
    return m_pastDir.isEmpty() ? m_state.gDataDir : m_pastDir;
}

bool RecordNavigator::HasRecords() const
{
    // A count of 1 is just the placeholder row, so it answers false.
    return m_data1.IsOpen() && m_data1.RecordCount() > 1;
}

// The placeholder row has no last name; every saved record has one. A register without names knows it by
// its ID.
bool RecordNavigator::OnPlaceholderRow() const
{
    if (m_traits.inApplicantFile)
        return !m_data1.HasCurrent() || m_data1.Field(QStringLiteral("ID")).ToInt() == 0;
    return !m_data1.HasCurrent() || CurrentText(m_traits.lastNameField).trimmed().isEmpty();
}

QString RecordNavigator::CurrentText(const QString &field) const
{
    return m_data1.HasCurrent() ? m_data1.Field(field).ToString() : QString();
}

} // namespace vestrel::shared
