/*
 * Drives UpgradeDatabases through a fixture that first makes the system database, then checks what
 * the start-up upgrade does to the data folder. It covers making missing files, bringing older
 * table layouts to the current schema, adding relations, fund rows and reference fields, and
 * refusing files that are not what their names say. Older files are built with MakeOlderFile by
 * editing a copy of a current schema, and structures taken before and after a second run show that
 * the second run changes nothing. Message boxes, the gauge and the church-form and splash
 * callbacks are recorded rather than shown, so tests assert on their texts and counts. Several
 * single steps are also called directly.
 */
#include "DataStoreFixture.h"

#include "datastore/LayoutCheck.h"
#include "datastore/Repair.h"
#include "datastore/SchemaNames.h"
#include "datastore/SystemDbMaker.h"
#include "datastore/Upgrade.h"

#include "support/DataFiles.h"
#include "support/RecordingDataGauge.h"
#include "support/ScriptedMessageBoxes.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <thread>

using namespace vestrel;
using namespace vestrel::datastore;
using namespace vestrel::datastore::schema_names;

namespace {

class UpgradeTest : public test::DataStoreTest
{
protected:
    // Every test starts with a system database in place, because the upgrade reads it and may add
    // to it, as the Letter and Tax tests show.
    UpgradeTest() { MakeSystemDatabase(context.programDir, context.church); }

    UpgradeResult Upgrade()
    {
        // The host passes the scripted boxes, the gauge and two callbacks that only count, one for
        // the church form and one for the splash unload.
        const UpgradeHost host{boxes, &gauge, [this] { ++churchForms; }, [this] { ++splashUnloads; }};
        // After a completed run lookupDb is left open, so tests close it before renaming, removing
        // or copying data files.
        return UpgradeDatabases(context, host, lookupDb);
    }

    QStringList FieldNames(const QString &file, const QString &table) const
    {
        QStringList names;
        // Opens the file afresh on each call, so the names are those on disk, in stored order.
        for (const db::Field &f : Open(file).TableDefs().Item(table).Fields())
            names << f.Name();
        return names;
    }

    // The field names a schema gives a table, in order.
    static QStringList SchemaFieldNames(const DatabaseSpec &schema, const QString &table)
    {
        QStringList names;
        // Table returns a pointer that is dereferenced directly, so the name must be one the
        // schema has.
        for (const FieldSpec &f : schema.Table(table)->fields)
            names << f.name;
        return names;
    }

    // A file under a data file's name that is not a data file at all.
    void WriteJunk(const QString &file) const
    {
        QFile junk(DataPath(file));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        // Plain text that the engine cannot open as a database, used to make a step fail on
        // purpose.
        junk.write("not a database");
    }

    // The structure of the four files the upgrade looks after.
    QString AllStructures() const
    {
        QString all;
        // Ministry.mdb is not among these, so comparisons built on this string say nothing about
        // it.
        for (const char *file : {"Lookup.mdb", "Applican.mdb", "Sacramen.mdb", "Parishio.mdb"})
            all += QString::fromLatin1(file) + "\n" + Structure(Open(file)) + "\n";
        return all;
    }

