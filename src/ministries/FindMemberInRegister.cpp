#include "ministries/MinistryOpenForm.h"

#include "datastore/DbCreator.h"
#include "db/EngineError.h"
#include "db/Recordset.h"
#include "parish/ChildrenListForm.h"
#include "parish/ParentsListForm.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace vestrel::ministries {

namespace {

// The name is a value of the query, never part of its text: O'Brien or a quote in a name is found.
const QString kFamiliesOfName =
    QStringLiteral("PARAMETERS cName STRING; Select ID from Parishioners Where [Last Name] = cName");

} // namespace

void MinistryOpenForm::ChildId(qint16 nId, bool Addch, const QString &chName)
{
    m_personNo = nId;
    m_cancelled = Addch;
    m_firstName = chName;
}

// A new member is a person of the register: the family is chosen among those of the last name typed, then
// the person within it. A name the register lacks, or giving up at the person, cancels the add; the family
// picker closed without a choice leaves the member as typed, to correct its last name or go on.
bool MinistryOpenForm::FindMemberInRegister()
{
    if (m_recordMode != AddMode)
        return true;
    const QString lastName = m_names[0]->text();
    m_familyNo = -1;
    m_lookupRan = true;
    bool cancel = false;
    bool familyGivenUp = false;
    try {
        db::QueryDef families = m_parishDb.CreateQueryDef(QString(), kFamiliesOfName);
        families.Parameters(QStringLiteral("cName")) = lastName;
        if (!families.OpenRecordset(db::RecordsetType::Snapshot).Eof()) {
            parish::ParentsListForm::Ask(
                services(), m_state.gDataDir, lastName, parish::PickerFor::MinistryMember,
                [this](std::optional<qint16> nId) {
                    if (nId)
                        ParentId(*nId);
                },
                this);
            // The name has families: saying it has none would be false.
            familyGivenUp = m_familyNo == -1;
        }
        if (familyGivenUp) {
            ClearFamily();
        } else if (m_familyNo == -1) {
            services().boxes.Show(lastName.trimmed() + QStringLiteral(" is not in the Parishioners table."),
                                  QStringLiteral("Not registered"), ui::MsgIcon::Question);
            cancel = true;
        } else {
            db::QueryDef query = datastore::StoredQuery(m_parishDb, QStringLiteral("FindParentQuery"));
            query.Parameters(QStringLiteral("nFamily")) = int(m_familyNo);
            const db::Recordset family = query.OpenRecordset(db::RecordsetType::Snapshot);
            if (family.Eof()) {
                services().boxes.Show(QStringLiteral("Failed to locate Family Record!"),
                                      QStringLiteral("Record Search"), ui::MsgIcon::Exclamation);
                cancel = true;
            } else {
                const QString familyName =
                    lastName == QLatin1String("Children") ? QStringLiteral("Family") : lastName;
                const auto value = [&family](const char *field) { return family.Field(field).Value(); };
                const FamilyAddress address{value("Street No"), value("Street Name"), value("Apt No"),
                                            value("City"),      value("Province"),    value("Postal Code")};
                m_lblMin[3]->setText(StreetLine(address));
                m_lblMin[4]->setText(CityLine(address, CityGap::Lookup));
                m_lblMin[5]->setText(family.Field("Telephone").ToString());
                m_lblMin[6]->setText(family.Field("Work Phone").ToString());
                // Each look-up waits for its own answer: one never given counts as a cancel.
                m_cancelled = true;
                parish::ChildrenListForm::Ask(
                    services(), m_state.gDataDir, m_familyNo, parish::PickerFor::MinistryMember, familyName,
                    [this](qint16 nId, bool Addch, const QString &chName) { ChildId(nId, Addch, chName); },
                    this);
                if (m_cancelled) {
                    cancel = true;
                } else {
                    // The person listed, on the row that holds them now: a save compares both.
                    const std::optional<parish::PersonAsShown> row =
                        parish::ReadPerson(m_parishDb, m_familyNo, m_personNo);
                    m_shownPerson = {row ? row->row : QByteArray(), std::nullopt, m_firstName};
                    ui::SetBoxText(m_names[1], m_firstName);
                    ui::SetBoxText(m_names[2], m_names[0]->text() + QLatin1Char(' ') + m_names[1]->text());
                }
            }
        }
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
    if (cancel) {
        m_familyNo = -1;
        CancelMember();
    }
    // A picker has closed: the keys come back to the window at once (nothing else gives them back without a
    // window manager), so the focus moved next runs the boxes' rules.
    if (isVisible() && !window()->isActiveWindow()) {
        window()->activateWindow();
        QApplication::setActiveWindow(window());
    }
    if (familyGivenUp && ui::Editing(m_recordMode))
        m_names[0]->setFocus();
    return !familyGivenUp;
}

} // namespace vestrel::ministries
