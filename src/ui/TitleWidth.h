#pragma once

#include <QString>

namespace vestrel::ui {

// The outer width a window needs for its title to show whole in a window manager's title bar, beside the
// bar's icon and buttons (measured in a bold face, as title bars mostly draw it).
int TitleFitWidth(const QString &title);

} // namespace vestrel::ui
