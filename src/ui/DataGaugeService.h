#pragma once

#include <QString>

// The progress gauge without its widgets, so rules that show progress need no Qt Widgets.
namespace vestrel::ui {

// The progress of long work: a caption naming the step and a flood percentage (0 to 100) of the work done.
class DataGauge
{
public:
    virtual ~DataGauge() = default;

    // Loads and shows the progress form (modeless) with the caption of the first step, at 0%.
    virtual void Show(const QString &caption) = 0;
    // A new step; the form is repainted at once, since long work does not return to the event loop.
    virtual void SetCaption(const QString &caption) = 0;
    virtual void SetFloodPercent(float percent) = 0;
    // Unloads the form; harmless when it is not shown.
    virtual void Unload() = 0;
};

// Shows the gauge for a scope and unloads it however the scope ends, so a failure never leaves it on screen.
class GaugeScope
{
public:
    GaugeScope(DataGauge &gauge, const QString &caption) : m_gauge(gauge) { m_gauge.Show(caption); }
    ~GaugeScope() { m_gauge.Unload(); }
    GaugeScope(const GaugeScope &) = delete;
    GaugeScope &operator=(const GaugeScope &) = delete;

    DataGauge &Gauge() { return m_gauge; }

private:
    DataGauge &m_gauge;
};

} // namespace vestrel::ui
