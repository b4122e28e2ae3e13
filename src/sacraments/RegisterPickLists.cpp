#include "sacraments/RegisterForm.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shared/CUI.h"
#include "shared/WindowHelpers.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/DataControl.h"
#include "ui/FieldEvents.h"
#include "ui/FirstKey.h"
#include "ui/FormBase.h"
#include "ui/Panel3D.h"
#include "ui/SimpleCombo.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace vestrel::sacraments {

namespace {

constexpr int kDeleteSize = 375;

// A list of Lookup.mdb of that kind (not one read from the register file).
bool IsList(const PickListField *field, shared::LookupList list)
{
    return field && !field->FromDataFile() && field->list == list;
}

// Last names and first names keep a list of their own for the form's life; every other list shares one.
int ComboOf(const PickListField &field)
{
    if (field.FromDataFile())
        return 2;
    switch (field.list) {
    case shared::LookupList::LastNames:
        return 0;
    case shared::LookupList::FirstNames:
        return 1;
    default:
        return 2;
    }
}

} // namespace

void RegisterForm::BuildPickLists()
{
    const int width = m_pickListPanel->width();
    for (int i = 0; i < 3; ++i) {
        auto *combo = new ui::SimpleCombo(m_pickListPanel);
        combo->setObjectName(ui::ArrayName(QStringLiteral("Combo"), i));
        combo->setGeometry(0, ui::Px(kListTop), width, ui::Px(kListHeight));
        combo->hide();
        combo->LineEdit()->installEventFilter(this);
        connect(combo->LineEdit(), &QLineEdit::textEdited, this, [this, i] { MirrorList(i); });
        connect(combo, &ui::SimpleCombo::Clicked, this, [combo] { combo->SetSelStart(0); });
        connect(combo, &ui::SimpleCombo::DoubleClicked, this, [this, i] { TakeLookupValue(i); });
        m_combos[i] = combo;
    }
    m_plDelete = new QToolButton(m_pickListPanel);
    m_plDelete->setObjectName(QStringLiteral("PLDeleteButton"));
    m_plDelete->setGeometry(ui::TwipsRect(0, kListButtonsTop, kDeleteSize, kDeleteSize));
    m_plDelete->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    // The list keeps the focus while its entry is deleted.
    m_plDelete->setFocusPolicy(Qt::NoFocus);
    m_plDelete->hide();
    connect(m_plDelete, &QToolButton::clicked, this, &RegisterForm::PLDeleteClick);
    connect(m_listOnOff, &ui::Panel3D::Clicked, this, &RegisterForm::ListOnOffClick);
}

int RegisterForm::ShownList() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_combos[i] && !m_combos[i]->isHidden())
            return i;
    }
    return -1;
}

bool RegisterForm::PLDeleteShown() const
{
    return m_plDelete && !m_plDelete->isHidden();
}

bool RegisterForm::IsChurchList() const
{
    return IsList(PickListOf(m_focusField), shared::LookupList::Churches);
}

const PickListField *RegisterForm::PickListOf(int code) const
{
    if (!m_traits.entry)
        return nullptr;
    const QWidget *field = PickBoxOf(code);
    return m_traits.entry->PickList(code, field ? field->objectName() : QString());
}

bool RegisterForm::ServesChurchBlock(const QWidget *field) const
{
    const EntryControl *entry = field ? m_traits.entry->Control(field->objectName()) : nullptr;
    return entry && entry->kind == EntryKind::ChurchLine;
}

QWidget *RegisterForm::BlockLine(const QWidget *field, int line) const
{
    const QString name = field->objectName();
    const EntryControl *entry = m_traits.entry->Control(name);
    return Named(ui::ArrayName(name.left(name.indexOf(QLatin1Char('('))), entry->code + line));
}