    test::ScriptedMessageBoxes boxes;
    test::RecordingDataGauge gauge;
    db::Database lookupDb;
    int churchForms = 0;
    int splashUnloads = 0;
};

TEST_F(UpgradeTest, EmptyDataFolderGetsTheFiveFilesAndASecondRunChangesNothing)
{
    EXPECT_EQ(Upgrade(), UpgradeResult::Completed);
    // A clean start shows no box at all.
    EXPECT_TRUE(boxes.Boxes().empty());
    // One show for each of the five files made below.
    EXPECT_EQ(gauge.showCount, 5);
    for (const char *file : {"Lookup.mdb", "Applican.mdb", "Sacramen.mdb", "Parishio.mdb", "Ministry.mdb"})
        EXPECT_TRUE(QFileInfo::exists(DataPath(file))) << file;
    EXPECT_TRUE(lookupDb.IsOpen());

    db::Database parish = Open("Parishio.mdb");
    QStringList relations;
    for (const db::Relation &r : parish.Relations()) {
        relations << r.Name();
        // Every relation must cascade deletes; the cascade test below checks the effect on rows.
        EXPECT_EQ(r.Attributes(), db::RelationDeleteCascade);
    }
    // Sorted because the order Relations() returns is not asserted.
    relations.sort();
    EXPECT_EQ(relations, (QStringList{"ParChildren", "ParDonations", "ParPledges", "ParSpouse"}));
    EXPECT_EQ(parish.TableDefs().Item("Funds").RecordCount(), 35);
    // Apart from its relations and digit funds, each file is as its creator made it.
    EXPECT_EQ(parish.TableDefs().Item("Pledges").Fields().Count(), 12);
    parish.Close();

    // Structures taken before a second run; equal text afterwards means that run changed no table,
    // field or index.
    const QString before = AllStructures();
    EXPECT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_EQ(AllStructures(), before);
    // The count is the same as after the first run, so the second run never showed the gauge.
    EXPECT_EQ(gauge.showCount, 5);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Files named in another letter case are the data files: the upgrade opens them and makes none beside them.
TEST_F(UpgradeTest, FilesSpeltInAnotherCaseAreUpgradedNotMadeAgain)
{
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    // The lookup database left open by the first run is closed so its file can be renamed.
    lookupDb.Close();
    for (const char *file : {"Lookup.mdb", "Applican.mdb", "Sacramen.mdb", "Parishio.mdb"})
        ASSERT_TRUE(QFile::rename(DataPath(file), DataPath(QString::fromLatin1(file).toUpper())));
    const QStringList before = QDir(context.gDataDir).entryList(QDir::Files);
    EXPECT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_TRUE(boxes.Boxes().empty());
    // An unchanged listing means the upgrade made no lower-case file beside the renamed ones.
    EXPECT_EQ(QDir(context.gDataDir).entryList(QDir::Files), before);
}

// A partial copy that a restore cut short left beside the data files is no data file: the start removes it.
TEST_F(UpgradeTest, AStartRemovesPartialCopies)
{
    // The data folder is made here, since nothing else has made it before the upgrade runs.
    ASSERT_TRUE(QDir().mkpath(context.gDataDir));
    test::WriteFile(DataPath("PARISHIO.MDB.partial"), "half a copy");
    EXPECT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_FALSE(QFileInfo::exists(DataPath("PARISHIO.MDB.partial")));
}

TEST_F(UpgradeTest, RelationsCascadeTheDeletionOfAFamily)
{
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    db::Database parish = Open("Parishio.mdb");
    // All three child rows point at family 1, so one delete of the parent row must empty Spouse,
    // Children and Pledges through the cascading relations.
    AddRow(parish, "Parishioners", {{"ID", 1}, {"Last Name", QString("Smith")}});
    AddRow(parish, "Spouse", {{"ID", 1}, {"Last Name", QString("Smith")}, {"First Name", QString("Jo")}});
    AddRow(parish, "Children",
           {{"FamilyID", 1}, {"ID", 1}, {"Last Name", QString("Smith")}, {"First Name", QString("Al")}});
    AddRow(parish, "Pledges", {{"Parishioner ID", 1}, {"Fund", QString("A")}});
    parish.Execute("Delete * from Parishioners where ID = 1");
    for (const char *table : {"Spouse", "Children", "Pledges"})
        EXPECT_EQ(parish.TableDefs().Item(table).RecordCount(), 0) << table;
}

// Another program holding the parish file's write lock: the relations wait while it lasts, and give up with
// the engine's text after a bounded number of tries when it does not end. Each try waits out the engine's
// lock wait, so the lock that never ends is tried twice rather than the full number of times.
TEST_F(UpgradeTest, RelationsWaitForALockedFileButNotForever)
{
    // The parish file is written with the schema as it stands; relations() reading 0 below shows
    // it starts without relations.
    MakeOlderFile(ParishSchema(), [](DatabaseSpec &) {});
    sqlite3 *other = nullptr;
    // A second connection opened straight through sqlite, outside the db layer, plays the other
    // program.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DataPath("Parishio.mdb")).constData(), &other), SQLITE_OK);
    auto lock = [&] {
        // BEGIN IMMEDIATE takes the write lock at once and holds it until the COMMIT in unlock.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    auto unlock = [&] { sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr); };
    auto relations = [&] {
        db::Database parish = Open("Parishio.mdb");
        const int count = parish.Relations().Count();
        parish.Close();
        return count;
    };

    lock();
    boxes.Answer(ui::MsgAnswer::OK);
    // With only 2 tries and a lock that never ends, the call gives up, returns false and shows one
    // box.
    EXPECT_FALSE(CreateParishRelations(context, boxes, 2));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Last().text, db::EngineError::HeldElsewhere(DataPath("Parishio.mdb")).Description());
    EXPECT_EQ(boxes.Last().icon, ui::MsgIcon::None);
    unlock();
    // The failed attempt leaves no relation behind.
    EXPECT_EQ(relations(), 0);

    // A lock that ends while the relations are being tried again.
    lock();
    // Releases the lock after three seconds while the call with its default number of tries is
    // still retrying, so that call succeeds.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        unlock();
    });
    const bool made = CreateParishRelations(context, boxes);
    release.join();
    EXPECT_TRUE(made);
    // Still the one box from before: a lock that ends in time shows nothing.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(relations(), 4);
    sqlite3_close(other);
}

