/*
 * Rebuilds the Total Donations of a folder's parish database through RebuildTotalDonations, under
 * the hourglass and a progress form; an engine error is shown and gives false.
 */
#include "donations/UpdateTotalDonations.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/TotalDonations.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Services.h"

namespace vestrel::donations {

bool UpdateTotalDonations(const startup::AppState &state, const ui::Services &services, const QString &folder)
{
    // Declared outside the try so the catch can restore the cursor before the error box.
    ui::BusyCursor busy;
    try {
        // Inside the try, so the progress form closes before an error is shown.
        ui::GaugeScope gauge(services.gauge, QStringLiteral("Parishioners Table"));
        gauge.Gauge().SetCaption(QStringLiteral("Updating Total Donations Field"));
        const db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(
            (folder.isEmpty() ? state.gDataDir : folder) + state.gParishDbFile);
        RebuildTotalDonations(parish, gauge.Gauge());
    } catch (const db::EngineError &error) {
        busy.Restore();
        services.boxes.Error(error.Description());
        return false;
    }
    return true;
}

} // namespace vestrel::donations
