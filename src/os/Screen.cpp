/*
 * Uses the main window's screen while it exists, else the primary screen, else a fixed 1024x768
 * rectangle.
 */
#include "os/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace vestrel::os {

QRect DesktopScreen::AvailableGeometry() const
{
    QScreen *screen = m_mainWindow ? m_mainWindow->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace vestrel::os
