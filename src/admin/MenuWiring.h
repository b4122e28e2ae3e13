#pragma once

#include <functional>

namespace vestrel::shell {
class MDIForm1;
}

namespace vestrel::admin {

// File > Backup or Restore Files, Rebuild Weekly Table and Recreate Lookup table, and System > Browse a
// Table, Delete records, Edit Field Content and Yearend, in the main window's dispatcher. updateStatistics:
// the statistics rebuild the year end runs first, false when it failed.
void WireAdministration(shell::MDIForm1 &window, std::function<bool()> updateStatistics);

} // namespace vestrel::admin
