#pragma once

#include "datastore/Schema.h"

namespace vestrel::ui {
class DataGauge;
}

namespace vestrel::datastore {

// Moves the progress gauge of a creator in the equal steps its plan gives, one unit per field, table and
// index made, so it reaches 100 at the point the plan names and stays there.
class GaugeSteps
{
public:
    GaugeSteps(const DatabaseSpec &decl, ui::DataGauge *gauge);

    void Tick();
    float Percent() const;

private:
    ui::DataGauge *m_gauge;
    int m_steps;
    int m_units = 0; // units up to the point of 100
    int m_done = 0;
};

} // namespace vestrel::datastore
