#pragma once

#include "donations/rules/TaxRows.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::donations {

// Rebuilds the system database's Tax table from the Donations of a folder's Parishio.mdb (the data folder
// when empty), for the receipts that read it: all donors (positive Total Donations, not ID 0) with the
// progress form "Creating Tax Table", or exactly one family. One transaction: an error is shown (title
// "Error", stop icon), the old rows stay, and false is returned.
bool BuildTaxTable(const startup::AppState &state, const ui::Services &services, const QString &folder,
                   TaxLayout layout, std::optional<int> familyId);

// The calendar years of a folder's Donations (the data folder when empty) with their row counts, earliest
// first, so receipts by month can warn when the gifts span years. Throws db::EngineError.
QList<QPair<int, int>> DonationYearCounts(const startup::AppState &state, const QString &folder);

} // namespace vestrel::donations
