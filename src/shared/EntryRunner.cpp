/*
 * Drives the focus and the keys of a record window through its entry tables. SetTables finds each
 * table control by name and keeps the widgets in m_fields, in the same order as the tables'
 * controls, so EntryOf maps a widget back to its entry by index. Event sends focus, key and
 * double-click events to Entered, Left and Key. Key turns a moving key into a Step from the
 * tables, and RunStep runs its look-up, its Accept or the value check before Target picks the
 * widget and MoveFocus shows its page. m_focused, m_leaving and m_offered carry state from one
 * event to the next.
 */
#include "shared/EntryRunner.h"

#include "shared/CUI.h"
#include "startup/AppState.h"
#include "ui/FirstKey.h"
#include "ui/FormBase.h"
#include "ui/TypingLimit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

namespace vestrel::shared {

namespace {

// Where the focus goes when a shown record is entered.
constexpr char kAddButton[] = "AddButton";

// Check and Option entries count as buttons: F2 and the double-click give them no help.
bool IsButton(const EntryControl &entry)
{
    return entry.kind == EntryKind::Check || entry.kind == EntryKind::Option;
}

// An empty text for a null widget or any widget other than a line edit or a remarks box, so a
// whenFilled condition naming such a control counts as unfilled.
QString TextOf(const QWidget *field)
{
    if (auto *line = qobject_cast<const QLineEdit *>(field))
        return line->text();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(field))
        return text->toPlainText();
    return QString();
}

} // namespace

EntryRunner::EntryRunner(QWidget *form, EntryHost &host, const startup::AppState &state)
    : m_form(form), m_host(host), m_state(state)
{
}

// A control not found in the form still takes a null slot, so the indexes of m_fields keep
// matching tables->controls.
void EntryRunner::SetTables(const FieldEntryTables *tables)
{
    m_tables = tables;
    m_fields.clear();
    m_focused = nullptr;
    if (!tables)
        return;
    for (const EntryControl &control : tables->controls)
        m_fields.emplace_back(m_form->findChild<QWidget *>(control.name));
}

QWidget *EntryRunner::FieldOf(QObject *watched) const
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Objects that are not widgets are never fields.
    if (!widget)
        return nullptr;
    // A remarks box takes the mouse through its viewport.
    if (auto *remarks = qobject_cast<QPlainTextEdit *>(widget->parentWidget());
        remarks && remarks->viewport() == widget)
        return remarks;
    return widget;
}

const EntryControl *EntryRunner::EntryOf(const QWidget *field) const
{
    if (!field || !m_tables)
        return nullptr;
    // The position found in m_fields is the index of the entry in the tables' controls.
    const auto found = std::find(m_fields.begin(), m_fields.end(), field);
    return found == m_fields.end() ? nullptr : &m_tables->controls[std::size_t(found - m_fields.begin())];
}

QWidget *EntryRunner::Named(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    if (m_tables) {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            // Null slots are skipped, so a table name whose control was not found falls through to
            // the form-wide search.
            if (m_fields[i] && m_tables->controls[i].name == name)
                return m_fields[i];
        }
    }
    // Controls outside the tables, such as Cancel or an option named by a step, are found here.
    return m_form->findChild<QWidget *>(name);
}

bool EntryRunner::Event(QObject *watched, QEvent *event)
{
    QWidget *field = FieldOf(watched);
    const EntryControl *entry = EntryOf(field);
    // Events of objects that are not table fields go on to the widget untouched.
    if (!entry)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Focus given back by a message box or a dialog is no entering of the field.
        return watched == field && ui::LeavesField(static_cast<QFocusEvent *>(event)) &&
               Entered(field, *entry);
    case QEvent::FocusOut:
        return watched == field && ui::LeavesField(static_cast<QFocusEvent *>(event)) && Left(field, *entry);
    case QEvent::KeyPress:
        // Only keys of the field itself are handled; those of a remarks viewport are not.
        return watched == field && Key(field, *entry, static_cast<QKeyEvent *>(event));
    case QEvent::MouseButtonDblClick:
        // On a shown record, or on a check or option, the double-click is left to the widget.
        if (!Editing() || IsButton(*entry))
            return false;
        m_host.FieldHelp(field, *entry, HelpAsked::DoubleClick);
        return true;
    default:
        return false;
    }
}

