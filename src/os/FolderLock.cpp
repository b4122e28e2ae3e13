#include "os/FolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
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
    QString whyNot;
    // Bumped whenever the descriptor changes, so an operation knows whether the hold it shared is still this.
    quint64 serial = 0;
};

// Operations under way that have a folder to this copy alone: while one runs, no try for the mark touches
// the lock, which would turn the operation's exclusive hold back into a shared one.
int &AloneNow()
{
    static int count = 0;
    return count;
}

// Whether the descriptor is the lock file the folder has now (not one deleted or replaced since).
bool IsLockFileNow(int fd, const QString &folder)
{
    struct stat open = {};
    struct stat now = {};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(LockPath(folder)).constData(), &now) == 0 &&
           open.st_dev == now.st_dev && open.st_ino == now.st_ino;
}

HoldState &State()
{
    static HoldState state;
    return state;
}

// The tries of a copy without its mark. The timer belongs to the application, so it goes with it.
struct Retry
{
    QPointer<QTimer> timer;
    QString folder;
    QString key;
    std::function<void()> taken;
};

Retry &TheRetry()
{
    static Retry retry;
    return retry;
}

constexpr int kRetryMs = 1000;

void StopTrying()
{
    Retry &retry = TheRetry();
    // Also from the timer's own tick: it goes once that is over.
    if (retry.timer) {
        retry.timer->stop();
        retry.timer->deleteLater();
    }
    retry = {};
}

void CloseHold()
{
    HoldState &state = State();
    if (state.fd >= 0)
        ::close(state.fd);
    const quint64 serial = state.serial;
    state = {};
    state.serial = serial + 1;
}

// How long a starting copy waits between tries while another copy has the folder to itself.
constexpr int kHoldWaitMs = 100;

