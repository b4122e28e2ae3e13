#pragma once

#include "ui/DataGaugeService.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vestrel::ui {

class Panel3D;

// The progress form on screen: a small window "DataGauge" whose title is the step and whose 3-D panel Gauge1
// shows the percentage.
class DataGaugeForm : public DataGauge
{
public:
    DataGaugeForm() = default;
    ~DataGaugeForm() override;

    void Show(const QString &caption) override;
    void SetCaption(const QString &caption) override;
    void SetFloodPercent(float percent) override;
    void Unload() override;

    // The window while it is loaded, else nullptr (for tests).
    QWidget *Window() const { return m_window; }

private:
    void SetTitle(const QString &caption);
    void Repaint();

    QPointer<QWidget> m_window;
    QPointer<Panel3D> m_gauge;
};

} // namespace vestrel::ui
