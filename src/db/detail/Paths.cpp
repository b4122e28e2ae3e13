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
    if (normal.isEmpty() || name.isEmpty() || !folder.exists())
        throw EngineError(3044, QStringLiteral("'%1' is not a valid path.").arg(path));
    ResolvedPath resolved;
    resolved.path = folder.absoluteFilePath(name);
    if (QFileInfo(resolved.path).isFile()) {
        resolved.exists = true;
        return resolved;
    }
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            resolved.path = folder.absoluteFilePath(entry);
            resolved.exists = true;
            break;
        }
    }
    return resolved;
}

} // namespace vestrel::db::detail