// True when the rules moved the focus on: the field must then not act as if it held it.
bool EntryRunner::Entered(QWidget *field, const EntryControl &entry)
{
    // A shown record takes nothing: the focus goes on to Add.
    if (!Editing()) {
        // The result is true only if the focus actually left the field; a missing or disabled Add
        // leaves it there.
        m_focused = nullptr;
        FocusAddButton();
        return QApplication::focusWidget() != field;
    }
    if (!OptionAllows(field)) {
        m_focused = nullptr;
        if (QWidget *cancel = Named(QString::fromLatin1(kCancelButton)))
            cancel->setFocus(Qt::OtherFocusReason);
        return QApplication::focusWidget() != field;
    }
    // m_focused is set before the host's rules run, because Left acts only for this field.
    m_focused = field;
    m_host.FieldEntered(field, entry);
    OfferPhonePrefix(field, entry);
    // The host's rules or the prefix may already have moved the focus elsewhere.
    return QApplication::focusWidget() != field;
}

bool EntryRunner::Left(QWidget *field, const EntryControl &entry)
{
    // Only the field whose entering rules ran: one the rules passed over never held the focus.
    if (m_focused != field)
        return false;
    // Cleared first, and set again only when the host keeps the field in force with its value
    // refused.
    m_focused = nullptr;
    if (field == m_offered)
        DropOfferedPrefix();
    // m_leaving equals the field only while RunStep moves on after FieldValueTaken, so the host
    // skips a second check.
    if (!m_host.FieldLeft(field, entry, m_leaving == field))
        return false;
    m_focused = field;
    return true;
}

void EntryRunner::OfferPhonePrefix(QWidget *field, const EntryControl &entry)
{
    auto *phone = qobject_cast<QLineEdit *>(field);
    if (!phone || entry.kind != EntryKind::Phone || m_host.EntryMode() != ui::AddMode ||
        !phone->text().trimmed().isEmpty())
        return;
    // The prefix is the first five characters of the church's telephone; it is not offered if it
    // would break the field's typing limit.
    const QString prefix = m_state.gChurchPhone.left(5);
    if (!ui::FitsTypingLimit(phone, prefix))
        return;
    m_offered = phone;
    m_offeredText = prefix;
    phone->setText(m_offeredText);
    // The caret is put after the prefix without selecting it, so typing adds to the prefix instead
    // of replacing it.
    phone->end(false);
}

void EntryRunner::DropOfferedPrefix()
{
    // The field is emptied only when its text still equals the prefix exactly; an empty prefix
    // never empties it.
    if (m_offered && !m_offeredText.isEmpty() && m_offered->text() == m_offeredText)
        m_offered->clear();
    m_offered = nullptr;
}

bool EntryRunner::Key(QWidget *field, const EntryControl &entry, QKeyEvent *key)
{
    const int code = key->key();
    // A shown record takes no keys; Tab and Shift+Tab still leave the field.
    if (!Editing())
        return code != Qt::Key_Tab && code != Qt::Key_Backtab;
    if (m_host.FieldOwnKey(field, entry, key))
        return true;
    // F2 counts only with no modifier other than the keypad; it is taken even on a button, where
    // it does nothing.
    if (code == Qt::Key_F2 && !(key->modifiers() & ~Qt::KeypadModifier)) {
        if (!IsButton(entry))
            m_host.FieldHelp(field, entry, HelpAsked::Key);
        return true;
    }
    // Enter and the arrows stay inside the remarks.
    if (entry.kind == EntryKind::Remarks)
        return false;
    const FieldKey move = FieldKeyOf(code, key->modifiers());
    if (move != FieldKey::None) {
        const MoveRow *row = m_tables->Move(entry.name);
        // Without a move row, Enter is swallowed and does nothing; the other moving keys go on to
        // the widget.
        if (!row)
            return move == FieldKey::Enter;
        // The toggle or click comes before RunStep, so Target sees the new checked state.
        if (move == FieldKey::Enter && row->enterToggles) {
            if (auto *check = qobject_cast<QCheckBox *>(field))
                check->setChecked(!check->isChecked());
            else if (auto *option = qobject_cast<QRadioButton *>(field))
                option->click();
        }
        RunStep(field, m_tables->StepFrom(entry.name, move));
        return true;
    }
    auto *box = qobject_cast<QLineEdit *>(field);
    if (!box)
        return false;
    // The first key typed at the start replaces the text, by the field's rule.
    if (m_tables->firstKeyCaret == ui::Caret::SelectionStart)
        return ui::TypeFirstKey(box, key, entry.firstKey, m_tables->backspaceEmpties);
    return ui::TypeFirstKey(box, key, entry.firstKey, m_tables->firstKeyCaret);
}

