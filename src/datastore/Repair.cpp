#include "datastore/Repair.h"

#include "datastore/CopyLeftovers.h"
#include "datastore/DataStoreContext.h"
#include "datastore/DbCreator.h"
#include "datastore/FileNames.h"
#include "datastore/FilesAlone.h"
#include "datastore/LayoutCheck.h"

#include "db/DBEngine.h"
#include "os/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace vestrel::datastore {

RepairPaths RepairPathsFor(const QString &chosenName, const QString &systemDir, const QString &dataDir)
{
    const QString folder = chosenName == QLatin1String("Vestsys.mdb") ? systemDir : dataDir;
    const QString file = DataStoreContext::JoinPath(folder, chosenName);
    return {file, file + kPartialSuffix};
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
    // The file is rewritten in place and then replaced: never while another copy has it open.
    const db::FileAlone repaired = HoldFileAlone(paths.file);
    if (programHeld && programHeld->IsOpen() && PathKey(programHeld->Name()) == PathKey(paths.file))
        programHeld->Close();
    // A copy left by a repair that was killed would block this one: it goes first.
    QFile::remove(paths.temp);
    db::DBEngine::RepairDatabase(paths.file);
    try {
        db::DBEngine::CompactDatabase(paths.file, paths.temp);
    } catch (const db::EngineError &e) {
        throw e.OnDiskOf(paths.file);
    }
    // The copy takes the name the file has on disk, which may differ in letter case from the chosen one; a
    // rename to the chosen spelling would leave the old file in place beside a second one.
    const QFileInfo chosen(paths.file);
    QString target = FindFileNoCase(chosen.absolutePath(), chosen.fileName());
    if (target.isEmpty())
        target = paths.file;
    // The copy is this copy's alone before it takes the name, so a copy that waited to open the file opens
    // it only once the repair is over.
    db::FileAlone made(paths.temp);
    if (!made.Taken()) {
        QFile::remove(paths.temp);
        throw db::EngineError(db::ErrorNumber::FileInUse, FileAloneRefusal(made));
    }
    // The compacted copy is on the disk before it replaces the file in one rename: there is never a moment
    // without the file, and a power cut cannot leave an empty one in its place.
    QString error;
    if (!os::ReplaceByRename(paths.temp, target, &error)) {
        QFile::remove(paths.temp);
        throw db::EngineError(db::ErrorNumber::CannotOpenFile, error);
    }
}

QString UnrepairableText(const QString &file)
{
    return QStringLiteral(
               "%1 could not be repaired: it is damaged beyond repair or is not a Vestrel data file "
               "(%2). The copy in the last backup can be restored with File > Backup or Restore "
               "Files.")
        .arg(QFileInfo(file).fileName(), QDir::toNativeSeparators(file));
}

QStringList DeclaredTables(const QString &fileName)
{
    QStringList tables;
    if (const auto file = DataFileNamed(fileName))
        for (const TableSpec &table : SchemaOf(*file).tables)
            tables << table.name;
    return tables;
}

namespace {

// The target's path as it is on disk (a name in another letter case is replaced under its own name).
QString TargetOnDisk(const QString &target)
{
    const QFileInfo info(target);
    const QString existing = FindFileNoCase(info.absolutePath(), info.fileName());
    return existing.isEmpty() ? target : existing;
}

// The tables whose rows a copy must hold as its source does: those its file name declares, but for a table
// that an older layout lacks and the start-up upgrade adds.
QStringList TablesToCount(const QString &copy, const QString &fileName)
{
    QStringList tables = DeclaredTables(fileName);
    const auto file = DataFileNamed(fileName);
    if (!file)
        return tables;
    const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(copy, false, true);
    const auto present = database.TableDefs();
    tables.removeIf(
        [&](const QString &table) { return !present.Contains(table) && AddedByUpgrade(*file, table); });
    return tables;
}

} // namespace

QString PrepareVerifiedCopy(const QString &source, const QString &target,
                            const std::function<void(const QString &)> &checkCopy)
{
    const QString partial = TargetOnDisk(target) + kPartialSuffix;
    if (QFileInfo::exists(partial) && !QFile::remove(partial))
        throw db::EngineError(db::ErrorNumber::CannotOpenFile,
                              QStringLiteral("%1 cannot be removed.").arg(QDir::toNativeSeparators(partial)));
    try {
        try {
            db::DBEngine::CompactDatabase(source, partial);
        } catch (const db::EngineError &e) {
            throw e.OnDiskOf(target);
        }
        if (checkCopy)
            checkCopy(partial);
        const QStringList tables = TablesToCount(partial, QFileInfo(target).fileName());
        const std::vector<qint64> copied = db::DBEngine::CheckDatabase(partial, tables);
        const std::vector<qint64> original = db::DBEngine::CountRows(source, tables);
        for (qsizetype i = 0; i < tables.size(); ++i)
            if (copied[static_cast<size_t>(i)] != original[static_cast<size_t>(i)])
                throw db::EngineError(db::ErrorNumber::UnrecognizedFormat,
                                      QStringLiteral("The copy of %1 lacks rows of %2.")
                                          .arg(QDir::toNativeSeparators(source), tables[i]));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    return partial;
}

void PlaceVerifiedCopy(const QString &partial, const QString &target)
{
    // Neither the file replaced nor the copy taking its place is open in another copy until the rename is
    // done.
    std::optional<db::FileAlone> replaced;
    std::optional<db::FileAlone> made;
    try {
        replaced.emplace(HoldFileAlone(TargetOnDisk(target)));
        made.emplace(HoldFileAlone(partial));
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QString error;
    if (!os::ReplaceByRename(partial, TargetOnDisk(target), &error)) {
        QFile::remove(partial);
        throw db::EngineError(db::ErrorNumber::CannotOpenFile, error);
    }
}

void CopyVerified(const QString &source, const QString &target)
{
    PlaceVerifiedCopy(PrepareVerifiedCopy(source, target), target);
}

} // namespace vestrel::datastore