// The builders of single tables report their own errors in a plain box and leave the caller to go on; a
// table that is there already is left alone without a word.
TEST_F(UpgradeTest, SingleTableBuildersShowTheirErrorsPlainly)
{
    DbCreator(context).CreateParishDb(); // `Pledges` is there already
    boxes.Answer(ui::MsgAnswer::OK);
    // A table that exists already gives false without any box.
    EXPECT_FALSE(CreatePledgesTable(context, boxes));
    EXPECT_TRUE(boxes.Boxes().empty());
    // Fails because there is no Applican.mdb, and it must not make that file.
    EXPECT_FALSE(CreateStipendTable(context, boxes)); // no applicant file
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Last().icon, ui::MsgIcon::None);
    EXPECT_TRUE(boxes.Last().text.contains("Applican.mdb"));
    EXPECT_FALSE(QFileInfo::exists(DataPath("Applican.mdb")));
}

TEST_F(UpgradeTest, InvalidDataFolderSendsTheUserToTheChurchInformation)
{
    // A folder name the test never creates.
    context.gDataDir = folders.Path("gone");
    boxes.Answer(ui::MsgAnswer::OK);
    EXPECT_EQ(Upgrade(), UpgradeResult::InvalidPath);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Last().text, context.gDataDir + " is not a valid path.");
    EXPECT_EQ(boxes.Last().title, "Invalid Path");
    EXPECT_EQ(boxes.Last().icon, ui::MsgIcon::Information);
    // After the box, the church-form callback runs exactly once.
    EXPECT_EQ(churchForms, 1);
    // The upgrade does not create the missing folder.
    EXPECT_FALSE(QFileInfo::exists(context.gDataDir));
}

TEST_F(UpgradeTest, SystemTableGetsTheLetterOnce)
{
    {
        db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(context.SystemDbPath());
        // Removes Letter so the upgrade has it to add back.
        system.TableDefs().Item("System").Fields().Delete("Letter");
    }
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(context.SystemDbPath());
    const auto fields = system.TableDefs().Item("System").Fields();
    // 17 fields with Letter last and of type Memo: it is appended at the end, once.
    EXPECT_EQ(fields.Count(), 17);
    EXPECT_EQ(fields.Item(fields.Count() - 1).Name(), "Letter");
    EXPECT_EQ(fields.Item("Letter").Type(), Memo);
}

TEST_F(UpgradeTest, OlderFamilyTablesEndWithTheCurrentLayout)
{
    const QStringList current = SchemaFieldNames(ParishSchema(), "Parishioners");
    // Two passes, building older layouts of 34 and 35 fields, the second ending with UserTag.
    for (const bool withUserTag : {false, true}) {
        SCOPED_TRACE(withUserTag ? "35 fields" : "34 fields");
        // Each pass starts from an empty data folder.
        QDir(context.gDataDir).removeRecursively();
        QDir().mkpath(context.gDataDir);
        MakeOlderFile(ParishSchema(), [&](DatabaseSpec &s) {
            TableSpec &t = s.tables[0];
            // Drops UserTag and Year from the current list, then inserts four old pledge fields at
            // index 27.
            std::vector<FieldSpec> fields = test::FieldsWithout(t, {"UserTag", "Year"});
            // The pledge fields of older releases sat among the dates.
            fields.insert(fields.begin() + 27, {{"Past Campaign", Currency},
                                                {"Fund Campaign", Text, 20},
                                                {"Amount Pledged", Currency},
                                                {"Pledge", Memo}});
            if (withUserTag)
                fields.push_back({"UserTag", Text, 1, Empty});
            t.fields = fields;
        });
        db::Database parish = Open("Parishio.mdb");
        ASSERT_EQ(parish.TableDefs().Item("Parishioners").Fields().Count(), withUserTag ? 35 : 34);
        AddRow(parish, "Parishioners",
               {{"ID", 7},
                {"Last Name", QString("Brown")},
                {"Remarks", QString("kept")},
                {"Amount Pledged", 50}});
        parish.Close();

        ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
        // The full field list, order included, must equal the current schema's.
        EXPECT_EQ(FieldNames("Parishio.mdb", "Parishioners").join('|'), current.join('|'));
        db::Database after = Open("Parishio.mdb");
        db::Recordset brown = after.OpenRecordset("Select * from Parishioners where ID = 7");
        EXPECT_EQ(brown["Last Name"].ToString(), "Brown");
        EXPECT_EQ(brown["Remarks"].ToString(), "kept");
        // Year, added by the upgrade, is four characters long.
        EXPECT_EQ(after.TableDefs().Item("Parishioners").Fields().Item("Year").Size(), 4);
        // A second upgrade on the upgraded file must leave all four structures as they are.
        const QString upgraded = AllStructures();
        ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
        EXPECT_EQ(AllStructures(), upgraded);
    }
}

