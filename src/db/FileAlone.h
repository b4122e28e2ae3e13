#pragma once

#include <QString>

#include <memory>

namespace vestrel::db {

namespace detail {
class FileHold;
}

// A data file to this running copy alone, for work that replaces or rewrites it whole (a repair, a restore,
// the year end). Every running copy holds each file its engine has open with a shared lock on the file
// itself; this takes that lock exclusively, so it is taken only while no other copy has the file open, and
// while it lives no other copy opens it (an open waits, then says the file is in use). This copy's own
// handles on the file are no obstacle. Unlike the folder's lock file, the lock cannot be deleted away.
class FileAlone
{
public:
    enum class Refused {
        No,
        HeldElsewhere, // another running copy has the file open
        NoLocks,       // the disk of the file keeps no locks, so nobody can tell
        NotWritable,   // this copy may only read the file
    };

    // The file now at `path` (its name matched without regard to case). A file that is not there is taken:
    // there is nothing to replace under anyone.
    explicit FileAlone(const QString &path);
    ~FileAlone();
    FileAlone(FileAlone &&other) noexcept;
    FileAlone &operator=(FileAlone &&other) noexcept;
    FileAlone(const FileAlone &) = delete;
    FileAlone &operator=(const FileAlone &) = delete;

    bool Taken() const { return m_refused == Refused::No; }
    Refused Why() const { return m_refused; }
    // The file as found on disk (or the path given, when there is none).
    const QString &Path() const { return m_path; }

private:
    std::unique_ptr<detail::FileHold> m_hold;
    Refused m_refused = Refused::No;
    QString m_path;
};

// Whether this copy holds the file now at `path` alone.
bool HeldAlone(const QString &path);

} // namespace vestrel::db
