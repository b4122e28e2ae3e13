/*
 * Recounts the working year's statistics and stores them: StoreStatisticsTable returns a failure's
 * text, and UpdateStatisticsTable shows that text in an error box and turns it into false.
 */
#include "profiles/UpdateStatisticsTable.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "profiles/rules/YearStatistics.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Services.h"

#include <exception>

namespace vestrel::profiles {

bool UpdateStatisticsTable(const startup::AppState &state, const ui::Services &services)
{
    const std::optional<QString> failure = StoreStatisticsTable(state, services);
    if (!failure)
        return true;
    services.boxes.Error(*failure);
    return false;
}

std::optional<QString> StoreStatisticsTable(const startup::AppState &state, const ui::Services &services)
{
    ui::BusyCursor busy;
    const std::optional<int> year = ParseWorkingYear(state.gCurrentYear);
    // The year is checked before the database opens, so a bad working year never opens the
    // progress gauge.
    if (!year)
        return QStringLiteral("The working year \"%1\" is not a year from 1000 to 3000.")
            .arg(state.gCurrentYear);
    // Engine errors give their description and other standard exceptions their what() text, and in
    // both cases the gauge scope ends with the block.
    try {
        ui::GaugeScope gauge(services.gauge, QStringLiteral("Updating Statistics Table"));
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath());
        const std::vector<StatisticsRow> rows =
            ComputeYearStatistics(system, state.gDataDir, *year, &gauge.Gauge());
        StoreYearStatistics(system, *year, rows);
    } catch (const db::EngineError &error) {
        return error.Description();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
    return std::nullopt;
}

} // namespace vestrel::profiles
