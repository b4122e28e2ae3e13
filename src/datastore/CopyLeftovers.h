#pragma once

#include <QString>

namespace vestrel::datastore {

// Whole-file copies are written under a temporary name and take their own name only when whole, so a copy
// cut short by a kill or a power cut never passes for a whole one. What such a copy leaves behind carries
// one of these names, and nothing else does.

// A data file's copy in the making, beside its target: "Parishio.mdb.partial".
inline const QString kPartialSuffix = QStringLiteral(".partial");
// The folder a restore keeps the replaced file in: "Before Restore 2026-12-14 16.05.09".
inline const QString kBeforeRestore = QStringLiteral("Before Restore ");

// Keeps a verified copy of a data file in the folder `keptIn` (made when missing): the copy is made in a
// folder of that name followed by kPartialSuffix, which is renamed to `keptIn` once the copy is whole (or,
// when `keptIn` exists already, the whole copy is moved into it). Gives the kept file's path. On an error
// (thrown as db::EngineError) `keptIn` is as it was and the temporary folder is gone.
QString KeepCopyInFolder(const QString &file, const QString &keptIn);

// Removes what interrupted copies left in a folder and in the folders directly inside it (a restore's safety
// folders, a year's past-year folder): partial copies of database files and unfinished safety folders. Any
// other file or folder is left alone.
void RemoveCopyLeftovers(const QString &folder);

} // namespace vestrel::datastore
