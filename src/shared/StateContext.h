#pragma once

#include "datastore/DataStoreContext.h"

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::shared {

// What the data store needs of the program-wide state: the program and data folders and the
// church's address, for the creators and the upgrade.
datastore::DataStoreContext ContextOf(const startup::AppState &state);

} // namespace vestrel::shared
