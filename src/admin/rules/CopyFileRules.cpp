/*
 * Decides what the copy dialog lists, where an entry is copied to and whether a typed source and
 * destination may be copied, then performs a backup or a restore and words the messages. Paths are
 * normalised from backslashes to slashes and matched without regard to case against the documented
 * data-file names, so only those files are copied and a copy keeps the file's own name. A backup
 * is a verified copy. A restore clears leftovers, verifies the backup and its layout into a
 * partial file, keeps the current file aside in a timed folder, and only then places the copy,
 * removing the safety copy if placing fails.
 */
#include "admin/rules/CopyFileRules.h"

#include "datastore/CopyLeftovers.h"
#include "datastore/FileNames.h"
#include "datastore/LayoutCheck.h"
#include "datastore/Repair.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vestrel::admin {

namespace {

// Message lines are broken with a carriage return alone.
const QString kCR = QStringLiteral("\r");
const QString kCopyFileError = QStringLiteral("Copy File Error");

// Turns backslashes into slashes so that Qt splits a typed path into its folder and name.
QString Slashed(const QString &text)
{
    return QString(text).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// The documented name of the data file a path names (without regard to case); "" for any other file.
QString CopyableName(const QString &path)
{
    const auto file = datastore::DataFileNamed(path);
    return file ? datastore::FileNameOf(*file) : QString();
}

// An empty folder stays empty, so callers can tell that none is set; any other is cleaned and
// given one trailing slash, e.g. "D:\Backup\" becomes "D:/Backup/".
QString Folder(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir::cleanPath(Slashed(folder)) + QLatin1Char('/');
}

// Refuses a backup whose tables or fields are not those the program reads in that file (an older layout that
// the start-up upgrade brings up to date passes).
void CheckRestoredLayout(const QString &copy, const QString &fileName)
{
    // A name that is not one of the data files is not checked.
    const auto file = datastore::DataFileNamed(fileName);
    if (!file)
        return;
    std::optional<QString> mismatch;
    {
        // Opened inside its own scope so the copy is released before the refusal is thrown.
        const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(copy, false, true);
        mismatch = datastore::LayoutMismatch(database, *file);
    }
    if (mismatch)
        throw db::EngineError(db::ErrorNumber::UnrecognizedFormat,
                              QStringLiteral("The backup of %1 does not fit this program: %2. Nothing was "
                                             "restored.")
                                  .arg(datastore::FileNameOf(*file), *mismatch));
}

} // namespace

QString ModeTag(CopyMode mode)
{
    return mode == CopyMode::Backup ? QStringLiteral("Backup") : QStringLiteral("Restore");
}

const QStringList &CopyableFiles()
{
    // Built once, in the order of kDataFiles.
    static const QStringList files = [] {
        QStringList names;
        for (const datastore::DataFile file : datastore::kDataFiles)
            names << datastore::FileNameOf(file);
        return names;
    }();
    return files;
}

QStringList CopyEntries(CopyMode mode, const QString &dataDir, const QString &backupFolder)
{
    const QString folder = Folder(mode == CopyMode::Backup ? dataDir : backupFolder);
    // A restore offers only the backups the folder holds; a folder out of reach (the stick not in) offers
    // every name, and the copy asks for the folder when one is chosen.
    const bool onlyPresent = mode == CopyMode::Restore && !folder.isEmpty() && QFileInfo(folder).isDir();
    QStringList entries;
    for (const QString &file : CopyableFiles()) {
        // With no folder set, the bare names are listed.
        if (folder.isEmpty()) {
            entries << file;
            continue;
        }
        // A file is listed under the name it has on disk, so the entry names the file that is there.
        const QString path = datastore::PathNoCase(QDir::cleanPath(folder), file);
        if (!onlyPresent || QFileInfo(path).isFile())
            entries << path;
    }
    return entries;
}

QString OpeningDestination(CopyMode mode, const QString &dataDir, const QString &backupFolder)
{
    // The destination folder is the other folder of the pair: the backup folder for a backup, the
    // data folder for a restore.
    return Folder(mode == CopyMode::Backup ? backupFolder : dataDir);
}

QString DestinationFor(CopyMode mode, const QString &entry, const QString &dataDir,
                       const QString &backupFolder)
{
    const QString folder = Folder(mode == CopyMode::Backup ? backupFolder : dataDir);
    // No folder yet: a bare name would land in whatever folder the program runs in.
    if (folder.isEmpty())
        return {};
    const QString name = CopyableName(entry);
    // A data file keeps its documented name; any other entry keeps its own file name, e.g.
    // "E:\old\Notes.txt" goes to the folder plus "Notes.txt".
    return folder + (name.isEmpty() ? QFileInfo(Slashed(entry)).fileName() : name);
}

QString SourceOnDisk(const QString &sourceText)
{
    const QFileInfo typed(Slashed(sourceText.trimmed()));
    // A text ending in a slash names no file and gives the empty string.
    if (typed.fileName().isEmpty())
        return {};
    // The file is looked up by name without regard to case in the typed folder.
    return datastore::FindFileNoCase(typed.absolutePath(), typed.fileName());
}

CopyMessage EmptySourceMessage(CopyMode mode)
{
    return {QStringLiteral("Name of File to ") + ModeTag(mode) + QStringLiteral(" is empty.") + kCR +
                QStringLiteral("Type Source File Name."),
            kCopyFileError, ui::MsgIcon::Information};
}

CopyMessage MissingSourceMessage(CopyMode mode, const QString &sourceText)
{
    if (mode == CopyMode::Backup)
        return {sourceText + QStringLiteral(" does not exist."), QStringLiteral("Backup Error"),
                ui::MsgIcon::Information};
    // The restore message names only the file, not the folder it was looked for in.
    return {QStringLiteral("Backup disk does not contain ") + QFileInfo(Slashed(sourceText)).fileName(),
            QStringLiteral("Restore Error"), ui::MsgIcon::Information};
}

CopyMessage UnreachableMessage()
{
    return {QStringLiteral("Destination Drive is open.") + kCR + QStringLiteral("Close it and try again."),
            kCopyFileError};
}

QString OpenInWindowsText(const QString &fileName, const QStringList &windows)
{
    if (windows.isEmpty())
        return QString();
    // Joins the window names into one phrase, e.g. three windows A, B and C give "A, B and C" and
    // the plural "windows".
    const QString names = windows.size() == 1 ? windows.front()
                                              : windows.mid(0, windows.size() - 1).join(QStringLiteral(", ")) +
                                                    QStringLiteral(" and ") + windows.back();
    return QStringLiteral("%1 is open in the %2 %3.")
        .arg(fileName, names, windows.size() == 1 ? QStringLiteral("window") : QStringLiteral("windows"));
}

CopyMessage OpenFileMessage(const QString &file, const QStringList &windows)
{
    const QString name = CopyableName(file);
    const QString fileName = name.isEmpty() ? QFileInfo(Slashed(file)).fileName() : name;
    QString where = OpenInWindowsText(fileName, windows);
    if (!where.isEmpty())
        where += kCR;
    // With no windows named, the line about them is left out; more than one window chooses "them"
    // over "it".
    return {QStringLiteral("You can not copy an open file.") + kCR + where +
                (windows.size() > 1 ? QStringLiteral("Close them first and try again.")
                                    : QStringLiteral("Close it first and try again.")),
            kCopyFileError};
}

bool MayRestore(int accessLevel)
{
    // Only access levels 0 and -1 may restore; any other level is refused.
    return accessLevel == 0 || accessLevel == -1;
}

CopyMessage UnauthorizedMessage()
{
    return {QStringLiteral("You are not authorized to restore files."), QStringLiteral("Unauthorized User")};
}

CopyCheck CheckCopy(const QString &sourceText, const QString &destinationText)
{
    const QString source = Slashed(sourceText.trimmed());
    const QString name = CopyableName(source);
    // The checks run in order: a data file as the source, an absolute destination, an existing
    // folder for it, then the same file name as the source.
    if (name.isEmpty())
        return {std::nullopt,
                {source + QStringLiteral(" is not a data file that can be copied.") + kCR +
                     QStringLiteral("Choose a file of the list."),
                 kCopyFileError}};
    const CopyMessage noPath{QStringLiteral("Destination Path does not exist.") + kCR +
                                 QStringLiteral("Check specified Drive and Path."),
                             kCopyFileError};
    const QString typed = Slashed(destinationText.trimmed());
    // A relative destination is refused along with an empty one, so the copy does not land in the
    // folder the program runs in.
    if (typed.isEmpty() || QFileInfo(typed).isRelative())
        return {std::nullopt, noPath};
    QString destination = typed;
    // A destination that ends in a slash or names an existing folder gets the source's documented
    // name appended, e.g. an existing "E:/Backup" becomes "E:/Backup/Parishio.mdb".
    if (typed.endsWith(QLatin1Char('/')) || QFileInfo(typed).isDir())
        destination = Folder(typed) + name;
    const QFileInfo target(destination);
    // The destination's folder must already exist; none is created here.
    if (!QFileInfo(target.absolutePath()).isDir())
        return {std::nullopt, noPath};
    // A mistyped name must not overwrite another data file.
    if (target.fileName().compare(QFileInfo(source).fileName(), Qt::CaseInsensitive) != 0)
        return {std::nullopt,
                {QStringLiteral("Destination File Name is illegal.") + kCR +
                     QStringLiteral("Use a different name."),
                 kCopyFileError}};
    const QString onDisk = SourceOnDisk(source);
    // The source is copied under its spelling on disk when the lookup finds it, else as typed.
    return {CopyPlan{onDisk.isEmpty() ? source : onDisk, destination}, {}};
}

QString RestoreQuestion(const QString &dataFile, const QDateTime &dataChanged, const QDateTime &backupChanged)
{
    // Day first and a 24-hour clock.
    const QString format = QStringLiteral("dd/MM/yyyy hh:mm");
    return QStringLiteral("Replace ") + QDir::toNativeSeparators(dataFile) + QStringLiteral(" (changed ") +
           dataChanged.toString(format) + QStringLiteral(") with the backup of ") +
           backupChanged.toString(format) + u'?';
}

void BackupFile(const CopyPlan &plan)
{
    datastore::CopyVerified(plan.source, plan.destination);
}

QString RestoreFile(const CopyPlan &plan, const QDateTime &now)
{
    const QFileInfo target(plan.destination);
    // What a restore cut short left beside the data files goes first.
    datastore::RemoveCopyLeftovers(target.absolutePath());
    // The backup must prove to be a whole file of this name, laid out as the program reads that file, before
    // anything else happens.
    const QString partial =
        datastore::PrepareVerifiedCopy(plan.source, plan.destination, [&](const QString &copy) {
            CheckRestoredLayout(copy, target.fileName());
        });
    QString kept;
    try {
        // The current file is found without regard to case; when there is none, nothing is kept
        // and the copy is just placed.
        const QString current = datastore::FindFileNoCase(target.absolutePath(), target.fileName());
        if (!current.isEmpty())
            kept = datastore::KeepCopyInFolder(current,
                                               target.absolutePath() + u'/' + datastore::kBeforeRestore +
                                                   now.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")));
        datastore::PlaceVerifiedCopy(partial, plan.destination);
    } catch (...) {
        QFile::remove(partial);
        // The file was not replaced: its safety copy goes, with its folder when that holds nothing else.
        if (!kept.isEmpty()) {
            QFile::remove(kept);
            QDir().rmdir(QFileInfo(kept).absolutePath());
        }
        throw;
    }
    // Answers the safety copy's folder for RestoredText, or the empty string when no file was
    // replaced.
    return kept.isEmpty() ? QString() : QFileInfo(kept).absolutePath();
}

QString SavedText(const CopyPlan &plan)
{
    const QFileInfo target(plan.destination);
    return target.fileName() + QStringLiteral(" saved to ") +
           QDir::toNativeSeparators(target.absolutePath()) + u'.';
}

QString RestoredText(const CopyPlan &plan, const QString &beforeRestoreFolder)
{
    const QFileInfo source(plan.source);
    QString text = QFileInfo(plan.destination).fileName() + QStringLiteral(" restored from ") +
                   QDir::toNativeSeparators(source.absolutePath());
    // Without a safety copy, the message ends after the source folder.
    if (beforeRestoreFolder.isEmpty())
        return text + u'.';
    return text + QStringLiteral("; the file it replaced is kept in ") +
           QDir::toNativeSeparators(beforeRestoreFolder) + u'.';
}

} // namespace vestrel::admin
