#include "db/detail/FileLocks.h"

#include "db/EngineError.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#ifndef F_OFD_SETLK
#error "The data files' holds need locks of the open file description (F_OFD_SETLK)."
#endif

namespace vestrel::db::detail {

namespace {

// SQLite locks bytes 0x40000000 to 0x400001FF and never reads or writes the page they lie in; this byte lies
// far beyond any file, so even a disk that enforces locks on reads and writes never refuses SQLite one.
constexpr off_t kHeldByte = off_t(1) << 62;

// One file this copy holds, by its device and inode.
struct Entry
{
    int fd = -1;
    bool writable = false;
    int holders = 0;
    int alone = 0; // of them, those that hold it exclusively
};

QHash<QByteArray, Entry> &Entries()
{
    static QHash<QByteArray, Entry> entries;
    return entries;
}

QByteArray KeyOf(const struct stat &info)
{
    return QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(info.st_ino));
}

// The key of the file the path names now; empty with `error` set when there is none.
QByteArray KeyAt(const QByteArray &path, int &error)
{
    struct stat info = {};
    if (::stat(path.constData(), &info) != 0) {
        error = errno;
        return {};
    }
    return KeyOf(info);
}

// Sets the lock of the descriptor's open file description: 0 when done, else the system's error.
int SetLock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHeldByte;
    lock.l_len = 1;
    int rc = 0;
    do
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    while (rc == -1 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

int OpenFile(const QByteArray &path, int flags)
{
    int fd = -1;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC);
    while (fd == -1 && errno == EINTR);
    return fd;
}

bool HeldByAnother(int error)
{
    return error == EAGAIN || error == EACCES;
}

} // namespace

FileHold::~FileHold()
{
    Drop();
}

FileHold::FileHold(FileHold &&other) noexcept
    : m_key(std::exchange(other.m_key, QByteArray())), m_alone(other.m_alone)
{
}

FileHold &FileHold::operator=(FileHold &&other) noexcept
{
    if (this != &other) {
        Drop();
        m_key = std::exchange(other.m_key, QByteArray());
        m_alone = other.m_alone;
    }
    return *this;
}

void FileHold::Drop()
{
    if (m_key.isEmpty())
        return;
    auto it = Entries().find(std::exchange(m_key, QByteArray()));
    if (it == Entries().end())
        return;
    --it->holders;
    if (m_alone)
        --it->alone;
    if (it->holders == 0) {
        // No connection of the engine has the file open any more: closing loses no lock of SQLite's.
        ::close(it->fd);
        Entries().erase(it);
    } else if (m_alone && it->alone == 0) {
        // Back to shared: a lock made weaker is never refused.
        static_cast<void>(SetLock(it->fd, F_RDLCK));
    }
}

FileHold FileHold::Take(const QString &realPath, bool alone, HoldResult &result, int &error)
{
    const QByteArray path = QFile::encodeName(realPath);
    error = 0;
    // A file replaced between the look and the lock is looked at again, as it is now.
    for (int tries = 0; tries < 5; ++tries) {
        const QByteArray key = KeyAt(path, error);
        if (key.isEmpty()) {
            result = error == ENOENT || error == ENOTDIR ? HoldResult::Missing : HoldResult::NoLocks;
            return {};
        }
        auto it = Entries().find(key);
        if (it == Entries().end()) {
            // Not open here yet, so no lock of SQLite's can be lost by a descriptor closed again.
            Entry entry;
            entry.fd = OpenFile(path, O_RDWR);
            entry.writable = entry.fd >= 0;
            if (entry.fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
                entry.fd = OpenFile(path, O_RDONLY);
            if (entry.fd < 0) {
                error = errno;
                result = error == ENOENT ? HoldResult::Missing : HoldResult::NoLocks;
                return {};
            }
            struct stat info = {};
            if (::fstat(entry.fd, &info) != 0 || KeyOf(info) != key) {
                ::close(entry.fd);
                continue;
            }
            it = Entries().insert(key, entry);
        }
        if (alone && !it->writable) {
            if (it->holders == 0) {
                ::close(it->fd);
                Entries().erase(it);
            }
            error = EACCES;
            result = HoldResult::NotWritable;
            return {};
        }
        ++it->holders;
        if (alone)
            ++it->alone;
        FileHold hold(key, alone);
        error = SetLock(it->fd, it->alone > 0 ? F_WRLCK : F_RDLCK);
        if (error != 0) {
            result = HeldByAnother(error) ? HoldResult::HeldElsewhere : HoldResult::NoLocks;
            if (result == HoldResult::NoLocks && !alone)
                return hold;
            // A refused lock leaves the one held before as it was.
            return {};
        }
        int changed = 0;
        if (KeyAt(path, changed) != key)
            continue;
        result = HoldResult::Held;
        return hold;
    }
    result = HoldResult::HeldElsewhere;
    error = EAGAIN;
    return {};
}

FileHold HoldForOpening(const QString &realPath, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        HoldResult result = HoldResult::Held;
        int error = 0;
        FileHold hold = FileHold::Take(realPath, false, result, error);
        if (result != HoldResult::HeldElsewhere)
            return hold;
        if (deadline.hasExpired())
            throw EngineError::InUseElsewhere(realPath);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool HeldAloneHere(const QString &realPath)
{
    int error = 0;
    const auto it = Entries().constFind(KeyAt(QFile::encodeName(realPath), error));
    return it != Entries().constEnd() && it->alone > 0;
}

} // namespace vestrel::db::detail
