#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace vestrel::os {

// The part of the screen that windows may use, in pixels (what a full-screen window's client area would get).
class Screen
{
public:
    virtual ~Screen() = default;
    virtual QRect AvailableGeometry() const = 0;
};

// The available geometry of the main window's screen, or of the primary screen before there is a main window.
class DesktopScreen : public Screen
{
public:
    void SetMainWindow(QWidget *window) { m_mainWindow = window; }
    QRect AvailableGeometry() const override;

private:
    QPointer<QWidget> m_mainWindow;
};

} // namespace vestrel::os
