#pragma once

#include <QString>

namespace vestrel::os {

// The file in a data folder that every running copy of the program holds a lock on.
inline constexpr const char *kFolderLockFile = "Vestrel.lock";

// The mark each running copy keeps on its data folder, so that an operation that replaces a data file can
// tell whether another copy, on this computer or another, still uses the folder. It is a shared record lock
// on one small file of the folder, taken through one descriptor kept for the life of the process: record
// locks go when their process ends, however it ends, so a killed copy leaves no stale mark behind.
class FolderHold
{
public:
    // Holds `folder` from now on and lets go of the one held before. False when the lock file cannot be made
    // or locked there (a read-only or missing folder): the program runs on without the mark.
    static bool Hold(const QString &folder);
    static void Release();
    // The folder held; empty when none.
    static QString Held();
};

// A folder to this copy alone for one operation that replaces its files: taken when no other running copy
// holds the folder, and while it lives no other copy can start holding it. When it ends, this copy's shared
// hold (if it had one) is back.
class FolderAlone
{
public:
    explicit FolderAlone(const QString &folder);
    ~FolderAlone();
    FolderAlone(const FolderAlone &) = delete;
    FolderAlone &operator=(const FolderAlone &) = delete;

    // False: another running copy holds the folder.
    bool Taken() const { return m_taken; }

private:
    int m_fd = -1;
    bool m_ownFd = false;
    bool m_shared = false; // a lock file this copy may only read: looked at, not locked
    bool m_taken = true;
};

// What an operation that would replace a file of `folder` says while another copy holds it.
QString OtherCopiesText(const QString &folder);

} // namespace vestrel::os
