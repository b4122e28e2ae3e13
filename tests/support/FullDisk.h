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

// A folder where no file can be made while its files may still be written: while an instance lives, no
// journal can be made beside the files SQLite opens there, refused as the system refuses it: with
// `permission`, as a folder this user may not write (SQLite's "read-only directory"), else as one that
// refuses for another reason (a folder made immutable: SQLite cannot open the journal), and the file layer
// says the folder may not be written. Made before the files are opened; one at a time.
class FolderWithoutNewFiles
{
public:
    FolderWithoutNewFiles(const QString &folder, bool permission);

private:
    FullDisk m_disk;
};

// The data files of a folder made read-only while open: a write into one is refused as the system refuses
// it (not a disk that fails), and the file layer says they may only be read. Made before the files are
// opened; one at a time.
class FilesMadeReadOnly
{
public:
    explicit FilesMadeReadOnly(const QString &folder);

private:
    FullDisk m_disk;
};

// The message a write refused by such a disk gives, naming the file at path: full, or made with `failing`,
// one that cannot be written.
QString FullDiskRefusal(bool failing, const QString &path);

} // namespace vestrel::test
