/*
 * Tests for copying data files between the data folder and a backup folder, at three levels: the
 * rule functions that list entries, pick destinations, check a copy and word its messages;
 * BackupFile and RestoreFile themselves; and the CopyFile dialog opened through OpenCopyFile with
 * scripted fake services. The CopyFileTest fixture seeds the parish file with one family, fixes
 * the clock, stores a temporary "usb" folder as the backup folder and builds the system database,
 * so a restore can bring a file up to date. Every refused restore is checked to leave the data
 * file byte for byte, with no ".partial" file and no "Before Restore" folder. RestoreKillTest
 * kills restores in a memory folder and checks what each kill leaves.
 */
#include "AdminFixture.h"

#include "admin/CopyFile.h"
#include "admin/rules/CopyFileRules.h"
#include "admin/rules/TableRules.h"
#include "admin/rules/YearendRules.h"
#include "datastore/CopyLeftovers.h"
#include "datastore/DbCreator.h"
#include "datastore/SystemDbMaker.h"

#include "db/AttachedFiles.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "startup/AppState.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/FullDisk.h"
#include "support/OtherCopy.h"
#include "support/TempFolders.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace vestrel;
using namespace vestrel::admin;

namespace {

using Rows = std::vector<QVariantList>;

// A backup lists the five data files under the data folder, whatever the backup folder is. A
// backup opens on the backup folder with a trailing slash, or on nothing when no backup folder is
// set, while a restore opens on the data folder.
TEST(CopyFileRules, EntriesAndDestinations)
{
    // The entries are checked in this order, so the order CopyEntries returns them in is part of
    // what is tested.
    EXPECT_EQ(CopyEntries(CopyMode::Backup, "/data", "/usb"),
              (QStringList{"/data/Applican.mdb", "/data/Lookup.mdb", "/data/Ministry.mdb",
                           "/data/Parishio.mdb", "/data/Sacramen.mdb"}));
    EXPECT_EQ(OpeningDestination(CopyMode::Backup, "/data", "/usb"), "/usb/");
    EXPECT_EQ(OpeningDestination(CopyMode::Backup, "/data", ""), "");
    EXPECT_EQ(OpeningDestination(CopyMode::Restore, "/data", "/usb"), "/data/");
    EXPECT_EQ(DestinationFor(CopyMode::Backup, "/data/Parishio.mdb", "/data", "/usb"), "/usb/Parishio.mdb");
    EXPECT_EQ(DestinationFor(CopyMode::Restore, "/usb/Parishio.mdb", "/data", "/usb"), "/data/Parishio.mdb");
    // With no backup folder there is nowhere to send a backup, so the destination comes back empty
    // rather than a bare file name.
    EXPECT_EQ(DestinationFor(CopyMode::Backup, "/data/Parishio.mdb", "/data", ""), "");
    EXPECT_EQ(EmptySourceMessage(CopyMode::Backup).text,
              "Name of File to Backup is empty.\rType Source File Name.");
    EXPECT_EQ(EmptySourceMessage(CopyMode::Restore).text,
              "Name of File to Restore is empty.\rType Source File Name.");
    EXPECT_EQ(MissingSourceMessage(CopyMode::Restore, "/usb/Parishio.mdb").text,
              "Backup disk does not contain Parishio.mdb");
    // Access levels -1 and 0 may restore and 1 and above may not; 6 stands for the higher levels.
    for (const auto &[level, allowed] : {std::pair{-1, true}, {0, true}, {1, false}, {2, false}, {6, false}})
        EXPECT_EQ(MayRestore(level), allowed) << level;
}

// An open file is refused naming the windows that hold it; with none known, the message says only that.
TEST(CopyFileRules, AnOpenFileIsSaidToBeOpenInItsWindows)
{
    // Each case pairs the windows that hold the file with the expected text. Zero windows give the
    // short text, one window reads "window ... it", and two or more read "windows ... them", with
    // every name but the last two joined by commas and the last two by "and".
    const std::pair<QStringList, const char *> cases[] = {
        {{}, "You can not copy an open file.\rClose it first and try again."},
        {{"Parishioners"},
         "You can not copy an open file.\rParishio.mdb is open in the Parishioners window.\rClose it first "
         "and try "
         "again."},
        {{"Parishioners", "Donations"},
         "You can not copy an open file.\rParishio.mdb is open in the Parishioners and Donations "
         "windows.\rClose "
         "them first and try again."},
        {{"Parishioners", "Donations", "Parishioners Reports"},
         "You can not copy an open file.\rParishio.mdb is open in the Parishioners, Donations and "
         "Parishioners "
         "Reports windows.\rClose them first and try again."},
    };
    for (const auto &[windows, text] : cases) {
        // The path is given in upper case, yet each message names Parishio.mdb, so the message
        // uses the program's spelling of the file and not the spelling of the path it was handed.
        const CopyMessage message = OpenFileMessage("/data/PARISHIO.MDB", windows);
        EXPECT_EQ(message.text, text);
        // The title stays the same whatever the number of windows.
        EXPECT_EQ(message.title, "Copy File Error");
    }
}

// A restore offers the backups the folder holds, under their names on disk; a folder out of reach, every
// name.
TEST(CopyFileRules, RestoreListsTheBackupsThere)
{
    // Each TempFolders instance gives the test folders of its own, so the "usb" and "gone" paths
    // here touch nothing outside this test.
    test::TempFolders folders;
    const QString usb = folders.Path("usb");
    QDir().mkpath(usb);
    // Opening the file for writing is enough to create it empty; an empty file is still listed, so
    // a restore entry is chosen by name and kind, not by content.
    QFile(usb + "/PARISHIO.MDB").open(QIODevice::WriteOnly);
    QDir().mkpath(usb + "/Sacramen.mdb"); // a folder is not a backup
    // The entry keeps the upper-case spelling found on disk, and the folder named like a data file
    // is skipped.
    EXPECT_EQ(CopyEntries(CopyMode::Restore, "/data", usb), QStringList{usb + "/PARISHIO.MDB"});
    QFile::remove(usb + "/PARISHIO.MDB");
    // An existing folder with no backups in it gives an empty list.
    EXPECT_EQ(CopyEntries(CopyMode::Restore, "/data", usb), QStringList());
    // A missing folder, or no folder at all, falls back to all five names, so the dialog still has
    // something to offer.
    EXPECT_EQ(CopyEntries(CopyMode::Restore, "/data", folders.Path("gone")).size(), 5);
    EXPECT_EQ(CopyEntries(CopyMode::Restore, "/data", "").size(), 5);
}

// CheckCopy either returns a plan or a refusal text, and nothing is written while it decides.
TEST(CopyFileRules, DestinationChecksBeforeAnythingIsWritten)
{
    test::TempFolders folders;
    QDir().mkpath(folders.Path("usb"));
    const QString usb = folders.Path("usb");
    const QString noPath = "Destination Path does not exist.\rCheck specified Drive and Path.";
    const QString illegal = "Destination File Name is illegal.\rUse a different name.";
    // Each case gives the refusal text expected, or an empty text when a plan is expected,
    // together with the destination that plan should hold.
    struct Case
    {
        QString source, destination, refusal, planned;
    };
    // An empty destination, a bare name with no folder, and a folder that does not exist all read
    // as a missing path. A different file name, such as Sacramen.mdb for the parish file, is
    // illegal. A name that differs only in case is kept as typed. A bare folder, with or without
    // its slash, gets the source's name appended. A file outside the data list is refused by its
    // full path.
    const Case cases[] = {
        {"/data/Parishio.mdb", "", noPath, ""},
        {"/data/Parishio.mdb", "Parishio.mdb", noPath, ""},
        {"/data/Parishio.mdb", usb + "/missing/Parishio.mdb", noPath, ""},
        {"/data/Parishio.mdb", usb + "/Sacramen.mdb", illegal, ""},
        {"/data/Parishio.mdb", usb + "/parishio.MDB", "", usb + "/parishio.MDB"},
        {"/data/Parishio.mdb", usb, "", usb + "/Parishio.mdb"},
        {"/data/Parishio.mdb", usb + "/", "", usb + "/Parishio.mdb"},
        {"/data/VestSys.mdb", usb + "/VestSys.mdb",
         "/data/VestSys.mdb is not a data file that can be copied.\rChoose a file of the list.", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.source + " -> " + c.destination).toStdString());
        const CopyCheck check = CheckCopy(c.source, c.destination);
        // The refusal is read only when there is no plan and the destination only when there is
        // one, so each line compares what that outcome carries.
        EXPECT_EQ(check.plan ? QString() : check.refusal.text, c.refusal);
        EXPECT_EQ(check.plan ? check.plan->destination : QString(), c.planned);
    }
}

