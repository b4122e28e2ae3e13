/*
 * Tests the year-end routine, which copies Parishio.mdb and Sacramen.mdb to a past-year folder and
 * then clears the closed year from the current files. YearendTest seeds families, gifts, weekly
 * rows, a pledge and register rows, and sets working year 2026 with the clock in the year after;
 * RunAll calls CopyPastYearFiles before ClearClosedYear, since removing records needs the copies
 * made. Further tests cover the refusals checked before the question, kept former copies, runs
 * killed at random moments, the start-up upgrade of older family tables, and YearendForm driven
 * through its controls with fake services.
 */
#include "AdminFixture.h"

#include "admin/YearendForm.h"
#include "admin/rules/YearendRules.h"

#include "datastore/LayoutCheck.h"
#include "datastore/Upgrade.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "os/SettingsStore.h"
#include "shared/PastYearFlow.h"
#include "shared/PastYearForm.h"
#include "startup/AppState.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/OtherCopy.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/TempFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>
#include <tuple>

using namespace vestrel;
using namespace vestrel::admin;

namespace {

// The clock of every run, in the year after working year 2026; moved on a year, its date and time
// form the name under which a former copy is kept.
const QDateTime kJanuary(QDate(2027, 1, 8), QTime(9, 15, 30));

class YearendTest : public test::AdminTest
{
protected:
    YearendTest()
    {
        const QString parish = Data("Parishio.mdb");
        // The loose collections took nothing; family 1 gave nothing, family 2's total is missing.
        test::QueryRows(parish, "UPDATE Parishioners SET \"Total Donations\" = 0 WHERE ID = 0");
        // Family 1's zero total makes it dormant: the full run blanks its envelope to a single
        // space, while family 2, whose total is Null, keeps its envelope.
        test::InsertRow(parish, "Parishioners",
                        {{"ID", 1},
                         {"Last Name", QString("Dormant")},
                         {"Envelope", QString("     1")},
                         {"Total Donations", 0.0},
                         {"Year", QString("2026")}});
        test::InsertRow(parish, "Parishioners",
                        {{"ID", 2}, {"Last Name", QString("Unknown")}, {"Envelope", QString("     2")}});
        // Family 3's stored total, 75.5, equals its two gifts below, 50.25 + 25.25.
        test::InsertRow(parish, "Parishioners",
                        {{"ID", 3},
                         {"Last Name", QString("O'Giver")},
                         {"Envelope", QString("     3")},
                         {"Total Donations", 75.5}});
        // Each gift has its own weekly row, one per fund, on the same day.
        for (const auto &[fund, amount] : {std::pair{" ", 50.25}, std::pair{"A", 25.25}}) {
            test::InsertRow(parish, "Donations",
                            {{"ID", 3},
                             {"Envelope", QString("     3")},
                             {"Donation Date", QDate(2026, 12, 6)},
                             {"Amount", amount},
                             {"Fund", QString(fund)}});
            test::InsertRow(parish, "Weekly",
                            {{"Donation Date", QDate(2026, 12, 6)},
                             {"Fund", QString(fund)},
                             {"Total", amount},
                             {"Entries", 1}});
        }
        // The six yearly figures 1 to 6 show the full run's shift of one place: Year1 becomes 0,
        // Year2 to Year6 take 1 to 5 and the 6 drops out, while Amount and Paid stay.
        test::InsertRow(parish, "Pledges",
                        {{"Parishioner ID", 3},
                         {"Fund", QString("A")},
                         {"Amount", 100.0},
                         {"Paid", 25.25},
                         {"Year1", 1.0},
                         {"Year2", 2.0},
                         {"Year3", 3.0},
                         {"Year4", 4.0},
                         {"Year5", 5.0},
                         {"Year6", 6.0}});
        // Baptism 2 has no last name and is the one seeded register row the full run keeps;
        // Confirmation gets no rows here.
        const QString sacraments = Data("Sacramen.mdb");
        test::InsertRow(sacraments, "Baptism", {{"ID", 1}, {"Last Name", QString("Child")}});
        test::InsertRow(sacraments, "Baptism", {{"ID", 2}, {"First Name", QString("Nameless")}});
        test::InsertRow(sacraments, "Death", {{"ID", 1}, {"Last Name", QString("Late")}});
        test::InsertRow(sacraments, "First Eucharist", {{"ID", 1}, {"Last Name", QString("Young")}});
        test::InsertRow(sacraments, "Marriage", {{"ID", 1}, {"Groom Last Name", QString("Groom")}});
        // place says where and when the run happens; steps keeps its default choices and only gets
        // the past-year folder.
        place.dataDir = folders.DataDir();
        place.gCurrentYear = "2026";
        place.now = kJanuary;
        steps.directory = PastDir();
    }

    QString PastDir() const { return folders.DataDir() + "/2026"; }

