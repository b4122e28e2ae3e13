/*
 * Checks the admin table rules: the tables each file offers for browsing and bulk work, the fields
 * refused for editing, the rows that must be kept, how typed cell text becomes a value by field
 * type, and how a row change carries its companion changes into other tables and files. The
 * fixture adds the ministry and applicant files; AddFamilies seeds two families whose totals and
 * weekly rows agree with their gifts, and ExpectRecounted compares the stored figures with a fresh
 * count. Each companion test reads rows with ReadCompanionRows, then calls ApplyCompanions with
 * the base statement as callback inside a db::Transaction committed after it returns.
 */
#include "AdminFixture.h"

#include "admin/rules/Companions.h"
#include "admin/rules/TableRules.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/TotalDonations.h"
#include "donations/rules/WeeklyRecount.h"
#include "support/RecordingDataGauge.h"

#include <QDate>

#include <map>
#include <tuple>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::admin;

namespace {

// Puts Ministry.mdb and Applican.mdb into the data folder for every test; Parishio.mdb is opened
// here without being created, so it comes with the base fixture.
class TableRulesTest : public test::AdminTest
{
protected:
    TableRulesTest()
    {
        test::CreateMinistryFile(folders.DataDir());
        test::CreateApplicantFile(folders.DataDir());
    }

    // Opens the named file in the fixture's data folder through workspace 0 of the engine; Data
    // turns the bare name into that folder's path.
    db::Database Open(const QString &file) const
    {
        return db::DBEngine::Workspaces(0).OpenDatabase(Data(file));
    }

    // Reads a field definition, with its type and size, from the table definitions; ReadCellValue
    // checks typed text against it.
    db::Field FieldOf(const QString &file, const QString &table, const QString &field) const
    {
        return Open(file).TableDefs().Item(table).Fields().Item(field);
    }

    // A family with a spouse, three children, gifts on two dates and two funds, two pledges and four
    // memberships; a second family with one gift on the same date.
    void AddFamilies()
    {
        const QString parish = Data(QStringLiteral("Parishio.mdb"));
        const QString ministry = Data(QStringLiteral("Ministry.mdb"));
        const QDate first(2026, 3, 1);
        const QDate second(2026, 3, 8);
        // Envelopes are stored right-aligned in six characters, the same form ReadCellValue gives
        // a typed 12.
        test::InsertRow(
            parish, QStringLiteral("Parishioners"),
            {{"ID", 7}, {"Last Name", "O'Brien"}, {"First Name", "Sean"}, {"Envelope", "    12"}});
        test::InsertRow(parish, QStringLiteral("Parishioners"),
                        {{"ID", 8}, {"Last Name", "Obrien"}, {"First Name", "Ann"}, {"Envelope", "    13"}});
        test::InsertRow(parish, QStringLiteral("Spouse"),
                        {{"ID", 7}, {"Last Name", "O'Brien"}, {"First Name", "Maeve"}});
        // Three children of family 7, the 3 Children the delete test expects to go with it.
        for (int child = 1; child <= 3; ++child)
            test::InsertRow(
                parish, QStringLiteral("Children"),
                {{"FamilyID", 7}, {"ID", child}, {"Last Name", "O'Brien"}, {"First Name", "Kid"}});
        // Family 7 gives 10 + 5.5 + 20 = 35.5 over three rows and family 8 gives 3.25. On the
        // first date the blank fund holds 10 and 3.25 (13.25 from two entries) and fund A holds
        // 5.5; the second date holds only the 20 in the blank fund.
        const std::vector<std::tuple<int, QDate, double, QString>> gifts = {
            {7, first, 10.0, " "}, {7, first, 5.5, "A"}, {7, second, 20.0, " "}, {8, first, 3.25, " "}};
        for (const auto &[family, date, amount, fund] : gifts)
            test::InsertRow(parish, QStringLiteral("Donations"),
                            {{"ID", family}, {"Donation Date", date}, {"Amount", amount}, {"Fund", fund}});
        // Two pledges of family 7, one per fund, the 2 Pledges of the delete count.
        for (const char *fund : {"A", "B"})
            test::InsertRow(parish, QStringLiteral("Pledges"),
                            {{"Parishioner ID", 7}, {"Amount", 100.0}, {"Fund", fund}});
        // Four memberships of family 7, with person IDs 0 and -1 and ministries 1, 1, 2 and 3,
        // make the 4 Members of the delete count.
        const std::vector<std::pair<int, int>> members = {{0, 1}, {-1, 1}, {2, 2}, {3, 3}};
        for (const auto &[person, ministryId] : members)
            test::InsertRow(ministry, QStringLiteral("Members"),
                            {{"ID", person},
                             {"FamilyID", 7},
                             {"MinistryID", ministryId},
                             {"Ministry Name", "Lectors"},
                             {"Last Name", "O'Brien"}});
        // The single membership of family 8 stays through the deletion of family 7, is among the 2
        // Members rows the delete test expects afterwards, and is reached by the ministry rename.
        test::InsertRow(ministry, QStringLiteral("Members"),
                        {{"ID", 0},
                         {"FamilyID", 8},
                         {"MinistryID", 1},
                         {"Ministry Name", "Lectors"},
                         {"Last Name", "Obrien"}});
        // The totals and weekly rows agree with the gifts, as the program keeps them.
        test::RecordingDataGauge gauge;
        // Totals are rebuilt first and the weekly rows recounted after, both from the gifts just
        // inserted; the recount's transaction is committed at once, so its rows are in the file
        // before any test reads it.
        const db::Database file = Open(QStringLiteral("Parishio.mdb"));
        donations::RebuildTotalDonations(file, gauge);
        db::Transaction transaction;
        donations::RecountWeekly(file, gauge);
        transaction.Commit();
    }

