// The side panel of the family record form: which of the pick lists, the find list, the ministry panel and
// the donation panel it shows, and its buttons that serve whichever is open.

#include "parish/ParForm.h"

#include "parish/FamilyDonationsPanel.h"
#include "parish/FamilyMinistriesPanel.h"
#include "parish/FamilyPledgesTab.h"

#include "db/EngineError.h"
#include "startup/AppState.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/ListChoice.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace vestrel::parish {

// Draws a side-panel switch as open (white and inset) or closed (light grey and raised), the same
// look DrawListOnOff gives the list switch.
void ParForm::DrawPanel(ui::Panel3D *panel, bool on)
{
    panel->SetBackColor(on ? ui::kWhite : ui::kLightGrey);
    panel->SetBevelOuter(on ? ui::Panel3D::Inset : ui::Panel3D::Raised);
}

// The side-panel state alone is not enough: ShowFamily and ShowMinistryList can hide the
// ministries widget, for example on the children tab when the family has no children, while the
// state still reads Ministries.
bool ParForm::MinistriesShown() const
{
    return m_sidePanel == SidePanel::Ministries && !m_ministries->isHidden();
}

void ParForm::WireListPanel()
{
    connect(m_listOnOff, &ui::Panel3D::Clicked, this, &ParForm::ListOnOffClick);
    connect(m_plDeleteButton, &QToolButton::clicked, this, &ParForm::PLDeleteClick);
    // Each combo's edit box is filtered so that its keys reach PanelFieldEvent and, through it,
    // the pick lists.
    for (ui::SimpleCombo *combo : m_combo)
        combo->LineEdit()->installEventFilter(this);
    shared::PickListHost &host = *this;
    // The pick lists get the combos, the field-name label, the delete button, the list switch and
    // the find combo, and call back into the form as their host.
    m_picks = std::make_unique<shared::PickLists>(
        m_state, services(), host,
        shared::PickLists::Widgets{
            {m_combo.begin(), m_combo.end()}, m_fieldName, m_plDeleteButton, m_listOnOff, m_findCombo},
        shared::PickLists::Options{ui::kYellow, false, true, m_tabs});
    // PanelFieldEvent sends the find combo's events to FindComboEvent before the pick lists see
    // them.
    m_findCombo->installEventFilter(this);
    ui::FollowTypedText(*m_findCombo);
    connect(m_tabs, &QTabWidget::currentChanged, this, &ParForm::ShowPledgeRights);
    connect(m_ministries, &FamilyMinistriesPanel::CommandStarted, this, [this] { HideTip(true); });
    // While a side panel is writing a change, the toolbar is hidden and the family navigator is
    // disabled, so the current family cannot move in the middle of the change.
    connect(m_ministries, &FamilyMinistriesPanel::ChangeBegan, this, [this] { SidePanelWriting(true); });
    connect(m_ministries, &FamilyMinistriesPanel::ChangeEnded, this, [this] { SidePanelWriting(false); });
    connect(m_ministries, &FamilyMinistriesPanel::ExitAsked, this, &ParForm::ExitForm);
    connect(m_donations, &FamilyDonationsPanel::CommandStarted, this, [this] { HideTip(true); });
    connect(m_donations, &FamilyDonationsPanel::ChangeBegan, this, [this] { SidePanelWriting(true); });
    connect(m_donations, &FamilyDonationsPanel::ChangeEnded, this, [this] { SidePanelWriting(false); });
    connect(m_donations, &FamilyDonationsPanel::DateFocused, this,
            [this](QLineEdit *box) { m_dateField = box; });
    // The pledges are shown again only when their tab is current; otherwise they are loaded when
    // ShowPledgesTab runs.
    connect(m_donations, &FamilyDonationsPanel::TotalsChanged, this, [this] {
        if (m_tabs->currentIndex() == kPledgesTab)
            m_pledges->ShowFamily(FamilyId());
    });
    // The panel buttons serve whichever panel is open.
    connect(m_minAddButton, &QToolButton::clicked, this, [this] {
        if (m_sidePanel == SidePanel::Donations)
            m_donations->AddDonation();
        else
            m_ministries->AddMinistry();
    });
    connect(m_minEditButton, &QToolButton::clicked, this, [this] {
        if (m_sidePanel == SidePanel::Donations)
            m_donations->ChangeDonation();
        else
            m_ministries->MarkMinistry();
    });
    connect(m_minDeleteButton, &QToolButton::clicked, this, [this] {
        if (m_sidePanel == SidePanel::Donations)
            m_donations->DeleteDonation();
        else
            m_ministries->RemoveMinistry();
    });
    // Accept and Cancel do nothing while the state is Lists.
    connect(m_lstAcceptButton, &QPushButton::clicked, this, [this] {
        if (m_sidePanel == SidePanel::Find)
            AcceptFind();
        else if (m_sidePanel == SidePanel::Donations)
            m_donations->PostDonation();
        else if (m_sidePanel == SidePanel::Ministries)
            m_ministries->AcceptMinistry();
    });
    connect(m_lstCancelButton, &QPushButton::clicked, this, [this] {
        if (m_sidePanel == SidePanel::Find)
            CancelFind();
        else if (m_sidePanel == SidePanel::Donations)
            m_donations->CancelDonation();
        else if (m_sidePanel == SidePanel::Ministries)
            m_ministries->CancelMinistry();
    });
}

void ParForm::SidePanelWriting(bool writing)
{
    m_toolbar->Bar()->setVisible(!writing);
    Data(1).setEnabled(!writing);
}

// Toggles the donations panel. When it opens over the ministries panel, MinistryPanelClick runs
// while m_sidePanel still reads Ministries, before the state becomes Donations.
void ParForm::DonationPanelClick()
{
    HideTip(true);
    if (m_sidePanel != SidePanel::Donations) {
        SetHelpContextID(1006);
        DrawPanel(m_donationPanel, true);
        if (m_sidePanel == SidePanel::Ministries)
            MinistryPanelClick();
        m_sidePanel = SidePanel::Donations;
        m_donations->Open(FamilyId());
        // The list switch stays hidden after closing as well; only EnterEditMode shows it again.
        m_listOnOff->hide();
        m_pledges->ShowFamily(FamilyId());
        m_addButton->setFocus();
        return;
    }
    SetHelpContextID(1000);
    DrawPanel(m_donationPanel, false);
    m_sidePanel = SidePanel::Lists;
    m_donations->Close();
    m_addButton->setFocus();
}

bool ParForm::PanelFieldEvent(QWidget *field, QEvent *event)
{
    if (field == m_findCombo)
        return FindComboEvent(event);
    // Returns false until WireListPanel has made the pick lists.
    return m_picks && m_picks->Event(field, event);
}

} // namespace vestrel::parish
