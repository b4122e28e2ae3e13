#pragma once

#include "ui/MessageBoxService.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Backup and restore of one data file without the dialog: its entries, destinations, checks and copies.
// The backup folder (a USB stick, say) stands where the diskette drive stood.
namespace vestrel::admin {

enum class CopyMode { Backup, Restore };

// "Backup" or "Restore", as messages name the mode.
QString ModeTag(CopyMode mode);

// The five data files offered, under their documented names (not the system database, which is the program's
// own).
const QStringList &CopyableFiles();

// The entries of the list: the data folder's files to save, or the backup folder's files to restore, each
// under the name it has on disk in whatever letter case (the bare names while no backup folder was chosen).
// A restore lists only the files the backup folder holds, or every name while the folder is out of reach.
QStringList CopyEntries(CopyMode mode, const QString &dataDir, const QString &backupFolder);
// The destination box at opening: the backup folder & "/" to save to, the data folder & "/" to restore to.
QString OpeningDestination(CopyMode mode, const QString &dataDir, const QString &backupFolder);
// A chosen entry's destination: the other side's folder & "/" & its documented file name ("" while no
// backup folder was chosen).
QString DestinationFor(CopyMode mode, const QString &entry, const QString &dataDir,
                       const QString &backupFolder);
// The file a typed or chosen source names, as it is spelt on disk ("" when there is none).
QString SourceOnDisk(const QString &sourceText);

// A message of the dialog: its text (lines joined by a carriage return), title and icon.
struct CopyMessage
{
    QString text;
    QString title;
    ui::MsgIcon icon = ui::MsgIcon::Exclamation;
};

// Save with an empty list box.
CopyMessage EmptySourceMessage(CopyMode mode);
// The source missing, as each mode says it ("Backup Error" / "Restore Error").
CopyMessage MissingSourceMessage(CopyMode mode, const QString &sourceText);
// The backup folder cannot be reached (OK tries again, Cancel goes on).
CopyMessage UnreachableMessage();
// "fileName is open in the Family window." or "... in the Family and Baptism windows.", for a message that
// names the windows holding a file; empty when no window is known to hold it.
QString OpenInWindowsText(const QString &fileName, const QStringList &windows);
// The file (a path) is open in the program, naming the windows that hold it (none when no window is known to).
CopyMessage OpenFileMessage(const QString &file, const QStringList &windows);
// Restore is for administrators (levels 0 and -1).
bool MayRestore(int accessLevel);
CopyMessage UnauthorizedMessage();

// The copy decided by the source and destination texts: the source as it is on disk and the full
// destination path (a folder takes the file's documented name), or the message that refuses it before
// anything is written.
struct CopyPlan
{
    QString source;
    QString destination;
};
struct CopyCheck
{
    std::optional<CopyPlan> plan;
    CopyMessage refusal;
};
CopyCheck CheckCopy(const QString &sourceText, const QString &destinationText);

// The question a restore asks first, naming both files by when they were last changed.
QString RestoreQuestion(const QString &dataFile, const QDateTime &dataChanged,
                        const QDateTime &backupChanged);

// The backup: a verified copy of the source replaces the destination (thrown as db::EngineError).
void BackupFile(const CopyPlan &plan);
// The restore: what an earlier restore cut short left behind is removed; the backup is copied and checked
// beside the data file (whole, and with the tables and fields the program reads in that file); the data file
// is kept, verified, in "Before Restore yyyy-MM-dd hh.mm.ss" beside it (a folder that appears only with the
// whole copy in it); only then the checked copy replaces it by rename. Returns that folder. On an error
// (thrown as db::EngineError) every file is as it was.
QString RestoreFile(const CopyPlan &plan, const QDateTime &now);

// The reports of a finished copy.
QString SavedText(const CopyPlan &plan);
QString RestoredText(const CopyPlan &plan, const QString &beforeRestoreFolder);

} // namespace vestrel::admin
