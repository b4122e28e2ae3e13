/*
 * Shows and edits the ministry memberships of the person the form's tab shows. Load runs the
 * stored query ParMinQuery for the family and person and lists each membership. AddMinistry swaps
 * the list for the named ministries; AcceptMinistry (or Enter or a double-click) writes the chosen
 * one through AddMembership and then reloads the memberships, while CancelMinistry reloads without
 * writing. MarkMinistry and RemoveMinistry act on the chosen membership. m_adding tells which list
 * is shown, and ChangeBegan and ChangeEnded bracket that time. The ministry file comes from the
 * past year's folder when it has one, otherwise from the data folder, where it is created on first
 * use.
 */
#include "parish/FamilyMinistriesPanel.h"

#include "parish/rules/FamilyStore.h"
#include "parish/rules/PanelTexts.h"

#include "datastore/DbCreator.h"
#include "datastore/FileNames.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/FormBase.h"
#include "ui/Twips.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QToolButton>

namespace vestrel::parish {

namespace {

// Accept, Mark and Remove say this when no entry is current.
const QString kNotSelected = QStringLiteral("No item selected.");
// A membership entry's ministry name, beside its ID, so a switch can write the entry again.
constexpr int kMinistryNameRole = Qt::UserRole + 1;

} // namespace

FamilyMinistriesPanel::FamilyMinistriesPanel(startup::AppState &state, const ui::Services &services,
                                             SidePanelButtons buttons, Hooks hooks, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services), m_buttons(buttons), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("MinistriesPanel"));
    setGeometry(parent->rect());
    m_minList = new QListWidget(this);
    m_minList->setObjectName(QStringLiteral("MinList"));
    // The rectangle is given in twips and turned into pixels.
    m_minList->setGeometry(ui::TwipsRect(120, 810, 2340, 3150));
    // ListEvent reads the list's Enter, Escape and double-clicks.
    m_minList->installEventFilter(this);
    hide();
}

void FamilyMinistriesPanel::ShowFamily(int familyId)
{
    // Only the ID is kept; the list is not read again until Load.
    m_familyId = familyId;
}

void FamilyMinistriesPanel::OpenMinistryDb()
{
    // The past year's folder is searched for the file with the name's case ignored. A folder
    // without that file falls through to the data folder's file.
    const QString pastYearDir = m_hooks.pastYearDir();
    const QString pastFile = pastYearDir.isEmpty()
                                 ? QString()
                                 : datastore::FindFileNoCase(pastYearDir, datastore::kMinistryDbFile);
    if (!pastFile.isEmpty()) {
        // A past year's file is only opened, never created.
        m_ministryDb = db::DBEngine::Workspaces(0).OpenDatabase(pastFile);
        return;
    }
    // Start-up never makes the data folder's file; the first use does.
    const datastore::DbCreator creator(shared::ContextOf(m_state), &m_services.gauge);
    m_ministryDb = creator.OpenCreatingIfMissing(datastore::DataFile::Ministry);
}

void FamilyMinistriesPanel::Load()
{
    m_minList->clear();
    try {
        // The file is opened again on each Load, replacing the one held.
        OpenMinistryDb();
        db::QueryDef query = datastore::StoredQuery(m_ministryDb, QStringLiteral("ParMinQuery"));
        query.Parameters(QStringLiteral("nFamId")) = m_familyId;
        // The person as the hooks number them: 0 the head of the family, -1 the spouse, otherwise
        // the child's ID.
        query.Parameters(QStringLiteral("nID")) = m_hooks.person();
        ui::BusyCursor busy;
        for (db::Recordset memberships = query.OpenRecordset(db::RecordsetType::Snapshot); !memberships.Eof();
             memberships.MoveNext()) {
            // A membership whose ministry has no name is left out.
            if (memberships.Field("Ministry Name").IsNull())
                continue;
            const QString name = memberships.Field("Ministry Name").ToString();
            auto *item =
                new QListWidgetItem(MembershipEntry(memberships.Field("Inactive").ToBool(), name), m_minList);
            item->setData(Qt::UserRole, memberships.Field("MinistryID").ToInt());
            // The bare name is kept apart from the entry's text, so MarkMinistry can rebuild the
            // text without reading it back.
            item->setData(kMinistryNameRole, name);
        }
    } catch (const db::EngineError &error) {
        // The list stays empty and the form usable.
        m_services.boxes.Error(error.Description());
    }
}

void FamilyMinistriesPanel::EndAdd()
{
    // The flag is cleared before ChangeEnded, so whatever answers the signal sees the panel no
    // longer adding.
    m_adding = false;
    emit ChangeEnded();
    m_buttons.ShowWriting(false);
}

void FamilyMinistriesPanel::AddMinistry()
{
    emit CommandStarted();
    emit ChangeBegan();
    m_buttons.ShowWriting(true);
    m_adding = true;
    try {
        // A failed Load may have left the file closed.
        if (!m_ministryDb.IsOpen())
            OpenMinistryDb();
        db::Recordset ministries =
            m_ministryDb.OpenRecordset(QStringLiteral("Ministries"), db::RecordsetType::Table);
        // The index makes MoveFirst and MoveNext walk the ministries in ID order.
        ministries.SetIndex(QStringLiteral("MinistryID"));
        m_minList->clear();
        ui::BusyCursor busy;
        // The blank ministry 0 holds no members.
        for (ministries.MoveFirst(); !ministries.Eof(); ministries.MoveNext()) {
            if (ministries.Field("Name").IsNull() || ministries.Field("ID").ToInt() == 0)
                continue;
            auto *item = new QListWidgetItem(ministries.Field("Name").ToString(), m_minList);
            item->setData(Qt::UserRole, ministries.Field("ID").ToInt());
        }
        m_minList->setFocus();
    } catch (const db::EngineError &error) {
        // The add is undone and the memberships read again, so the panel does not stay in adding
        // mode.
        m_services.boxes.Error(error.Description());
        EndAdd();
        Load();
    }
}

