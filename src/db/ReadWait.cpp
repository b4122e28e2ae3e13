#include "db/ReadWait.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

namespace vestrel::db {

bool ReadingWouldWait(const QString &path)
{
    if (!QFile::exists(path))
        return false;
    // A connection of its own, opened for reading only and with no busy wait: it answers at once.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + "?mode=ro";
    sqlite3 *look = nullptr;
    if (sqlite3_open_v2(uri.constData(), &look, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(look);
        return false;
    }
    const int rc =
        sqlite3_exec(look, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    sqlite3_exec(look, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(look);
    return (rc & 0xff) == SQLITE_BUSY;
}

} // namespace vestrel::db
