/*
 * Counts the units a creator's plan makes up to the point where the gauge reads 100, and maps each
 * Tick onto whole steps. The gauge hears of a tick only when the step changes.
 */
#include "datastore/GaugeSteps.h"

#include "ui/DataGaugeService.h"

#include <algorithm>

namespace vestrel::datastore {

GaugeSteps::GaugeSteps(const DatabaseSpec &decl, ui::DataGauge *gauge)
    : m_gauge(gauge), m_steps(std::max(1, decl.gauge.steps))
{
    // Each table counts its fields, plus one for itself, plus its indexes. For example, 3 fields
    // and 1 index make 5 units. On fullTable, only fullField units are counted when fullField is
    // above zero.
    for (const auto &table : decl.tables) {
        const bool last = table.name == decl.gauge.fullTable;
        if (last && decl.gauge.fullField > 0) {
            m_units += decl.gauge.fullField;
            break;
        }
        m_units += static_cast<int>(table.fields.size() + 1 + table.indexes.size());
        if (last)
            break;
    }
    m_units = std::max(1, m_units);
}

float GaugeSteps::Percent() const
{
    // With 4 steps and 10 units, 3 done gives 3*4/10 = 1, which is 25%. Once done passes the
    // units, the step is clamped, so the result stays at 100.
    const int step = std::min(m_steps, m_done * m_steps / m_units);
    return step == m_steps ? 100.0f : static_cast<float>(step) * 100.0f / static_cast<float>(m_steps);
}

void GaugeSteps::Tick()
{
    const float before = Percent();
    ++m_done;
    const float now = Percent();
    if (m_gauge && now != before)
        m_gauge->SetFloodPercent(now);
}

} // namespace vestrel::datastore