// Parishio.mdb chosen in the dialog, then Accept.
void ChooseParishAndSave(CopyFile &dialog)
{
    test::ChooseFile(dialog.findChild<QComboBox *>("Combo1"), "Parishio.mdb");
    test::Press(&dialog, "Combo1", Qt::Key_Return);
    test::Click(&dialog, "SaveButton");
}

class CopyFileTest : public test::AdminTest
{
protected:
    // The fixture builds a parish file that holds something to lose, a clock whose value names the
    // safety folder, and an application state that permits a restore.
    CopyFileTest()
    {
        QDir().mkpath(Usb());
        // Family 1 "Saved" is the row that a backup carries and that a restore must bring back.
        test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 1}, {"Last Name", QString("Saved")}});
        // With the clock fixed, every restore in these tests keeps the replaced file in the folder
        // "Before Restore 2026-12-14 16.05.09".
        services.clock.Set(QDateTime(QDate(2026, 12, 14), QTime(16, 5, 9)));
        // The dialog reads BackupFolder to choose its opening destination and the restore list, so
        // both start at Usb().
        services.Settings().Write("BackupFolder", Usb());
        state.gDataDir = folders.DataDir();
        // Level 0 is one of the levels MayRestore allows, so the dialog tests can restore unless a
        // test lowers the rights.
        state.gAccessLevel = 0;
        // A restore brings the files up to date as a start does, the system database among them.
        QDir().mkpath(folders.ProgramDir());
        // The system database must exist in the program folder, because a restore brings the files
        // up to date the same way a start does.
        datastore::MakeSystemDatabase(folders.ProgramDir(), {});
        state.programDir = folders.ProgramDir();
    }

    QString Usb() const { return folders.Path("usb"); }
    // The rows are ordered by ID, so two files compare equal only when they hold the same families
    // in the same order.
    Rows Families(const QString &path) const
    {
        return test::QueryRows(path, "SELECT ID, \"Last Name\" FROM Parishioners ORDER BY ID");
    }
    // The source comes first and the destination second, which is the order BackupFile also takes.
    CopyPlan Restore() const { return {Usb() + "/Parishio.mdb", Data("Parishio.mdb")}; }
    // The backup: a copy of the data file that the real sqlite3 shell then changed with `sql`.
    bool BackupChangedBy(const QString &sql) const
    {
        // QFile::copy does not overwrite an existing file, so the previous backup is removed
        // first; otherwise the copy would fail and an old case would be tested again.
        QFile::remove(Usb() + "/Parishio.mdb");
        if (!QFile::copy(Data("Parishio.mdb"), Usb() + "/Parishio.mdb"))
            return false;
        QString output;
        QString errors;
        // The shell's exit code 0 counts as success; its error output is printed with the failed
        // expectation so a bad statement shows up.
        const bool ran = test::RunSqliteShell(Usb() + "/Parishio.mdb", sql, output, errors) == 0;
        EXPECT_TRUE(ran) << errors.toStdString();
        return ran;
    }
    // What a restore of the backup is refused with; empty when it restores.
    QString RestoreRefusal()
    {
        try {
            RestoreFile(Restore(), services.clock.Now());
        } catch (const db::EngineError &error) {
            return error.Description();
        }
        return {};
    }

    // The fake services are built on the fixture's folders, so settings, message boxes and modal
    // dialogs stay inside this test's temporary tree.
    test::FakeServices services{folders};
    startup::AppState state;
};

// The backup must match the data file when it is made; the data file then gets family 2 so the
// restore has a difference to undo.
TEST_F(CopyFileTest, BackupAndRestoreRoundTrip)
{
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    const Rows saved = Families(Data("Parishio.mdb"));
    EXPECT_EQ(Families(Usb() + "/Parishio.mdb"), saved);
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});
    const Rows replaced = Families(Data("Parishio.mdb"));

    // RestoreFile returns the safety folder, named from the clock passed in, that now holds the
    // file it replaced.
    const QString before = RestoreFile(Restore(), services.clock.Now());
    EXPECT_EQ(before, folders.DataDir() + "/Before Restore 2026-12-14 16.05.09");
    EXPECT_EQ(Families(Data("Parishio.mdb")), saved);
    // The kept copy holds the rows that were replaced, family 2 included.
    EXPECT_EQ(Families(before + "/Parishio.mdb"), replaced);
    // The restore writes through a ".partial" file, and none must remain once it succeeds.
    EXPECT_FALSE(QFileInfo::exists(Data("Parishio.mdb.partial")));
    // The report shows both folders with native separators, naming the backup folder and the
    // safety folder.
    EXPECT_EQ(RestoredText(Restore(), before),
              "Parishio.mdb restored from " + QDir::toNativeSeparators(Usb()) +
                  "; the file it replaced is kept in " + QDir::toNativeSeparators(before) + ".");
}

