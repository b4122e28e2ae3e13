/*
 * Returns Qt's per-user application local data path; the call creates nothing.
 */
#include "os/PictureFolder.h"

#include <QStandardPaths>

namespace vestrel::os {

QString PictureFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

} // namespace vestrel::os
