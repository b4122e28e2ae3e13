#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace vestrel::db::detail {

// Every running copy of the program holds each data file its engine has open with a lock on the file itself:
// shared while the file is open, exclusive for work that replaces or rewrites it whole (a repair, a restore,
// the year end). A lock on the file cannot be deleted away as the folder's lock file can, and it goes with
// its process, however that ends.
//
// The lock is on one byte far beyond any data and clear of the bytes SQLite locks, so neither ever stands in
// the other's way, and it belongs to an open file description of its own (an OFD lock). SQLite's own locks
// are the process's: the process loses them on a file when it closes any descriptor of that file. So one
// descriptor per file (by device and inode) is kept here, and closed only once no holder is left, which is
// once no connection of the engine has that file open.
enum class HoldResult {
    Held,          // held as asked
    Missing,       // there is no file to hold
    HeldElsewhere, // another running copy has it open (for an exclusive hold) or to itself
    NoLocks,       // the disk keeps no locks there: a shared hold goes on without one
    NotWritable,   // an exclusive hold on a file this copy may only read
};

class FileHold
{
public:
    FileHold() = default;
    ~FileHold();
    FileHold(FileHold &&other) noexcept;
    FileHold &operator=(FileHold &&other) noexcept;
    FileHold(const FileHold &) = delete;
    FileHold &operator=(const FileHold &) = delete;

    // Holds the file now at `realPath`, shared or `alone`. The hold is null where nothing is held (`result`
    // says why, `error` the system's error); a shared hold on a disk without locks is kept without its lock,
    // so the file is still known to be open here.
    static FileHold Take(const QString &realPath, bool alone, HoldResult &result, int &error);

    bool Holds() const { return !m_key.isEmpty(); }

private:
    FileHold(QByteArray key, bool alone) : m_key(std::move(key)), m_alone(alone) {}
    void Drop();

    QByteArray m_key; // the file's device and inode
    bool m_alone = false;
};

// The shared hold of a file the engine opens, tried again while another copy has the file to itself (its
// repair, restore or year end) for up to `waitMs`; still so then: 3045, in use.
FileHold HoldForOpening(const QString &realPath, int waitMs);

// Whether this copy holds the file now at `realPath` alone.
bool HeldAloneHere(const QString &realPath);

} // namespace vestrel::db::detail
