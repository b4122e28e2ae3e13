#pragma once

#include "datastore/DataStoreContext.h"
#include "datastore/FileNames.h"

#include "db/Database.h"

#include <QString>

#include <functional>
#include <optional>

namespace vestrel::ui {
class DataGauge;
class MessageBoxes;
} // namespace vestrel::ui

namespace vestrel::datastore {

// What the start-up upgrade needs of the program around it.
struct UpgradeHost
{
    ui::MessageBoxes &boxes;
    ui::DataGauge *gauge = nullptr; // shown by a creator while it makes a missing file
    // The church information form as a modal dialog (its Accept runs the upgrade again); unset until the form
    // exists.
    std::function<void()> showChurchInformation;
    // Unloads the splash form when an error ends the upgrade.
    std::function<void()> unloadSplash;
};

enum class UpgradeResult {
    Completed,   // every step ran
    InvalidPath, // the data folder is not a valid path: the user was told, the rest did not run
    Ended,       // an error was shown and ended the upgrade
};

// Brings the system database and the lookup, applicant, sacrament and parish files of the data folder up to
// the current layout, creating any of the five data files that is missing (the ministry file is made when
// missing and not otherwise looked at). Every change is guarded by a test of the file's structure, so files
// that are already current pass through unchanged and a second run changes nothing. First it removes what a
// copy cut short left in the data folder (RemoveCopyLeftovers). Errors are shown through host.boxes as each
// step's rules say; only an error of the system-database step (a missing or unwritable VestSys.mdb) is thrown
// to the caller as db::EngineError.
//
// gLookupDb: receives the connection to Lookup.mdb, which stays open after the upgrade (a connection held
// from an earlier run is closed first).
[[nodiscard]] UpgradeResult UpgradeDatabases(const DataStoreContext &context, const UpgradeHost &host,
                                             db::Database &gLookupDb);

// What the start-up says of the data file of that name in the folder when it is not the file its name says,
// or not as the program reads it (another data file copied into its place, one that lost a key or relation);
// nothing for a file that fits, is missing or cannot be opened. The start-up refuses to go on with such a
// file, and every window that would make what a file lacks asks here first: a refused file is written by
// none.
std::optional<QString> RefusedDataFile(const QString &dataDir, DataFile file);
// The same refusal thrown as db::EngineError (3343 with those words).
void RefuseMisfitFile(const QString &dataDir, DataFile file);

// Makes the table `Pledges` of the data folder's Parishio.mdb with its current layout and index `ParPledge`.
// An error shows its text in a plain box; false then. False without a box when the file has the table: a
// caller that came here for another missing table reports its own error. A file refused by RefusedDataFile
// is left as it is and the refusal thrown.
[[nodiscard]] bool CreatePledgesTable(const DataStoreContext &context, ui::MessageBoxes &boxes);

// Makes the table `Stipend` of the data folder's Applican.mdb with its placeholder row. An error shows its
// text in a plain box; false then (without a box when the file has the table). A refused file as above.
[[nodiscard]] bool CreateStipendTable(const DataStoreContext &context, ui::MessageBoxes &boxes);

// The times CreateParishRelations tries a statement while its table is locked.
inline constexpr int kLockedTableTries = 5;

// Makes the four cascading relations of the data folder's Parishio.mdb from `Parishioners`.`ID` (those it
// has already are kept). A table that stays locked (3211, or 3045 when held elsewhere) is tried
// `lockedTableTries` times, each try waiting out the engine's lock wait; then, as with any other error, its
// text is shown in a plain box and the relations made so far stay. False on an error.
[[nodiscard]] bool CreateParishRelations(const DataStoreContext &context, ui::MessageBoxes &boxes,
                                         int lockedTableTries = kLockedTableTries);

// Appends the reference field `Reference` (or `Groom Reference` and `Bride Reference` when table is exactly
// "Marriage") as Text 80 allowing the empty string, to a table of an open register file. Makes no test of its
// own: callers use it on a past year's file whose field count shows the older layout. Errors are thrown.
void AddReferenceFields(const QString &table, const db::Database &database);

} // namespace vestrel::datastore