TEST_F(UpgradeTest, OlderPledgesGetScheduleAndYearsInOneRun)
{
    MakeOlderFile(ParishSchema(), [](DatabaseSpec &s) {
        TableSpec &t = *s.Table("Pledges");
        // Seven fields are removed; one run must restore all of them, with Schedule between Fund
        // and Pledge.
        t.fields = test::FieldsWithout(t, {"Schedule", "Year1", "Year2", "Year3", "Year4", "Year5", "Year6"});
    });
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_EQ(FieldNames("Parishio.mdb", "Pledges").join('|'),
              "Parishioner ID|Amount|Paid|Fund|Schedule|Pledge|Year1|Year2|Year3|Year4|Year5|Year6");
    EXPECT_EQ(Open("Parishio.mdb").TableDefs().Item("Pledges").Fields().Item("Schedule").Size(), 25);
}

TEST_F(UpgradeTest, MissingPledgesTableGetsItsFullLayoutAtOnce)
{
    // pop_back drops the last table of the parish schema, Pledges.
    MakeOlderFile(ParishSchema(), [](DatabaseSpec &s) { s.tables.pop_back(); });
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    db::Database parish = Open("Parishio.mdb");
    const db::TableDef pledges = parish.TableDefs().Item("Pledges");
    EXPECT_EQ(pledges.Fields().Count(), 12);
    EXPECT_EQ(pledges.Fields().Item("Schedule").Size(), 25);
    EXPECT_TRUE(pledges.Indexes().Contains("ParPledge"));
    // Made before the relations, so `ParPledges` is among them.
    EXPECT_EQ(parish.Relations().Count(), 4);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(UpgradeTest, FundDigitsAreAddedOnlyWhereMissing)
{
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    db::Database parish = Open("Parishio.mdb");
    // Removes one letter code and one digit code from the funds.
    parish.Execute(R"(Delete * from Funds where Code = "B" or Code = "2")");
    parish.Close();
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_TRUE(boxes.Boxes().empty());
    // 35 - 2 + 1 = 34: the digit 2 is put back, while the letter B is not.
    EXPECT_EQ(Open("Parishio.mdb").TableDefs().Item("Funds").RecordCount(), 34);
}

TEST_F(UpgradeTest, OlderApplicantTablesAreBroughtToTheCurrentLayout)
{
    MakeOlderFile(ApplicantSchema(), [](DatabaseSpec &s) {
        // Returns a reference into the copied schema, so the edits below change what MakeOlderFile
        // writes.
        auto table = [&](const char *name) -> TableSpec & { return *s.Table(name); };
        TableSpec &marriage = table("Marriage");
        marriage.fields = test::FieldsWithout(marriage, {"gBirth Date", "bBirth Date"});
        for (FieldSpec &f : marriage.fields) {
            if (f.name == QLatin1String("Wedding Time"))
                f.size = 5;
        }
        table("Confirmation").fields = test::FieldsWithout(table("Confirmation"), {"Birth Date"});
        table("First Eucharist").fields =
            test::FieldsWithout(table("First Eucharist"), {"Birth Date", "Birth Place"});
        table("Mass").fields = test::FieldsWithout(table("Mass"), {"Stipend ID"});
        // pop_back drops the last table, Stipend.
        s.tables.pop_back(); // no Stipend
    });
    // A layout the upgrade handles is one a restore accepts.
    EXPECT_EQ(LayoutMismatch(Open("Applican.mdb"), DataFile::Applicant), std::nullopt);
    {
        db::Database applicant = Open("Applican.mdb");
        AddRow(applicant, "Marriage",
               {{"ID", 1}, {"Couple", QString("A & B")}, {"Wedding Time", QString("10:30")}});
        AddRow(applicant, "Marriage",
               {{"ID", 2}, {"Couple", QString("C & D")}, {"Wedding Time", QString("")}});
    }
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);

    db::Database applicant = Open("Applican.mdb");
    for (const char *name : {"Marriage", "Confirmation", "First Eucharist", "Mass"}) {
        QStringList want = SchemaFieldNames(ApplicantSchema(), name);
        // The birth dates go to positions 33 and 34, after the references the older table has.
        if (QLatin1String(name) == QLatin1String("Marriage")) {
            // In the schema the two birth dates sit at 31 and 32; swapping each with the field two
            // places on moves them to 33 and 34.
            want.swapItemsAt(31, 33);
            want.swapItemsAt(32, 34);
        }
        EXPECT_EQ(FieldNames("Applican.mdb", name).join('|'), want.join('|')) << name;
    }
    const db::Field time = applicant.TableDefs().Item("Marriage").Fields().Item("Wedding Time");
    EXPECT_EQ(time.Size(), 10);
    db::Recordset marriages = applicant.OpenRecordset("Select * from Marriage order by ID");
    marriages.MoveNext();
    EXPECT_EQ(marriages["Wedding Time"].ToString(), "10:30");
    marriages.MoveNext();
    EXPECT_TRUE(marriages["Wedding Time"].IsNull());
    // The missing Stipend table is made, with one row in it.
    EXPECT_EQ(applicant.TableDefs().Item("Stipend").RecordCount(), 1);

    // A Wedding Time of ten characters is left alone.
    const QString before = Structure(applicant);
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_EQ(Structure(Open("Applican.mdb")), before);
}

