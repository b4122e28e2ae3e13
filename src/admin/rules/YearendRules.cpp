/*
 * Runs the steps of the year-end routine without windows, in the order a caller must keep.
 * RefuseYearend decides whether a run may start. CopyPastYearFiles saves Parishio and Sacramen
 * into the past-year folder. ClearClosedYear stamps the year and removes or shifts the closed
 * year's records in one transaction, and CloseYear then records the year in the settings.
 * CatchUpCurrentYear brings the setting back in line with the year stamped on the loose family's
 * row. The YearendReport passed through each step collects the paths copied, the former copies
 * kept and the rows removed, which CompletedText turns into the closing message.
 */
#include "admin/rules/YearendRules.h"

#include "admin/rules/CopyFileRules.h"

#include "datastore/CopyLeftovers.h"
#include "datastore/DataStoreContext.h"
#include "datastore/FileNames.h"
#include "datastore/Repair.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "db/Recordset.h"
#include "os/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace vestrel::admin {

namespace {

const QString kParishFile = QString::fromLatin1(datastore::kParishDbFile);
const QString kSacramentFile = QString::fromLatin1(datastore::kSacramentDbFile);
const QString kCurrentYearSetting = QStringLiteral("CurrentYear");

// Backslashes become slashes before cleanPath, so "C:\Data\Past\" becomes "C:/Data/Past".
QString Folder(const QString &text)
{
    return QDir::cleanPath(QString(text).replace(QLatin1Char('\\'), QLatin1Char('/')));
}

QString InFolder(const QString &folder, const QString &file)
{
    return datastore::DataStoreContext::JoinPath(Folder(folder), file);
}

// When both folders exist their canonical paths are compared, which resolves links and "..".
// Otherwise only the absolute paths are compared, with letter case significant.
bool SameFolder(const QString &a, const QString &b)
{
    const QFileInfo first(Folder(a));
    const QFileInfo second(Folder(b));
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

// The files Proceed copies, by name.
QStringList FilesToCopy(const YearendSteps &steps)
{
    QStringList files;
    // Nothing is copied unless the file transfer box is set; the parish file comes before the
    // sacrament file.
    if (!steps.fileTransfer)
        return files;
    if (steps.parishio)
        files << kParishFile;
    if (steps.sacramen)
        files << kSacramentFile;
    return files;
}

// A former copy keeps its content under a dated name: a second name for the same file where the file system
// allows it, else a copy.
void KeepFormerCopy(const QString &target, const QString &fileName, const QDateTime &now,
                    YearendReport &report)
{
    // The existing copy is found in any letter case; with none there, nothing is kept.
    const QString existing = datastore::FindFileNoCase(QFileInfo(target).absolutePath(), fileName);
    if (existing.isEmpty())
        return;
    // The kept name has the form "Parishio before yyyy-MM-dd hh.mm.ss.mdb" and lies in the same
    // folder as the target.
    const QString kept =
        InFolder(QFileInfo(target).absolutePath(),
                 QFileInfo(fileName).completeBaseName() + QStringLiteral(" before ") +
                     now.toString(QStringLiteral("yyyy-MM-dd hh.mm.ss")) + QStringLiteral(".mdb"));
    // A copy is written under a name of its own and takes the dated name only when whole.
    if (::link(QFile::encodeName(existing).constData(), QFile::encodeName(kept).constData()) != 0)
        datastore::CopyVerified(existing, kept);
    report.kept << kept;
}

// Runs one statement of the closed year, all or nothing, and notes the rows it removed.
void Run(const db::Database &database, const QString &sql, YearendReport &report,
         const QString &removedFrom = {})
{
    // RecordsAffected is read straight after Execute, so it counts this statement alone; it is
    // noted only when a table name is given.
    database.Execute(sql, db::FailOnError);
    if (!removedFrom.isEmpty())
        report.removed.emplace_back(removedFrom, database.RecordsAffected());
}

} // namespace

QString DefaultPastYearFolder(const QString &dataDir, const QDate &today)
{
    // A today in year Y gives dataDir + "/" + (Y - 1).
    return dataDir + QLatin1Char('/') + QString::number(today.year() - 1);
}

std::optional<YearendRefusal> RefuseYearend(const YearendSteps &steps, const YearendPlace &place,
                                            const std::function<bool(const QString &)> &openInProgram,
                                            const std::function<QStringList(const QString &)> &windowsHolding)
{
    // The checks run in order, and the first one that fails is returned.
    const int thisYear = place.now.date().year();
    bool isNumber = false;
    // A gCurrentYear that does not parse as a number skips this check rather than refusing.
    const int working = place.gCurrentYear.trimmed().toShort(&isNumber);
    if (isNumber && working == thisYear)
        return YearendRefusal{QStringLiteral("You can not run the Yearend Routine before ") +
                                  QString::number(thisYear + 1),
                              ui::MsgIcon::Stop};
    // A second run would copy the emptied files over the good copies of the first.
    if (place.currentYearSetting.trimmed() == QString::number(thisYear))
        return YearendRefusal{QStringLiteral("The Yearend Routine was already run in ") +
                                  QString::number(thisYear) + QLatin1Char('.'),
                              ui::MsgIcon::Stop};
    if (steps.fileTransfer) {
        if (steps.directory.trimmed().isEmpty())
            return YearendRefusal{QStringLiteral("You have to specify the Past Year Directory."),
                                  ui::MsgIcon::Exclamation, true};
        if (SameFolder(steps.directory.trimmed(), place.dataDir))
            return YearendRefusal{QStringLiteral("The Past Year Directory must not be the data folder."),
                                  ui::MsgIcon::Exclamation, true};
    }
    const QStringList copied = FilesToCopy(steps);
    // Removing donations or pledges requires the parish file among the copies, and removing
    // sacraments requires the sacrament file.
    const auto uncopied = [&copied](const QString &file) -> std::optional<YearendRefusal> {
        if (copied.contains(file))
            return std::nullopt;
        return YearendRefusal{file + QStringLiteral(" must be copied to the Past Year Directory before its "
                                                    "records are removed."),
                              ui::MsgIcon::Exclamation};
    };
    if (steps.donation || steps.pledges)
        if (auto refusal = uncopied(kParishFile))
            return refusal;
    if (steps.sacraments)
        if (auto refusal = uncopied(kSacramentFile))
            return refusal;
    // Only files about to be copied are checked for being open, and with no openInProgram callback
    // the check is skipped.
    for (const QString &file : copied) {
        const QString path = InFolder(place.dataDir, file);
        if (!openInProgram || !openInProgram(path))
            continue;
        // The windows are named, so the user knows which to close.
        const QStringList windows = windowsHolding ? windowsHolding(path) : QStringList();
        if (windows.isEmpty())
            return YearendRefusal{QStringLiteral("Close every window that uses ") + file +
                                      QStringLiteral(", then press Proceed again."),
                                  ui::MsgIcon::Exclamation};
        // With windows {Family} this gives the sentence from OpenInWindowsText, a newline, and
        // "Close it, then press Proceed again."
        return YearendRefusal{OpenInWindowsText(file, windows) + QLatin1Char('\n') +
                                  (windows.size() == 1
                                       ? QStringLiteral("Close it, then press Proceed again.")
                                       : QStringLiteral("Close them, then press Proceed again.")),
                              ui::MsgIcon::Exclamation};
    }
    return std::nullopt;
}

QStringList YearendFiles(const YearendSteps &steps, const YearendPlace &place)
{
    // The year of every family is written whatever the boxes say.
    QStringList files{InFolder(place.dataDir, kParishFile)};
    if (steps.sacraments)
        files << InFolder(place.dataDir, kSacramentFile);
    for (const QString &file : FilesToCopy(steps))
        files << InFolder(Folder(steps.directory.trimmed()), file);
    return files;
}

void CopyPastYearFiles(const YearendSteps &steps, const YearendPlace &place, YearendReport &report,
                       const std::function<void(const QString &)> &copiedOne)
{
    const QString folder = Folder(steps.directory.trimmed());
    // What a year end cut short left in either folder goes first.
    datastore::RemoveCopyLeftovers(place.dataDir);
    datastore::RemoveCopyLeftovers(folder);
    // Only the last folder level is created here; a missing parent makes the path an InvalidPath
    // error.
    if (!QFileInfo(folder).isDir()) {
        // One level only: a folder whose parent is missing is a mistyped path, not a new year.
        if (!QFileInfo(QFileInfo(folder).absolutePath()).isDir() || !QDir().mkdir(folder))
            throw db::EngineError(db::ErrorNumber::InvalidPath,
                                  QStringLiteral("Path not found: ") + QDir::toNativeSeparators(folder));
    }
    // Each file in turn is kept, copied and then recorded. A failure in CopyVerified throws out of
    // the loop, so the report holds only the files copied before it, and the callback has run for
    // those alone.
    for (const QString &file : FilesToCopy(steps)) {
        const QString target = InFolder(folder, file);
        KeepFormerCopy(target, file, place.now, report);
        datastore::CopyVerified(InFolder(place.dataDir, file), target);
        report.copied << target;
        if (copiedOne)
            copiedOne(file);
    }
}

void ClearClosedYear(const YearendSteps &steps, const YearendPlace &place, YearendReport &report)
{
    const db::Workspace workspace = db::DBEngine::Workspaces(0);
    // Opened before the transaction begins, so each keeps its own journal settings.
    const db::Database parish = workspace.OpenDatabase(InFolder(place.dataDir, kParishFile));
    db::Database sacraments;
    if (steps.sacraments)
        sacraments = workspace.OpenDatabase(InFolder(place.dataDir, kSacramentFile));

    // The rows removed are gathered in a local report and passed to the caller's report only after
    // Commit, so a statement that throws leaves the caller's report without removed counts.
    YearendReport done;
    db::Transaction transaction(workspace);
    const QString year = QString::number(place.now.date().year());
    // Every family, the loose family with ID 0 among them, gets the year that is now running;
    // CatchUpCurrentYear reads it back from that row.
    Run(parish, QStringLiteral("Update Parishioners Set Year = '%1'").arg(year), done);
    if (steps.donation) {
        Run(parish, QStringLiteral("Delete all * from Donations"), done, QStringLiteral("Donations"));
        Run(parish, QStringLiteral("Delete all * from Weekly"), done, QStringLiteral("Weekly"));
    }
    // The loose collections keep their envelope whatever they took.
    if (steps.dormant)
        Run(parish,
            QStringLiteral("Update Parishioners Set Envelope = ' ' where [Total Donations] = 0 and ID <> 0"),
            done);
    if (steps.totalDonations)
        Run(parish, QStringLiteral("Update Parishioners Set [Total Donations] = 0"), done);
    if (steps.pledges) {
        Run(parish, QStringLiteral("Delete all * from Pledges"), done, QStringLiteral("Pledges"));
    } else {
        // The columns shift from the highest down, so each one takes its neighbour's value before
        // that is overwritten. Year1 100 and Year2 80 become Year2 100, Year3 80 and Year1 0, and
        // the old Year6 is dropped.
        for (int y = 6; y > 1; --y)
            Run(parish, QStringLiteral("Update Pledges Set Year%1 = Year%2").arg(y).arg(y - 1), done);
        Run(parish, QStringLiteral("Update Pledges Set Year1 = 0"), done);
    }
    if (steps.sacraments) {
        // Only rows with a non-empty Last Name go; a row whose Last Name is empty or Null fails
        // the comparison and stays. The report name drops the brackets, giving "First Eucharist".
        for (const char *table : {"Baptism", "Confirmation", "Death", "[First Eucharist]"})
            Run(sacraments,
                QStringLiteral("Delete all * from %1 where [Last Name] <> ''").arg(QLatin1String(table)),
                done, QString::fromLatin1(table).remove(QLatin1Char('[')).remove(QLatin1Char(']')));
        Run(sacraments, QStringLiteral("Delete all * from Marriage where [Groom Last Name] <> ''"), done,
            QStringLiteral("Marriage"));
    }
    transaction.Commit();
    report.removed.insert(report.removed.end(), done.removed.begin(), done.removed.end());
}

void CloseYear(const YearendSteps &steps, const YearendPlace &place, os::SettingsStore &settings,
               YearendReport &report)
{
    // The setting is written only after the clear has committed; if the clear throws, the setting
    // keeps its old year, and a second run is not refused as already run.
    ClearClosedYear(steps, place, report);
    settings.Write(kCurrentYearSetting, QString::number(place.now.date().year()));
}

// The Year on row ID 0 is written in the same transaction as the removals, so it shows a clear
// that went through even if the setting was never written. A setting holding Y - 1 while the row
// holds Y is raised to Y. A non-numeric or empty text counts as 0, so an empty Year never lowers
// the setting.
QString CatchUpCurrentYear(const QString &dataDir, os::SettingsStore &settings)
{
    const QString setting = settings.Read(kCurrentYearSetting, QString());
    QString closed;
    try {
        const db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(InFolder(dataDir, kParishFile));
        db::Recordset loose = parish.OpenRecordset(
            QStringLiteral("Select Year from Parishioners where ID = 0"), db::RecordsetType::Snapshot);
        if (!loose.Eof())
            closed = loose.Field(0).ToString().trimmed();
    } catch (const db::EngineError &) {
        // A file that cannot be read is reported by the run itself.
        return setting;
    }
    if (closed.toInt() <= setting.trimmed().toInt())
        return setting;
    settings.Write(kCurrentYearSetting, closed);
    return closed;
}

// Each section appears only when it has entries, and paths are shown with the platform's
// separators.
QString CompletedText(const YearendReport &report)
{
    QString text = QStringLiteral("Yearend Completed.");
    if (!report.copied.isEmpty()) {
        text += QStringLiteral("\n\nCopied:");
        for (const QString &path : report.copied)
            text += QStringLiteral("\n  ") + QDir::toNativeSeparators(path);
    }
    if (!report.kept.isEmpty()) {
        text += QStringLiteral("\n\nFormer copies kept as:");
        for (const QString &path : report.kept)
            text += QStringLiteral("\n  ") + QDir::toNativeSeparators(path);
    }
    if (!report.removed.empty()) {
        text += QStringLiteral("\n\nRecords removed:");
        for (const auto &[table, rows] : report.removed)
            text += QStringLiteral("\n  ") + table + QStringLiteral(": ") + db::FormatCount(rows);
    }
    return text;
}

} // namespace vestrel::admin