// Each bad backup is made under the parish name. The restore must throw EngineError and leave no
// trace: the data file keeps its bytes, no ".partial" file remains and no safety folder is made.
TEST_F(CopyFileTest, RestoreRefusesWhatIsNotAWholeFileOfThatName)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &backup)> make;
    };
    const QString data = folders.DataDir();
    const Case cases[] = {
        {"a text file", [](const QString &backup) { test::WriteFile(backup, "not a database at all\n"); }},
        {"a truncated copy",
         [data](const QString &backup) {
             // A copy of the real data file, cut to a third of its size, has a valid start but is
             // not whole.
             QFile::copy(data + "/Parishio.mdb", backup);
             QFile file(backup);
             // ASSERT inside the lambda only leaves the lambda, so a failed open still lets the
             // restore run; the failure is reported anyway.
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.resize(file.size() / 3);
         }},
        {"the sacrament file renamed",
         [data](const QString &backup) { QFile::copy(data + "/Sacramen.mdb", backup); }},
    };
    // The original bytes are read once, since every case must leave the data file exactly as it
    // was.
    const QByteArray original = test::ReadFile(Data("Parishio.mdb"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's file is removed first, so each case's maker writes to a fresh path.
        QFile::remove(Usb() + "/Parishio.mdb");
        c.make(Usb() + "/Parishio.mdb");
        // The Sacramen.mdb case is a whole, readable database, so this also shows that a restore
        // checks which file it is, not only whether it opens.
        EXPECT_THROW(RestoreFile(Restore(), services.clock.Now()), db::EngineError);
        EXPECT_EQ(test::ReadFile(Data("Parishio.mdb")), original);
        EXPECT_FALSE(QFileInfo::exists(Data("Parishio.mdb.partial")));
        EXPECT_TRUE(QDir(folders.DataDir()).entryList({"Before Restore*"}, QDir::Dirs).isEmpty());
    }
}

