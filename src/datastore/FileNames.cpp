#include "datastore/FileNames.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace vestrel::datastore {

QString FileNameOf(DataFile file)
{
    switch (file) {
    case DataFile::Parish:
        return QString::fromLatin1(kParishDbFile);
    case DataFile::Sacrament:
        return QString::fromLatin1(kSacramentDbFile);
    case DataFile::Applicant:
        return QString::fromLatin1(kApplicantDbFile);
    case DataFile::Lookup:
        return QString::fromLatin1(kLookupDbFile);
    case DataFile::Ministry:
        return QString::fromLatin1(kMinistryDbFile);
    }
    return {};
}

std::optional<DataFile> DataFileNamed(const QString &fileNameOrPath)
{
    const QString name =
        QFileInfo(QString(fileNameOrPath).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    for (const DataFile file : kDataFiles)
        if (name.compare(FileNameOf(file), Qt::CaseInsensitive) == 0)
            return file;
    return std::nullopt;
}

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

QString PathNoCase(const QString &folder, const QString &fileName)
{
    const QString found = FindFileNoCase(folder, fileName);
    return found.isEmpty() ? folder + QLatin1Char('/') + fileName : found;
}

QString DataFilePath(const QString &folder, DataFile file)
{
    return PathNoCase(folder, FileNameOf(file));
}

bool HoldsDataFiles(const QString &folder)
{
    for (const DataFile file : kDataFiles)
        if (!FindFileNoCase(folder, FileNameOf(file)).isEmpty())
            return true;
    return false;
}

bool MoveIntoPlace(const QString &fromPath, const QString &toPath)
{
    const QFileInfo target(toPath);
    if (!FindFileNoCase(target.absolutePath(), target.fileName()).isEmpty())
        return false;
    const QByteArray from = QFile::encodeName(fromPath);
    const QByteArray to = QFile::encodeName(toPath);
    // RENAME_NOREPLACE keeps a file that appeared meanwhile: the move is refused rather than overwriting it.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    // A file system without that kind of rename (a network share): a hard link refuses a taken name too;
    // where there are no links either, the name was free a moment ago.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData()); // a name left behind is cleared by the next creation
        return true;
    }
    if (errno == EEXIST)
        return false;
    return std::rename(from.constData(), to.constData()) == 0;
}

} // namespace vestrel::datastore
