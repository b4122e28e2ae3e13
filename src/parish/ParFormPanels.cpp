// The side panel of the family record form (pick lists, find, the donation and ministry panels), the
// pledges tab and the sort command. Their controls are laid out with the form; what each does beyond
// opening and closing with the form's modes belongs to the panels themselves.

#include "parish/ParForm.h"

#include "db/EngineError.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Panel3D.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

void ParForm::ShowLookupList()
{
    // The pick lists are filled by the side panel's own behaviour; until then the field is typed freely.
    HideLookupLists();
}

void ParForm::DrawPanel(ui::Panel3D *panel, bool on)
{
    panel->SetBackColor(on ? ui::kWhite : ui::kLightGrey);
    panel->SetBevelOuter(on ? ui::Panel3D::Inset : ui::Panel3D::Raised);
    panel->setProperty("Tag", on ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

void ParForm::ListOnOffClick()
{
    HideTip(true);
    const bool on = m_state.gLookupOn == 0;
    m_state.gLookupOn = on ? 1 : 0;
    m_lookupOnCopy = m_state.gLookupOn;
    services().settings.Write(QStringLiteral("Onlookup"), on ? QStringLiteral("1") : QStringLiteral("0"));
    DrawListOnOff();
    if (on) {
        if (m_listFieldCode >= 0)
            ShowLookupList();
        return;
    }
    HideLookupLists();
    // The field the list served gets the focus back.
    QWidget *field = nullptr;
    const int code = m_listFieldCode;
    switch (m_tabs->currentIndex()) {
    case 2:
        if (code >= 30 && code - 30 < static_cast<int>(m_sText.size()))
            field = m_sText[static_cast<size_t>(code - 30)];
        break;
    case 3:
        if (code >= 40 && code - 40 < static_cast<int>(m_chText.size()))
            field = m_chText[static_cast<size_t>(code - 40)];
        break;
    default:
        if (code >= 0 && code < static_cast<int>(m_text.size()))
            field = m_text[static_cast<size_t>(code)];
        break;
    }
    if (field)
        field->setFocus();
}

void ParForm::WireListPanel()
{
    connect(m_listOnOff, &ui::Panel3D::Clicked, this, &ParForm::ListOnOffClick);
    for (QComboBox *combo : {m_dbComboFund, m_schedCombo})
        combo->installEventFilter(this);
    m_minList->installEventFilter(this);
    m_findCombo->installEventFilter(this);
    connect(&Data(4), &ui::DataControl::Reposition, this, &ParForm::ShowPledge);
    connect(m_pledgeGrid, &ui::DataGrid::RowChosen, this, [this] {
        ShowBalance();
        m_txAmount->setFocus();
    });
    // The panel buttons serve whichever panel is open: the donation grid shows while the donation panel is.
    connect(m_minAddButton, &QToolButton::clicked, this, [this] {
        if (m_dbGrid1->isVisible())
            AddDonation();
        else
            MinistryAdd();
    });
    connect(m_minEditButton, &QToolButton::clicked, this, [this] {
        if (m_dbGrid1->isVisible())
            ChangeDonation();
        else
            MinistryMark();
    });
    connect(m_minDeleteButton, &QToolButton::clicked, this, [this] {
        if (m_dbGrid1->isVisible())
            DeleteDonation();
        else
            MinistryRemove();
    });
    connect(m_lstAcceptButton, &QPushButton::clicked, this, [this] {
        if (m_findCombo->isVisible())
            AcceptFind();
        else if (m_dbGrid1->isVisible())
            PostDonation();
        else if (m_minList->isVisible())
            MinistryAccept();
    });
    connect(m_lstCancelButton, &QPushButton::clicked, this, [this] {
        if (m_findCombo->isVisible())
            CancelFind();
        else if (m_dbGrid1->isVisible())
            CancelDonation();
        else if (m_minList->isVisible())
            MinistryCancel();
    });
}

bool ParForm::PanelFieldEvent(QWidget *field, QEvent *event)
{
    if (field == m_donDate || field == m_donAmount || field == m_donFund)
        return DonationFieldEvent(field, event);
    if (field == m_txAmount || field == m_txPaid || field == m_txOwed || field == m_txPledge ||
        field == m_dbComboFund || field == m_schedCombo)
        return PledgeFieldEvent(field, event);
    if (field == m_minList)
        return MinistryListEvent(event);
    if (field == m_findCombo)
        return FindComboEvent(event);
    return false;
}

void ParForm::HideLookupLists()
{
    for (QComboBox *combo : m_combo)
        combo->hide();
    m_findCombo->hide();
    m_plDeleteButton->hide();
    m_fieldName->hide();
    SetHelpContextID(1000);
}

} // namespace vestrel::parish