    // The family totals and the weekly rows a full recount gives, against what the file holds; a weekly row
    // whose gifts all left stays, empty, as the family form leaves it.
    void ExpectRecounted() const
    {
        const QString parish = Data(QStringLiteral("Parishio.mdb"));
        // Stored Total Donations per family must equal the sum of that family's Donations rows,
        // with coalesce turning a family without gifts into 0 rather than Null.
        EXPECT_EQ(
            test::QueryRows(parish,
                            QStringLiteral("SELECT ID, \"Total Donations\" FROM Parishioners ORDER BY ID")),
            test::QueryRows(
                parish, QStringLiteral("SELECT p.ID, (SELECT coalesce(sum(Amount), 0) FROM "
                                       "Donations d WHERE d.ID = p.ID) FROM Parishioners p ORDER BY p.ID")));
        // Each weekly row that still has entries must match Donations grouped by date and fund;
        // after family 7 is deleted, the first date's blank fund must read 3.25 from one entry.
        EXPECT_EQ(test::QueryRows(parish,
                                  QStringLiteral("SELECT \"Donation Date\", Fund, Total, Entries FROM Weekly "
                                                 "WHERE Entries <> 0 ORDER BY 1, 2")),
                  test::QueryRows(parish,
                                  QStringLiteral("SELECT \"Donation Date\", Fund, sum(Amount), count(*) FROM "
                                                 "Donations GROUP BY 1, 2 ORDER BY 1, 2")));
        // Weekly rows left with no entries may remain, but their Total must be 0; after the
        // deletion, the first date's fund A row and the second date's row would be such rows.
        EXPECT_EQ(test::QueryRows(parish, "SELECT count(*) FROM Weekly WHERE Entries = 0 AND Total <> 0")
                      .at(0)
                      .at(0),
                  0);
    }
};

// BrowseTables takes a file index and a level and needs no open file: file 0 at level 0 gives
// three tables and level -1 adds System. File 3 lists Spouse right before Pledges, file 4 never
// lists Teachers, the browse list spells file 4 Lookup.mdb where the bulk list spells it
// lookup.mdb, and DataFilePath puts file 0 under the program folder and file 4 under the data
// folder.
TEST(TableLists, OfferTheFixedTablesPerFileAndLevel)
{
    EXPECT_EQ(BrowseTables(0, 0), (QStringList{"Profile", "Statistics", "Users"}));
    EXPECT_EQ(BrowseTables(0, -1), (QStringList{"Profile", "Statistics", "System", "Users"}));
    EXPECT_EQ(BrowseTables(3, 0).indexOf("Spouse") + 1, BrowseTables(3, 0).indexOf("Pledges"));
    EXPECT_FALSE(BrowseTables(4, -1).contains("Teachers"));
    EXPECT_EQ(BrowseFileItems().at(4), "Lookup.mdb");
    EXPECT_EQ(BulkFileItems().at(4), "lookup.mdb");
    EXPECT_EQ(DataFilePath(0, "VestSys.mdb", "/prog", "/data"), "/prog/VestSys.mdb");
    EXPECT_EQ(DataFilePath(4, "lookup.mdb", "/prog", "/data"), "/data/lookup.mdb");
}

// BulkTables reads the table names from an open file and drops Users, System and the engine's MSys
// tables, checked here without regard to case; from the parish file it drops Weekly, which the
// recounts keep, but keeps Donations.
TEST_F(TableRulesTest, BulkListsLeaveOutLoginsCountsAndTheChurchRow)
{
    test::CreateSystemFile(folders.DataDir(), QStringLiteral("Fr. Kell"), QString());
    const QStringList system = BulkTables(Open(QStringLiteral("VestSys.mdb")));
    EXPECT_TRUE(system.contains("Tax"));
    EXPECT_TRUE(system.contains("Profile"));
    for (const char *absent : {"Users", "System", "MSysTables"})
        EXPECT_FALSE(system.contains(absent, Qt::CaseInsensitive)) << absent;
    const QStringList parish = BulkTables(Open(QStringLiteral("Parishio.mdb")));
    EXPECT_FALSE(parish.contains("Weekly"));
    EXPECT_TRUE(parish.contains("Donations"));
}

// ProtectedField returns a message when a field must not be edited by hand, and nothing otherwise;
// the cases cover stored counts such as Total Donations and Weekly.Total, keys and links such as
// Spouse.ID and Pledges.Parishioner ID, and names copied from another table such as
// Members.Ministry Name, beside ordinary fields that stay editable.
TEST_F(TableRulesTest, ProtectedFieldsAreKeysLinksAndCounts)
{
    const db::Database parish = Open(QStringLiteral("Parishio.mdb"));
    const db::Database ministry = Open(QStringLiteral("Ministry.mdb"));
    const db::Database applicant = Open(QStringLiteral("Applican.mdb"));
    struct Case
    {
        const db::Database *file;
        const char *table;
        const char *field;
        bool isProtected;
    };
    const Case cases[] = {
        {&parish, "Parishioners", "Total Donations", true},
        {&parish, "Parishioners", "Last Name", false},
        {&parish, "Spouse", "ID", true},
        {&parish, "Children", "FamilyID", true},
        {&parish, "Pledges", "Parishioner ID", true},
        {&parish, "Funds", "Code", true},
        {&parish, "Funds", "Name", false},
        {&parish, "Donations", "Amount", false},
        {&parish, "Weekly", "Total", true},
        {&ministry, "Members", "Ministry Name", true},
        {&ministry, "Members", "MinistryID", true},
        {&ministry, "Members", "Salutation", false},
        {&ministry, "Ministries", "Name", false},
        {&applicant, "Mass", "Stipend ID", true},
        {&applicant, "Stipend", "UnScheduled", true},
        {&applicant, "Stipend", "Masses", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProtectedField(*c.file, c.table, c.field).has_value(), c.isProtected)
            << c.table << "." << c.field;
    // The field name is matched without regard to case, and the message names the menu command
    // that recounts the field.
    EXPECT_EQ(*ProtectedField(parish, "Parishioners", "total donations"),
              "Total Donations is counted from Donations: File > Update Parishioners Total Donations.");
}

TEST(KeptRowsRules, NameThePlaceholdersTheLooseFamilyAndTheBuiltInMinistries)
{
    // Builds a row reader over a map; a field missing from the map reads as an invalid QVariant.
    const auto row = [](std::map<QString, QVariant> values) {
        return [values](const QString &field) {
            auto it = values.find(field);
            return it == values.end() ? QVariant() : it->second;
        };
    };
    // Table names match without regard to case (first eucharist); ID 0 marks a kept row,
    // Ministries keeps IDs 0 to 4, Members keeps rows with FamilyID and MinistryID both 0 whatever
    // the ID, System keeps a row even with no fields, and Donations and Stipend keep none of these
    // rows.
    EXPECT_TRUE(IsKeptRow("Parishioners", row({{"ID", 0}})));
    EXPECT_FALSE(IsKeptRow("Parishioners", row({{"ID", 1}})));
    EXPECT_TRUE(IsKeptRow("first eucharist", row({{"ID", 0}})));
    EXPECT_TRUE(IsKeptRow("Ministries", row({{"ID", 4}})));
    EXPECT_FALSE(IsKeptRow("Ministries", row({{"ID", 5}})));
    EXPECT_TRUE(IsKeptRow("Members", row({{"ID", 3}, {"FamilyID", 0}, {"MinistryID", 0}})));
    EXPECT_FALSE(IsKeptRow("Members", row({{"ID", 0}, {"FamilyID", 7}, {"MinistryID", 0}})));
    EXPECT_TRUE(IsKeptRow("System", row({})));
    EXPECT_FALSE(IsKeptRow("Donations", row({{"ID", 0}})));
    EXPECT_FALSE(IsKeptRow("Stipend", row({})));
    // KeptRows gives the same rule as a filter in the engine's bracketed syntax, and an empty
    // string for a table with nothing kept.
    EXPECT_EQ(KeptRows("Ministries"), "[ID] >= 0 And [ID] <= 4");
    EXPECT_EQ(KeptRows("Members"), "[FamilyID] = 0 And [MinistryID] = 0");
    EXPECT_TRUE(KeptRows("Donations").isEmpty());
    EXPECT_EQ(KeptRowsNote("Parishioners"), "The loose family is kept.");
}

// Each case gives the typed text with either the value it must become or the refusal it must get;
// an empty refusal means accepted.
TEST_F(TableRulesTest, CellValuesAreCheckedByFieldType)
{
    struct Case
    {
        const char *file;
        const char *table;
        const char *field;
        const char *text;
        QVariant value;      // when accepted
        const char *refusal; // else
    };
    const QVariant null;
    // Whole numbers run from -32768 to 32767, so 32768 and 1.5 are refused; money takes a dollar
    // sign and thousands commas ($1,250.5 becomes 1250.50) but not a decimal comma; dates are day
    // first, so 31/02/2024 is refused and 29/02/2024 accepted; text is capped at the field size,
    // keeps its quotes, and is padded on the left to six for Envelope; empty is refused for Last
    // Name but gives an empty string for Occupation and Pledge; booleans take True or False in any
    // case.
    const Case cases[] = {
        {"Parishio.mdb", "Spouse", "ID", "32768", {}, "ID takes a whole number from -32768 to 32767."},
        {"Parishio.mdb", "Spouse", "ID", "-32768", -32768, ""},
        {"Parishio.mdb", "Spouse", "ID", "1.5", {}, "ID takes a whole number from -32768 to 32767."},
        {"Parishio.mdb", "Donations", "Amount", "12,50", {}, "Amount takes an amount of money."},
        {"Parishio.mdb", "Donations", "Amount", "$1,250.5",
         db::CurrencyValue(*db::Currency::FromText("1250.50")), ""},
        {"Parishio.mdb", "Parishioners", "Birth Date", "31/02/2024", {}, "Birth Date takes a date."},
        {"Parishio.mdb", "Parishioners", "Birth Date", "29/02/2024", QDate(2024, 2, 29), ""},
        {"Parishio.mdb", "Parishioners", "Birth Date", "", null, ""},
        {"Parishio.mdb",
         "Spouse",
         "Last Name",
         "ABCDEFGHIJKLMNOPQRSTU",
         {},
         "Last Name takes at most 20 characters."},
        {"Parishio.mdb", "Spouse", "Last Name", "O'Brien \"the Rock\"", QString("O'Brien \"the Rock\""), ""},
        {"Parishio.mdb", "Spouse", "Last Name", "", {}, "Last Name takes a value."},
        {"Parishio.mdb", "Spouse", "Occupation", "", QString(""), ""},
        {"Parishio.mdb", "Donations", "Envelope", "12", QString("    12"), ""},
        {"Parishio.mdb", "Donations", "Envelope", "1234567", {}, "Envelope takes at most 6 characters."},
        {"Parishio.mdb", "Spouse", "Baptized", "true", true, ""},
        {"Parishio.mdb", "Spouse", "Baptized", "FALSE", false, ""},
        {"Parishio.mdb", "Spouse", "Baptized", "yes", {}, "Baptized takes True or False."},
        {"Parishio.mdb", "Pledges", "Pledge", "", QString(""), ""},
    };
    for (const Case &c : cases) {
        // The last argument lets an emptied box become Null; the check after the loop passes
        // false.
        const CellValue got = ReadCellValue(c.table, FieldOf(c.file, c.table, c.field), c.text, true);
        EXPECT_EQ(got.refusal, QString::fromUtf8(c.refusal)) << c.field << " " << c.text;
        if (!got.Refused()) {
            EXPECT_EQ(got.value, c.value) << c.field << " " << c.text;
            // Checked apart from the value so that an expected Null and an empty string cannot
            // pass for each other.
            EXPECT_EQ(got.value.isNull(), c.value.isNull()) << c.field << " " << c.text;
        }
    }
    // Without Null for an emptied box, an empty date is refused.
    EXPECT_EQ(ReadCellValue("Parishioners", FieldOf("Parishio.mdb", "Parishioners", "Birth Date"), "", false)
                  .refusal,
              "Birth Date takes a date.");
}

TEST_F(TableRulesTest, DeletingAFamilySaysWhatGoesAndTakesItAllWithTheRecounts)
{
    AddFamilies();
    const db::Database parish = Open(QStringLiteral("Parishio.mdb"));
    // Opens the companion files found in the data folder, which ApplyCompanions writes alongside
    // the parish file.
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    const QString condition = QStringLiteral("[ID] = 7");
    // Reads the family row matching the condition as the before image the companion steps work
    // from.
    const std::vector<ChangedRow> rows = ReadCompanionRows(parish, "Parishioners", condition);
    ASSERT_EQ(rows.size(), 1U);
    // The family row is taken first, then TakeMemberships adds what goes with it; the expected
    // text names family 7's spouse, three children, three gifts, two pledges and four memberships
    // from AddFamilies, and none of family 8's rows.
    datastore::AskedRows asked;
    asked.Take(datastore::RowsWhere(parish, "Parishioners", condition));
    TakeMemberships(files, parish, "Parishioners", rows, asked);
    EXPECT_EQ(CountsText(asked.Taken()),
              "1 Spouse, 3 Children, 3 Donations, 2 Pledges and 4 Members records");

    {
        db::Transaction transaction;
        // The callback runs the base delete; ApplyCompanions removes the rows in other tables and
        // files and the recounts follow, all inside the transaction.
        ApplyCompanions(files, parish, "Parishioners", ChangeKind::Delete, rows, [&] {
            parish.Execute(QStringLiteral("Delete From Parishioners Where ") + condition, db::FailOnError);
        });
        transaction.Commit();
    }
    const QString path = Data(QStringLiteral("Parishio.mdb"));
    // Only family 7 had a spouse, children and pledges, so those tables end empty; Donations still
    // holds family 8's gift, which ExpectRecounted checks.
    for (const char *table : {"Spouse", "Children", "Pledges"})
        EXPECT_TRUE(test::QueryRows(path, QStringLiteral("SELECT * FROM \"%1\"").arg(table)).empty())
            << table;
    EXPECT_EQ(
        test::QueryRows(Data("Ministry.mdb"), "SELECT count(*) FROM Members WHERE FamilyID = 7").at(0).at(0),
        0);
    // Family 8's membership is one of the two Members rows that stay.
    EXPECT_EQ(test::QueryRows(Data("Ministry.mdb"), "SELECT count(*) FROM Members").at(0).at(0), 2);
    ExpectRecounted();
}

TEST_F(TableRulesTest, AChangedGiftMovesTotalsAndWeeklyAndAFailedWriteLeavesBothFiles)
{
    AddFamilies();
    const db::Database parish = Open(QStringLiteral("Parishio.mdb"));
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    {
        // The 10.00 gift of family 7 is the only row with Amount 10.
        std::vector<ChangedRow> rows = ReadCompanionRows(parish, "Donations", "Amount = 10");
        ASSERT_EQ(rows.size(), 1U);
        // The after image starts as a copy of the before image and must carry the same change the
        // callback's statement makes, so the recounts see 10 leave the blank fund and 40 arrive in
        // fund B.
        rows[0].after = rows[0].before;
        rows[0].after["Amount"] = db::CurrencyValue(db::Currency::FromWhole(40));
        rows[0].after["Fund"] = QStringLiteral("B");
        db::Transaction transaction;
        ApplyCompanions(files, parish, "Donations", ChangeKind::Update, rows, [&] {
            parish.Execute("Update Donations Set Amount = 40, Fund = \"B\" Where Amount = 10",
                           db::FailOnError);
        });
        transaction.Commit();
    }
    ExpectRecounted();
    // Family 7's total moves from 35.5 to 35.5 - 10 + 40 = 65.5.
    EXPECT_EQ(
        test::QueryRows(Data("Parishio.mdb"), "SELECT \"Total Donations\" FROM Parishioners WHERE ID = 7")
            .at(0)
            .at(0),
        65.5);

    // Snapshots taken before the failing family delete below.
    const auto parishBefore = TableRows(Data("Parishio.mdb"), "Parishioners");
    const auto membersBefore = TableRows(Data("Ministry.mdb"), "Members");
    // Deletes on Members now fail, so the membership step of the family delete throws an
    // EngineError.
    RefuseWrites(Data("Ministry.mdb"), "Members", "DELETE");
    const std::vector<ChangedRow> rows = ReadCompanionRows(parish, "Parishioners", "[ID] = 7");
    // The transaction is left without Commit while the exception unwinds; the checks after it
    // require the family row, its three children and the memberships all to be as they were, so
    // one transaction covers both files.
    try {
        db::Transaction transaction;
        ApplyCompanions(files, parish, "Parishioners", ChangeKind::Delete, rows,
                        [&] { parish.Execute("Delete From Parishioners Where [ID] = 7", db::FailOnError); });
        transaction.Commit();
        ADD_FAILURE() << "the refused membership delete went through";
    } catch (const db::EngineError &) {
    }
    EXPECT_EQ(TableRows(Data("Parishio.mdb"), "Parishioners"), parishBefore);
    EXPECT_EQ(TableRows(Data("Ministry.mdb"), "Members"), membersBefore);
    EXPECT_EQ(test::QueryRows(Data("Parishio.mdb"), "SELECT count(*) FROM Children").at(0).at(0), 3);
}

TEST_F(TableRulesTest, StipendsAndMinistriesFollowTheirRows)
{
    const QString applicantPath = Data("Applican.mdb");
    // Stipend 1 starts with Masses 3 and UnScheduled 1 and has two Mass rows linked to it.
    test::InsertRow(applicantPath, "Stipend", {{"ID", 1}, {"Masses", 3}, {"UnScheduled", 1}});
    test::InsertRow(applicantPath, "Mass", {{"ID", 1}, {"Stipend ID", 1}});
    test::InsertRow(applicantPath, "Mass", {{"ID", 2}, {"Stipend ID", 1}});
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    const db::Database applicant = Open(QStringLiteral("Applican.mdb"));
    {
        // Both steps share one transaction: Mass 1 is deleted, then the stipend's Masses is raised
        // from 3 to 5; UnScheduled must then read 4.
        db::Transaction transaction;
        const auto rows = ReadCompanionRows(applicant, "Mass", "[ID] = 1");
        ApplyCompanions(files, applicant, "Mass", ChangeKind::Delete, rows,
                        [&] { applicant.Execute("Delete From Mass Where ID = 1", db::FailOnError); });
        auto stipend = ReadCompanionRows(applicant, "Stipend", "[ID] = 1");
        // The after image holds only ID and Masses, the fields the statement changes.
        stipend.at(0).after = {{"ID", 1}, {"Masses", 5}};
        ApplyCompanions(files, applicant, "Stipend", ChangeKind::Update, stipend, [&] {
            applicant.Execute("Update Stipend Set Masses = 5 Where ID = 1", db::FailOnError);
        });
        transaction.Commit();
    }
    EXPECT_EQ(test::QueryRows(applicantPath, "SELECT UnScheduled FROM Stipend WHERE ID = 1").at(0).at(0), 4);
    {
        db::Transaction transaction;
        const auto rows = ReadCompanionRows(applicant, "Stipend", "[ID] = 1");
        ApplyCompanions(files, applicant, "Stipend", ChangeKind::Delete, rows,
                        [&] { applicant.Execute("Delete From Stipend Where ID = 1", db::FailOnError); });
        transaction.Commit();
    }
    // Deleting the stipend leaves Mass 2 in place with its Stipend ID set to Null.
    EXPECT_FALSE(
        test::QueryRows(applicantPath, "SELECT \"Stipend ID\" FROM Mass WHERE ID = 2").at(0).at(0).isValid());

    // Families are added here for the Members rows the ministry rename must reach.
    AddFamilies();
    // The ministry file is used through the handle the companion files hold.
    const db::Database ministry = *files.ministry;
    {
        db::Transaction transaction;
        auto rows = ReadCompanionRows(ministry, "Ministries", "[ID] = 1");
        // Renaming ministry 1 to Readers must rewrite Ministry Name in every Members row with
        // MinistryID 1, family 8's included, leaving one distinct name.
        rows.at(0).after = {{"ID", 1}, {"Name", "Readers"}};
        ApplyCompanions(files, ministry, "Ministries", ChangeKind::Update, rows, [&] {
            ministry.Execute("Update Ministries Set Name = \"Readers\" Where ID = 1", db::FailOnError);
        });
        transaction.Commit();
    }
    EXPECT_EQ(test::QueryRows(Data("Ministry.mdb"),
                              "SELECT DISTINCT \"Ministry Name\" FROM Members WHERE MinistryID = 1")
                  .size(),
              1U);
    EXPECT_EQ(
        test::QueryRows(Data("Ministry.mdb"), "SELECT \"Ministry Name\" FROM Members WHERE MinistryID = 1")
            .at(0)
            .at(0),
        "Readers");
}

} // namespace