    // Every table of both files, as rows.
    std::map<QString, std::vector<QVariantList>> Snapshot(const QString &folder) const
    {
        std::map<QString, std::vector<QVariantList>> rows;
        // Confirmation is included though nothing is seeded in it, so a change to it would still
        // show.
        for (const char *table : {"Parishioners", "Donations", "Weekly", "Pledges"})
            rows[table] = TableRows(folder + "/Parishio.mdb", table);
        for (const char *table : {"Baptism", "Confirmation", "Death", "First Eucharist", "Marriage"})
            rows[table] = TableRows(folder + "/Sacramen.mdb", table);
        return rows;
    }

    // Copies first, then clears; neither call writes the CurrentYear setting, which the catch-up
    // test relies on.
    void RunAll()
    {
        CopyPastYearFiles(steps, place, report);
        ClearClosedYear(steps, place, report);
    }

    YearendSteps steps;
    YearendPlace place;
    YearendReport report;
};

TEST_F(YearendTest, FullRunKeepsTheClosedYearAndClearsTheCurrentFiles)
{
    const auto before = Snapshot(folders.DataDir());
    RunAll();
    // The past-year copies hold exactly what the data files held before the run.
    EXPECT_EQ(Snapshot(PastDir()), before);
    const QString parish = Data("Parishio.mdb");
    using Rows = std::vector<QVariantList>;
    // Every family gets Year 2027 and a zero total, and IDs come back as 64-bit integers; family 1
    // lost its envelope, family 2 with a Null total kept it, and row 0 keeps its LOOSE envelope
    // though its total is 0.
    EXPECT_EQ(test::QueryRows(parish,
                              "SELECT ID, Envelope, \"Total Donations\", Year FROM Parishioners ORDER BY ID"),
              (Rows{{0LL, " LOOSE", 0.0, "2027"},
                    {1LL, " ", 0.0, "2027"},
                    {2LL, "     2", 0.0, "2027"},
                    {3LL, "     3", 0.0, "2027"}}));
    EXPECT_TRUE(TableRows(parish, "Donations").empty());
    EXPECT_TRUE(TableRows(parish, "Weekly").empty());
    EXPECT_EQ(
        test::QueryRows(parish, "SELECT Amount, Paid, Year1, Year2, Year3, Year4, Year5, Year6 FROM Pledges"),
        (Rows{{100.0, 25.25, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0}}));
    const QString sacraments = Data("Sacramen.mdb");
    // Baptism keeps row 0 and row 2, which has no last name; the other registers keep only row 0.
    EXPECT_EQ(test::QueryRows(sacraments, "SELECT ID FROM Baptism ORDER BY ID"), (Rows{{0LL}, {2LL}}));
    for (const char *table : {"Confirmation", "Death", "First Eucharist", "Marriage"})
        EXPECT_EQ(test::QueryRows(sacraments, QString("SELECT ID FROM \"%1\"").arg(table)), (Rows{{0LL}}))
            << table;
    // The report counts the removed rows per table, 2 gifts and 1 marriage here, and names each
    // copy with native separators.
    const QString text = CompletedText(report);
    EXPECT_TRUE(text.startsWith("Yearend Completed.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Donations: 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("Marriage: 1")) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(PastDir() + "/Sacramen.mdb"))) << text.toStdString();
}

TEST_F(YearendTest, ErasingPledgesAndLeavingStepsOut)
{
    // Pledges erased while the dormant, total and register steps are left out: family 1 keeps its
    // envelope, family 3 its 75.5 total, and Marriage both its rows.
    steps.pledges = true;
    steps.dormant = false;
    steps.totalDonations = false;
    steps.sacraments = false;
    RunAll();
    const QString parish = Data("Parishio.mdb");
    EXPECT_TRUE(TableRows(parish, "Pledges").empty());
    EXPECT_EQ(test::QueryRows(parish, "SELECT Envelope, \"Total Donations\" FROM Parishioners WHERE ID = 1"),
              (std::vector<QVariantList>{{"     1", 0.0}}));
    EXPECT_EQ(test::QueryRows(parish, "SELECT \"Total Donations\" FROM Parishioners WHERE ID = 3"),
              (std::vector<QVariantList>{{75.5}}));
    EXPECT_EQ(TableRows(Data("Sacramen.mdb"), "Marriage").size(), 2u);
}

TEST_F(YearendTest, RefusalsBeforeTheQuestion)
{
    db::Database held;
    struct Case
    {
        const char *name;
        std::function<void(YearendSteps &, YearendPlace &)> change;
        QString text; // empty: no refusal
    };
    const QString dataDir = folders.DataDir();
    // Working year 2027 is refused while the clock is in 2027, since a year closes only once the
    // next has begun, and later working years pass; a CurrentYear setting equal to the clock's
    // year means it already ran. A blank folder box counts as empty, the data folder is refused
    // even with a trailing slash, and a step that removes records from a file needs that file
    // copied first.
    const Case cases[] = {
        {"working year is this year", [](auto &, auto &p) { p.gCurrentYear = "2027"; },
         "You can not run the Yearend Routine before 2028"},
        {"run already this year", [](auto &, auto &p) { p.currentYearSetting = "2027"; },
         "The Yearend Routine was already run in 2027."},
        {"a later working year passes", [](auto &, auto &p) { p.gCurrentYear = "2030"; }, ""},
        {"empty folder box", [](auto &s, auto &) { s.directory = "  "; },
         "You have to specify the Past Year Directory."},
        {"the data folder", [dataDir](auto &s, auto &) { s.directory = dataDir + "/"; },
         "The Past Year Directory must not be the data folder."},
        {"donations removed without their copy", [](auto &s, auto &) { s.parishio = false; },
         "Parishio.mdb must be copied to the Past Year Directory before its records are removed."},
        {"pledges erased without the transfer",
         [](auto &s, auto &) {
             // Erasing pledges alone still removes records from Parishio.mdb, so its copy is
             // required.
             s.fileTransfer = s.parishio = s.sacramen = s.donation = s.sacraments = false;
             s.pledges = true;
         },
         "Parishio.mdb must be copied to the Past Year Directory before its records are removed."},
        {"registers emptied without their copy", [](auto &s, auto &) { s.sacramen = false; },
         "Sacramen.mdb must be copied to the Past Year Directory before its records are removed."},
        {"nothing removed, nothing copied: the folder box is not read",
         [](auto &s, auto &) {
             // With nothing copied or removed the folder is not needed, so an empty box passes.
             s.fileTransfer = s.parishio = s.sacramen = s.donation = s.sacraments = false;
             s.directory.clear();
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        YearendSteps s = steps;
        YearendPlace p = place;
        c.change(s, p);
        // The third argument says whether a path is open; here no file is.
        const auto refusal = RefuseYearend(s, p, [](const QString &) { return false; });
        EXPECT_EQ(refusal ? refusal->text : QString(), c.text);
    }
    // A file open in the program: the windows that hold it are named; open with none known, the file.
    const struct
    {
        QStringList windows;
        const char *text;
    } open[] = {
        {{}, "Close every window that uses Sacramen.mdb, then press Proceed again."},
        {{"Baptism"}, "Sacramen.mdb is open in the Baptism window.\nClose it, then press Proceed again."},
        {{"Baptism", "Confirmation", "Marriage"},
         "Sacramen.mdb is open in the Baptism, Confirmation and Marriage windows.\nClose them, then press "
         "Proceed again."},
    };
    // Window names are joined with commas and a final and, the wording turns plural for more than
    // one, and with none known the file is named instead.
    for (const auto &c : open) {
        // Paths are compared through QFileInfo, so any spelling of the Sacramen.mdb path matches.
        const auto isSacramen = [this](const QString &path) {
            return QFileInfo(path) == QFileInfo(Data("Sacramen.mdb"));
        };
        // This overload also takes a function listing the windows that hold a path.
        const auto refusal = RefuseYearend(steps, place, isSacramen, [&](const QString &path) {
            return isSacramen(path) ? c.windows : QStringList();
        });
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->text, c.text);
    }
}

TEST_F(YearendTest, FormerCopyIsKeptUnderItsDatedName)
{
    // After a full run the past folder holds the first copies.
    RunAll();
    const auto firstCopy = Snapshot(PastDir());
    // A run a year later into the same folder (the former copies' content must survive it).
    place.now = kJanuary.addYears(1);
    report = {};
    CopyPastYearFiles(steps, place, report);
    // The former copy is renamed with the run's clock time; the new Parishio.mdb copy is of the
    // already cleared file, so its Donations are empty.
    const QString kept = PastDir() + "/Parishio before 2028-01-08 09.15.30.mdb";
    ASSERT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(TableRows(kept, "Donations"), firstCopy.at("Donations"));
    EXPECT_TRUE(TableRows(PastDir() + "/Parishio.mdb", "Donations").empty());
    EXPECT_TRUE(report.kept.contains(kept));
}

TEST_F(YearendTest, MissingFolderIsMadeOneLevelDeepOnly)
{
    // The past-year folder is made only when its parent exists: nowhere/2026 throws an EngineError
    // and nowhere is not created, while 2026 right under the root is made.
    steps.directory = folders.Path("nowhere/2026");
    EXPECT_THROW(CopyPastYearFiles(steps, place, report), db::EngineError);
    EXPECT_FALSE(QFileInfo::exists(folders.Path("nowhere")));
    steps.directory = folders.Path("2026");
    CopyPastYearFiles(steps, place, report);
    EXPECT_TRUE(QFileInfo::exists(folders.Path("2026/Parishio.mdb")));
}

TEST_F(YearendTest, FailingStatementLeavesBothFilesAsTheyWere)
{
    // With Marriage deletes refused the clear throws after the copies are made, and both data
    // files must match the snapshot, so the clearing of the two files stands or falls together.
    RefuseWrites(Data("Sacramen.mdb"), "Marriage", "DELETE");
    const auto before = Snapshot(folders.DataDir());
    CopyPastYearFiles(steps, place, report);
    EXPECT_THROW(ClearClosedYear(steps, place, report), db::EngineError);
    EXPECT_EQ(Snapshot(folders.DataDir()), before);
}

TEST_F(YearendTest, ACommittedRunCountsAsRunThoughItsSettingWasNeverWritten)
{
    RunAll(); // the clearing without the setting, as when the program stops right after the commit
    test::FakeServices services{folders};
    // CatchUpCurrentYear reads the new year from the cleared files and writes it to the settings,
    // so the refusal below sees the run as done.
    EXPECT_EQ(CatchUpCurrentYear(folders.DataDir(), services.Settings()), "2027");
    EXPECT_EQ(services.Settings().Read("CurrentYear", ""), "2027");
    place.currentYearSetting = CatchUpCurrentYear(folders.DataDir(), services.Settings());
    // No open-file check is passed.
    const auto refusal = RefuseYearend(steps, place, {});
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, "The Yearend Routine was already run in 2027.");
}

// A family table of an older release, as its file or another tool leaves it (made here by the sqlite3 shell):
// the start-up takes as older only what its upgrade completes, so the year end then runs; any other lack is
// said at start, nothing written, instead of a year end that stops on a field that is not there.
TEST_F(YearendTest, AnOlderFamilyTableIsCompletedAtStartOrRefusedThere)
{
    const QString parish = Data("Parishio.mdb");
    // A pristine copy restores the parish file before each case.
    const QString made = folders.Path("Parishio.made");
    ASSERT_TRUE(QFile::copy(parish, made));
    // UpgradeDatabases reads the system file from the program folder.
    test::CreateSystemFile(folders.ProgramDir(), "Fr. Kell", QString());
    datastore::DataStoreContext context;
    context.programDir = folders.ProgramDir();
    context.gDataDir = folders.DataDir();

    // Drops a column and its row in the MSysFields catalogue together, so the catalogue and the
    // table agree.
    const auto drop = [](const char *field) {
        return QString(
                   "ALTER TABLE Parishioners DROP COLUMN \"%1\"; DELETE FROM MSysFields WHERE TableName = "
                   "'Parishioners' AND FieldName = '%1';")
            .arg(field);
    };
    // The pledge fields older releases kept in the family table.
    QString pledgeFields;
    // Adds each pledge field both as a column and as a catalogue row placed after the table's
    // highest ordinal and sequence.
    for (const auto &[field, type, declared] :
         {std::tuple{"Past Campaign", 5, "REAL"}, std::tuple{"Fund Campaign", 10, "TEXT COLLATE VTEXT"},
          std::tuple{"Amount Pledged", 5, "REAL"}, std::tuple{"Pledge", 12, "TEXT COLLATE VTEXT"}})
        pledgeFields +=
            QString("ALTER TABLE Parishioners ADD COLUMN \"%1\" %3; INSERT INTO MSysFields SELECT "
                    "'Parishioners', '%1', %2, 0, 0, 0, Max(Ordinal) + 1, Max(Seq) + 1 FROM "
                    "MSysFields WHERE TableName = 'Parishioners';")
                .arg(field)
                .arg(type)
                .arg(declared);
    const QString refused =
        "Parishio.mdb (" + QDir::toNativeSeparators(parish) +
        ") is not the file this program reads under that name: the table Parishioners has "
        "no field %1. Nothing was written into it. Put the right file in its place, or "
        "restore it from a backup.";
    // Only a table that still has the pledge fields counts as older: with them, a missing Year, or
    // Year and UserTag, is completed; without them the missing field is refused by name, UserTag
    // when both are gone.
    const struct
    {
        const char *what;
        QString sql;
        QString refusal; // empty: completed
    } cases[] = {
        {"34 fields: no tag, no year", drop("Year") + drop("UserTag") + pledgeFields, {}},
        {"35 fields: a tag, no year", drop("Year") + pledgeFields, {}},
        {"no pledge fields, no tag, no year", drop("Year") + drop("UserTag"), refused.arg("UserTag")},
        {"no year alone", drop("Year"), refused.arg("Year")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(parish);
        ASSERT_TRUE(QFile::copy(made, parish));
        QString output;
        QString errors;
        // The sqlite3 shell edits the copy, and its exit code must be 0.
        ASSERT_EQ(test::RunSqliteShell(parish, c.sql, output, errors), 0) << errors.toStdString();
        // The bytes are kept to prove a refused start-up writes nothing.
        const QByteArray older = test::ReadFile(parish);

        test::ScriptedMessageBoxes boxes;
        db::Database lookup;
        // A refusal's box is answered OK.
        if (!c.refusal.isEmpty())
            boxes.Answer(ui::MsgAnswer::OK);
        const datastore::UpgradeResult started =
            datastore::UpgradeDatabases(context, datastore::UpgradeHost{boxes, nullptr, {}, {}}, lookup);
        // The lookup database the upgrade may have opened is closed before the checks and the year
        // end.
        if (lookup.IsOpen())
            lookup.Close();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(started, datastore::UpgradeResult::Ended);
            EXPECT_EQ(boxes.Last().text, c.refusal);
            EXPECT_EQ(test::ReadFile(parish), older);
            continue;
        }
        ASSERT_EQ(started, datastore::UpgradeResult::Completed);
        EXPECT_TRUE(boxes.Boxes().empty());
        // After completion the parish file's layout matches what the program reads, and a full
        // year end sets every family's Year to 2027.
        EXPECT_EQ(datastore::LayoutMismatch(db::DBEngine::Workspaces(0).OpenDatabase(parish),
                                            datastore::DataFile::Parish),
                  std::nullopt);
        YearendReport done;
        CopyPastYearFiles(steps, place, done);
        ClearClosedYear(steps, place, done);
        EXPECT_EQ(test::QueryRows(parish, "SELECT DISTINCT Year FROM Parishioners"),
                  (std::vector<QVariantList>{{"2027"}}));
    }
}

// Runs killed at random moments, each on a fresh copy of the fixture in a folder in memory. The kills are
// shared among a few cases, so ctest spreads them over its cores.
constexpr int kKillShards = 2;
constexpr int kKillsPerShard = 5;

// Keeps pristine copies of the two data files in the fixture folder and runs on a data folder
// inside the memory folder, with the past-year folder under it.
class YearendKillTest : public YearendTest, public ::testing::WithParamInterface<int>
{
protected:
    YearendKillTest()
    {
        for (const char *file : {"Parishio.mdb", "Sacramen.mdb"})
            QFile::copy(Data(file), folders.Path(file));
        place.dataDir = memory.filePath("data");
        steps.directory = place.dataDir + "/2026";
    }

    // The data folder as the fixture made it, with no past-year folder and no settings.
    void Fresh()
    {
        // Removing the whole folder also removes a past-year folder left by the last run.
        QDir(place.dataDir).removeRecursively();
        QDir().mkpath(place.dataDir);
        for (const char *file : {"Parishio.mdb", "Sacramen.mdb"})
            QFile::copy(folders.Path(file), place.dataDir + "/" + file);
        QFile::remove(Ini());
    }
    // The settings file in the memory folder; Fresh deletes it.
    QString Ini() const { return memory.filePath("settings.ini"); }
    // The settings as the child left them, read through a file this process never read before.
    QString CurrentYearLeft(int kill) const
    {
        const QString copy = memory.filePath(QString("settings-%1.ini").arg(kill + 1));
        QFile::copy(Ini(), copy);
        return os::QtSettingsStore(copy).Read("CurrentYear", "");
    }
    // Runs as a full close does: the copies, then CloseYear, which unlike ClearClosedYear is given
    // the settings store.
    void CloseTheYear() const
    {
        YearendReport done;
        os::QtSettingsStore settings(Ini());
        CopyPastYearFiles(steps, place, done);
        CloseYear(steps, place, settings, done);
    }

    QTemporaryDir memory{test::MemoryFolderBase()};
};

TEST_P(YearendKillTest, AKillLeavesTheFilesBeforeOrAfterTheCopiesWholeAndTheYearWithTheFiles)
{
    Fresh();
    const auto before = Snapshot(place.dataDir);
    std::map<QString, std::vector<QVariantList>> after;
    // Called after each run with its kill index; kill < 0 is the run left to finish, and after
    // stays empty until that call records the closed state.
    const auto left = [&](int kill, bool) {
        const auto current = Snapshot(place.dataDir);
        if (kill < 0) {
            after = current;
            ASSERT_NE(after, before);
        }
        // A killed run must leave either the whole before state or the whole closed state, never a
        // mix.
        const bool closed = current == after;
        EXPECT_TRUE(closed || current == before);
        for (const char *file : {"Parishio.mdb", "Sacramen.mdb"})
            EXPECT_NO_THROW(db::DBEngine::CheckDatabase(place.dataDir + "/" + file, {})) << file;
        // A copy in the folder is whole and holds the closed year; the commit follows both copies.
        for (const auto &[file, table] :
             {std::pair{"Parishio.mdb", "Donations"}, {"Sacramen.mdb", "Marriage"}}) {
            const QString copy = steps.directory + "/" + file;
            if (QFileInfo::exists(copy))
                EXPECT_EQ(TableRows(copy, table), before.at(table)) << file;
            else
                EXPECT_FALSE(closed) << file;
        }
        // The setting never runs ahead of the files, and catches up with them.
        const QString setting = CurrentYearLeft(kill);
        // The setting may be empty after any kill, but may show the new year only once the files
        // are closed.
        EXPECT_TRUE(setting.isEmpty() || closed) << setting.toStdString();
        os::QtSettingsStore settings(Ini());
        // CatchUpCurrentYear brings the setting up to the files: 2027 when closed, empty
        // otherwise.
        place.currentYearSetting = CatchUpCurrentYear(place.dataDir, settings);
        EXPECT_EQ(place.currentYearSetting, closed ? "2027" : "");
        // What is left is a usable set: closed, it refuses a second run; not, a run closes it as a whole
        // run does.
        EXPECT_EQ(RefuseYearend(steps, place, {}).has_value(), closed);
        if (!closed) {
            // A run on a set left before the commit must give the same files as an unkilled run,
            // and copies equal to the original.
            CloseTheYear();
            EXPECT_EQ(Snapshot(place.dataDir), after);
            EXPECT_EQ(Snapshot(steps.directory), before);
        }
    };
    // Each shard passes its own seed; Fresh resets the folder before each run.
    test::KillAcrossRuns(
        static_cast<unsigned>(43 + GetParam()), kKillsPerShard, [this] { Fresh(); },
        [this] { CloseTheYear(); }, left);
}

// One test case per shard, 0 and 1.
INSTANTIATE_TEST_SUITE_P(Kills, YearendKillTest, ::testing::Range(0, kKillShards));

// The window, driven through its controls.
class YearendFormTest : public YearendTest
{
protected:
    // The form gets a fixed clock, working year 2026 and two callbacks: the statistics one counts
    // its calls and returns statisticsFailure, empty for success, and the other counts restores.
    YearendFormTest()
    {
        services.clock.Set(kJanuary);
        state.gDataDir = folders.DataDir();
        state.gCurrentYear = "2026";
        form = new YearendForm(
            state, services,
            [this] {
                ++statisticsRuns;
                return statisticsFailure;
            },
            [this] { ++restored; });
        form->show();
    }
    // QPointer is null once the form deleted itself, and deleting a null pointer does nothing.
    ~YearendFormTest() override { delete form; }

    QCheckBox *Box(const char *name) const { return form->findChild<QCheckBox *>(name); }
    // A step's done label is hidden until that step has run.
    bool DoneShown(const char *name) const { return !form->findChild<QLabel *>(name)->isHidden(); }

    test::FakeServices services{folders};
    startup::AppState state;
    QPointer<YearendForm> form;
    int statisticsRuns = 0;
    std::optional<QString> statisticsFailure;
    int restored = 0;
};

TEST_F(YearendFormTest, LoadsItsBoxesAndCouplesTheSacramentFile)
{
    // Every box starts ticked except the one that erases pledges, and the folder defaults to
    // <data>/2026.
    for (const char *ticked : {"chkSummaryTable", "chkFileTransfer", "chkDonation", "chkDormant",
                               "chkTotalDonations", "chkSacraments", "chkParishio", "chkSacramen"})
        EXPECT_TRUE(Box(ticked)->isChecked()) << ticked;
    EXPECT_FALSE(Box("chkPledges")->isChecked());
    EXPECT_EQ(form->findChild<QLineEdit *>("txtDirectory")->text(), folders.DataDir() + "/2026");
    EXPECT_FALSE(DoneShown("lblSummaryTable"));

    // Unticking register clearing unticks the Sacramen.mdb copy, ticking the copy alone leaves
    // clearing off, and ticking clearing again ticks the copy.
    Box("chkSacraments")->click();
    EXPECT_FALSE(Box("chkSacramen")->isChecked());
    Box("chkSacramen")->click(); // one way only: the file box can still be ticked by hand
    EXPECT_FALSE(Box("chkSacraments")->isChecked());
    Box("chkSacraments")->click();
    EXPECT_TRUE(Box("chkSacramen")->isChecked());

    // Unticking file transfer unticks the Parishio.mdb copy and hides the FileTransfer group;
    // ticking it again shows the group but leaves the copy unticked.
    Box("chkFileTransfer")->click();
    EXPECT_FALSE(Box("chkParishio")->isChecked());
    EXPECT_TRUE(form->findChild<QWidget *>("FileTransfer")->isHidden());
    Box("chkFileTransfer")->click();
    EXPECT_FALSE(Box("chkParishio")->isChecked());
    EXPECT_FALSE(form->findChild<QWidget *>("FileTransfer")->isHidden());

    // Help opens context 23; Escape closes the window and calls the restore callback once.
    test::Click(form, "HelpButton");
    ASSERT_EQ(services.help.requests.size(), 1u);
    EXPECT_EQ(services.help.requests.front().context, 23);
    test::Press(form, "", Qt::Key_Escape);
    EXPECT_TRUE(form.isNull() || form->isHidden());
    EXPECT_EQ(restored, 1);
}

TEST_F(YearendFormTest, ProceedRunsTheYearEndAndWritesTheYearLast)
{
    // Answers are used in order: Yes to the backup question, OK to the completion box.
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    ASSERT_EQ(services.boxes.Boxes().size(), 2u);
    EXPECT_EQ(services.boxes.Boxes()[0].title, "Yearend Routine");
    EXPECT_EQ(services.boxes.Boxes()[0].text,
              "Make sure you have a recent backup before proceeding.\nProceed with the Yearend?");
    EXPECT_EQ(services.boxes.Last().title, "Yearend");
    EXPECT_TRUE(services.boxes.Last().text.startsWith("Yearend Completed."));
    // The statistics run once, the setting gets the new year, the copies exist, the gifts are gone
    // and the restore callback ran.
    EXPECT_EQ(statisticsRuns, 1);
    EXPECT_EQ(services.Settings().Read("CurrentYear", ""), "2027");
    EXPECT_TRUE(QFileInfo::exists(PastDir() + "/Sacramen.mdb"));
    EXPECT_TRUE(TableRows(Data("Parishio.mdb"), "Donations").empty());
    EXPECT_EQ(restored, 1);
}

// The past-year picker's defaults find the files where the year end's defaults put them, once the working
// year has moved on to the new year.
TEST_F(YearendFormTest, ThePastYearOpensWhereTheYearEndPutIt)
{
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    ASSERT_TRUE(services.boxes.Last().text.startsWith("Yearend Completed."));

    // The working year moves on as after the run; the picker is accepted with its defaults.
    state.gCurrentYear = "2027";
    services.modal.Drive<shared::PastYearForm>(
        [](shared::PastYearForm &picker) { test::Click(&picker, "AcceptButton"); });
    QString chosen;
    db::Database opened;
    shared::PastYearSteps pastYear;
    // answer records the folder chosen, open opens its Parishio.mdb, and missingFile builds the
    // text shown when the year's file is missing.
    pastYear.answer = [&chosen](const QString &, const QString &dir) { chosen = dir; };
    pastYear.open = [&] { opened = db::DBEngine::Workspaces(0).OpenDatabase(chosen + "/Parishio.mdb"); };
    pastYear.missingFile = [](const QString &year, const QString &dir) { return year + " not in " + dir; };
    ASSERT_EQ(shared::OpenPastYear(services, nullptr, state.gCurrentYear, state.gDataDir, pastYear),
              shared::PastYearOutcome::Opened)
        << services.boxes.Last().text.toStdString();
    // The default folder is the one the year end wrote, holding its two gifts.
    EXPECT_EQ(QDir(chosen).absolutePath(), QDir(PastDir()).absolutePath());
    EXPECT_EQ(TableRows(chosen + "/Parishio.mdb", "Donations").size(), 2u);
}

TEST_F(YearendFormTest, NothingIsWrittenWhenRefusedAnsweredNoOrTheStatisticsFail)
{
    const auto before = Snapshot(folders.DataDir());
    // Nothing written means the data files unchanged, no past-year folder and no CurrentYear
    // setting.
    const auto untouched = [&] {
        EXPECT_EQ(Snapshot(folders.DataDir()), before);
        EXPECT_FALSE(QFileInfo::exists(PastDir()));
        EXPECT_EQ(services.Settings().Read("CurrentYear", ""), "");
    };
    // An empty folder box is refused before the question, so the statistics never run.
    form->findChild<QLineEdit *>("txtDirectory")->clear();
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    EXPECT_EQ(services.boxes.Last().text, "You have to specify the Past Year Directory.");
    EXPECT_EQ(statisticsRuns, 0);
    untouched();

    form->findChild<QLineEdit *>("txtDirectory")->setText(PastDir());
    // Answering No to the question leaves everything as it was and keeps the window open.
    services.boxes.Answer(ui::MsgAnswer::No);
    test::Click(form, "ProceedButton");
    EXPECT_EQ(statisticsRuns, 0);
    untouched();
    ASSERT_FALSE(form.isNull());

    // The failure is shown once the folder is let go: a copy starting while the box waits is not kept out.
    statisticsFailure = QStringLiteral("The statistics could not be stored.");
    bool startedAtOnce = false;
    // The OK answer's callback starts another copy while the failure box is shown; it must get
    // hold of the folder, and the statistics, though run once, must leave nothing written.
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK, [&] {
        test::OtherCopy starting(folders.DataDir());
        startedAtOnce = starting.Holds();
    });
    test::Click(form, "ProceedButton");
    EXPECT_EQ(statisticsRuns, 1);
    EXPECT_EQ(services.boxes.Last().text, "The statistics could not be stored.");
    EXPECT_TRUE(startedAtOnce);
    untouched();
}

// The year end empties files that every running copy of the folder has open: with another copy running, one
// that starts while the question is open, or a folder no copy can mark (so it cannot know the others are
// closed), it is refused in plain words and every file stays as it was.
TEST_F(YearendFormTest, AnotherRunningCopyKeepsTheYearEndOut)
{
    std::unique_ptr<test::OtherCopy> other;
    const auto start = [&] { test::StartOtherCopy(folders.DataDir(), other); };
    // Each moment either blocks the folder mark, starts another copy before Proceed, or starts it
    // while the question is open.
    for (const test::OtherCopyMoment &c : test::kOtherCopyMoments) {
        SCOPED_TRACE(c.what);
        if (c.noMark)
            test::BlockFolderMark(folders.DataDir());
        else if (!c.startsWhileAsked)
            start();
        const auto before = test::FolderFiles(folders.DataDir());
        const std::size_t shown = services.boxes.Boxes().size();
        if (c.startsWhileAsked)
            services.boxes.Answer(ui::MsgAnswer::Yes, start);
        services.boxes.Answer(ui::MsgAnswer::OK);
        test::Click(form, "ProceedButton");
        // One box for the refusal, plus the question when the copy starts while it is asked.
        EXPECT_EQ(services.boxes.Boxes().size(), shown + (c.startsWhileAsked ? 2 : 1));
        EXPECT_EQ(services.boxes.Last().title, "Yearend Routine");
        EXPECT_TRUE(services.boxes.Last().text.endsWith(c.saysAtEnd))
            << services.boxes.Last().text.toStdString();
        EXPECT_EQ(test::FolderFiles(folders.DataDir()), before);
        EXPECT_FALSE(QFileInfo::exists(PastDir()));
        EXPECT_EQ(statisticsRuns, 0);
        EXPECT_EQ(services.Settings().Read("CurrentYear", ""), "");
        ASSERT_FALSE(form.isNull());
        // The other copy and the block are undone before the next moment.
        other.reset();
        test::UnblockFolderMark(folders.DataDir());
    }
}

// A copy with a file open that the year end would clear or replace (a current file, or last year's copy in
// the past-year folder), a record typed in, keeps the year end out whatever became of the folder's lock
// file, every file as it was and the typing saved afterwards; once it ends, the year end runs.
TEST_F(YearendFormTest, ACopyWithAFileOpenKeepsTheYearEndOutWhateverBecameOfTheLockFile)
{
    // A copy of last year's file is placed in the past folder so that holding it open is tried
    // too.
    form->findChild<QLineEdit *>("txtDirectory")->setText(PastDir());
    ASSERT_TRUE(QDir().mkpath(PastDir()));
    ASSERT_TRUE(QFile::copy(Data("Parishio.mdb"), PastDir() + "/Parishio.mdb"));
    // Each attempt must end on a Yearend Routine box with the statistics not run and no setting
    // written; its text goes back to the helper.
    const auto attempt = [&] {
        services.boxes.Answer(ui::MsgAnswer::OK);
        test::Click(form, "ProceedButton");
        EXPECT_EQ(services.boxes.Last().title, "Yearend Routine");
        EXPECT_EQ(statisticsRuns, 0);
        EXPECT_EQ(services.Settings().Read("CurrentYear", ""), "");
        return services.boxes.Last().text;
    };
    for (const QString &open : {Data("Parishio.mdb"), Data("Sacramen.mdb"), PastDir() + "/Parishio.mdb"}) {
        SCOPED_TRACE(open.toStdString());
        // The typed record goes into a table of the file held open.
        const QString table = open.endsWith("Sacramen.mdb") ? "Baptism" : "Parishioners";
        test::ExpectRefusedWhileTyping(folders.DataDir(), {open, table, "Last Name", "Typed"},
                                       {folders.DataDir(), PastDir()}, attempt);
    }
    // With the other copy gone, the year end runs to completion.
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    EXPECT_TRUE(services.boxes.Last().text.startsWith("Yearend Completed."))
        << services.boxes.Last().text.toStdString();
}

TEST_F(YearendFormTest, FailedStatementReportsTheFilesUnchangedAndKeepsTheYear)
{
    // A refused Marriage delete makes the clear fail after the copies: an Error box says the data
    // files are unchanged, the snapshot matches and the year is not written.
    RefuseWrites(Data("Sacramen.mdb"), "Marriage", "DELETE");
    const auto before = Snapshot(folders.DataDir());
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    test::Click(form, "ProceedButton");
    EXPECT_EQ(services.boxes.Last().title, "Error");
    EXPECT_TRUE(services.boxes.Last().text.endsWith("The data files are unchanged."))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(Snapshot(folders.DataDir()), before);
    EXPECT_EQ(services.Settings().Read("CurrentYear", ""), "");
    // The copies were made and stay.
    EXPECT_EQ(Snapshot(PastDir()), before);
}

} // namespace
