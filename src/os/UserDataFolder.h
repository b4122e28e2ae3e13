#pragma once

#include <QString>

namespace vestrel::os {

// The user's own folder of the program's files: the application's local data folder,
// ~/.local/share/Vestrel. It holds the parish's data files while no data location is set, and the pictures the
// program writes for its reports (the graph picture). Whoever writes there first makes it (MakeFolder).
QString UserDataFolder();

} // namespace vestrel::os
