#include "datastore/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>

namespace vestrel::datastore {

QString FindFileNoCase(const QString &folder, const QString &fileName)
{
    const QDir dir(folder.isEmpty() ? QStringLiteral("/") : folder);
    const QFileInfo exact(dir.filePath(fileName));
    if (exact.exists())
        return exact.filePath();
    const auto entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

bool MoveIntoPlace(const QString &fromPath, const QString &toPath)
{
    const QFileInfo target(toPath);
    if (!FindFileNoCase(target.absolutePath(), target.fileName()).isEmpty())
        return false;
    // RENAME_NOREPLACE keeps a file that appeared meanwhile: the move is refused rather than overwriting it.
    return ::renameat2(AT_FDCWD, QFile::encodeName(fromPath).constData(), AT_FDCWD,
                       QFile::encodeName(toPath).constData(), RENAME_NOREPLACE) == 0;
}

} // namespace vestrel::datastore
