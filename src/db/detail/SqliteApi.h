#pragma once

// The SQLite C API for the sources that the loadable extension (src/db/extension) shares with the engine.
// Built into the extension, their calls go through the routines the host program hands it, so the extension
// works in any program that loads it, whichever SQLite that program carries.
#ifdef VESTREL_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif
