#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace vestrel::datastore {

// The file to repair and the temporary file its compacted copy is written to, beside it under the file's
// own name followed by kPartialSuffix (a copy in the making, which the leftover sweep knows).
struct RepairPaths
{
    QString file;
    QString temp;
};

// The system database is repaired in its own folder only when the chosen name is exactly "Vestsys.mdb"
// (letter case counts); any other name is a file of the data folder.
RepairPaths RepairPathsFor(const QString &chosenName, const QString &systemDir, const QString &dataDir);

// The database files of a folder: names ending in ".mdb" in any letter case, in name order.
QStringList DatabaseFilesIn(const QString &folder);

// Repairs the file in place and compacts it into the temporary file, which then replaces the file by a
// rename, so the original is never gone before its compacted copy is in place. A connection the program
// itself keeps on the file (`programHeld`, the lookup file kept by the upgrade) is closed first; a file still
// open in a module window, or in another running copy, is refused with 3356 (the file is held alone from
// before the repair until its copy has replaced it, see FilesAlone). A temporary file left by an earlier,
// killed run is removed first, and a run that fails removes its own: the next repair is never blocked. Errors
// are thrown as db::EngineError.
void RepairAndCompact(const RepairPaths &paths, db::Database *programHeld = nullptr);

// What Repair Database says of a file it cannot read (damaged beyond repair, or no data file of ours): the
// way back is the copy in the last backup, not another repair.
QString UnrepairableText(const QString &file);

// Copies a data file whole and checked: a compacted copy is written to `target` + ".partial" beside the
// target (a stale one is removed first), which must open read-only as our file, pass the integrity check and
// hold every table its file name declares with the source's row counts; only then it replaces the target by
// a rename. A source open in a window of the program is refused with 3356. Any failure (thrown as
// db::EngineError) removes the partial file and leaves the target as it was.
void CopyVerified(const QString &source, const QString &target);
// The two halves of CopyVerified, for a caller with work between them: the checked partial file's path;
// then its rename over the target (the partial file is removed when that fails), refused with 3356 while
// another running copy has the target open.
// `checkCopy` (when given) looks at the compacted copy first and throws to refuse it.
QString PrepareVerifiedCopy(const QString &source, const QString &target,
                            const std::function<void(const QString &)> &checkCopy = {});
void PlaceVerifiedCopy(const QString &partial, const QString &target);

// The tables a data file of this name holds (its name matched without regard to case); empty for a name
// that is none of the data files.
QStringList DeclaredTables(const QString &fileName);

} // namespace vestrel::datastore
