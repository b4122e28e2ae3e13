/*
 * Returns Qt's writable per-user application data path without creating the folder.
 */
#include "os/UserDataFolder.h"

#include <QStandardPaths>

namespace vestrel::os {

QString UserDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace vestrel::os
