#pragma once

#include <QtGlobal>

namespace vestrel::ui {

// What a record form is doing with its record: the toolbar, the edit bar and the keys follow it. The family
// form and the register frame both hold one.
enum RecordMode : qint16 {
    FindMode = -1, // the register frame's find list is open
    ViewMode = 0,
    EditMode = 1,
    AddMode = 2,
};

// A record is being changed or added.
inline bool Editing(RecordMode mode)
{
    return mode == EditMode || mode == AddMode;
}

} // namespace vestrel::ui