void FamilyMinistriesPanel::AcceptMinistry()
{
    // Only while adding does the list hold ministries to join.
    if (!m_adding)
        return;
    emit CommandStarted();
    QListWidgetItem *chosen = m_minList->currentItem();
    if (!chosen) {
        // The panel stays in adding mode, so another ministry can be chosen.
        m_services.boxes.Show(kNotSelected, QStringLiteral("Error"), ui::MsgIcon::Exclamation);
        return;
    }
    try {
        Membership membership;
        membership.familyId = m_familyId;
        membership.person = m_hooks.person();
        membership.ministryId = chosen->data(Qt::UserRole).toInt();
        membership.ministryName = chosen->text();
        std::tie(membership.lastName, membership.firstName) = m_hooks.names();
        // First name, a space, then last name: "Ann" and "Roe" give "Ann Roe".
        membership.salutation = membership.firstName + QLatin1Char(' ') + membership.lastName;
        membership.personRow = m_hooks.row();
        // A refusal is shown and the panel stays in adding mode.
        if (const auto refusal = AddMembership(m_hooks.familyDb(), m_ministryDb, membership)) {
            m_services.boxes.Show(refusal->text, refusal->title, ui::MsgIcon::Information);
            // The ministry chosen stays chosen: Accept adds it for the person shown now.
            if (refusal->personChanged)
                m_hooks.showPersonAgain(membership.person);
            return;
        }
    } catch (const db::EngineError &error) {
        // The panel stays in adding mode, so the user can try again or cancel.
        m_services.boxes.Error(error.Description());
        return;
    }
    // Only a membership written returns the list to the person's memberships.
    EndAdd();
    Load();
    m_buttons.add->setFocus();
}

void FamilyMinistriesPanel::CancelMinistry()
{
    emit CommandStarted();
    // Nothing is written; the memberships are read again.
    EndAdd();
    Load();
}

// The membership the chosen entry stands for: its ministry's ID, or nothing (and said why) when no entry is
// chosen.
std::optional<int> FamilyMinistriesPanel::ChosenMinistry()
{
    QListWidgetItem *item = m_minList->currentItem();
    if (!item) {
        m_services.boxes.Show(kNotSelected, QStringLiteral("Error"), ui::MsgIcon::Exclamation);
        return std::nullopt;
    }
    return item->data(Qt::UserRole).toInt();
}

void FamilyMinistriesPanel::MembershipNotFound()
{
    m_services.boxes.Show(QStringLiteral("Failed to locate ministry record!"),
                          QStringLiteral("Search Failed"), ui::MsgIcon::Exclamation);
}

void FamilyMinistriesPanel::MarkMinistry()
{
    emit CommandStarted();
    const std::optional<int> ministryId = ChosenMinistry();
    if (!ministryId)
        return;
    try {
        // A closed file counts as the membership not found. Otherwise the result is the
        // membership's new inactive state, or none when it is not found.
        const std::optional<bool> inactive =
            m_ministryDb.IsOpen()
                ? SwitchMembershipActive(m_ministryDb, m_familyId, m_hooks.person(), *ministryId)
                : std::nullopt;
        if (!inactive) {
            MembershipNotFound();
            return;
        }
        QListWidgetItem *item = m_minList->currentItem();
        // The entry is rewritten in place, so it stays the current one without a reload.
        item->setText(MembershipEntry(*inactive, item->data(kMinistryNameRole).toString()));
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
    }
}

void FamilyMinistriesPanel::RemoveMinistry()
{
    emit CommandStarted();
    const std::optional<int> ministryId = ChosenMinistry();
    if (!ministryId)
        return;
    try {
        // A closed file is reported the same way as a membership not found.
        if (!m_ministryDb.IsOpen() ||
            !RemoveMembership(m_ministryDb, m_familyId, m_hooks.person(), *ministryId)) {
            MembershipNotFound();
            return;
        }
    } catch (const db::EngineError &error) {
        m_services.boxes.Error(error.Description());
        return;
    }
    // Reading again drops the removed entry from the list.
    Load();
}

bool FamilyMinistriesPanel::eventFilter(QObject *watched, QEvent *event)
{
    // An event ListEvent does not take goes on to the base filter.
    if (watched == m_minList && ListEvent(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool FamilyMinistriesPanel::ListEvent(QEvent *event)
{
    // A double-click accepts only while adding.
    if (event->type() == QEvent::MouseButtonDblClick && m_adding) {
        AcceptMinistry();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (ui::IsEnterKey(key) && m_adding) {
        AcceptMinistry();
        return true;
    }
    // Escape is consumed either way: it cancels an add, or otherwise asks the form to exit.
    if (key == Qt::Key_Escape) {
        if (m_adding)
            CancelMinistry();
        else
            emit ExitAsked();
        return true;
    }
    // Any other key goes on to the list.
    return false;
}

} // namespace vestrel::parish
