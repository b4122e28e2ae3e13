#pragma once

#include <QString>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::donations {

// File > Update Parishioners Total Donations: rebuilds every family's Total Donations of the Parishio.mdb
// of a folder (the data folder when empty) from its Donations rows, with the progress form and the
// hourglass. An error is shown and leaves every total as it was; false then.
bool UpdateTotalDonations(const startup::AppState &state, const ui::Services &services,
                          const QString &folder = QString());

} // namespace vestrel::donations
