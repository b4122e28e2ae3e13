#pragma once

#include <QString>

class QWidget;

namespace vestrel::ui {
struct Services;
}

namespace vestrel::shell {

// The calendar on a field: starts on the field's date (today when it holds none) and writes the
// chosen date into the target when it is a text box.
void ShowCalendar(const QString &text, QWidget *target, const ui::Services &services);

// The special-character picker for a text box or combo box at a caret position; afterwards the
// caret stands at the end of the focused field.
void ShowSpecialChars(int caret, QWidget *target, const ui::Services &services);

} // namespace vestrel::shell
