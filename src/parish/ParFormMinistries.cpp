// The family record form's side of the ministry panel: opening and closing it, and the person it serves,
// the one the current tab shows.

#include "parish/ParForm.h"

#include "parish/FamilyMinistriesPanel.h"

#include "db/EngineError.h"
#include "ui/BusyCursor.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

void ParForm::MinistryPanelClick()
{
    HideTip(true);
    if (m_sidePanel != SidePanel::Ministries) {
        SetHelpContextID(1005);
        DrawPanel(m_ministryPanel, true);
        if (m_sidePanel == SidePanel::Donations)
            DonationPanelClick();
        m_sidePanel = SidePanel::Ministries;
        for (QWidget *widget : std::initializer_list<QWidget *>{m_ministries, m_minAddButton, m_minEditButton,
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
        for (QWidget *widget : std::initializer_list<QWidget *>{m_ministries, m_minAddButton, m_minEditButton,
                                                                m_minDeleteButton, m_listName})
            widget->hide();
    }
    if (m_addButton->isEnabled())
        m_addButton->setFocus();
}

void ParForm::LoadMemberships()
{
    if (m_ministryPanel->isVisible())
        m_ministries->Load();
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

std::pair<QString, QString> ParForm::PersonNames() const
{
    switch (m_tabs->currentIndex()) {
    case kSpouseTab:
        return {m_text[kSpouseLastName]->text(), m_text[kSpouseFirstName]->text()};
    case kChildrenTab:
        return {m_chText[kChildLastName]->text(), m_chText[kChildFirstName]->text()};
    default:
        return {m_text[kLastName]->text(), m_text[kFirstName]->text()};
    }
}

QByteArray ParForm::PersonRow() const
{
    switch (m_tabs->currentIndex()) {
    case kSpouseTab:
        return m_spouseShown && m_spouseTable.IsOpen() ? m_spouseTable.Place() : QByteArray();
    case kChildrenTab:
        return Data(2).IsOpen() ? Data(2).Recordset().Place() : QByteArray();
    default:
        return Data(1).IsOpen() ? Data(1).Recordset().Place() : QByteArray();
    }
}

void ParForm::ShowPersonAgain(int person)
{
    try {
        switch (m_tabs->currentIndex()) {
        case kSpouseTab:
            ShowSpouse();
            break;
        case kChildrenTab: {
            // The child of that number as now stored, else the first.
            ui::DataControl &data2 = Data(2);
            data2.Refresh();
            data2.FindFirst(QStringLiteral("ID = %1").arg(person));
            break;
        }
        default:
            // Only the family's boxes: showing the family afresh would drop the ministry chosen.
            Data(1).UpdateControls();
            ShowFamilyCaption();
            break;
        }
    } catch (const db::EngineError &error) {
        services().boxes.Error(error.Description());
    }
}

} // namespace vestrel::parish
