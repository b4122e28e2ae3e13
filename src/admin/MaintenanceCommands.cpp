/*
 * Two menu commands that each open the data folder's databases through workspace 0 and hand them
 * to a rebuild routine, under a progress gauge and a busy cursor. Both show a db::EngineError's
 * description in a message box and return false; otherwise they return true.
 */
#include "admin/MaintenanceCommands.h"

#include "admin/rules/Rebuilds.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Services.h"

namespace vestrel::admin {

bool RebuildWeeklyTable(const startup::AppState &state, const ui::Services &services)
{
    // Declared outside the try, so it is still alive in the handler, which must restore it before
    // showing the box; the gauge scope inside the try has already been destroyed by then.
    ui::BusyCursor busy;
    try {
        ui::GaugeScope gauge(services.gauge, QStringLiteral("Rebuild Table"));
        gauge.Gauge().SetCaption(QStringLiteral("Rebuilding Weekly Table"));
        const db::Database parish =
            db::DBEngine::Workspaces(0).OpenDatabase(state.gDataDir + state.gParishDbFile);
        RebuildWeekly(parish, gauge.Gauge());
    } catch (const db::EngineError &error) {
        busy.Restore();
        services.boxes.Plain(error.Description());
        return false;
    }
    return true;
}

bool RecreateLookupTable(const startup::AppState &state, const ui::Services &services, int list)
{
    ui::BusyCursor busy;
    try {
        ui::GaugeScope gauge(services.gauge, QStringLiteral("LOOKUP TABLE"));
        const db::Workspace workspace = db::DBEngine::Workspaces(0);
        const db::Database parish = workspace.OpenDatabase(state.gDataDir + state.gParishDbFile);
        const db::Database lookup = workspace.OpenDatabase(state.gDataDir + state.gLookupDbFile);
        RefillPickList(parish, lookup, list, gauge.Gauge());
    } catch (const db::EngineError &error) {
        busy.Restore();
        services.boxes.Error(error.Description());
        return false;
    }
    return true;
}

} // namespace vestrel::admin
