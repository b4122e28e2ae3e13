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
    ui::BusyCursor busy;
    const std::optional<int> year = ParseWorkingYear(state.gCurrentYear);
    if (!year) {
        busy.Restore();
        services.boxes.Error(QStringLiteral("The working year \"%1\" is not a year from 1000 to 3000.")
                                 .arg(state.gCurrentYear));
        return false;
    }
    try {
        ui::GaugeScope gauge(services.gauge, QStringLiteral("Updating Statistics Table"));
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath());
        const std::vector<StatisticsRow> rows =
            ComputeYearStatistics(system, state.gDataDir, *year, &gauge.Gauge());
        StoreYearStatistics(system, *year, rows);
    } catch (const db::EngineError &error) {
        busy.Restore();
        services.boxes.Error(error.Description());
        return false;
    } catch (const std::exception &error) {
        busy.Restore();
        services.boxes.Error(QString::fromLocal8Bit(error.what()));
        return false;
    }
    return true;
}

} // namespace vestrel::profiles
