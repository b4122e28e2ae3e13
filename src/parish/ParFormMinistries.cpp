// The ministry panel of the family record form: the ministries of the person shown on the current tab, and
// a membership added, marked inactive or active, or removed.

#include "parish/ParForm.h"

#include "parish/rules/FamilyStore.h"

#include "datastore/DbCreator.h"
#include "datastore/FileNames.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/StateContext.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

namespace {

const QString kNotSelected = QStringLiteral("No item selected.");

QString EntryText(const db::Recordset &member)
{
    return (member.Field("Inactive").ToBool() ? QStringLiteral("* ") : QStringLiteral("  ")) +
           member.Field("Ministry Name").ToString();
}

} // namespace

void ParForm::MinistryPanelClick()
{
    HideTip(true);
    if (m_sidePanel != SidePanel::Ministries) {
        SetHelpContextID(1005);
        DrawPanel(m_ministryPanel, true);
        if (m_sidePanel == SidePanel::Donations)
            DonationPanelClick();
        m_sidePanel = SidePanel::Ministries;
        for (QWidget *widget : std::initializer_list<QWidget *>{m_minList, m_minAddButton, m_minEditButton,
                                                                m_minDeleteButton, m_listName})
            widget->show();
        m_listOnOff->hide();
        m_listName->setText(QStringLiteral("Ministries"));
        {
            ui::BusyCursor busy;
            LoadMemberships();
        }
    } else {
        SetHelpContextID(1000);
        DrawPanel(m_ministryPanel, false);
        m_sidePanel = SidePanel::Lists;
        for (QWidget *widget : std::initializer_list<QWidget *>{m_minList, m_minAddButton, m_minEditButton,
                                                                m_minDeleteButton, m_listName})
            widget->hide();
    }
    if (m_addButton->isEnabled())
        m_addButton->setFocus();
}

int ParForm::PersonNumber() const
{
    // The Pledges tab serves the head of the family: pledges are the family's own.
    switch (m_tabs->currentIndex()) {
    case kSpouseTab:
        return -1;
    case kChildrenTab:
        return Data(2).HasCurrent() ? Data(2).Field(QStringLiteral("ID")).ToInt() : 0;
    default:
        return 0;
    }
}

void ParForm::OpenMinistryDb()
{
    const QString pastFile =
        m_pastYearDir + QLatin1Char('/') + QString::fromLatin1(datastore::kMinistryDbFile);
    if (!m_pastYearDir.isEmpty() && QFileInfo::exists(pastFile)) {
        m_ministryDb = db::DBEngine::Workspaces(0).OpenDatabase(pastFile);
        return;
    }
    // Start-up never makes the data folder's file; the first use does.
    const datastore::DbCreator creator(shared::ContextOf(m_state), &services().gauge);
    m_ministryDb = creator.OpenCreatingIfMissing(datastore::DataFile::Ministry);
}

void ParForm::LoadMemberships()
{
    if (!m_ministryPanel->isVisible())
        return;
    m_minList->clear();
    m_memberships = db::Recordset();
    try {
        OpenMinistryDb();
        db::QueryDef query = datastore::StoredQuery(m_ministryDb, QStringLiteral("ParMinQuery"));
        query.Parameters(QStringLiteral("nFamId")) = FamilyId();
        query.Parameters(QStringLiteral("nID")) = PersonNumber();
        m_memberships = query.OpenRecordset(db::RecordsetType::Dynaset);
        ui::BusyCursor busy;
        for (; !m_memberships.Eof(); m_memberships.MoveNext()) {
            if (m_memberships.Field("Ministry Name").IsNull())
                continue;
            auto *item = new QListWidgetItem(EntryText(m_memberships), m_minList);
            item->setData(Qt::UserRole, m_memberships.Field("MinistryID").ToInt());
        }
    } catch (const db::EngineError &error) {
        // The list stays empty and the form usable.
        services().boxes.Error(error.Description());
    }
}

void ParForm::EndMinistryAdd()
{
    m_addingMinistry = false;
    m_toolBar->show();
    Data(1).setEnabled(true);
    m_lstAcceptButton->hide();
    m_lstCancelButton->hide();
    for (QWidget *button : {m_minAddButton, m_minEditButton, m_minDeleteButton})
        button->show();
}