// Why no mark can be made, from the error met making or locking the lock file.
QString WhyNoMark(int error)
{
    switch (error) {
    case EISDIR:
        return QStringLiteral("%1 there is a folder, not a file").arg(QString::fromLatin1(kFolderLockFile));
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the folder does not exist");
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Vestrel may not write there");
    case ENOLCK:
    case EINVAL:
    case EOPNOTSUPP:
        return QStringLiteral("the disk of that folder keeps no locks");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// What an operation that replaces files says where nobody can tell whether other copies use the folder.
QString NoMarkRefusal(const QString &folder, const QString &why)
{
    return QStringLiteral("Vestrel cannot tell whether it is running on another computer with the files "
                          "of%1because %2. Those files would change under it, so nothing was changed.\n"
                          "Ask whoever looks after the computers to let Vestrel make the file %3 there, then "
                          "try again.")
        .arg(PathLine(folder), why, QString::fromLatin1(kFolderLockFile));
}

// A lock refused because another holder has a lock in the way (not because locks cannot be had there).
bool HeldByAnother(int error)
{
    return error == EAGAIN || error == EACCES;
}

} // namespace

FolderMark FolderHold::TryHold(const QString &folder)
{
    HoldState &state = State();
    const QString key = FolderKey(folder);
    if (TheRetry().timer && TheRetry().key != key)
        StopTrying();
    if (state.fd >= 0 && state.folder == key) {
        // The folder is this copy's alone for an operation under way: it is held, and the lock is the
        // operation's until it ends.
        if (AloneNow() > 0)
            return FolderMark::Held;
        if (!state.locked)
            state.locked = Lock(state.fd, F_RDLCK);
        if (state.locked)
            return FolderMark::Held;
        if (HeldByAnother(errno))
            return FolderMark::HeldAlone;
        state.whyNot = WhyNoMark(errno);
        return FolderMark::Impossible;
    }
    CloseHold();
    if (folder.trimmed().isEmpty()) {
        state.whyNot = WhyNoMark(ENOENT);
        return FolderMark::Impossible;
    }
    const int fd = OpenLockFile(folder, O_CREAT);
    if (fd < 0) {
        // Not made in a folder that is there (after a second try to open one made by another user): this
        // copy may not write there.
        const int error = errno;
        state.whyNot = WhyNoMark(error == ENOENT && QFileInfo(folder).isDir() ? EACCES : error);
        return FolderMark::Impossible;
    }
    const bool locked = Lock(fd, F_RDLCK);
    const int error = errno;
    if (!locked && !HeldByAnother(error)) {
        ::close(fd);
        state.whyNot = WhyNoMark(error);
        return FolderMark::Impossible;
    }
    state.fd = fd;
    state.folder = key;
    state.locked = locked;
    state.whyNot.clear();
    ++state.serial;
    return locked ? FolderMark::Held : FolderMark::HeldAlone;
}

FolderMark FolderHold::Hold(const QString &folder, const std::function<bool()> &waiting)
{
    for (;;) {
        const FolderMark mark = TryHold(folder);
        if (mark != FolderMark::HeldAlone)
            return mark;
        if (!waiting)
            QThread::msleep(kHoldWaitMs);
        else if (!waiting())
            return mark;
    }
}

void FolderHold::KeepTrying(const QString &folder, std::function<void()> taken)
{
    StopTrying();
    Retry &retry = TheRetry();
    retry.folder = folder;
    retry.key = FolderKey(folder);
    retry.taken = std::move(taken);
    retry.timer = new QTimer(QCoreApplication::instance());
    QObject::connect(retry.timer.data(), &QTimer::timeout, [] {
        // No try while an operation of this copy has the folder alone: it is tried once that is over.
        if (AloneNow() > 0)
            return;
        const QString wanted = TheRetry().folder;
        if (TryHold(wanted) != FolderMark::Held)
            return;
        const std::function<void()> then = TheRetry().taken;
        StopTrying();
        if (then)
            then();
    });
    retry.timer->start(kRetryMs);
}

bool FolderHold::Trying()
{
    return !TheRetry().timer.isNull();
}

void FolderHold::Release()
{
    StopTrying();
    CloseHold();
}

QString FolderHold::Held()
{
    return State().fd >= 0 && State().locked ? State().folder : QString();
}

QString FolderHold::WhyNot()
{
    return State().whyNot;
}

FolderAlone::FolderAlone(const QString &folder)
{
    HoldState &state = State();
    const QString key = FolderKey(folder);
    // A lock file deleted or replaced between the opening and the lock is opened again as it is now.
    for (int tries = 0; tries < 5; ++tries) {
        if (state.fd >= 0 && state.folder == key && IsLockFileNow(state.fd, folder)) {
            // The exclusive lock is asked on the open file that holds this copy's shared one: it turns this
            // copy's own hold into the exclusive one when no other copy holds the folder, and leaves it as
            // it was when one does. The descriptor is a second one on that open file, so the lock stays the
            // operation's even if the mark moves on meanwhile.
            m_fd = ::fcntl(state.fd, F_DUPFD_CLOEXEC, 0);
            m_serial = state.serial;
            m_ownFd = false;
        } else {
            // Every copy makes the lock file as it starts; where it is missing (deleted, or never made) it is
            // made now, so the operation never runs without its exclusive hold.
            m_fd = OpenLockFile(folder, O_CREAT);
            m_ownFd = true;
            // This copy's mark is on a lock file deleted or replaced since: the one now there takes its place
            // once the operation is over.
            m_adopt = state.fd >= 0 && state.folder == key;
            m_serial = state.serial;
        }
        if (m_fd < 0) {
            const int error = errno;
            // No folder at all: nothing there to replace.
            if (error == ENOENT && !QFileInfo::exists(folder))
                return;
            m_taken = false;
            m_refusal = NoMarkRefusal(folder, WhyNoMark(error == ENOENT ? EACCES : error));
            return;
        }
        m_taken = Lock(m_fd, F_WRLCK);
        const int error = errno;
        if (!m_taken && error == EBADF) {
            m_taken = !OthersHold(m_fd);
            m_shared = true;
        } else if (!m_taken && !HeldByAnother(error)) {
            m_refusal = NoMarkRefusal(folder, WhyNoMark(error));
            return;
        }
        if (!m_taken) {
            m_refusal = OtherCopiesText(folder);
            return;
        }
        if (IsLockFileNow(m_fd, folder)) {
            ++AloneNow();
            m_counted = true;
            return;
        }
        // The mark's own open file goes back to what it held; one made here goes.
        if (!m_ownFd)
            static_cast<void>(Lock(m_fd, state.locked ? F_RDLCK : F_UNLCK));
        ::close(m_fd);
        m_fd = -1;
    }
    m_taken = false;
    m_refusal = OtherCopiesText(folder);
}

FolderAlone::~FolderAlone()
{
    if (m_fd < 0)
        return;
    if (m_counted)
        --AloneNow();
    HoldState &state = State();
    if (!m_ownFd) {
        // This copy's mark comes back shared, unless it moved on meanwhile: then the dropped descriptor
        // was the last on its open file, and the lock goes with it.
        if (state.fd >= 0 && state.serial == m_serial && ((m_taken && !m_shared) || !state.locked))
            state.locked = Lock(state.fd, F_RDLCK);
        ::close(m_fd);
        return;
    }
    // Where the mark of this copy was on a lock file since deleted or replaced, the one made or found now
    // becomes its mark, held shared.
    if (m_taken && !m_shared && m_adopt && state.serial == m_serial && Lock(m_fd, F_RDLCK)) {
        ::close(state.fd);
        state.fd = m_fd;
        state.locked = true;
        ++state.serial;
        return;
    }
    ::close(m_fd);
}

std::unique_ptr<FolderAlone> TakeFolderAlone(const QString &folder, QString &why,
                                             const std::function<bool()> &ask)
{
    return TakeAlone<FolderAlone>(why, ask, folder);
}

QString PathLine(const QString &path)
{
    // A zero-width space after each separator lets a path wider than the box break there, never inside a
    // name.
    QString shown = QDir::toNativeSeparators(path);
    const QChar separator = QDir::separator();
    shown.replace(separator, QString(separator) + QChar(0x200B));
    return QLatin1Char('\n') + shown + QLatin1Char('\n');
}

QString OtherCopiesText(const QString &folder)
{
    return QStringLiteral("Vestrel is running on another computer with the files of%1and they would change "
                          "under it.\nClose Vestrel on the other computers first, then try again.")
        .arg(PathLine(folder));
}

QString NoMarkText(const QString &folder, const QString &why)
{
    return QStringLiteral(
               "Vestrel cannot mark the data folder%1as in use: %2.\nIt runs without the mark, so "
               "Repair, Restore and Year End cannot tell whether Vestrel runs on another computer, "
               "and refuse until the mark can be made.")
        .arg(PathLine(folder), why);
}

} // namespace vestrel::os