void EntryRunner::RunStep(QWidget *from, const Step &step)
{
    if (step.lookupFirst && m_host.EntryMode() == ui::AddMode) {
        const bool goOn = m_host.LookupFirst(from);
        // The look-up may have ended the add.
        if (!Editing()) {
            FocusAddButton();
            return;
        }
        if (!goOn)
            return;
    }
    if (step.accept) {
        // The Accept drops an untouched prefix before the record is taken, because the focus does
        // not move off the field.
        DropOfferedPrefix();
        gHelper.onLostFocus(from);
        m_host.AcceptRecord();
        return;
    }
    QWidget *to = Target(from, step);
    // A step with nowhere to go, such as Stay, does nothing and does not check the value.
    if (!to)
        return;
    // The field's own check comes first: a refused value keeps the focus where it is.
    if (const EntryControl *entry = EntryOf(from); entry && !m_host.FieldValueTaken(from, *entry))
        return;
    // m_leaving is set around MoveFocus so that the FocusOut it causes reaches Left as already
    // checked.
    m_leaving = from;
    MoveFocus(to);
    m_leaving = nullptr;
}

QWidget *EntryRunner::Target(QWidget *from, const Step &step) const
{
    // The name is chosen in this order: the applicant override, then unchecked for an unchecked
    // check box, then notChosen for a target option not chosen, then orElse when whenFilled is
    // empty or the target cannot take the focus. The result is null if even that control cannot.
    QString name = step.to;
    if (!step.applicants.isEmpty() && m_host.ApplicantView())
        name = step.applicants;
    if (auto *check = qobject_cast<QCheckBox *>(from);
        check && !check->isChecked() && !step.unchecked.isEmpty())
        name = step.unchecked;
    QWidget *to = Named(name);
    if (auto *option = qobject_cast<QRadioButton *>(to);
        option && !option->isChecked() && !step.notChosen.isEmpty())
        to = Named(step.notChosen);
    // An empty whenFilled sets no condition.
    const bool unfilled = !step.whenFilled.isEmpty() && TextOf(Named(step.whenFilled)).isEmpty();
    if (unfilled || !CanTakeFocus(to))
        to = Named(step.orElse);
    return CanTakeFocus(to) ? to : nullptr;
}

bool EntryRunner::Back(QWidget *field)
{
    const EntryControl *entry = EntryOf(field);
    // False lets the caller handle Shift+Tab itself when the field has no entry or no move row.
    if (!entry || !m_tables->Move(entry->name))
        return false;
    RunStep(field, m_tables->StepFrom(entry->name, FieldKey::BackTab));
    return true;
}

void EntryRunner::MoveFocus(QWidget *field)
{
    if (!field)
        return;
    // The host shows its own page first.
    m_host.ShowPageOf(field);
    // A field on a page of a tab control shows that page first.
    for (QWidget *w = field; w && w != m_form; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    field->setFocus(Qt::OtherFocusReason);
}

bool EntryRunner::CanTakeFocus(const QWidget *control) const
{
    if (!control || !control->isEnabled() || control->focusPolicy() == Qt::NoFocus)
        return false;
    for (const QWidget *w = control; w && w != m_form; w = w->parentWidget()) {
        // A hidden page of a stacked widget does not block the focus, because MoveFocus can show
        // it; any other hidden ancestor does.
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return false;
    }
    return OptionAllows(control);
}

// A field that waits for an option not chosen (the wedding's time or church) takes no focus.
bool EntryRunner::OptionAllows(const QWidget *control) const
{
    const EntryControl *entry = EntryOf(control);
    if (!entry || entry->onlyWithOption.isEmpty())
        return true;
    const auto *option = qobject_cast<const QRadioButton *>(Named(entry->onlyWithOption));
    // A name that finds no radio button keeps the field closed.
    return option && option->isChecked();
}

void EntryRunner::FocusAddButton()
{
    QWidget *add = m_form->findChild<QWidget *>(QString::fromLatin1(kAddButton));
    // Add takes the focus only when it is shown within the form and enabled.
    if (add && add->isVisibleTo(m_form) && add->isEnabled())
        add->setFocus(Qt::OtherFocusReason);
}

} // namespace vestrel::shared
