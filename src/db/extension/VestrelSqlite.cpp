// The loadable SQLite extension vestrel_sqlite: the engine's own collation and SQL functions, so standard
// SQLite tools can read and change the data files (".load ./vestrel_sqlite" in the sqlite3 shell).
#include "db/SqlExtensions.h"
#include "db/detail/SqliteApi.h"

SQLITE_EXTENSION_INIT1

// The entry point SQLite looks for in a file named vestrel_sqlite.
extern "C" __attribute__((visibility("default"))) int
sqlite3_vestrelsqlite_init(sqlite3 *db, char **, const sqlite3_api_routines *api)
{
    SQLITE_EXTENSION_INIT2(api);
    vestrel::db::RegisterSqlExtensions(db);
    return SQLITE_OK;
}
