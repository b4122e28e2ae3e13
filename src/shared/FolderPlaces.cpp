/*
 * Builds the folder picker's place list: home first, then "/", then each mounted volume under
 * /media/, /mnt/ or /run/media/, labelled by its mount path. It also supplies the path helpers the
 * picker uses. MakeFolder calls POSIX mkdir and sorts its errno into the MakeFolderResult cases.
 */
#include "shared/FolderPlaces.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>
#include <sys/stat.h>

namespace vestrel::shared {

namespace {

// Any other mount is left out; "/" is already listed.
bool IsMediaMount(const QString &root)
{
    return root.startsWith(QStringLiteral("/media/")) || root.startsWith(QStringLiteral("/mnt/")) ||
           root.startsWith(QStringLiteral("/run/media/"));
}

} // namespace

QList<FolderPlace> FolderPlaces()
{
    QList<FolderPlace> places;
    places.append({QStringLiteral("Home"), QDir::homePath()});
    places.append({QStringLiteral("/"), QStringLiteral("/")});
    const QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &volume : volumes) {
        const QString root = volume.rootPath();
        if (IsMediaMount(root))
            places.append({root, root});
    }
    return places;
}

bool PlaceReadable(const QString &path)
{
    const QDir dir(path);
    return dir.exists() && dir.isReadable();
}

QString PlaceUnavailableMessage(const QString &place)
{
    return place + QStringLiteral(" drive is open or unavailable.\nCheck drive and try again.");
}

QString WithTrailingSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString WithoutTrailingSeparator(QString folder)
{
    // The size guard keeps "/" as it is, while "/a//" becomes "/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

MakeFolderResult MakeFolder(const QString &path)
{
    // Text made only of spaces ends up empty and is Invalid.
    const QString clean = WithoutTrailingSeparator(path.trimmed());
    if (clean.isEmpty())
        return MakeFolderResult::Invalid;
    const QByteArray native = QFile::encodeName(clean);
    // mkdir makes one level only, so a missing parent gives ENOENT and therefore Invalid. The 0777
    // mode is narrowed by the process umask.
    if (::mkdir(native.constData(), 0777) == 0)
        return MakeFolderResult::Made;
    switch (errno) {
    case EEXIST:
    case EACCES:
    case EPERM:
    case EROFS:
        return MakeFolderResult::Unusable;
    default:
        return MakeFolderResult::Invalid;
    }
}

} // namespace vestrel::shared
