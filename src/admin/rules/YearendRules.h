#pragma once

#include "ui/MessageBoxService.h"

namespace vestrel::os {
class SettingsStore;
}

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The year end without its window: what may run, the copies into the past-year folder and the clearing of
// the closed year from the current files.
namespace vestrel::admin {

// The window's step and file boxes and its folder box.
struct YearendSteps
{
    bool summaryTable = true;   // chkSummaryTable
    bool fileTransfer = true;   // chkFileTransfer
    bool donation = true;       // chkDonation
    bool dormant = true;        // chkDormant
    bool totalDonations = true; // chkTotalDonations
    bool pledges = false;       // chkPledges: erase them instead of moving them on by a year
    bool sacraments = true;     // chkSacraments
    bool parishio = true;       // chkParishio
    bool sacramen = true;       // chkSacramen
    QString directory;          // txtDirectory
};

// Where and when the routine runs.
struct YearendPlace
{
    QString dataDir;
    QString gCurrentYear;       // the working year the program started with
    QString currentYearSetting; // the setting CurrentYear ("" when never written)
    QDateTime now;
};

// The past-year folder offered at load: the data folder, "/" and last calendar year.
QString DefaultPastYearFolder(const QString &dataDir, const QDate &today);

// Why Proceed may not run, before its question is asked; nothing has been written then.
struct YearendRefusal
{
    QString text;
    ui::MsgIcon icon = ui::MsgIcon::Exclamation;
    bool focusDirectory = false;
};
inline const QString kYearendTitle = QStringLiteral("Yearend Routine");

// `openInProgram`: whether a data file (its path) is open in the program; `windowsHolding`: the captions of
// the windows that hold it, which the refusal names.
std::optional<YearendRefusal>
RefuseYearend(const YearendSteps &steps, const YearendPlace &place,
              const std::function<bool(const QString &)> &openInProgram,
              const std::function<QStringList(const QString &)> &windowsHolding = {});

// The files a run replaces or rewrites, which no other running copy may have open meanwhile: the current
// files it clears and the copies in the past-year folder it replaces.
QStringList YearendFiles(const YearendSteps &steps, const YearendPlace &place);

// What a run did, for the closing report.
struct YearendReport
{
    QStringList copied;                           // the copies made, by path
    QStringList kept;                             // former copies kept under a dated name
    std::vector<std::pair<QString, int>> removed; // rows removed per table
};

// Step 6: copies the ticked files, verified, into the folder (made when missing, one level deep). A copy
// already there is kept under a dated name ("Parishio before yyyy-MM-dd hh.mm.ss.mdb") before the new one
// replaces it. `copiedOne` runs after each file with its name. Errors are thrown as db::EngineError; the
// current files are not touched.
void CopyPastYearFiles(const YearendSteps &steps, const YearendPlace &place, YearendReport &report,
                       const std::function<void(const QString &)> &copiedOne = {});

// Steps 7 to 12 in one transaction over both files, each statement all or nothing: the year of every family,
// the donations and weekly totals, dormant envelopes, the totals, the pledges and the registers as the boxes
// choose. On an error (thrown as db::EngineError) both files are as they were.
void ClearClosedYear(const YearendSteps &steps, const YearendPlace &place, YearendReport &report);

// Steps 7 to 12, then the setting CurrentYear, which follows the commit.
void CloseYear(const YearendSteps &steps, const YearendPlace &place, os::SettingsStore &settings,
               YearendReport &report);

// The setting CurrentYear brought up to the files and read: the commit marks every family, the loose
// collections included, with the year, so a run the program did not outlive long enough to write the setting
// still counts as run.
QString CatchUpCurrentYear(const QString &dataDir, os::SettingsStore &settings);

// "Yearend Completed." with the copies made and the rows removed per table.
QString CompletedText(const YearendReport &report);

} // namespace vestrel::admin
