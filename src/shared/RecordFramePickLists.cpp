#include "shared/RecordFrame.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/ToolBarParts.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/FormBase.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/Twips.h"
#include "ui/TypingLimit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace vestrel::shared {

namespace {

constexpr int kDeleteSize = 375;

// The files a record window's lists read.
enum ListFile { LookupFile, RegisterFile, DataFile };

} // namespace

void RecordFrame::BuildPickLists()
{
    const int width = m_pickListPanel->width();
    for (int i = 0; i < 3; ++i) {
        auto *combo = new ui::SimpleCombo(m_pickListPanel);
        combo->setObjectName(ui::ArrayName(QStringLiteral("Combo"), i));
        combo->setGeometry(0, ui::Px(kListTop), width, ui::Px(kListHeight));
        combo->hide();
        combo->LineEdit()->installEventFilter(this);
        m_combos[i] = combo;
    }
    m_plDelete = shared::PictureButton(m_pickListPanel, QStringLiteral("PLDeleteButton"),
                                       QRect(0, kListButtonsTop, kDeleteSize, kDeleteSize),
                                       QStyle::SP_TrashIcon, nullptr, 0);
    // The list keeps the focus while its entry is deleted.
    m_plDelete->setFocusPolicy(Qt::NoFocus);
    m_plDelete->hide();
    connect(m_plDelete, &QToolButton::clicked, this, &RecordFrame::PLDeleteClick);
    connect(m_listOnOff, &ui::Panel3D::Clicked, this, &RecordFrame::ListOnOffClick);
    BuildFindList();
    shared::PickListHost &host = *this;
    m_picks = std::make_unique<shared::PickLists>(
        m_state, services(), host,
        shared::PickLists::Widgets{
            {m_combos[0], m_combos[1], m_combos[2]}, m_fieldName, m_plDelete, m_listOnOff, m_findCombo},
        shared::PickLists::Options{ui::kPickYellow, true, false, nullptr});
}

int RecordFrame::ShownList() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_combos[i] && !m_combos[i]->isHidden())
            return i;
    }
    return -1;
}

bool RecordFrame::PLDeleteShown() const
{
    return m_picks && m_picks->DeleteShown();
}

const PickListField *RecordFrame::PickListOf(int code) const
{
    if (!m_traits.entry)
        return nullptr;
    const QWidget *field = PickBoxOf(code);
    return m_traits.entry->PickList(code, field ? field->objectName() : QString());
}

void RecordFrame::ShowLookupList()
{
    const PickListField *field = PickListOf(m_pickField);
    if (!field) {
        HideLookupLists();
        return;
    }
    // Last names and first names keep a list of their own for the form's life; every other list shares one.
    shared::PickList list;
    if (field->FromDataFile()) {
        list = shared::PickList{shared::TraitsOf(field->list).caption, field->registerQuery, QString(),
                                QString(), field->statement};
        list.combo = 2;
        list.file = field->statement.isEmpty() ? RegisterFile : DataFile;
    } else {
        const int combo = field->list == shared::LookupList::LastNames    ? 0
                          : field->list == shared::LookupList::FirstNames ? 1
                                                                          : 2;
        list = shared::PickListOf(field->list, combo, combo < 2);
        if (field->list == shared::LookupList::Churches) {
            // Churches join their list when a record is saved; each entry is its own row.
            list.learns = false;
            list.byRow = true;
            list.deletes = m_traits.entry->deletesChurches;
        }
    }
    if (!field->caption.isEmpty())
        list.caption = field->caption;
    m_picks->Show(list, PickBoxOf(m_pickField));
}

db::Database RecordFrame::PickListDatabase(const shared::PickList &list)
{
    // A list of saved records comes from the data folder's register, also while a past year shows.
    if (list.file == RegisterFile)
        return db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + m_state.gSacramentDbFile);
    // A list of another data file names that file.
    if (list.file == DataFile) {
        const PickListField *field = PickListOf(m_pickField);
        return db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + (field ? field->file : QString()));
    }
    return LookupDb();
}

bool RecordFrame::PickListsEditable() const
{
    return Editing();
}

void RecordFrame::PickListFocused()
{
    m_focusField = m_pickField;
}

bool RecordFrame::PickListLeaving(QWidget *, ui::SimpleCombo &)
{
    if (m_spCharButton)
        m_spCharButton->show();
    return false;
}

void RecordFrame::PickListSpecialChars()
{
    if (m_traits.entry->listSpecialChars)
        SpCharClick();
}

void RecordFrame::HidePickLists()
{
    HideLookupLists();
}

void RecordFrame::TakePickListValue(QWidget *field, ui::SimpleCombo &combo)
{
    const PickListField *pick = PickListOf(m_focusField);
    if (!pick || !field)
        return;
    try {
        const QString text = combo.Text();
        const MoveRow *row = m_traits.entry->Move(field->objectName());
        Step step = row ? row->down : Stay();
        step.accept = false; // the value is taken; the record is not saved from the list
        if (!pick->takeTo.isEmpty())
            step = Go(pick->takeTo);
        if (!TakeOwnListValue(field, combo, *pick, step)) {
            ui::SetBoxText(field, text);
            // A list read afresh from a data file: the entry chosen, else the first that reads as typed;
            // none when the text matches no entry.
            if (pick->FromDataFile()) {
                int chosen = combo.ListIndex();
                if (chosen < 0)
                    chosen = combo.FindExact(text);
                ListValueTaken(field, chosen >= 0
                                          ? &m_picks->Table().Row(combo.ItemData(chosen).toByteArray())
                                          : nullptr);
            }
            if (pick->acceptOnTake)
                step = AcceptStep();
            // A last name taken while a family look-up is pending runs it, then goes where the window says.
            if (pick->IsLookup(shared::LookupList::LastNames)) {
                if (const QString next = LastNameTaken(field, text); !next.isEmpty())
                    step = Go(next);
            }
        }
        step.lookupFirst = false;
        // An entry longer than the field goes in whole, never cut, and is said at once (a save from the
        // list says it in its refusal).
        if (!step.accept)
            ui::TellOverfilled(services().boxes, {field});
        m_entry->RunStep(field, step);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
    }
}

bool RecordFrame::PickListBack(QWidget *field)
{
    // Leaving the list writes what it shows into the field.
    return m_entry->Back(field);
}

void RecordFrame::PLDeleteClick()
{
    HideTip();
    m_picks->DeleteEntry();
}

void RecordFrame::ListOnOffClick()
{
    if (!Editing())
        return;
    QWidget *field = PickBoxOf(m_pickField);
    // A field may send the focus on instead (the wedding church's name to its address).
    if (const PickListField *pick = PickListOf(m_pickField); pick && !pick->switchTo.isEmpty())
        field = Named(pick->switchTo);
    const bool on = m_picks->Switch();
    m_formLookupOn = m_state.gLookupOn;
    if (!on) {
        // The field takes the focus back before its list hides, so the focus goes nowhere else.
        if (field && ShownList() >= 0 && m_combos[ShownList()]->hasFocus())
            MoveFocus(field);
        HideLookupLists();
        DrawListOnOff(false);
        if (field)
            MoveFocus(field);
        return;
    }
    DrawListOnOff(true);
    if (!field)
        return;
    // The field's own focus rules open its list.
    if (QApplication::focusWidget() == field) {
        if (const EntryControl *entry = m_entry->EntryOf(field))
            FieldEntered(field, *entry);
    } else {
        MoveFocus(field);
    }
}

} // namespace vestrel::shared
