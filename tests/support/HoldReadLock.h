#pragma once

#include <QString>

struct sqlite3;

namespace vestrel::test {

// Another program reading a data file: while an instance lives it holds the file's read lock, as a reader
// in the middle of its reading does, so a write here can begin but its commit waits for the reader and,
// past the wait, is refused.
class HoldReadLock
{
public:
    explicit HoldReadLock(const QString &file);
    ~HoldReadLock();
    HoldReadLock(const HoldReadLock &) = delete;
    HoldReadLock &operator=(const HoldReadLock &) = delete;

    bool Held() const { return m_db != nullptr; }
    void Release();

private:
    sqlite3 *m_db = nullptr;
};

} // namespace vestrel::test