void RegisterForm::ShowLookupList()
{
    const PickListField *field = PickListOf(m_pickField);
    if (!field) {
        HideLookupLists();
        return;
    }
    ++m_listOpenings;
    m_listOnOff->show();
    if (QWidget *find = Named(QStringLiteral("FindCombo")))
        find->hide();
    m_fieldName->show();
    const int index = ComboOf(*field);
    ui::SimpleCombo *combo = m_combos[index];
    // The list that served the last field may hold the focus: it goes to the new list before it hides.
    for (ui::SimpleCombo *other : m_combos) {
        if (other != combo && !other->hasFocus())
            other->hide();
    }
    {
        ui::BusyCursor busy;
        m_fieldName->setText(field->caption.isEmpty() ? shared::TraitsOf(field->list).caption
                                                      : field->caption);
        try {
            // A list of saved records comes from the data folder's register, also while a past year shows.
            if (!field->statement.isEmpty())
                m_lookup = shared::LookupTable::OpenStatement(
                    db::DBEngine::Workspaces(0).OpenDatabase(m_state.gDataDir + field->file),
                    field->statement);
            else
                m_lookup = field->registerQuery.isEmpty()
                               ? shared::LookupTable::Open(m_lookupDb, field->list)
                               : shared::LookupTable::Open(db::DBEngine::Workspaces(0).OpenDatabase(
                                                               m_state.gDataDir + m_state.gSacramentDbFile),
                                                           field->registerQuery, QString());
            if (index == 2) {
                combo->Clear();
                combo->SetText(QString());
            }
            if (combo->ListCount() == 0) {
                for (const shared::LookupTable::Entry &entry : m_lookup.Entries())
                    combo->AddItem(entry.name, entry.row);
            }
        } catch (const db::EngineError &e) {
            busy.Restore();
            services().boxes.Error(e.Description());
            return;
        }
    }
    if (QWidget *served = PickBoxOf(m_pickField))
        setTabOrder(served, combo);
    combo->show();
    combo->setFocus(Qt::OtherFocusReason);
    for (ui::SimpleCombo *other : m_combos) {
        if (other != combo)
            other->hide();
    }
}

bool RegisterForm::PickListEvent(int index, QEvent *event)
{
    return ui::RouteFieldEvent(
        event, [this, index] { PickListGotFocus(index); }, [this, index] { PickListLostFocus(index); },
        [this, index](QKeyEvent *key) { return PickListKey(index, key); });
}

void RegisterForm::PickListGotFocus(int index)
{
    // A special character was just put into the list from the main window's Tools menu.
    if (m_state.gSpCharInCombo) {
        m_state.gSpCharInCombo = false;
        return;
    }
    if (!Editing())
        return;
    m_focusField = m_pickField;
    QWidget *field = PickBoxOf(m_focusField);
    if (!field)
        return;
    ui::SetColours(field, ui::kPickYellow, ui::kNavy);
    const bool church = IsChurchList();
    m_plDelete->setVisible(m_lookup.CanChange() && (!church || m_traits.entry->deletesChurches));
    // The list starts with the field's text, wholly selected and the caret at the start, so the first key
    // typed replaces it as in the field itself.
    ui::SimpleCombo *combo = m_combos[index];
    combo->SetText(ui::BoxText(field));
    combo->SelectAllFromStart();
}

void RegisterForm::PickListLostFocus(int index)
{
    if (!Editing())
        return;
    if (m_spCharButton)
        m_spCharButton->show();
    ui::SimpleCombo *combo = m_combos[index];
    QWidget *field = PickBoxOf(m_focusField);
    if (!field)
        return;
    if (!IsChurchList()) {
        shared::gHelper.onLostFocus(field);
        ui::SetBoxText(field, combo->Text());
        return;
    }
    if (!ServesChurchBlock(field)) {
        // The church box shows what was typed or taken.
        shared::gHelper.onLostFocus(field);
        return;
    }
    // The church block: its first line takes the name; the block stays lit while the focus stays in it.
    if (combo->ListIndex() >= 0)
        ResetChurchBlock();
    ui::SetBoxText(field, combo->Text());
}

// The served field shows what is typed in the list.
void RegisterForm::MirrorList(int index)
{
    if (!Editing())
        return;
    if (auto *field = qobject_cast<QLineEdit *>(PickBoxOf(m_focusField))) {
        field->setText(m_combos[index]->Text());
        field->update();
    }
}

bool RegisterForm::PickListKey(int index, QKeyEvent *key)
{
    if (!Editing())
        return false;
    ui::SimpleCombo *combo = m_combos[index];
    const int code = key->key();
    const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
    if (code == Qt::Key_F2 && plain) {
        if (m_traits.entry->listSpecialChars)
            SpCharClick();
        return true;
    }
    if (ui::IsEnterKey(code) && plain) {
        // A name the list lacks joins its table; churches join theirs when a record is saved.
        try {
            const QString text = combo->Text();
            if (!IsChurchList() && m_lookup.Add(text))
                combo->AddItem(text);
        } catch (const db::EngineError &e) {
            services().boxes.Error(e.Description());
            combo->setFocus(Qt::OtherFocusReason);
            return true;
        }
        TakeLookupValue(index);
        return true;
    }
    // The first letter typed at the start of the list's text is a capital.
    if (ui::TypeFirstKey(combo->LineEdit(), key, ui::FirstKey::CapitalLetter)) {
        MirrorList(index);
        return true;
    }
    return false;
}