// A backup under the parish file's name that the program cannot read is refused before anything is
// replaced, naming what does not fit; one of an older release's layout is restored and brought up to date.
TEST_F(CopyFileTest, RestoreComparesTheBackupsTablesAndFieldsWithTheProgramsOwn)
{
    // The helper builds a database file from the parish schema after `change` edits it, then moves
    // that file into place as the backup. It lets a test make backups in layouts that differ from
    // the program's own.
    const auto backupOf = [this](const std::function<void(datastore::DatabaseSpec &)> &change) {
        datastore::DatabaseSpec older = datastore::ParishSchema();
        change(older);
        const QString made = folders.Path("made");
        // The folder is emptied first, so the build starts in an empty folder each time.
        QDir(made).removeRecursively();
        QDir().mkpath(made);
        datastore::BuildDatabaseFile(older, made, {});
        // QFile::rename does not replace an existing file, so the old backup is removed first.
        QFile::remove(Usb() + "/Parishio.mdb");
        ASSERT_TRUE(QFile::rename(made + "/Parishio.mdb", Usb() + "/Parishio.mdb"));
    };
    struct Case
    {
        const char *what;
        std::function<void(datastore::DatabaseSpec &)> change;
        QString refusal;
    };
    // The refusal names the first difference found and ends by saying nothing was restored.
    const QString refused = "The backup of Parishio.mdb does not fit this program: %1. Nothing was restored.";
    const Case cases[] = {
        {"no envelope",
         [](datastore::DatabaseSpec &s) {
             // The field, its index and its value in every seed row are removed together, so the
             // spec stays consistent and only the missing field makes it differ.
             datastore::TableSpec &families = *s.Table("Parishioners");
             std::erase_if(families.fields,
                           [](const datastore::FieldSpec &f) { return f.name == "Envelope"; });
             std::erase_if(families.indexes,
                           [](const datastore::IndexSpec &i) { return i.name == "ParEnvel"; });
             for (datastore::SeedRow &row : families.rows)
                 std::erase_if(row, [](const auto &value) { return value.first == "Envelope"; });
         },
         refused.arg("the table Parishioners has no field Envelope")},
        {"no funds",
         [](datastore::DatabaseSpec &s) {
             std::erase_if(s.tables, [](const datastore::TableSpec &t) { return t.name == "Funds"; });
         },
         refused.arg("it has no table Funds")},
        {"an amount kept as text",
         [](datastore::DatabaseSpec &s) {
             // The field keeps its name but becomes text of size 20, so it is refused for its kind
             // and not for being missing.
             for (datastore::FieldSpec &f : s.Table("Donations")->fields)
                 if (f.name == "Amount")
                     f = {"Amount", db::FieldType::Text, 20};
         },
         refused.arg("the field Amount of the table Donations holds another kind of value")},
        // No release had families without a tag and year that had given up their pledge fields: the
        // upgrade would leave such a table as it is.
        {"families without a tag or year, and no pledge fields",
         [](datastore::DatabaseSpec &s) {
             std::erase_if(s.Table("Parishioners")->fields, [](const datastore::FieldSpec &f) {
                 return f.name == "UserTag" || f.name == "Year";
             });
         },
         refused.arg("the table Parishioners has no field UserTag")},
        {"families without a year alone",
         [](datastore::DatabaseSpec &s) {
             std::erase_if(s.Table("Parishioners")->fields,
                           [](const datastore::FieldSpec &f) { return f.name == "Year"; });
         },
         refused.arg("the table Parishioners has no field Year")},
    };
    const QByteArray original = test::ReadFile(Data("Parishio.mdb"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rebuilds the backup from a fresh copy of the schema, so the cases do not add
        // up.
        backupOf(c.change);
        EXPECT_EQ(RestoreRefusal(), c.refusal);
        EXPECT_EQ(test::ReadFile(Data("Parishio.mdb")), original);
        EXPECT_FALSE(QFileInfo::exists(Data("Parishio.mdb.partial")));
        EXPECT_TRUE(QDir(folders.DataDir()).entryList({"Before Restore*"}, QDir::Dirs).isEmpty());
    }

    // Families of an older release (their pledge fields, no tag or year), no pledges table and no
    // relations: the upgrade's business.
    backupOf([](datastore::DatabaseSpec &s) {
        std::vector<datastore::FieldSpec> &fields = s.Table("Parishioners")->fields;
        std::erase_if(fields,
                      [](const datastore::FieldSpec &f) { return f.name == "UserTag" || f.name == "Year"; });
        fields.insert(fields.begin() + 27, {{"Past Campaign", db::FieldType::Currency},
                                            {"Fund Campaign", db::FieldType::Text, 20},
                                            {"Amount Pledged", db::FieldType::Currency},
                                            {"Pledge", db::FieldType::Memo}});
        std::erase_if(s.tables, [](const datastore::TableSpec &t) { return t.name == "Pledges"; });
        s.relations.clear();
    });
    // Family 5 is written into the backup only, so the restored file can be told from the data
    // file it replaced.
    test::InsertRow(Usb() + "/Parishio.mdb", "Parishioners", {{"ID", 5}, {"Last Name", QString("Older")}});
    EXPECT_FALSE(RestoreFile(Restore(), services.clock.Now()).isEmpty());
    // The result holds the schema's seed row 0 and family 5, and family 1 is gone: the built
    // backup replaced the data file and survived the upgrade.
    EXPECT_EQ(Families(Data("Parishio.mdb")), (Rows{{0, "Collections"}, {5, "Older"}}));
}

// Backups that another tool changed while their field definitions still describe the program's layout: each
// is refused, naming the table and field, before anything is replaced. An amount kept as text is no $0.00 on
// any read either.
TEST_F(CopyFileTest, RestoreRefusesABackupWhoseColumnsAnotherToolChanged)
{
    // The donation gives the retyped and text cases a row whose Amount can be read.
    test::InsertRow(Data("Parishio.mdb"), "Donations",
                    {{"ID", 1}, {"Donation Date", QDate(2026, 12, 13)}, {"Amount", 12.5}});
    // The tool rebuilds a table as such tools do, leaving the program's triggers to name it.
    const QString rebuild = "PRAGMA legacy_alter_table = ON; CREATE TABLE x AS SELECT %1 FROM Donations; "
                            "DROP TABLE Donations; ALTER TABLE x RENAME TO Donations;";
    const struct
    {
        const char *what;
        QString sql;
        QString refusal;
    } cases[] = {
        {"a column dropped, its definition kept",
         "DROP INDEX \"Parishioners.ParEnvel\"; ALTER TABLE Parishioners DROP COLUMN Envelope;",
         "the table Parishioners has no field Envelope"},
        {"a column retyped",
         rebuild.arg("ID, Envelope, \"Donation Date\", CAST(Amount AS TEXT) AS Amount, Fund"),
         "the field Amount of the table Donations holds another kind of value"},
        {"a table renamed", "ALTER TABLE Funds RENAME TO \"Old Funds\";", "it has no table Funds"},
        {"text in a money column", rebuild.arg("*") + "UPDATE Donations SET Amount = 'twelve fifty';",
         "the field Amount of the table Donations holds a value that is not an amount"},
    };
    const QByteArray original = test::ReadFile(Data("Parishio.mdb"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // ASSERT stops the test if the shell failed, since the backup would then be unchanged and
        // a refusal would mean nothing.
        ASSERT_TRUE(BackupChangedBy(c.sql));
        EXPECT_EQ(RestoreRefusal(), "The backup of Parishio.mdb does not fit this program: " + c.refusal +
                                        ". Nothing was restored.");
        EXPECT_EQ(test::ReadFile(Data("Parishio.mdb")), original);
        EXPECT_FALSE(QFileInfo::exists(Data("Parishio.mdb.partial")));
        EXPECT_TRUE(QDir(folders.DataDir()).entryList({"Before Restore*"}, QDir::Dirs).isEmpty());
    }

    // The last backup (the last case) holds the amount as text: the engine's read and a report's read both
    // fail.
    const auto conversionError = [](const std::function<void()> &read) {
        try {
            read();
        } catch (const db::EngineError &error) {
            return error.Is(db::ErrorNumber::ConversionError);
        }
        return false;
    };
    EXPECT_TRUE(conversionError([this] {
        // The last case's backup is opened directly, and reading Amount of its first record must
        // fail to convert rather than give a value.
        const db::Database backup =
            db::DBEngine::Workspaces(0).OpenDatabase(Usb() + "/Parishio.mdb", false, true);
        backup.OpenRecordset("Donations").Field("Amount").Value();
    }));
    EXPECT_TRUE(conversionError([this] {
        // Attaching returns the schema name used to qualify the table; reading the first column as
        // money must fail in the same way.
        db::AttachedFiles files;
        const QString schema = files.Attach(Usb() + "/Parishio.mdb");
        files.Query("SELECT Amount FROM " + schema + ".Donations", {},
                    [](const db::ResultRow &row) { row.Money(0); });
    }));
}

// A backup that lost what keeps a family's records together (a cascade, the unique family ID, its key
// checks), or that defines a field its table lacks, is refused; the data file keeps them, so a family deleted
// afterwards takes its gifts, spouse, children and pledges with it. Such a file opens for reading only.
TEST_F(CopyFileTest, RestoreRefusesABackupThatLostItsKeysOrRelations)
{
    // Family 1 gets a spouse, a child, a donation and a pledge, so a cascading delete has
    // something to remove from every related table.
    const QString parish = Data("Parishio.mdb");
    test::InsertRow(parish, "Spouse", {{"ID", 1}, {"Last Name", "Saved"}, {"First Name", "Ann"}});
    test::InsertRow(parish, "Children",
                    {{"FamilyID", 1}, {"ID", 1}, {"Last Name", "Saved"}, {"First Name", "Tom"}});
    test::InsertRow(parish, "Donations",
                    {{"ID", 1}, {"Donation Date", QDate(2026, 12, 13)}, {"Amount", 12.5}});
    test::InsertRow(parish, "Pledges", {{"Parishioner ID", 1}, {"Amount", 100.0}});
    const struct
    {
        const char *what;
        QString sql;
        QString refusal;
    } cases[] = {
        {"a cascade dropped", "DROP TRIGGER \"relation.ParDonations.parent.delete\";",
         "it has lost the relation ParDonations of its tables Parishioners and Donations"},
        {"the unique family ID dropped", "DROP INDEX \"Parishioners.ParID\";",
         "it has lost the key ParID of its table Parishioners"},
        {"a key check dropped", "DROP TRIGGER \"Parishioners.ParID.key.insert\";",
         "it has lost the key ParID of its table Parishioners"},
        {"the family table rebuilt by another tool",
         "PRAGMA legacy_alter_table = ON; CREATE TABLE x AS SELECT * FROM Parishioners; DROP TABLE "
         "Parishioners; "
         "ALTER TABLE x RENAME TO Parishioners;",
         "it has lost the key ParID of its table Parishioners"},
        {"a relation and its definition gone",
         "DELETE FROM MSysRelations WHERE Name = 'ParPledges'; DROP TRIGGER "
         "\"relation.ParPledges.parent.delete\";",
         "it has no relation ParPledges"},
        {"a field defined without its column",
         "INSERT INTO MSysFields VALUES ('Parishioners', 'Nickname', 10, 20, 0, 1, 40, 40);",
         "the table Parishioners has no field Nickname"},
    };
    const QByteArray original = test::ReadFile(parish);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(BackupChangedBy(c.sql));
        EXPECT_EQ(RestoreRefusal(), "The backup of Parishio.mdb does not fit this program: " + c.refusal +
                                        ". Nothing was restored.");
        EXPECT_EQ(test::ReadFile(parish), original);
    }

    // The last file that lost a key is looked at, never written into.
    ASSERT_TRUE(QFile::copy(parish, Usb() + "/Lost.mdb"));
    QString output;
    QString errors;
    ASSERT_EQ(test::RunSqliteShell(Usb() + "/Lost.mdb", "DROP INDEX \"Parishioners.ParID\";", output, errors),
              0);
    QString refusal;
    try {
        // Opened with the default arguments, the file throws a refusal that names it by file name
        // and native path, states what it lost, and points to a repair or a restore.
        db::DBEngine::Workspaces(0).OpenDatabase(Usb() + "/Lost.mdb");
    } catch (const db::EngineError &error) {
        refusal = error.Description();
    }
    EXPECT_EQ(refusal,
              "Lost.mdb (" + QDir::toNativeSeparators(Usb() + "/Lost.mdb") +
                  ") has lost the key ParID of its table Parishioners, as when another program rebuilds "
                  "a table: without it deletions and changes would not keep its records together, so "
                  "nothing is written into it. Repair it with File > Repair Database, which makes it again "
                  "where the records allow, or restore it from a backup.");
    // Opened with these arguments, the same file opens without throwing and reports what it lost
    // through LostDefinition.
    EXPECT_EQ(db::DBEngine::Workspaces(0).OpenDatabase(Usb() + "/Lost.mdb", false, true).LostDefinition(),
              "the key ParID of its table Parishioners");

    // The data file still has its cascades, so deleting family 1 must remove all four related
    // rows; each count is 0, read back as a 64-bit integer.
    const db::Database data = db::DBEngine::Workspaces(0).OpenDatabase(parish);
    data.Execute("Delete From Parishioners Where ID = 1", db::FailOnError);
    for (const char *sql :
         {"SELECT count(*) FROM Spouse WHERE ID = 1", "SELECT count(*) FROM Children WHERE FamilyID = 1",
          "SELECT count(*) FROM Donations WHERE ID = 1",
          "SELECT count(*) FROM Pledges WHERE \"Parishioner ID\" = 1"})
        EXPECT_EQ(test::QueryRows(parish, sql), (Rows{{0LL}})) << sql;
}

// A copy onto a full disk says so, naming the file it was to replace, and leaves that disk as it was: the
// older backup on the stick, the data file in the data folder.
TEST_F(CopyFileTest, ACopyOntoAFullDiskSaysSoAndLeavesTheFileItWasToReplace)
{
    // The first backup is the older file on the stick; family 2 then makes the data file differ,
    // so a copy that went through would change what the check reads.
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});
    const struct
    {
        const char *what;
        QString fullFolder;
        std::function<void()> copy;
        QString replaced;
    } cases[] = {
        {"backup", Usb(),
         [this] {
             BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
         },
         Usb() + "/Parishio.mdb"},
        {"restore", folders.DataDir(), [this] { RestoreFile(Restore(), services.clock.Now()); },
         Data("Parishio.mdb")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The bytes of the file to replace and the names in the full folder are taken first, so
        // any file the failed copy left behind would show.
        const QByteArray before = test::ReadFile(c.replaced);
        const QStringList files =
            QDir(c.fullFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        QString message;
        {
            // FullDisk lasts only for the inner block, so it has ended before the file is read and
            // the folder listed.
            test::FullDisk disk(c.fullFolder);
            try {
                c.copy();
            } catch (const db::EngineError &error) {
                message = error.Description();
            }
        }
        // The message must match the refusal FullDiskRefusal builds for the file that was to be
        // replaced.
        EXPECT_EQ(message.toStdString(), test::FullDiskRefusal(false, c.replaced).toStdString());
        EXPECT_EQ(test::ReadFile(c.replaced), before);
        EXPECT_EQ(QDir(c.fullFolder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), files);
    }
}

// A restore cut short leaves no folder that promises a saved copy it does not hold; whatever it left is
// removed by the next restore, year end or start.
TEST_F(CopyFileTest, LeftoversOfCopiesCutShortAreRemoved)
{
    // These leftovers mimic a restore cut short: a safety folder with the partial suffix, holding
    // a partial copy, next to partial data files.
    const QString before = folders.DataDir() + "/Before Restore 2026-01-02 10.00.00";
    const QString past = folders.DataDir() + "/2025";
    // Each call plants leftovers in the data folder and in the "2025" past-year folder, together
    // with Notes.txt, which must survive every cleanup.
    const auto leave = [&] {
        QDir().mkpath(before + datastore::kPartialSuffix);
        test::WriteFile(before + datastore::kPartialSuffix + "/Parishio.mdb.partial", "half a file");
        test::WriteFile(Data("Parishio.mdb.partial"), "half a file");
        // The pattern "*.partial*" used below also matches this journal file and the partial
        // folder, so each counts as a leftover.
        test::WriteFile(Data("SACRAMEN.MDB.partial-journal"), "a journal");
        QDir().mkpath(past);
        test::WriteFile(past + "/Parishio.mdb.partial", "half a file");
        test::WriteFile(past + "/Notes.txt", "the secretary's own");
    };
    // Leftovers are looked for in the data folder and in the past-year folder, so a cleanup must
    // reach both.
    const auto leftovers = [&] {
        QStringList found;
        for (const QString &folder : {folders.DataDir(), past})
            found << QDir(folder).entryList({"*.partial*"}, QDir::Files | QDir::Dirs);
        return found;
    };
    leave();
    // A fresh backup is made first, so the restore that follows has a whole source.
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    RestoreFile(Restore(), services.clock.Now());
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(past + "/Notes.txt"));

    leave();
    // The year end is given the past folder and the data folder, so its cleanup is checked for
    // both.
    YearendSteps steps;
    steps.directory = past;
    YearendReport report;
    CopyPastYearFiles(steps, {folders.DataDir(), "2025", "", services.clock.Now()}, report);
    EXPECT_EQ(leftovers(), QStringList());

    leave();
    // Removing the leftovers of the data folder also removes those in the past-year folder below
    // it, and still keeps Notes.txt.
    datastore::RemoveCopyLeftovers(folders.DataDir()); // as the start-up upgrade does first
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(past + "/Notes.txt"));
}

