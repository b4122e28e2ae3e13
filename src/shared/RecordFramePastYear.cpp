#include "shared/RecordFrame.h"

#include "datastore/Upgrade.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/PastYearFlow.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/ToolTipController.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::shared {

void RecordFrame::PutPastYear(const QString &pYear, const QString &pDir)
{
    m_savedPastDir = pDir;
    m_savedPastYear = pYear;
}

void RecordFrame::PastYearClick()
{
    HideTip();
    if (m_recordMode != ViewMode || ApplicantView() || m_pastYearButton->isHidden())
        return;
    m_pickField = -1;
    shared::PastYearSteps steps;
    steps.answer = [this](const QString &pYear, const QString &pDir) { PutPastYear(pYear, pDir); };
    steps.open = [this] { OpenPastYear(); };
    // Every source switches or none: the form goes back to the current year's files and order.
    steps.revert = [this] { OpenFiles(); };
    steps.missingFile = [](const QString &pYear, const QString &) {
        return pYear + QStringLiteral(" Sacramen.Mdb file does not exist.");
    };
    switch (shared::OpenPastYear(services(), this, m_state.gCurrentYear, m_state.gDataDir, steps)) {
    case shared::PastYearOutcome::Cancelled:
        return;
    case shared::PastYearOutcome::NotOpened:
        ShowViewMode();
        return;
    case shared::PastYearOutcome::Opened:
        break;
    }
    ShowYearButtons();
    FocusAddButton();
}

// The past register is opened, brought to the present layout where it is older, and shown in name order.
void RecordFrame::OpenPastYear()
{
    const db::Database past =
        db::DBEngine::Workspaces(0).OpenDatabase(m_savedPastDir + m_state.gSacramentDbFile);
    const int fields = past.TableDefs().Item(m_traits.table).Fields().Count();
    if (m_traits.referenceUpgradeFields > 0 &&
        (fields == m_traits.referenceUpgradeFields ||
         (m_traits.referenceUpgradeOrFewer && fields < m_traits.referenceUpgradeFields)))
        datastore::AddReferenceFields(m_traits.table, past);
    // The older layout also lacks the confirmation's birth date, which the form shows.
    db::TableDef table = past.TableDefs().Item(m_traits.table);
    if (!m_traits.pastYearDateField.isEmpty() && !table.Fields().Contains(m_traits.pastYearDateField))
        table.Fields().Append(table.CreateField(m_traits.pastYearDateField, db::FieldType::Date, 0));
    ShowViewMode();
    m_data1->SetDatabase(past);
    m_data2->SetDatabase(past);
    m_shownDb = past;
    ShowYearOrder();
    if (m_data1->RecordCount() == 0 && AddPlaceholderRow(past, m_traits.table))
        m_data1->Refresh();
    m_data2->Refresh();
}

void RecordFrame::CurrentYearClick()
{
    HideTip();
    if (m_recordMode != ViewMode || m_currentYearButton->isHidden())
        return;
    m_savedPastYear.clear();
    m_savedPastDir.clear();
    ShowYearButtons();
    try {
        OpenFiles();
        if (!m_traits.yearRecordSource.isEmpty()) {
            ShowYearOrder();
            m_data2->Refresh();
        }
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    ShowViewMode();
    FocusAddButton();
}

// A past year on show: its label, and Current Year in the place of Past Year.
void RecordFrame::ShowYearButtons()
{
    const bool past = !m_savedPastDir.isEmpty();
    m_lblPastFiles->setText(m_savedPastYear + QStringLiteral(" file"));
    m_lblPastFiles->setVisible(past);
    m_currentYearButton->setVisible(past);
    m_pastYearButton->setVisible(!past);
}

} // namespace vestrel::shared