void RegisterForm::TakeLookupValue(int index)
{
    ui::SimpleCombo *combo = m_combos[index];
    const PickListField *pick = PickListOf(m_focusField);
    QWidget *field = PickBoxOf(m_focusField);
    if (!pick || !field)
        return;
    const int openings = m_listOpenings;
    try {
        const QString text = combo->Text();
        const MoveRow *row = m_traits.entry->Move(field->objectName());
        Step step = row ? row->down : Stay();
        step.accept = false; // the value is taken; the record is not saved from the list
        if (!pick->takeTo.isEmpty())
            step = Go(pick->takeTo);
        if (IsList(pick, shared::LookupList::Churches)) {
            const int chosen = combo->ListIndex();
            const bool block = ServesChurchBlock(field);
            if (chosen >= 0) {
                const db::Recordset &church = m_lookup.Row(combo->ItemData(chosen).toByteArray());
                const auto value = [&church](const char *name) {
                    return church.Field(QString::fromLatin1(name)).ToString();
                };
                if (block) {
                    ui::SetBoxText(BlockLine(field, 1), value("Church Address"));
                    ui::SetBoxText(BlockLine(field, 2), value("Church City"));
                    ui::SetBoxText(BlockLine(field, 3), value("Church Province"));
                    step = Go(pick->chosenTo);
                } else {
                    ui::SetBoxText(field, text + QStringLiteral(" - ") + value("Church City") +
                                              QStringLiteral(", ") + value("Church Province"));
                }
            } else if (!block) {
                ui::SetBoxText(field, text);
            }
            if (block)
                ui::SetBoxText(field, text);
        } else {
            ui::SetBoxText(field, text);
            // A list read afresh from a data file: the entry chosen, else the first that reads as typed;
            // none when the text matches no entry.
            if (pick->FromDataFile()) {
                int chosen = combo->ListIndex();
                if (chosen < 0)
                    chosen = combo->FindExact(text);
                ListValueTaken(field,
                               chosen >= 0 ? &m_lookup.Row(combo->ItemData(chosen).toByteArray()) : nullptr);
            }
            if (pick->acceptOnTake)
                step = AcceptStep();
            // A last name taken while the person's family look-up is pending runs it, then goes to the
            // person's first name.
            const QString name = field->objectName();
            const QString person =
                m_traits.lookupPersons.empty() ? QString() : name.left(name.indexOf(QLatin1Char('(')));
            if (IsList(pick, shared::LookupList::LastNames) && LookupPendingFor(person)) {
                RunPendingLookup(text, person);
                step = Go(
                    ui::ArrayName(person.isEmpty() ? m_traits.fieldArray : person, m_traits.firstNameIndex));
            }
        }
        step.lookupFirst = false;
        RunStep(field, step);
    } catch (const db::EngineError &e) {
        services().boxes.Error(e.Description());
        return;
    }
    // The next field may have opened a list of its own; otherwise the lists close. With nowhere to go the
    // list stays open.
    if (m_listOpenings == openings && !combo->hasFocus())
        HideLookupLists();
}

void RegisterForm::PLDeleteClick()
{
    HideTip();
    const int shown = ShownList();
    if (shown < 0 || !PLDeleteShown())
        return;
    ui::SimpleCombo *combo = m_combos[shown];
    ui::BusyCursor busy;
    try {
        const int chosen = combo->ListIndex();
        if (IsChurchList()) {
            // Each church entry stands for its own row, also where two churches share a name.
            if (chosen >= 0)
                m_lookup.DeleteRow(combo->ItemData(chosen).toByteArray());
            else
                m_lookup.Delete(combo->Text());
            combo->SetText(QString());
            ShowLookupList();
            return;
        }
        const QString name = combo->Text();
        const bool deleted = m_lookup.Delete(name);
        if (chosen >= 0)
            combo->RemoveItem(chosen);
        else if (deleted)
            combo->RemoveItem(combo->FindExact(name));
        combo->update();
    } catch (const db::EngineError &e) {
        busy.Restore();
        services().boxes.Error(e.Description());
        return;
    }
    busy.Restore();
    combo->setFocus(Qt::OtherFocusReason);
}

void RegisterForm::ListOnOffClick()
{
    if (!Editing())
        return;
    QWidget *field = PickBoxOf(m_pickField);
    // A field may send the focus on instead (the wedding church's name to its address).
    if (const PickListField *pick = PickListOf(m_pickField); pick && !pick->switchTo.isEmpty())
        field = Named(pick->switchTo);
    if (m_state.gLookupOn != 0) {
        m_state.gLookupOn = 0;
        m_formLookupOn = 0;
        services().settings.Write(QStringLiteral("Onlookup"), QStringLiteral("0"));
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
    m_state.gLookupOn = 1;
    m_formLookupOn = 1;
    services().settings.Write(QStringLiteral("Onlookup"), QStringLiteral("1"));
    if (!field)
        return;
    // The field's own focus rules open its list.
    if (QApplication::focusWidget() == field) {
        if (const EntryControl *entry = m_traits.entry->Control(field->objectName()))
            EntryGotFocus(field, *entry);
    } else {
        MoveFocus(field);
    }
}

} // namespace vestrel::sacraments