TEST_F(CopyFileTest, DialogSavesTheChosenFileAndReports)
{
    // Drive scripts the next modal CopyFile: the lambda runs once the dialog shows, acting as the
    // user would.
    services.modal.Drive<CopyFile>([usb = Usb()](CopyFile &dialog) {
        auto *combo = dialog.findChild<QComboBox *>("Combo1");
        // The target starts as the backup folder with a slash, as OpeningDestination gives, and
        // choosing the file appends its name.
        EXPECT_EQ(dialog.findChild<QLineEdit *>("FileTarget")->text(), usb + "/");
        test::ChooseFile(combo, "Parishio.mdb");
        test::Press(&dialog, "Combo1", Qt::Key_Return);
        EXPECT_TRUE(dialog.findChild<QLineEdit *>("FileTarget")->text().endsWith("/usb/Parishio.mdb"));
        test::Click(&dialog, "SaveButton");
    });
    // This answers the box that reports the save, which is then read back through Last().
    services.boxes.Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Backup);
    EXPECT_EQ(services.boxes.Last().text, "Parishio.mdb saved to " + QDir::toNativeSeparators(Usb()) + ".");
    EXPECT_EQ(services.boxes.Last().title, "Copy File");
    EXPECT_EQ(Families(Usb() + "/Parishio.mdb"), Families(Data("Parishio.mdb")));

    // A folder typed by hand becomes the one a restore offers.
    QDir().mkpath(folders.Path("stick"));
    services.modal.Drive<CopyFile>([this](CopyFile &dialog) {
        test::ChooseFile(dialog.findChild<QComboBox *>("Combo1"), "Parishio.mdb");
        test::Press(&dialog, "Combo1", Qt::Key_Return);
        dialog.findChild<QLineEdit *>("FileTarget")->setText(folders.Path("stick") + "/");
        test::Click(&dialog, "SaveButton");
    });
    services.boxes.Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Backup);
    // The typed folder is stored without its trailing slash and becomes the folder the next
    // restore lists.
    EXPECT_EQ(services.Settings().Read("BackupFolder", ""), folders.Path("stick"));
    EXPECT_EQ(CopyEntries(CopyMode::Restore, state.gDataDir, services.Settings().Read("BackupFolder", "")),
              QStringList{folders.Path("stick") + "/Parishio.mdb"});
}

