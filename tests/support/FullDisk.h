#pragma once

#include <QString>

namespace vestrel::test {

// A disk with `room` bytes free, for the files SQLite opens in one folder: while an instance lives, a write
// that would make such a file (a data file, its journal, a copy) grow beyond the room left fails as a full
// disk fails a write (SQLITE_FULL), or, made with `failing`, as a disk that cannot be written at all
// (SQLITE_IOERR_WRITE); a write within what a file holds already goes through, as it does on a real full
// disk, and a file deleted or made shorter gives its room back. SQLite picks its file layer when a
// connection opens: make it before the program's files are opened. One at a time.
class FullDisk
{
public:
    explicit FullDisk(const QString &folder, long long room = 0, bool failing = false);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    // Space was freed: every write goes through again.
    void Free();
    // Writes refused so far.
    int Refused() const;
};

// A folder this computer may only read (a read-only disk, another user's folder): while an instance lives,
// the data files SQLite opens there are opened for reading only, as SQLite does where the system refuses it
// more. Made before the files are opened; one at a time, and not beside a FullDisk.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);

private:
    FullDisk m_disk;
};

// The message a write refused by such a disk gives, naming the file at path: full, or made with `failing`,
// one that cannot be written.
QString FullDiskRefusal(bool failing, const QString &path);

} // namespace vestrel::test