void ParForm::MinistryAdd()
{
    HideTip(true);
    m_toolBar->hide();
    Data(1).setEnabled(false);
    for (QWidget *button : {m_minAddButton, m_minEditButton, m_minDeleteButton})
        button->hide();
    m_lstAcceptButton->show();
    m_lstCancelButton->show();
    m_addingMinistry = true;
    try {
        if (!m_ministryDb.IsOpen())
            OpenMinistryDb();
        db::Recordset ministries =
            m_ministryDb.OpenRecordset(QStringLiteral("Ministries"), db::RecordsetType::Table);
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
        services().boxes.Error(error.Description());
        EndMinistryAdd();
        LoadMemberships();
    }
}

void ParForm::MinistryAccept()
{
    if (!m_addingMinistry)
        return;
    HideTip(true);
    QListWidgetItem *chosen = m_minList->currentItem();
    if (!chosen) {
        services().boxes.Show(kNotSelected, QStringLiteral("Error"), ui::MsgIcon::Exclamation);
        return;
    }
    try {
        Membership membership;
        membership.familyId = FamilyId();
        membership.person = PersonNumber();
        membership.ministryId = chosen->data(Qt::UserRole).toInt();
        membership.ministryName = chosen->text();
        switch (m_tabs->currentIndex()) {
        case kSpouseTab:
            membership.lastName = m_text[kSpouseLastName]->text();
            membership.firstName = m_text[kSpouseFirstName]->text();
            break;
        case kChildrenTab:
            membership.lastName = m_chText[kChildLastName]->text();
            membership.firstName = m_chText[kChildFirstName]->text();
            break;
        default:
            membership.lastName = Data(1).Field(QStringLiteral("Last Name")).ToString();
            membership.firstName = Data(1).Field(QStringLiteral("First Name")).ToString();
            break;
        }
        membership.salutation = membership.firstName + QLatin1Char(' ') + membership.lastName;
        if (const auto refusal = AddMembership(m_ministryDb, membership)) {
            services().boxes.Show(refusal->text, refusal->title, ui::MsgIcon::Information);
            return;
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
        return;
    }
    EndMinistryAdd();
    LoadMemberships();
    m_minAddButton->setFocus();
}

void ParForm::MinistryCancel()
{
    HideTip(true);
    EndMinistryAdd();
    LoadMemberships();
}

// The membership of the chosen entry, current in the membership recordset; false (and said why) when there
// is none.
bool ParForm::FindMembership()
{
    QListWidgetItem *item = m_minList->currentItem();
    if (!item) {
        services().boxes.Show(kNotSelected, QStringLiteral("Error"), ui::MsgIcon::Exclamation);
        return false;
    }
    if (m_memberships.IsOpen())
        m_memberships.FindFirst(QStringLiteral("MinistryID = %1").arg(item->data(Qt::UserRole).toInt()));
    if (!m_memberships.IsOpen() || m_memberships.NoMatch()) {
        services().boxes.Show(QStringLiteral("Failed to locate ministry record!"),
                              QStringLiteral("Search Failed"), ui::MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void ParForm::MinistryMark()
{
    HideTip(true);
    try {
        if (!FindMembership())
            return;
        const bool inactive = m_memberships.Field("Inactive").ToBool();
        m_memberships.Edit();
        m_memberships.Field("Inactive") = !inactive;
        m_memberships.Update();
        m_minList->currentItem()->setText(EntryText(m_memberships));
    } catch (const db::EngineError &error) {
        if (m_memberships.EditMode() != db::EditMode::None)
            m_memberships.CancelUpdate();
        services().boxes.Error(error.Description());
    }
}

void ParForm::MinistryRemove()
{
    HideTip(true);
    try {
        if (!FindMembership())
            return;
        m_memberships.Delete();
        LoadMemberships();
    } catch (const db::EngineError &error) {
        if (!error.Is(db::ErrorNumber::NoCurrentRecord))
            services().boxes.Error(error.Description());
    }
}

bool ParForm::MinistryListEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick && m_addingMinistry) {
        MinistryAccept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (ui::IsEnterKey(key) && m_addingMinistry) {
        MinistryAccept();
        return true;
    }
    if (key == Qt::Key_Escape) {
        if (m_addingMinistry)
            MinistryCancel();
        else
            ExitForm();
        return true;
    }
    return false;
}

} // namespace vestrel::parish