TEST_F(UpgradeTest, OlderRegisterFileGetsReferencesInBothFiles)
{
    MakeOlderFile(SacramentSchema(), [](DatabaseSpec &s) {
        auto table = [&](const char *name) -> TableSpec & { return *s.Table(name); };
        table("Baptism").fields = test::FieldsWithout(table("Baptism"), {"Reference"});
        table("Confirmation").fields =
            test::FieldsWithout(table("Confirmation"), {"Reference", "Birth Date"});
        table("Marriage").fields = test::FieldsWithout(
            table("Marriage"), {"Groom Reference", "Bride Reference", "gBirth Date", "bBirth Date"});
        table("First Eucharist").fields =
            test::FieldsWithout(table("First Eucharist"), {"Birth Date", "Birth Place"});
    });
    EXPECT_EQ(LayoutMismatch(Open("Sacramen.mdb"), DataFile::Sacrament), std::nullopt);
    // An applicant file of the current layout already has its references.
    DbCreator(context).CreateApplicantDb();
    const QString applicantBefore = Structure(Open("Applican.mdb"));

    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The applicant file, already current, keeps its structure while the register file is
    // upgraded.
    EXPECT_EQ(Structure(Open("Applican.mdb")), applicantBefore);
    for (const char *name : {"Baptism", "Confirmation", "Marriage", "First Eucharist"}) {
        EXPECT_EQ(FieldNames("Sacramen.mdb", name).join('|'),
                  SchemaFieldNames(SacramentSchema(), name).join('|'))
            << name;
    }
    // A second run on the upgraded files must change none of the four structures.
    const QString upgraded = AllStructures();
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    EXPECT_EQ(AllStructures(), upgraded);
}

TEST_F(UpgradeTest, OlderApplicantFileGetsReferencesWithTheRegisterFile)
{
    MakeOlderFile(SacramentSchema(), [](DatabaseSpec &s) {
        auto &baptism = *s.Table("Baptism");
        baptism.fields = test::FieldsWithout(baptism, {"Reference"});
    });
    MakeOlderFile(ApplicantSchema(), [](DatabaseSpec &s) {
        for (const char *name : {"Baptism", "Confirmation", "Marriage"}) {
            auto &t = *s.Table(name);
            t.fields = test::FieldsWithout(t, {"Reference", "Groom Reference", "Bride Reference"});
        }
    });
    // Both files are upgraded in one run: Baptism and Confirmation in the applicant file get an
    // 80-character Reference, and Marriage gets Bride Reference.
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    db::Database applicant = Open("Applican.mdb");
    for (const char *name : {"Baptism", "Confirmation"})
        EXPECT_EQ(applicant.TableDefs().Item(name).Fields().Item("Reference").Size(), 80) << name;
    EXPECT_TRUE(applicant.TableDefs().Item("Marriage").Fields().Contains("Bride Reference"));
}

