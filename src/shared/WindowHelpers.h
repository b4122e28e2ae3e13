#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QLineEdit;
class QString;
class QWidget;

namespace vestrel::os {
class Screen;
}
namespace vestrel::ui {
struct Services;
}
namespace vestrel::startup {
struct AppState;
}

namespace vestrel::shared {

// Where a window of the given outer size goes: centred on the usable screen, 150 twips below the
// middle, but never with its title bar above or left of the screen, so it can always be moved.
QPoint CentredPosition(const QSize &windowSize, const QRect &available);

// Places a window with CentredPosition on the screen the services name; a child window (such as a form in
// the main window's window area) in its parent instead.
void CentreForm(QWidget &window, const os::Screen &screen);

// Starts the configured editor on the notepad document of the program folder; the document is the
// editor's own argument. A missing editor, one that cannot be started, and a desktop opener that reports it
// opened nothing (said when it ends, the window not held meanwhile) are each said in a message.
void OpenNotepad(const startup::AppState &state, const ui::Services &services);

// The calendar on a field: starts on the field's date (today when it holds none) and writes the
// chosen date into the target when it is a text box.
void ShowCalendar(const QString &text, QWidget *target, const ui::Services &services);

// The special-character picker for a text box or combo box at a caret position; afterwards the
// caret stands at the end of the focused field.
void ShowSpecialChars(int caret, QWidget *target, const ui::Services &services);

// A date box whose text was refused as the focus left it takes today's date, selected: the next key moves
// on with a date the user sees, or types over it. The window has said why already.
void RefusedDateBecomesToday(QLineEdit *box, const ui::Services &services);

} // namespace vestrel::shared
