#pragma once

#include "datastore/KeptRows.h"
#include "db/Database.h"
#include "ui/DataGaugeService.h"

namespace vestrel::donations {

// Empties Weekly and fills it again from Donations: one row per donation date and fund (the fund code as
// FundCode gives it, so a Null or empty fund counts under the regular fund " ") with the sum of the amounts
// as Total and the number of gifts as Entries. An empty Donations leaves Weekly empty. Runs inside the
// caller's transaction (db::Transaction does not nest): the caller commits or rolls back. The gauge moves
// with the donations read. Errors are thrown as db::EngineError.
void RecountWeekly(const db::Database &parish, ui::DataGauge &gauge);
// Every field of Weekly is counted from Donations, not typed.
datastore::DerivedField WeeklyFields();

} // namespace vestrel::donations
