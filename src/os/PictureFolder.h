#pragma once

#include <QString>

namespace vestrel::os {

// The user's own folder of the pictures the program writes for its reports (the graph picture): the
// application's local data folder, ~/.local/share/Vestrel. Whoever writes there first makes it (MakeFolder).
QString PictureFolder();

} // namespace vestrel::os
