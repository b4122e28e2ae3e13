#pragma once

#include "db/Database.h"
#include "ui/DataGaugeService.h"

#include <QString>

// The rebuilds of derived data that the File menu offers, without windows.
namespace vestrel::admin {

// Weekly rebuilt from Donations in one transaction: every row or, on an error (thrown as db::EngineError),
// none changed.
void RebuildWeekly(const db::Database &parish, ui::DataGauge &gauge);

// The name pick lists of Lookup.mdb: 1 First Name, 2 Last Name, 3 Religion.
struct PickList
{
    QString table;   // the pick-list table, also the gauge's caption
    QString sources; // the union over the parish file
};
// The list of an argument 1 to 3; any other is 3001.
PickList PickListOf(int list);

// Empties the pick list and fills it with the distinct names of its sources, in their order, in one
// transaction: names differing only in letter case count once, a Null name is one empty entry. The gauge
// shows the list's name and moves from 1 / total to 100. On an error (thrown as
// db::EngineError) the list is as it was.
void RefillPickList(const db::Database &parish, const db::Database &lookup, int list, ui::DataGauge &gauge);

} // namespace vestrel::admin
