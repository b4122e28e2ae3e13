/*
 * Makes whole copies of a data file appear only once complete, and clears away what interrupted
 * copies left behind. KeepCopyInFolder writes the copy into a sibling folder named with
 * kPartialSuffix. It then renames that folder to its own name, or, when the target folder already
 * exists, moves the copied file into it. RemoveCopyLeftovers deletes only partial copies and
 * unfinished "Before Restore" folders, matched by the names declared in CopyLeftovers.h, in a
 * folder and one level below it.
 */
#include "datastore/CopyLeftovers.h"

#include "datastore/Repair.h"

#include "db/EngineError.h"
#include "os/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace vestrel::datastore {

namespace {

bool IsPartialCopy(const QString &name)
{
    // Both the partial copy and its journal match, ignoring case: "Parishio.mdb.partial" and
    // "Parishio.mdb.partial-journal".
    for (const QString &end : {QStringLiteral(".mdb") + kPartialSuffix,
                               QStringLiteral(".mdb") + kPartialSuffix + QStringLiteral("-journal")})
        if (name.endsWith(end, Qt::CaseInsensitive))
            return true;
    return false;
}

bool IsUnfinishedSafetyFolder(const QString &name)
{
    // Unlike IsPartialCopy, both checks here are case-sensitive.
    return name.startsWith(kBeforeRestore) && name.endsWith(kPartialSuffix);
}

void RemoveLeftoversIn(const QDir &dir)
{
    // Hidden files are listed too, so a hidden partial copy is not missed.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (IsPartialCopy(name))
            QFile::remove(dir.filePath(name));
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (IsUnfinishedSafetyFolder(name))
            QDir(dir.filePath(name)).removeRecursively();
}

[[noreturn]] void CannotKeep(const QString &path)
{
    throw db::EngineError(db::ErrorNumber::CannotOpenFile,
                          QStringLiteral("%1 cannot be made.").arg(QDir::toNativeSeparators(path)));
}

} // namespace

QString KeepCopyInFolder(const QString &file, const QString &keptIn)
{
    const QString name = QFileInfo(file).fileName();
    const QString making = keptIn + kPartialSuffix;
    // A folder left under the temporary name by an earlier interrupted run is cleared first, so
    // mkdir can succeed.
    QDir(making).removeRecursively();
    if (!QDir().mkdir(making))
        CannotKeep(making);
    try {
        CopyVerified(file, making + u'/' + name);
        if (!QFileInfo(keptIn).isDir()) {
            // The folder appears under its own name with the whole copy in it, or not at all.
            if (std::rename(QFile::encodeName(making).constData(), QFile::encodeName(keptIn).constData()) !=
                0)
                CannotKeep(keptIn);
        } else {
            // When the folder exists, the finished file replaces any kept file of that name by
            // rename, and the emptied temporary folder is then removed.
            QString error;
            if (!os::ReplaceByRename(making + u'/' + name, keptIn + u'/' + name, &error))
                throw db::EngineError(db::ErrorNumber::CannotOpenFile, error);
            QDir(making).removeRecursively();
        }
    } catch (...) {
        // Any failure, including a CannotKeep from the rename, removes the temporary folder before
        // the error goes on.
        QDir(making).removeRecursively();
        throw;
    }
    return keptIn + u'/' + name;
}

void RemoveCopyLeftovers(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return;
    RemoveLeftoversIn(dir);
    // Only folders directly inside are swept; deeper folders are not visited.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        RemoveLeftoversIn(QDir(dir.filePath(name)));
}

} // namespace vestrel::datastore