TEST_F(UpgradeTest, LookupFileWithoutChurchesGetsTheTableOnce)
{
    MakeOlderFile(LookupSchema(), [](DatabaseSpec &s) {
        // Drops the last table and the last query, Churches and its ChurchesLookup query.
        s.tables.pop_back();
        s.queries.pop_back();
    });
    EXPECT_EQ(LayoutMismatch(Open("Lookup.mdb"), DataFile::Lookup), std::nullopt);
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    // The second run must not add a second church row.
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    db::Recordset church = lookupDb.OpenRecordset("Churches");
    ASSERT_EQ(church.RecordCount(), 1);
    EXPECT_EQ(church["Name"].ToString(), "St. Anne");
    EXPECT_EQ(church["Church City"].ToString(), "Ottawa");
    // Province and postal code are joined with a comma and a space: ON and K1A 0B1 give ON, K1A
    // 0B1.
    EXPECT_EQ(church["Church Province"].ToString(), "ON, K1A 0B1");
    EXPECT_EQ(lookupDb.QueryDefs().Item("ChurchesLookup").SQL(), "Select * From Churches Order by Name");
}

TEST_F(UpgradeTest, ALookupFileThatCannotBeOpenedIsSaidAndTheUpgradeGoesOn)
{
    WriteJunk("Lookup.mdb");
    boxes.Answer(ui::MsgAnswer::OK);
    // An unreadable lookup file is reported, yet the run still completes.
    EXPECT_EQ(Upgrade(), UpgradeResult::Completed);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Last().title, "Vestrel");
    EXPECT_TRUE(boxes.Last().text.contains("not a Vestrel data file")) << boxes.Last().text.toStdString();
    EXPECT_FALSE(lookupDb.IsOpen());
    EXPECT_TRUE(QFileInfo::exists(DataPath("Parishio.mdb"))) << "the steps after the lookup file ran";
}

// A parish file without its funds: the upgrade names the missing table, and the family form's attempt to
// make a missing `Pledges` (it came for the funds) says nothing of its own.
TEST_F(UpgradeTest, AMissingTableIsNamedAndNotTakenForAMissingPledgesTable)
{
    MakeOlderFile(ParishSchema(), [](DatabaseSpec &s) {
        // Removes the Funds table by name, leaving the other parish tables.
        std::erase_if(s.tables, [](const TableSpec &t) { return t.name == "Funds"; });
    });
    boxes.Answer(ui::MsgAnswer::OK);
    // A missing table ends the upgrade after a single box.
    EXPECT_EQ(Upgrade(), UpgradeResult::Ended);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_TRUE(boxes.Last().text.startsWith("Parishio.mdb (")) << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.contains(": it has no table Funds. Nothing was written into it."))
        << boxes.Last().text.toStdString();
    EXPECT_FALSE(CreatePledgesTable(context, boxes));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// A data file put in another's place, or one that lost a key, is named for what it is and the start-up
