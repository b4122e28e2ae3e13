#include "ui/DataGauge.h"

#include "ui/Colours.h"
#include "ui/Panel3D.h"
#include "ui/TitleWidth.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vestrel::ui {

namespace {

// Where the user looks while the work runs: the active window, else the splash of start-up (which takes no
// focus), else the middle of the screen.
QRect WhereTheUserLooks()
{
    if (QWidget *active = QApplication::activeWindow())
        return active->frameGeometry();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::SplashScreen)
            return window->frameGeometry();
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

DataGaugeForm::~DataGaugeForm()
{
    DataGaugeForm::Unload(); // this class's own, as the object is being destroyed
}

void DataGaugeForm::Show(const QString &caption)
{
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        m_window->setObjectName(QStringLiteral("DataGauge"));
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(m_window);
        m_gauge = new Panel3D(m_window);
        m_gauge->setObjectName(QStringLiteral("Gauge1"));
        m_gauge->SetBevelOuter(Panel3D::Inset);
        m_gauge->SetBackColor(kWhite);
        layout->addWidget(m_gauge);
    }
    const bool placed = m_window->isVisible();
    SetTitle(caption);
    if (!placed)
        m_window->move(WhereTheUserLooks().center() - m_window->rect().center());
    m_gauge->SetFloodPercent(0);
    m_window->show();
    m_window->raise();
    Repaint();
}

void DataGaugeForm::SetCaption(const QString &caption)
{
    if (!m_window)
        return;
    SetTitle(caption);
    Repaint();
}

void DataGaugeForm::SetTitle(const QString &caption)
{
    m_window->setWindowTitle(caption);
    // Wide enough for the step's name in a title bar; it widens about its middle and never narrows.
    const int width =
        std::max({Px(4800), TitleFitWidth(caption), m_window->isVisible() ? m_window->width() : 0});
    if (width == m_window->width() && m_window->height() == Px(1000))
        return;
    const QPoint centre = m_window->geometry().center();
    m_window->setFixedSize(width, Px(1000));
    m_window->move(m_window->pos() + centre - m_window->geometry().center());
}

void DataGaugeForm::SetFloodPercent(float percent)
{
    if (!m_gauge)
        return;
    // The panel shows whole percents: thousands of moves repaint it (and let the window manager's expose
    // through) only when the figure changes, so the form moves without slowing the work it shows.
    const bool moved = std::lround(m_gauge->FloodPercent()) != std::lround(percent);
    m_gauge->SetFloodPercent(percent);
    if (moved)
        Repaint();
}

void DataGaugeForm::Unload()
{
    if (m_window)
        m_window->close(); // deleted on close
    m_window = nullptr;
    m_gauge = nullptr;
}

void DataGaugeForm::Repaint()
{
    // The work keeps the event loop busy: let the window manager's map and expose of the window through, or
    // the form stays an empty frame.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_window->repaint();
}

} // namespace vestrel::ui
