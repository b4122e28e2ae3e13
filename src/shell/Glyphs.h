#pragma once

#include <QIcon>
#include <QPixmap>

namespace vestrel::shell {

// Small pictures drawn in code: the product icon, the main buttons' icons, the login pictures.
QIcon ProductIcon();
QPixmap ProductPixmap(int size);
QPixmap MainButtonIcon(int index);
QPixmap LockedPicture();   // before the password is accepted
QPixmap UnlockedPicture(); // after

} // namespace vestrel::shell