// writes nothing into any file. Repair Database makes a lost key again where the records allow it.
TEST_F(UpgradeTest, AFileThatIsNotWhatItsNameSaysIsRefusedAndLeftAsItIs)
{
    // Builds the expected refusal text from a file name and the first mismatch reported for it.
    const auto foreign = [this](const QString &place, const QString &mismatch) {
        return place + " (" + QDir::toNativeSeparators(DataPath(place)) +
               ") is not the file this program reads under that name: " + mismatch +
               ". Nothing was written into it. Put the right file in its place, or restore it from a backup.";
    };
    const QString lostKey = "Parishio.mdb (" + QDir::toNativeSeparators(DataPath("Parishio.mdb")) +
                            ") has lost the key ParID of its table Parishioners, as when another program "
                            "rebuilds a table: without it deletions and changes would not keep its records "
                            "together, so nothing is written into it. Repair it with File > Repair Database, "
                            "which makes it again where the records allow, or restore it from a backup.";
    const struct
    {
        const char *place;
        const char *from; // the file copied into that place; none: the file loses a key
        QString refusal;
    } cases[] = {
        {"Parishio.mdb", "Sacramen.mdb", foreign("Parishio.mdb", "it has no table Parishioners")},
        {"Sacramen.mdb", "Applican.mdb", foreign("Sacramen.mdb", "it has no table Death")},
        {"Applican.mdb", "Sacramen.mdb", foreign("Applican.mdb", "the table Baptism has no field Course")},
        {"Lookup.mdb", "Ministry.mdb", foreign("Lookup.mdb", "it has no table Last Name")},
        {"Ministry.mdb", "Parishio.mdb", foreign("Ministry.mdb", "it has no table Ministries")},
        {"Parishio.mdb", nullptr, lostKey},
    };
    const QStringList files{"Applican.mdb", "Lookup.mdb", "Ministry.mdb", "Parishio.mdb", "Sacramen.mdb"};
    // Each case starts from a freshly upgraded folder and then spoils one file.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.place) + " <- " + (c.from ? c.from : "a key lost"));
        // The lookup database is closed before its folder is removed.
        if (lookupDb.IsOpen())
            lookupDb.Close();
        QDir(context.gDataDir).removeRecursively();
        QDir().mkpath(context.gDataDir);
        ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
        if (lookupDb.IsOpen())
            lookupDb.Close();
        if (c.from) {
            ASSERT_TRUE(QFile::remove(DataPath(c.place)));
            ASSERT_TRUE(QFile::copy(DataPath(c.from), DataPath(c.place)));
        } else {
            QString output;
            QString errors;
            // Drops the ParID index through the sqlite shell, outside the db layer, so the file
            // loses its key.
            ASSERT_EQ(
                test::RunSqliteShell(DataPath(c.place), "DROP INDEX \"Parishioners.ParID\";", output, errors),
                0);
        }
        // Byte snapshots of every data file and the system file, taken before the refused run.
        std::map<QString, QByteArray> before;
        for (const QString &file : files)
            before[file] = test::ReadFile(DataPath(file));
        const QByteArray system = test::ReadFile(context.SystemDbPath());

        boxes.Answer(ui::MsgAnswer::OK);
        // The run ends with the refusal, and every file, the system file included, must be
        // unchanged byte for byte.
        EXPECT_EQ(Upgrade(), UpgradeResult::Ended);
        EXPECT_EQ(boxes.Last().text, c.refusal);
        EXPECT_EQ(boxes.Last().title, "Error");
        for (const QString &file : files)
            EXPECT_EQ(test::ReadFile(DataPath(file)), before[file]) << file.toStdString();
        EXPECT_EQ(test::ReadFile(context.SystemDbPath()), system);
        EXPECT_FALSE(lookupDb.IsOpen());
    }

    // The last file lost its family key: a repair makes it again while no two families share an ID.
    QString output;
    QString errors;
    // Two families with ID 5 make a unique key impossible to rebuild.
    ASSERT_EQ(
        test::RunSqliteShell(DataPath("Parishio.mdb"),
                             "INSERT INTO Parishioners (ID, \"Last Name\") VALUES (5, 'One'), (5, 'Two');",
                             output, errors),
        0)
        << errors.toStdString();
    const RepairPaths paths = RepairPathsFor("Parishio.mdb", context.SystemDir(), context.gDataDir);
    const QByteArray twice = test::ReadFile(DataPath("Parishio.mdb"));
    try {
        // Must throw; if it returns, the next line fails the test.
        RepairAndCompact(paths);
        ADD_FAILURE() << "two families with ID 5 were given a unique key";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Description(),
                  "the key ParID of its table Parishioners cannot be made again: two records "
                  "of Parishioners have the same.");
    }
    // The failed repair leaves the file exactly as it was.
    EXPECT_EQ(test::ReadFile(DataPath("Parishio.mdb")), twice);
    // Removing the second ID 5 leaves the records unique, so the next repair can make the key.
    ASSERT_EQ(test::RunSqliteShell(DataPath("Parishio.mdb"),
                                   "DELETE FROM Parishioners WHERE \"Last Name\" = 'Two';", output, errors),
              0);
    RepairAndCompact(paths);
    EXPECT_EQ(Upgrade(), UpgradeResult::Completed);
    db::Database parish = Open("Parishio.mdb");
    // The file reports no lost definition, and the key enforces uniqueness again, so a second ID 5
    // throws.
    EXPECT_EQ(parish.LostDefinition(), std::nullopt);
    EXPECT_THROW(AddRow(parish, "Parishioners", {{"ID", 5}, {"Last Name", QString("Again")}}),
                 db::EngineError);
}

