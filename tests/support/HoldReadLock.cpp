#include "support/HoldReadLock.h"

#include <sqlite3.h>

namespace vestrel::test {

HoldReadLock::HoldReadLock(const QString &file)
{
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, 10000);
    // A read inside a transaction keeps the read lock until the transaction ends.
    if (sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        Release();
}

HoldReadLock::~HoldReadLock()
{
    Release();
}

void HoldReadLock::Release()
{
    if (!m_db)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
}

} // namespace vestrel::test
