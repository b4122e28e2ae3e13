#pragma once

#include <QString>

#include <optional>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::profiles {

// File > Update Statistics Table (also run by the Profiles window and the year end): recounts the working
// year's 24 figures from the data folder's current files and replaces that year's rows of Statistics, with
// the progress form and the hourglass. Every figure is counted before anything is written, so a failure
// (shown in a stop box titled "Error") leaves the table as it was; false then.
bool UpdateStatisticsTable(const startup::AppState &state, const ui::Services &services);
// The same without the box: the words of the failure, none when the statistics were stored. For a caller
// that must show them later (the year end, which first lets go of the data folder).
std::optional<QString> StoreStatisticsTable(const startup::AppState &state, const ui::Services &services);

} // namespace vestrel::profiles