TEST_F(CopyFileTest, DialogRestoresAfterTheQuestionOnlyForAdministrators)
{
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});

    // At level 2 the refusal comes before any dialog, so Shown() stays empty.
    state.gAccessLevel = 2;
    services.boxes.Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Restore);
    EXPECT_EQ(services.boxes.Last().text, "You are not authorized to restore files.");
    EXPECT_EQ(services.modal.Shown().size(), 0u);

    state.gAccessLevel = -1;
    // The lambda closes the dialog if Save left it open, so OpenCopyFile always returns.
    const auto restore = [](CopyFile &dialog) {
        auto *combo = dialog.findChild<QComboBox *>("Combo1");
        test::ChooseFile(combo, "Parishio.mdb");
        test::Press(&dialog, "Combo1", Qt::Key_Return);
        test::Click(&dialog, "SaveButton");
        if (dialog.isVisible())
            dialog.reject();
    };
    services.modal.Drive<CopyFile>(restore);
    // No to the "Replace" question leaves three rows: seed row 0 and families 1 and 2.
    services.boxes.Answer(ui::MsgAnswer::No);
    OpenCopyFile(state, services, CopyMode::Restore);
    EXPECT_TRUE(services.boxes.Last().text.startsWith("Replace "))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(Families(Data("Parishio.mdb")).size(), 3u);

    services.modal.Drive<CopyFile>(restore);
    // Yes answers the question and OK answers the report; the restore drops family 2, leaving two
    // rows.
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Restore);
    EXPECT_TRUE(services.boxes.Last().text.startsWith("Parishio.mdb restored from "));
    EXPECT_EQ(Families(Data("Parishio.mdb")).size(), 2u);
}

TEST_F(CopyFileTest, DialogRefusesAnOpenFileAndAnUnreachableBackupFolder)
{
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    const QByteArray original = test::ReadFile(Data("Parishio.mdb"));
    // Holding the database open makes the restore refuse; with no window names known, only the
    // short text appears.
    db::Database held = db::DBEngine::Workspaces(0).OpenDatabase(Data("Parishio.mdb"));
    // A refused copy keeps the dialog open, so the lambda checks that and closes it itself.
    const auto restore = [](CopyFile &dialog) {
        ChooseParishAndSave(dialog);
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    };
    services.modal.Drive<CopyFile>(restore);
    services.boxes.Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Restore);
    EXPECT_EQ(services.boxes.Last().text, "You can not copy an open file.\rClose it first and try again.");
    held.Close();
    EXPECT_EQ(test::ReadFile(Data("Parishio.mdb")), original);

    // The stick taken out: asked twice, then Cancel goes on to the missing file.
    QDir(Usb()).removeRecursively();
    services.modal.Drive<CopyFile>(restore);
    // OK with the folder still gone asks again, this time with OK and Cancel; Cancel goes on, and
    // the last OK answers the missing-file message.
    services.boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::Cancel).Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Restore);
    const auto &boxes = services.boxes.Boxes();
    // Three boxes at least must be shown before the last three can be read by their position from
    // the end.
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[boxes.size() - 3].text, "Destination Drive is open.\rClose it and try again.");
    EXPECT_EQ(boxes[boxes.size() - 2].buttons, ui::MsgButtons::OKCancel);
    EXPECT_EQ(services.boxes.Last().text, "Backup disk does not contain Parishio.mdb");
    EXPECT_EQ(services.boxes.Last().title, "Restore Error");
    EXPECT_EQ(test::ReadFile(Data("Parishio.mdb")), original);
}

