#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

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

namespace vestrel::shell {

// Where a window of the given outer size goes: centred on the usable screen, 150 twips below the
// middle, but never with its title bar above or left of the screen, so it can always be moved.
QPoint CentredPosition(const QSize &windowSize, const QRect &available);

// Places a window with CentredPosition on the screen the services name.
void CentreForm(QWidget &window, const os::Screen &screen);

// Starts the configured editor on the notepad document of the program folder; the document is the
// editor's own argument. A missing editor is reported; other failures end quietly.
void OpenNotepad(const startup::AppState &state, const ui::Services &services);

} // namespace vestrel::shell
