#pragma once

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::admin {

// File > Rebuild Weekly Table: Weekly of the data folder's Parishio.mdb rebuilt from its donations, with
// the progress form and the hourglass. An error is shown in a plain box and leaves Weekly as it was; false
// then.
bool RebuildWeeklyTable(const startup::AppState &state, const ui::Services &services);

// File > Recreate Lookup table: the pick list 1 First Name, 2 Last Name or 3 Religion of the data folder's
// Lookup.mdb refilled from the parish register. An error is shown ("Error") and leaves the list as it was;
// false then.
bool RecreateLookupTable(const startup::AppState &state, const ui::Services &services, int list);

} // namespace vestrel::admin