// A restore replaces the file under every running copy of the folder: with another copy running, one that
// starts while the question is open, or a folder no copy can mark (so it cannot know the others are closed),
// it is refused in plain words and every file stays as it was.
TEST_F(CopyFileTest, DialogRefusesARestoreWhileAnotherCopyRuns)
{
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});
    const auto restore = [](CopyFile &dialog) {
        ChooseParishAndSave(dialog);
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    };
    std::unique_ptr<test::OtherCopy> other;
    const auto start = [&] { test::StartOtherCopy(folders.DataDir(), other); };
    // Each moment either blocks the folder mark, starts another copy before the dialog, or starts
    // one while the question is answered.
    for (const test::OtherCopyMoment &c : test::kOtherCopyMoments) {
        SCOPED_TRACE(c.what);
        if (c.noMark)
            test::BlockFolderMark(folders.DataDir());
        else if (!c.startsWhileAsked)
            start();
        const auto before = test::FolderFiles(folders.DataDir());
        const std::size_t shown = services.boxes.Boxes().size();
        services.modal.Drive<CopyFile>(restore);
        // Here the other copy starts as Yes is given, so the restore sees it only after the
        // question, and one more box is shown.
        if (c.startsWhileAsked)
            services.boxes.Answer(ui::MsgAnswer::Yes, start);
        services.boxes.Answer(ui::MsgAnswer::OK);
        OpenCopyFile(state, services, CopyMode::Restore);
        // One box, the refusal, or two with the question, and the refusal's closing words come
        // from the case.
        EXPECT_EQ(services.boxes.Boxes().size(), shown + (c.startsWhileAsked ? 2 : 1));
        EXPECT_TRUE(services.boxes.Last().text.endsWith(c.saysAtEnd))
            << services.boxes.Last().text.toStdString();
        EXPECT_EQ(test::FolderFiles(folders.DataDir()), before);
        EXPECT_TRUE(QDir(folders.DataDir()).entryList({"Before Restore*"}, QDir::Dirs).isEmpty());
        // The other copy is stopped and the mark unblocked, so the next case starts clear.
        other.reset();
        test::UnblockFolderMark(folders.DataDir());
    }
}

// A copy with the file open, a record typed in, keeps the restore out whatever became of the folder's lock
// file, every file as it was and the typing saved afterwards; once it ends, the restore runs.
TEST_F(CopyFileTest, ACopyWithTheFileOpenKeepsTheRestoreOutWhateverBecameOfTheLockFile)
{
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});
    const auto restore = [](CopyFile &dialog) {
        ChooseParishAndSave(dialog);
        if (dialog.isVisible())
            dialog.reject();
    };
    // The helper keeps a record typed in the file, runs the lambda expecting a refusal with the
    // title "Restore Error" and no safety folder, and judges the refusal text the lambda returns.
    test::ExpectRefusedWhileTyping(
        folders.DataDir(), {Data("Parishio.mdb"), "Parishioners", "Last Name", "Typed"}, {folders.DataDir()},
        [&] {
            services.modal.Drive<CopyFile>(restore);
            services.boxes.Answer(ui::MsgAnswer::OK);
            OpenCopyFile(state, services, CopyMode::Restore);
            EXPECT_EQ(services.boxes.Last().title, "Restore Error");
            EXPECT_TRUE(QDir(folders.DataDir()).entryList({"Before Restore*"}, QDir::Dirs).isEmpty());
            return services.boxes.Last().text;
        });
    // With that copy ended, the same restore runs and removes family 2.
    services.modal.Drive<CopyFile>(restore);
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Restore);
    EXPECT_TRUE(services.boxes.Last().text.startsWith("Parishio.mdb restored from "))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(Families(Data("Parishio.mdb")).size(), 2u);
}

TEST_F(CopyFileTest, DialogCopiesOnceTheBackupFolderIsBack)
{
    BackupFile({Data("Parishio.mdb"), Usb() + "/Parishio.mdb"});
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});
    const QString away = folders.Path("away");
    // Renaming the folder away makes the backup folder unreachable, as a stick taken out does.
    ASSERT_TRUE(QDir().rename(Usb(), away));
    services.modal.Drive<CopyFile>([](CopyFile &dialog) { ChooseParishAndSave(dialog); });
    // OK with the stick still out asks again; OK once it is back goes on to the question.
    services.boxes.Answer(ui::MsgAnswer::OK)
        .Answer(ui::MsgAnswer::OK, [&] { ASSERT_TRUE(QDir().rename(away, Usb())); })
        .Answer(ui::MsgAnswer::Yes)
        .Answer(ui::MsgAnswer::OK);
    OpenCopyFile(state, services, CopyMode::Restore);
    const auto &boxes = services.boxes.Boxes();
    // Exactly four boxes are shown: two drive messages, the question and the report.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Destination Drive is open.\rClose it and try again.");
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_TRUE(boxes[3].text.startsWith("Parishio.mdb restored from ")) << boxes[3].text.toStdString();
    EXPECT_EQ(Families(Data("Parishio.mdb")).size(), 2u);
}

// The names of a folder's files that match a name without regard to case.
QStringList Spellings(const QString &folder, const QString &name)
{
    const QRegularExpression exactly(QRegularExpression::anchoredPattern(QRegularExpression::escape(name)),
                                     QRegularExpression::CaseInsensitiveOption);
    return QDir(folder).entryList(QDir::Files).filter(exactly);
}

