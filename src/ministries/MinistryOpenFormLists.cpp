#include "ministries/MinistryOpenForm.h"

#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace vestrel::ministries {

void MinistryOpenForm::BuildPickLists()
{
    for (int i = 0; i < 2; ++i) {
        auto *combo = ui::NameMember(new ui::SimpleCombo(m_listPanel), QStringLiteral("Combo"), i);
        combo->setGeometry(ui::TwipsRect(60, 960, 2175, 3690));
        combo->hide();
        combo->LineEdit()->installEventFilter(this);
        m_combos[static_cast<std::size_t>(i)] = combo;
    }
    shared::PickLists::Widgets widgets{
        {m_combos[0], m_combos[1]}, m_fieldName, m_plDelete, m_listOnOff, nullptr};
    shared::PickLists::Options options;
    options.servedColour = ui::kPickYellow;
    options.parkFocus = m_toolbar->AcceptButton();
    shared::PickListHost &host = *this;
    m_pickLists = std::make_unique<shared::PickLists>(m_state, services(), host, std::move(widgets), options);
    connect(m_plDelete, &QToolButton::clicked, this, &MinistryOpenForm::PLDeleteClick);
    connect(m_listOnOff, &ui::Panel3D::Clicked, this, &MinistryOpenForm::ListOnOffClick);
}

void MinistryOpenForm::DrawListOnOff(bool on)
{
    m_listOnOff->SetBevelOuter(on ? ui::Panel3D::Inset : ui::Panel3D::Raised);
    m_listOnOff->SetBackColor(on ? ui::kWhite : ui::kLightGrey);
}

void MinistryOpenForm::ShowLookupList()
{
    const shared::PickListField *field = m_entryTables.PickList(m_currentBox);
    if (!field)
        return;
    m_pickLists->Show(shared::PickListOf(field->list, m_currentBox, true),
                      m_names[static_cast<std::size_t>(m_currentBox)]);
}

void MinistryOpenForm::HideLookupLists()
{
    if (m_pickLists)
        m_pickLists->Hide();
}

bool MinistryOpenForm::PickListsEditable() const
{
    return ui::Editing(m_recordMode);
}

db::Database MinistryOpenForm::PickListDatabase(const shared::PickList &)
{
    return m_lookupDb;
}

// A last name taken while adding looks the person up; the focus then goes to the next name box, or stays
// in the last name when no family was chosen.
void MinistryOpenForm::TakePickListValue(QWidget *box, ui::SimpleCombo &combo)
{
    if (!box)
        return;
    ui::SetBoxText(box, combo.Text());
    if (box == m_names[0]) {
        const bool found = m_recordMode != AddMode || FindMemberInRegister();
        if (ui::Editing(m_recordMode))
            m_names[found ? 1 : 0]->setFocus();
        else
            FocusAddButton();
        return;
    }
    m_currentBox = -1;
    m_names[2]->setFocus();
}

bool MinistryOpenForm::PickListLeaving(QWidget *, ui::SimpleCombo &)
{
    m_toolbar->SpCharButton()->show();
    return false;
}

void MinistryOpenForm::PLDeleteClick()
{
    HideTip();
    if (!ui::Editing(m_recordMode))
        return;
    m_pickLists->DeleteEntry();
}

// The switch turns the lists on or off for every form; this window keeps its own copy for the end of an
// edit, which turns them off for its own time.
void MinistryOpenForm::ListOnOffClick()
{
    HideTip();
    if (m_recordMode == ViewMode)
        return;
    const bool on = m_pickLists->Switch();
    m_formLookupOn = m_state.gLookupOn;
    DrawListOnOff(on);
    const bool nameBox = m_currentBox >= 0 && m_currentBox <= 2;
    if (!on) {
        HideLookupLists();
        if (nameBox)
            m_names[static_cast<std::size_t>(m_currentBox)]->setFocus();
        return;
    }
    // The name box's focus opens its list.
    if (nameBox && m_recordMode != FindMode) {
        QLineEdit *box = m_names[static_cast<std::size_t>(m_currentBox)];
        m_toolbar->AcceptButton()->setFocus();
        box->setFocus();
    }
}

} // namespace vestrel::ministries
