/*
 * Turns a given data file path into the absolute form that the engine keys files by. It trims the
 * path, reads backslashes as slashes and requires an existing folder. When no file has the exact
 * name, it takes the first folder entry matching it without regard to case.
 */
#include "db/detail/Paths.h"

#include "db/EngineError.h"

#include <QDir>
#include <QFileInfo>

namespace vestrel::db::detail {

ResolvedPath ResolvePath(const QString &path)
{
    QString normal = path.trimmed();
    normal.replace(u'\\', u'/');
    const QFileInfo info(normal);
    const QString name = info.fileName();
    const QDir folder = info.absoluteDir();
    // A path ending in a slash, such as "data/", has an empty file name and is refused here.
    if (normal.isEmpty() || name.isEmpty() || !folder.exists())
        throw EngineError(ErrorNumber::InvalidPath, QStringLiteral("'%1' is not a valid path.").arg(path));
    ResolvedPath resolved;
    resolved.path = QDir::cleanPath(folder.absoluteFilePath(name));
    if (!QFileInfo(resolved.path).isFile()) {
        const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &entry : entries) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                resolved.path = QDir::cleanPath(folder.absoluteFilePath(entry));
                break;
            }
        }
    }
    const QFileInfo found(resolved.path);
    if (found.isFile()) {
        // One key per file, however the folders were written.
        resolved.path = found.canonicalFilePath();
        resolved.exists = true;
    }
    // For a missing file, exists stays false and the path keeps the spelling given, so a new file
    // can still be made there.
    return resolved;
}

} // namespace vestrel::db::detail
