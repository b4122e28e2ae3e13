#include "os/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vestrel::os {

namespace {
bool Fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// "Cannot read /path: reason", the way every failure here is told.
QString Problem(const char *what, const QString &path, const QString &reason)
{
    return QStringLiteral("%1 %2: %3").arg(QLatin1String(what), QDir::toNativeSeparators(path), reason);
}

QString SystemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Flushes a file's content, or a folder's entries, to the disk; 0 when done, else the system's error code.
int SyncToDisk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int code = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return code;
}
} // namespace

bool CopyFileReplacing(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, Problem("Cannot read", source, in.errorString()));
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return Fail(error,
                    QStringLiteral("%1 cannot be copied onto itself.").arg(QDir::toNativeSeparators(source)));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(error, Problem("Cannot write", target, out.errorString()));
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return Fail(error, Problem("Cannot read", source, in.errorString()));
        }
        if (n == 0)
            break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return Fail(error, Problem("Cannot write", target, out.errorString()));
        }
    }
    // QSaveFile flushes to disk and renames over the target only now.
    if (!out.commit())
        return Fail(error, Problem("Cannot write", target, out.errorString()));
    return true;
}

bool ReplaceByRename(const QString &replacement, const QString &target, QString *error)
{
    if (!QFileInfo::exists(replacement))
        return Fail(error, QStringLiteral("%1 does not exist.").arg(QDir::toNativeSeparators(replacement)));
    // The replacement is on the disk before it takes the target's name, so a power cut cannot leave an empty
    // file in the target's place.
    if (const int code = SyncToDisk(replacement))
        return Fail(error, Problem("Cannot write", replacement, SystemReason(code)));
    // rename(2) replaces the target atomically; QFile::rename would refuse an existing target.
    if (std::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        return Fail(error, Problem("Cannot replace", target, SystemReason(code)));
    }
    // The new name itself is kept by the folder; some file systems cannot sync a folder, and the file is
    // already in place, so that is no failure.
    SyncToDisk(QFileInfo(target).absolutePath());
    return true;
}

bool MakeFolder(const QString &path, QString *error)
{
    if (QDir().mkpath(path) && QFileInfo(path).isDir())
        return true;
    return Fail(error, QStringLiteral("Cannot create the folder %1.").arg(QDir::toNativeSeparators(path)));
}

} // namespace vestrel::os
