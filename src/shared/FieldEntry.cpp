/*
 * Builds steps and looks up a window's entry tables by control name, code or calendar field.
 */
#include "shared/FieldEntry.h"

namespace vestrel::shared {

Step Go(const QString &to)
{
    Step step;
    step.to = to;
    return step;
}

Step Stay()
{
    // A step that names no control: Target finds nothing, so RunStep does nothing.
    return {};
}

Step AcceptStep()
{
    Step step;
    step.accept = true;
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
    // A negative code stands for no control.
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
    // Zero or a negative value means no calendar field.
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
    // The array name is the text before "(", so "Child(2)" gives "Child"; with no "(", left(-1)
    // keeps the whole name.
    const QString array = control.left(control.indexOf(QLatin1Char('(')));
    for (const PickListField &field : pickLists) {
        // A field with an empty array matches a control of any array.
        if (field.code == code && (field.array.isEmpty() || field.array == array))
            return &field;
    }
    return nullptr;
}

} // namespace vestrel::shared
