#pragma once

#include "datastore/KeptRows.h"
#include "db/Database.h"
#include "ui/DataGaugeService.h"

namespace vestrel::donations {

// Sets every family's Total Donations to the sum of its Donations rows (0 for a family without any), in
// one transaction: every total is rebuilt or, on an error (thrown as db::EngineError), none. The gauge
// moves once per family, k / (n + 1) of the way, so it stays below 100% until the end.
void RebuildTotalDonations(const db::Database &parish, ui::DataGauge &gauge);
// The same recount inside the caller's transaction (db::Transaction does not nest): the caller commits or
// rolls back.
void RecountTotalDonations(const db::Database &parish, ui::DataGauge &gauge);
// A family's Total Donations is counted from its gifts, not typed.
datastore::DerivedField TotalDonationsField();

} // namespace vestrel::donations
