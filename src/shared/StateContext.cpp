/*
 * Copies the program, system and data folders and the church's name and address from the program
 * state into a new data-store context.
 */
#include "shared/StateContext.h"

#include "startup/AppState.h"

namespace vestrel::shared {

datastore::DataStoreContext ContextOf(const startup::AppState &state)
{
    datastore::DataStoreContext context;
    context.programDir = state.programDir;
    context.systemDir = state.SystemDir();
    context.gDataDir = state.gDataDir;
    context.church = {state.gChurchName, state.gChurchStreet, state.gChurchCity, state.gChurchProv,
                      state.gChurchZip};
    return context;
}

} // namespace vestrel::shared