// Data files named in another letter case, as an older release or another program left them: backup,
// restore, the year end's copies and the browser's file list each find each file, and none makes a second
// file beside it.
TEST_F(CopyFileTest, EveryPathFindsEachDataFileSpeltInAnotherCase)
{
    // The applicant and ministry files are created, so all five data files exist to be renamed.
    test::CreateApplicantFile(folders.DataDir());
    test::CreateMinistryFile(folders.DataDir());
    const std::pair<QString, QString> spellings[] = {{"Applican.mdb", "APPLICAN.MDB"},
                                                     {"Lookup.mdb", "lookup.MDB"},
                                                     {"Ministry.mdb", "Ministry.Mdb"},
                                                     {"Parishio.mdb", "parishio.mdb"},
                                                     {"Sacramen.mdb", "SACRAMEN.mdb"}};
    // Each file gets an odd spelling, so every lookup below must find it by name regardless of
    // case.
    for (const auto &[name, odd] : spellings)
        ASSERT_TRUE(QFile::rename(Data(name), Data(odd)));

    const QStringList saving = CopyEntries(CopyMode::Backup, folders.DataDir(), Usb());
    for (const auto &[name, odd] : spellings) {
        SCOPED_TRACE(name.toStdString());
        // A backup lists the spelling on disk, and SourceOnDisk maps the program's spelling to it.
        EXPECT_TRUE(saving.contains(Data(odd)));
        EXPECT_EQ(SourceOnDisk(Data(name)), Data(odd));
        const CopyCheck check = CheckCopy(Data(name), Usb() + "/");
        ASSERT_TRUE(check.plan);
        BackupFile(*check.plan);
        // The backup holds exactly one spelling, the program's name, no matter how the source was
        // spelled.
        EXPECT_EQ(Spellings(Usb(), name), QStringList{name});
        // The backup's copy, named in yet another case, comes back over the data file under its own name.
        ASSERT_TRUE(QFile::rename(Usb() + "/" + name, Usb() + "/" + name.toLower()));
        const QString entry = Usb() + "/" + name.toLower();
        EXPECT_TRUE(CopyEntries(CopyMode::Restore, folders.DataDir(), Usb()).contains(entry));
        // The restore destination comes from DestinationFor applied to the lower-case entry; the
        // data folder must keep the odd spelling and one file only.
        const CopyCheck restore =
            CheckCopy(entry, DestinationFor(CopyMode::Restore, entry, folders.DataDir(), Usb()));
        ASSERT_TRUE(restore.plan);
        RestoreFile(*restore.plan, services.clock.Now());
        EXPECT_EQ(Spellings(folders.DataDir(), name), QStringList{odd});
        // The clock is fixed, so each file's kept copy goes into the same safety folder, under the
        // spelling it had in the data folder.
        EXPECT_EQ(Spellings(folders.DataDir() + "/Before Restore 2026-12-14 16.05.09", name),
                  QStringList{odd});
    }

    // Each browsed item from index 1 on must resolve, through DataFilePath, to a file whose name
    // is among the spellings on disk.
    const QStringList browsed = BrowseFileItems();
    for (int index = 1; index < browsed.size(); ++index)
        EXPECT_TRUE(
            Spellings(folders.DataDir(), browsed[index])
                .contains(
                    QFileInfo(DataFilePath(index, browsed[index], "/program", folders.DataDir())).fileName()))
            << browsed[index].toStdString();

    // The year end copies both files into a past-year folder that holds older copies in another case.
    const QString past = folders.Path("1999");
    QDir().mkpath(past);
    // The past folder already holds PARISHIO.MDB, so the year end must replace it there and not
    // add Parishio.mdb beside it.
    ASSERT_TRUE(QFile::copy(Data("parishio.mdb"), past + "/PARISHIO.MDB"));
    YearendSteps steps;
    steps.directory = past;
    YearendReport report;
    CopyPastYearFiles(steps, {folders.DataDir(), "1999", "", services.clock.Now()}, report);
    EXPECT_EQ(Spellings(past, "Parishio.mdb"), QStringList{"PARISHIO.MDB"});
    EXPECT_EQ(Spellings(past, "Sacramen.mdb"), QStringList{"Sacramen.mdb"});
    // The report keeps one entry, and Sacramen.mdb is written under the program's name.
    EXPECT_EQ(report.kept.size(), 1);
}

// Restores killed at random moments, in a folder in memory: the data file always opens whole, as it was or
// as the backup.
class RestoreKillTest : public CopyFileTest, public ::testing::WithParamInterface<int>
{
protected:
    // The backup is taken before family 2 is added to the fixture's data file, so the data file
    // and the backup always differ.
    RestoreKillTest()
    {
        QDir().mkpath(memory.filePath("usb"));
        BackupFile({Data("Parishio.mdb"), memory.filePath("usb/Parishio.mdb")});
        test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});
        plan = {memory.filePath("usb/Parishio.mdb"), memory.filePath("data/Parishio.mdb")};
    }

    // Each run starts from a fresh memory data folder holding a copy of the current data file.
    void Fresh() const
    {
        QDir(memory.filePath("data")).removeRecursively();
        QDir().mkpath(memory.filePath("data"));
        QFile::copy(Data("Parishio.mdb"), plan.destination);
    }

    // The temporary folder lives under MemoryFolderBase and is removed when the test ends.
    QTemporaryDir memory{test::MemoryFolderBase()};
    CopyPlan plan;
};

TEST_P(RestoreKillTest, AKillLeavesTheDataFileWholeAsItWasOrAsTheBackup)
{
    const Rows current = Families(Data("Parishio.mdb"));
    const Rows backup = Families(plan.source);
    // The check below tells "as it was" from "as the backup" by rows, which works only when they
    // differ.
    ASSERT_NE(current, backup);
    const QDateTime now = services.clock.Now();
    // The callback runs after each kill and ignores both of its arguments.
    const auto left = [&](int, bool) {
        const Rows rows = Families(plan.destination);
        EXPECT_TRUE(rows == current || rows == backup);
        EXPECT_NO_THROW(db::DBEngine::CheckDatabase(plan.destination, {"Parishioners"}));
        // Replaced only once the file it replaces is kept whole; a safety folder exists only with that copy.
        const QString kept = memory.filePath("data/Before Restore 2026-12-14 16.05.09/Parishio.mdb");
        // A data file that matches the backup, or a safety folder that exists, must come with
        // exactly one whole kept copy holding the old rows.
        if (rows == backup || QFileInfo::exists(QFileInfo(kept).absolutePath())) {
            EXPECT_EQ(QDir(QFileInfo(kept).absolutePath()).entryList(QDir::Files),
                      QStringList{"Parishio.mdb"});
            EXPECT_EQ(Families(kept), current);
        }
        // What the kill left is gone at the next start.
        datastore::RemoveCopyLeftovers(memory.filePath("data"));
        EXPECT_EQ(QDir(memory.filePath("data")).entryList({"*.partial*"}, QDir::Files | QDir::Dirs),
                  QStringList());
        // Whatever a killed restore left behind, the next one goes through.
        if (rows == current) {
            QDir(memory.filePath("data/Before Restore 2026-12-14 16.05.09")).removeRecursively();
            RestoreFile(plan, now);
            EXPECT_EQ(Families(plan.destination), backup);
            EXPECT_FALSE(QFileInfo::exists(plan.destination + ".partial"));
        }
    };
    // The first argument is offset by the parameter, so each instance receives its own value;
    // Fresh resets the folder before every restore.
    test::KillAcrossRuns(
        static_cast<unsigned>(44 + GetParam()), 5, [this] { Fresh(); },
        [this, now] { RestoreFile(plan, now); }, left);
}

// Range(0, 2) makes two instances, with parameters 0 and 1.
INSTANTIATE_TEST_SUITE_P(Kills, RestoreKillTest, ::testing::Range(0, 2));

} // namespace
