#include "os/FolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vestrel::os {

namespace {

// Locks of the open file description where the system has them: they are not dropped when another
// descriptor of the process on the same file is closed. Elsewhere the process's own record locks; network
// file systems pass both kinds on. The descriptor is closed on exec, so no program started from here keeps a
// lock.
#ifdef F_OFD_SETLK
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

bool Lock(int fd, short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    int rc = 0;
    do
        rc = ::fcntl(fd, kSetLock, &lock);
    while (rc == -1 && errno == EINTR);
    return rc == 0;
}

QString LockPath(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kFolderLockFile));
}

QString FolderKey(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

int OpenLockFile(const QString &folder, int flags)
{
    const QByteArray path = QFile::encodeName(LockPath(folder));
    int fd = -1;
    do
        fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | flags, 0666);
    while (fd == -1 && errno == EINTR);
    // Copies on other computers may run as other users: each must be able to lock it, whatever the umask.
    if (fd >= 0 && (flags & O_CREAT))
        static_cast<void>(::fchmod(fd, 0666));
    // A lock file another user made without letting others write it still takes a shared lock.
    if (fd < 0 && errno == EACCES)
        fd = ::open(QFile::encodeName(LockPath(folder)).constData(), O_RDONLY | O_CLOEXEC);
    return fd;
}

// Whether another holder has a lock on the file, for a descriptor that cannot take the exclusive one itself.
bool OthersHold(int fd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
#ifdef F_OFD_GETLK
    constexpr int kGetLock = F_OFD_GETLK;
#else
    constexpr int kGetLock = F_GETLK;
#endif
    return ::fcntl(fd, kGetLock, &lock) != 0 || lock.l_type != F_UNLCK;
}

struct HoldState
{
    int fd = -1;
    QString folder; // its key
    bool locked = false;
};

HoldState &State()
{
    static HoldState state;
    return state;
}

// How long a starting copy waits while another copy has the folder to itself (a repair or restore).
constexpr int kHoldTries = 30;
constexpr int kHoldWaitMs = 100;

} // namespace

bool FolderHold::Hold(const QString &folder)
{
    HoldState &state = State();
    const QString key = FolderKey(folder);
    if (state.fd >= 0 && state.folder == key && state.locked)
        return true;
    Release();
    if (folder.trimmed().isEmpty())
        return false;
    const int fd = OpenLockFile(folder, O_CREAT);
    if (fd < 0)
        return false;
    bool locked = Lock(fd, F_RDLCK);
    for (int i = 1; i < kHoldTries && !locked; ++i) {
        QThread::msleep(kHoldWaitMs);
        locked = Lock(fd, F_RDLCK);
    }
    state = {fd, key, locked};
    return locked;
}

void FolderHold::Release()
{
    HoldState &state = State();
    if (state.fd >= 0)
        ::close(state.fd);
    state = {};
}

QString FolderHold::Held()
{
    return State().fd >= 0 ? State().folder : QString();
}

FolderAlone::FolderAlone(const QString &folder)
{
    HoldState &state = State();
    if (state.fd >= 0 && state.folder == FolderKey(folder)) {
        // The exclusive lock is asked on the descriptor that holds the shared one: it turns this copy's own
        // hold into the exclusive one when no other copy holds the folder, and leaves it as it was when one
        // does.
        m_fd = state.fd;
    } else {
        // Every copy makes the lock file as it starts: where there is none (or it cannot be opened, in a
        // read-only folder, where no file can be replaced either) no copy holds the folder.
        m_fd = OpenLockFile(folder, 0);
        m_ownFd = true;
        if (m_fd < 0)
            return;
    }
    m_taken = Lock(m_fd, F_WRLCK);
    if (!m_taken && errno == EBADF) {
        m_taken = !OthersHold(m_fd);
        m_shared = true;
    }
}

FolderAlone::~FolderAlone()
{
    if (m_fd < 0)
        return;
    if (m_ownFd) {
        ::close(m_fd);
        return;
    }
    HoldState &state = State();
    if ((m_taken && !m_shared) || !state.locked)
        state.locked = Lock(m_fd, F_RDLCK);
}

QString OtherCopiesText(const QString &folder)
{
    return QStringLiteral(
               "Vestrel is running on another computer with the files of %1, and they would change "
               "under it.\nClose Vestrel on the other computers first, then try again.")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace vestrel::os
