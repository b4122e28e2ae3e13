#include "datastore/Repair.h"

#include "datastore/DataStoreContext.h"
#include "datastore/FileNames.h"

#include "db/DBEngine.h"
#include "os/Files.h"

#include <QDir>
#include <QFileInfo>

namespace vestrel::datastore {

RepairPaths RepairPathsFor(const QString &chosenName, const QString &programDir, const QString &dataDir)
{
    const QString folder = chosenName == QLatin1String("Vestsys.mdb") ? programDir : dataDir;
    return {DataStoreContext::JoinPath(folder, chosenName),
            DataStoreContext::JoinPath(folder, QStringLiteral("Temp.MDB"))};
}

QStringList DatabaseFilesIn(const QString &folder)
{
    const QDir dir(folder);
    return dir.entryList({QStringLiteral("*.MDB")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

namespace {

QString PathKey(const QString &path)
{
    return QDir::cleanPath(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).toUpper();
}

} // namespace

void RepairAndCompact(const RepairPaths &paths, db::Database *programHeld)
{
    if (programHeld && programHeld->IsOpen() && PathKey(programHeld->Name()) == PathKey(paths.file))
        programHeld->Close();
    db::DBEngine::RepairDatabase(paths.file);
    db::DBEngine::CompactDatabase(paths.file, paths.temp);
    // The copy takes the name the file has on disk, which may differ in letter case from the chosen one; a
    // rename to the chosen spelling would leave the old file in place beside a second one.
    const QFileInfo chosen(paths.file);
    QString target = FindFileNoCase(chosen.absolutePath(), chosen.fileName());
    if (target.isEmpty())
        target = paths.file;
    // The compacted copy is on the disk before it replaces the file in one rename: there is never a moment
    // without the file, and a power cut cannot leave an empty one in its place.
    QString error;
    if (!os::ReplaceByRename(paths.temp, target, &error))
        throw db::EngineError(db::ErrorNumber::CannotOpenFile, error);
}

} // namespace vestrel::datastore