TEST_F(UpgradeTest, AnErrorInAFileStepEndsTheUpgradeWithItsText)
{
    // The applicant step fails on this junk file and the upgrade ends.
    WriteJunk("Applican.mdb");
    boxes.Answer(ui::MsgAnswer::OK);
    EXPECT_EQ(Upgrade(), UpgradeResult::Ended);
    EXPECT_EQ(boxes.Last().title, "Error");
    EXPECT_EQ(boxes.Last().icon, ui::MsgIcon::Stop);
    // The splash unload callback runs once as the upgrade ends.
    EXPECT_EQ(splashUnloads, 1);
    // Steps after the applicant file do not run, so no sacrament file is made.
    EXPECT_FALSE(QFileInfo::exists(DataPath("Sacramen.mdb")));

    // A lookup file that cannot be made is said too, and the upgrade goes no further.
    lookupDb.Close();
    // Removes the files the first run left, so the lookup step runs again from nothing.
    for (const char *made : {"Applican.mdb", "Lookup.mdb"})
        ASSERT_TRUE(QFile::remove(DataPath(made))) << made;
    context.church.name = QString(41, QLatin1Char('X')); // too long for the church row
    boxes.Answer(ui::MsgAnswer::OK);
    EXPECT_EQ(Upgrade(), UpgradeResult::Ended);
    EXPECT_EQ(boxes.Last().title, "Error");
    EXPECT_EQ(splashUnloads, 2);
    EXPECT_FALSE(lookupDb.IsOpen());
    // The folder is empty: the failed lookup step leaves no file, and nothing after it runs.
    EXPECT_TRUE(QDir(context.gDataDir).entryList(QDir::Files).isEmpty());
}

TEST_F(UpgradeTest, AddReferenceFieldsAppendsTheReferenceFields)
{
    MakeOlderFile(SacramentSchema(), [](DatabaseSpec &s) {
        for (const char *name : {"Baptism", "Marriage"}) {
            auto &t = *s.Table(name);
            t.fields = test::FieldsWithout(t, {"Reference", "Groom Reference", "Bride Reference"});
        }
    });
    db::Database past = Open("Sacramen.mdb");
    AddReferenceFields("Baptism", past);
    AddReferenceFields("Marriage", past);
    const auto baptism = past.TableDefs().Item("Baptism").Fields();
    EXPECT_EQ(baptism.Item(baptism.Count() - 1).Name(), "Reference");
    // The appended Reference field accepts empty text.
    EXPECT_TRUE(baptism.Item("Reference").AllowZeroLength());
    const auto marriage = past.TableDefs().Item("Marriage").Fields();
    EXPECT_EQ(marriage.Item(marriage.Count() - 2).Name(), "Groom Reference");
    EXPECT_EQ(marriage.Item(marriage.Count() - 1).Name(), "Bride Reference");
    // It makes no test of its own.
    EXPECT_THROW(AddReferenceFields("Baptism", past), db::EngineError);
}

} // namespace

TEST_F(UpgradeTest, ReceiptTableOfAnotherLayoutIsMadeAnew)
{
    // Each call opens the system database afresh, so every check reads what is on disk.
    const auto SystemDb = [this] { return db::DBEngine::Workspaces(0).OpenDatabase(context.SystemDbPath()); };
    const QStringList current = SchemaFieldNames(SystemSchema(), "Tax");
    // The current Tax layout has 76 fields.
    ASSERT_EQ(current.size(), 76);
    // Two passes: a Tax table with only ID and DonTotal, then no Tax table at all; both must end
    // with the full layout.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "no Tax table" : "ID and DonTotal only");
        {
            // The changes are made inside a block so this handle goes out of scope before the
            // upgrade runs.
            db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(context.SystemDbPath());
            system.TableDefs().Delete("Tax");
            if (!missing) {
                db::TableDef tax = system.CreateTableDef("Tax");
                tax.Fields().Append(tax.CreateField("ID", Integer));
                tax.Fields().Append(tax.CreateField("DonTotal", Currency));
                system.TableDefs().Append(tax);
            }
        }
        ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
        QStringList names;
        for (const db::Field &f : SystemDb().TableDefs().Item("Tax").Fields())
            names << f.Name();
        // The whole field list, order included, must equal the schema's.
        EXPECT_EQ(names, current);
    }
    // The current layout is left alone, rows and all.
    {
        db::Recordset tax = SystemDb().OpenRecordset(QStringLiteral("Tax"));
        // A row with ID 5 marks the table, so remaking it would show as a lost row.
        tax.AddNew();
        tax.Field("ID") = 5;
        tax.Update();
    }
    ASSERT_EQ(Upgrade(), UpgradeResult::Completed);
    // Still one row, so the upgrade left the current table alone.
    EXPECT_EQ(SystemDb().OpenRecordset(QStringLiteral("Tax")).RecordCount(), 1);
}
