/*
 * Turns key presses in an entry form into moves between named controls, using a form's tables.
 * FieldKeyOf reduces a key and its modifiers to a FieldKey. StepOf picks the step from a control's
 * MoveRow, and StepFrom looks that row up and, for Tab or Shift+Tab from an option button, passes
 * over the rest of its group. The lookups search their tables in order and return the first match,
 * or null when there is none.
 */
#include "shared/rules/FieldEntry.h"

namespace vestrel::shared {

Step Go(const QString &to)
{
    // Only the target is set; accept and lookupFirst keep their defaults.
    Step step;
    step.to = to;
    return step;
}

Step Stay()
{
    // A default Step names no control and does not accept; it is the answer for an unknown control
    // or key.
    return {};
}

Step AcceptStep()
{
    Step step;
    step.accept = true;
    return step;
}

FieldKey FieldKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad flag is dropped, so keypad Enter and arrows count like the main keys.
    const Qt::KeyboardModifiers others = modifiers & ~Qt::KeypadModifier;
    // Shift+Tab arrives as Backtab, with Shift held.
    if (key == Qt::Key_Backtab && (others & ~Qt::ShiftModifier) == Qt::NoModifier)
        return FieldKey::BackTab;
    // Any other modifier, as in Ctrl+Down, makes the key one the tables ignore.
    if (others != Qt::NoModifier)
        return FieldKey::None;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return FieldKey::Enter;
    case Qt::Key_Down:
        return FieldKey::Down;
    case Qt::Key_Up:
        return FieldKey::Up;
    case Qt::Key_Tab:
        return FieldKey::Tab;
    default:
        return FieldKey::None;
    }
}

Step StepOf(const MoveRow &row, FieldKey key)
{
    switch (key) {
    case FieldKey::Enter:
        // Enter takes the row's own step when it has one; otherwise it moves like Down.
        return row.enter ? *row.enter : row.down;
    case FieldKey::Down:
        return row.down;
    case FieldKey::Tab: {
        if (!row.down.accept)
            return row.down;
        // Tab never accepts: where Down would accept, Tab goes to the Accept button and keeps the
        // row's lookupFirst.
        Step toAccept = Go(QString::fromLatin1(kAcceptButton));
        toAccept.lookupFirst = row.down.lookupFirst;
        return toAccept;
    }
    case FieldKey::Up:
    case FieldKey::BackTab:
        return row.up;
    case FieldKey::None:
        break;
    }
    return Stay();
}

Step FieldEntryTables::StepFrom(const QString &control, FieldKey key) const
{
    const MoveRow *row = Move(control);
    if (!row)
        return Stay();
    // Only Tab and Shift+Tab skip option groups; Enter and the arrows step within them.
    Step step = StepOf(*row, key);
    if (key != FieldKey::Tab && key != FieldKey::BackTab)
        return step;
    const auto isOption = [this](const QString &name) {
        const EntryControl *entry = Control(name);
        return entry && entry->kind == EntryKind::Option;
    };
    if (!isOption(control))
        return step;
    // Each option of the group is passed at most once: a table whose options lead round in a circle ends.
    for (std::size_t passed = 0; passed < moves.size() && isOption(step.to) && step.to != control; ++passed) {
        const MoveRow *next = Move(step.to);
        if (!next)
            break;
        step = StepOf(*next, key);
    }
    return step;
}

const EntryControl *FieldEntryTables::Control(const QString &name) const
{
    for (const EntryControl &control : controls) {
        if (control.name == name)
            return &control;
    }
    return nullptr;
}

const EntryControl *FieldEntryTables::ControlOfCode(int code) const
{
    if (code < 0)
        return nullptr;
    for (const EntryControl &control : controls) {
        if (control.code == code)
            return &control;
    }
    return nullptr;
}

const EntryControl *FieldEntryTables::CalendarBox(int calendarField) const
{
    // A calendar field of zero or less never names a box.
    if (calendarField <= 0)
        return nullptr;
    for (const EntryControl &control : controls) {
        if (control.calendarField == calendarField)
            return &control;
    }
    return nullptr;
}

const MoveRow *FieldEntryTables::Move(const QString &name) const
{
    for (const MoveRow &row : moves) {
        if (row.control == name)
            return &row;
    }
    return nullptr;
}

const PickListField *FieldEntryTables::PickList(int code, const QString &control) const
{
    if (code < 0)
        return nullptr;
    // The array name is the text before '(' ("Start(1)" gives "Start"); a name without '(' is
    // taken whole.
    const QString array = control.left(control.indexOf(QLatin1Char('(')));
    for (const PickListField &field : pickLists) {
        // An entry with no array name matches the code for any control.
        if (field.code == code && (field.array.isEmpty() || field.array == array))
            return &field;
    }
    return nullptr;
}

} // namespace vestrel::shared
