#include "ui/DataGauge.h"

#include "ui/Colours.h"
#include "ui/Panel3D.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QVBoxLayout>

namespace vestrel::ui {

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
        m_window->setFixedSize(Px(4800), Px(1000));
        auto *layout = new QVBoxLayout(m_window);
        m_gauge = new Panel3D(m_window);
        m_gauge->setObjectName(QStringLiteral("Gauge1"));
        m_gauge->SetBevelOuter(Panel3D::Inset);
        m_gauge->SetBackColor(kWhite);
        layout->addWidget(m_gauge);
        if (QWidget *active = QApplication::activeWindow()) {
            const QRect area = active->frameGeometry();
            m_window->move(area.center() - m_window->rect().center());
        }
    }
    m_window->setWindowTitle(caption);
    m_gauge->SetFloodPercent(0);
    m_window->show();
    m_window->raise();
    // Lets the window appear before the caller keeps the event loop busy with its work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Repaint();
}

void DataGaugeForm::SetCaption(const QString &caption)
{
    if (!m_window)
        return;
    m_window->setWindowTitle(caption);
    Repaint();
}

void DataGaugeForm::SetFloodPercent(float percent)
{
    if (!m_gauge)
        return;
    m_gauge->SetFloodPercent(percent);
    m_gauge->repaint();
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
    m_window->repaint();
}

} // namespace vestrel::ui
