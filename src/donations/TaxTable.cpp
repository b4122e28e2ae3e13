/*
 * Opens a folder's parish database and the system database and hands them to WriteTaxRows, with
 * the hourglass and a progress form only when every donor is written. An engine error is shown and
 * makes BuildTaxTable return false; DonationYearCounts opens the same parish file and lets its
 * errors pass to the caller.
 */
#include "donations/TaxTable.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "startup/AppState.h"
#include "ui/BusyCursor.h"
#include "ui/Services.h"

namespace vestrel::donations {

namespace {

db::Database OpenParish(const startup::AppState &state, const QString &folder)
{
    // An empty folder means state.gDataDir; the database file name is appended as it stands.
    return db::DBEngine::Workspaces(0).OpenDatabase((folder.isEmpty() ? state.gDataDir : folder) +
                                                    state.gParishDbFile);
}

} // namespace

bool BuildTaxTable(const startup::AppState &state, const ui::Services &services, const QString &folder,
                   TaxLayout layout, std::optional<int> familyId)
{
    // Declared outside the try so the catch can restore the cursor before showing the error.
    std::optional<ui::BusyCursor> busy;
    try {
        std::optional<ui::GaugeScope> gauge;
        if (!familyId) {
            busy.emplace();
            gauge.emplace(services.gauge, QStringLiteral("Creating Tax Table"));
        }
        const db::Database parish = OpenParish(state, folder);
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(state.SystemDbPath());
        // With one family there is no gauge, so WriteTaxRows receives null.
        WriteTaxRows(system, parish, layout, familyId, gauge ? &gauge->Gauge() : nullptr);
    } catch (const db::EngineError &error) {
        if (busy)
            busy->Restore();
        services.boxes.Error(error.Description());
        return false;
    }
    return true;
}

QList<QPair<int, int>> DonationYearCounts(const startup::AppState &state, const QString &folder)
{
    return DonationYearCounts(OpenParish(state, folder));
}

} // namespace vestrel::donations
