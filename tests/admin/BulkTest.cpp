// Bulk delete and bulk edit: their rules on real files, then the dialogs as a user reaches them.

#include "AdminFixture.h"

#include "admin/MassDeleteForm.h"
#include "admin/MassEditForm.h"
#include "admin/rules/BulkRules.h"
#include "datastore/SystemDbMaker.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/TotalDonations.h"
#include "donations/rules/WeeklyRecount.h"
#include "shared/CriterionRules.h"
#include "shared/UserDefinedCriterionForm.h"
#include "shell/MDIForm1.h"
#include "startup/AppState.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/OtherCopy.h"
#include "support/RecordingDataGauge.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <optional>

using namespace vestrel;
using namespace vestrel::admin;
using ui::MsgAnswer;

namespace {

using Rows = std::vector<QVariantList>;
namespace criterion = shared::criterion;

// Only the file item, the table and all-records are set; a caller adds the criterion, field, type
// and value where a case needs them.
BulkRequest Req(const QString &file, const QString &table, bool allRecords = false)
{
    BulkRequest request;
    request.fileItem = file;
    request.table = table;
    request.allRecords = allRecords;
    return request;
}

class BulkTest : public test::AdminTest
{
protected:
    // The ministry and applicant files are added to the three from AdminTest, because bulk deletes
    // reach memberships and the dialogs list every file.
    BulkTest()
    {
        test::CreateMinistryFile(folders.DataDir());
        test::CreateApplicantFile(folders.DataDir());
        state.gDataDir = folders.DataDir();
        state.programDir = folders.ProgramDir();
        state.gAccessLevel = 0;
        // The fake clock is fixed, so anything the services date is the same on each run.
        services.clock.Set(QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
    }

    QString Parish() const { return Data(QStringLiteral("Parishio.mdb")); }
    db::Database Open(const QString &file) const
    {
        return db::DBEngine::Workspaces(0).OpenDatabase(Data(file));
    }

    // Families 7 and 9 (O'Brien, the second one look-alike OBrien) and 8 (Byrne), each with a spouse, a
    // child, gifts, a pledge and a membership.
    void AddFamilies() const
    {
        // The envelopes are padded to six characters with leading spaces, as the program stores
        // them.
        const std::vector<std::tuple<int, const char *, const char *>> families = {
            {7, "O'Brien", "    12"}, {8, "Byrne", "    13"}, {9, "OBrien", "    14"}};
        for (const auto &[id, name, envelope] : families) {
            // Families 7 and 9 are baptized and 8 is not, so a Baptized = True criterion picks two
            // families.
            test::InsertRow(Parish(), "Parishioners",
                            {{"ID", id}, {"Last Name", name}, {"Envelope", envelope}, {"Baptized", id != 8}});
            test::InsertRow(Parish(), "Spouse", {{"ID", id}, {"Last Name", name}, {"First Name", "Pat"}});
            test::InsertRow(Parish(), "Children",
                            {{"FamilyID", id}, {"ID", 1}, {"Last Name", name}, {"First Name", "Kim"}});
            // The first gift of family id falls on day id of March, in fund A, worth 10 × id:
            // family 7 gives 70 on 07/03/2026.
            test::InsertRow(
                Parish(), "Donations",
                {{"ID", id}, {"Donation Date", QDate(2026, 3, id)}, {"Amount", 10.0 * id}, {"Fund", "A"}});
            // Each family's second gift falls on 05/04/2026 in fund " ", worth id, so that day
            // holds three gifts.
            test::InsertRow(
                Parish(), "Donations",
                {{"ID", id}, {"Donation Date", QDate(2026, 4, 5)}, {"Amount", 1.0 * id}, {"Fund", " "}});
            // Every family pledges 50 to fund A, so three pledges share that fund.
            test::InsertRow(Parish(), "Pledges", {{"Parishioner ID", id}, {"Amount", 50.0}, {"Fund", "A"}});
            test::InsertRow(Data("Ministry.mdb"), "Members",
                            {{"ID", 0},
                             {"FamilyID", id},
                             {"MinistryID", 1},
                             {"Ministry Name", "Lectors"},
                             {"Last Name", name}});
        }
        // The totals and weekly rows agree with the gifts, as the program keeps them.
        test::RecordingDataGauge gauge;
        const db::Database parish = Open("Parishio.mdb");
        // Totals are rebuilt first, then the weekly rows are recounted inside a transaction that
        // is committed, so the file starts consistent.
        donations::RebuildTotalDonations(parish, gauge);
        db::Transaction transaction;
        donations::RecountWeekly(parish, gauge);
        transaction.Commit();
    }

    // The totals and weekly rows a full recount gives; a weekly row whose gifts all left stays, empty, as
    // the family form leaves it.
    void ExpectRecounted() const
    {
        // Each family's stored total must equal the sum of its gifts, and coalesce makes that sum
        // 0 for a family with none.
        EXPECT_EQ(
            test::QueryRows(Parish(),
                            "SELECT ID, \"Total Donations\" FROM Parishioners WHERE ID > 0 ORDER BY ID"),
            test::QueryRows(Parish(), "SELECT p.ID, (SELECT coalesce(sum(Amount), 0) FROM Donations d WHERE "
                                      "d.ID = p.ID) FROM Parishioners p WHERE p.ID > 0 ORDER BY p.ID"));
        // Only weekly rows that still have entries must match a fresh grouping of the gifts by
        // date and fund.
        EXPECT_EQ(test::QueryRows(Parish(), "SELECT \"Donation Date\", Fund, Total, Entries FROM Weekly "
                                            "WHERE Entries <> 0 ORDER BY 1, 2"),
                  test::QueryRows(Parish(),
                                  "SELECT \"Donation Date\", Fund, sum(Amount), count(*) FROM Donations "
                                  "GROUP BY 1, 2 ORDER BY 1, 2"));
        // A weekly row emptied of gifts may stay, but only with a total of 0.
        EXPECT_EQ(test::QueryRows(Parish(), "SELECT count(*) FROM Weekly WHERE Entries = 0 AND Total <> 0")
                      .at(0)
                      .at(0),
                  0);
    }

    // Builds a one-line criterion, the way the builder fills its first line, and returns the
    // condition text it gives. An end is set only when one is passed, as a range needs.
    static QString Condition(const QString &table, const QString &field, db::FieldType type, int op,
                             const QString &start, const QString &end = QString())
    {
        criterion::Criterion c;
        c.table = table;
        c.lines[0].field = {field, type};
        c.lines[0].op = op;
        c.lines[0].hasStart = true;
        c.lines[0].start = start;
        c.lines[0].hasEnd = !end.isEmpty();
        c.lines[0].end = end;
        return criterion::Condition(c);
    }

    // The fake services are bound to the same temp folders, so the dialogs and the checks read the
    // same files.
    test::FakeServices services{folders};
    startup::AppState state;
};

TEST_F(BulkTest, ACriterionDeletesOnlyItsFamiliesWithAllThatGoesAndTheRecounts)
{
    // "O'Brien" with its quote matches family 7 only, not the look-alike OBrien of family 9, so
    // one family goes with its two gifts.
    AddFamilies();
    const db::Database parish = Open("Parishio.mdb");
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    BulkRequest request = Req("Parishio.mdb", "Parishioners");
    request.criterion =
        Condition("Parishioners", "Last Name", db::FieldType::Text, criterion::kEqual, "O'Brien");
    const BulkPlan plan = PlanBulkDelete(files, parish, request);
    EXPECT_EQ(DeleteQuestion(request, plan),
              "Delete 1 record of Parishioners in Parishio.mdb? It also deletes 1 "
              "Spouse, 1 Children, 2 Donations, 1 Pledges and 1 Members records.");
    EXPECT_EQ(RunBulkDelete(files, parish, request, plan).rows, 1);
    EXPECT_EQ(DeleteDoneText(request, plan, 1),
              "1 record deleted from Parishioners, with 1 Spouse, 1 Children, 2 "
              "Donations, 1 Pledges and 1 Members records.");
    // ID 0 stays; the creator made it, and the question calls it the loose family.
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT ID FROM Parishioners ORDER BY ID"),
              (Rows{{0LL}, {8LL}, {9LL}}));
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT FamilyID FROM Children ORDER BY 1"), (Rows{{8LL}, {9LL}}));
    EXPECT_EQ(
        test::QueryRows(Data("Ministry.mdb"), "SELECT FamilyID FROM Members WHERE FamilyID > 0 ORDER BY 1"),
        (Rows{{8LL}, {9LL}}));
    ExpectRecounted();

    // All records: the loose family stays, and the question says so.
    BulkRequest all = Req("Parishio.mdb", "Parishioners", true);
    // All records counts two, the families left after 7 went, because the loose family is not
    // counted.
    const BulkPlan everything = PlanBulkDelete(files, parish, all);
    EXPECT_EQ(everything.count, 2);
    EXPECT_TRUE(DeleteQuestion(all, everything).endsWith(" The loose family is kept."));
    EXPECT_EQ(EveryRecordQuestion("Parishioners", everything.count),
              "That is every record of Parishioners: 2. Go ahead?");
    EXPECT_EQ(RunBulkDelete(files, parish, all, everything).rows, 2);
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT ID FROM Parishioners"), (Rows{{0LL}}));
    ExpectRecounted();
}

TEST_F(BulkTest, ABuilderRefusalOrCancelLeavesNoQueryAndRangesAndYesNoSelect)
{
    AddFamilies();
    // The builder refuses a number that is no number, so no criterion is held; Accept then finds none.
    const criterion::Checked checked = criterion::CheckStart(
        {"ID", db::FieldType::Integer}, criterion::kEqual, "1 or 1=1", QDate(2026, 12, 15));
    EXPECT_TRUE(checked.refusal.has_value());
    BulkRequest request = Req("Parishio.mdb", "Parishioners");
    EXPECT_EQ(NoQueryRefusal(request),
              "No query is defined. Choose User-Defined Query again, or All Records.");

    const db::Database parish = Open("Parishio.mdb");
    // The range 01/03/2026 to 08/03/2026 takes the March gifts of families 7 and 8; family 9's
    // gift on 09/03 falls outside.
    request.criterion = Condition("Donations", "Donation Date", db::FieldType::Date, criterion::kRange,
                                  "01/03/2026", "08/03/2026");
    request.table = "Donations";
    EXPECT_EQ(PlanBulkEdit(parish, request).count, 2);
    request.table = "Parishioners";
    request.criterion =
        Condition("Parishioners", "Baptized", db::FieldType::Boolean, criterion::kEqual, "True");
    EXPECT_EQ(PlanBulkEdit(parish, request).count, 2);
}

TEST_F(BulkTest, ValuesAreReadByTheFieldTypeAndBoundAsTyped)
{
    const db::Database parish = Open("Parishio.mdb");
    const auto field = [&](const char *table, const char *name) {
        return parish.TableDefs().Item(table).Fields().Item(name);
    };
    struct Case
    {
        const char *table;
        const char *field;
        const char *text;
        QVariant value;
        const char *refusal;
    };
    const Case cases[] = {
        {"Donations", "Envelope", "12", QString("    12"), ""},
        {"Donations", "Envelope", "1234567", {}, "Envelope takes at most 6 characters."},
        {"Parishioners", "Baptized", "true", true, ""},
        {"Parishioners", "Baptized", "FALSE", false, ""},
        {"Parishioners", "Baptized", "yes", {}, "Baptized takes True or False."},
        {"Parishioners", "Birth Date", "31/02/2024", {}, "Birth Date takes a date."},
        {"Parishioners", "Birth Date", "", {}, "Birth Date takes a date."},
        {"Spouse", "ID", "32768", {}, "ID takes a whole number from -32768 to 32767."},
        {"Parishioners", "Occupation", "", QString(""), ""},
        {"Parishioners", "Remarks", "O'Brien \"the Rock\"", QString("O'Brien \"the Rock\""), ""},
    };
    for (const Case &c : cases) {
        const CellValue got = BulkValue(c.table, field(c.table, c.field), c.text);
        EXPECT_EQ(got.refusal, QString::fromUtf8(c.refusal)) << c.field << " " << c.text;
        // A value is compared only where none was refused, since a refused case's value is not
        // checked.
        if (!got.Refused()) {
            EXPECT_EQ(got.value, c.value) << c.field << " " << c.text;
        }
    }

    // Leaving the box: envelopes padded, Yes/No and dates checked.
    const QDate today(2026, 12, 15);
    EXPECT_EQ(LeaveValueBox("Envelope", db::FieldType::Text, "12", today).text, "    12");
    EXPECT_EQ(LeaveValueBox("Baptized", db::FieldType::Boolean, "maybe", today).message,
              "You can only use True or False.");
    // An impossible date brings a message, and the box's text becomes today's date.
    const LeaveResult date = LeaveValueBox("Birth Date", db::FieldType::Date, "31/02/2024", today);
    EXPECT_EQ(date.message, "Enter a valid date.");
    EXPECT_EQ(date.text, "15/12/2026");

    // A text with quotes is bound, never pasted: it is stored as typed.
    test::InsertRow(Parish(), "Parishioners", {{"ID", 7}, {"Last Name", "Byrne"}});
    BulkRequest request = Req("Parishio.mdb", "Parishioners", true);
    request.field = "Remarks";
    request.type = db::FieldType::Memo;
    request.value = QString("O'Brien \"the Rock\"");
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    const BulkPlan plan = PlanBulkEdit(parish, request);
    EXPECT_EQ(EditQuestion(request, plan),
              "Set Remarks to O'Brien \"the Rock\" in 1 record of Parishioners in "
              "Parishio.mdb? The loose family is kept.");
    EXPECT_EQ(RunBulkEdit(files, parish, request, plan).rows, 1);
    // The loose family's Remarks stays null; family 7's holds the quotes exactly as given.
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT ID, Remarks FROM Parishioners ORDER BY ID"),
              (Rows{{0LL, QVariant()}, {7LL, "O'Brien \"the Rock\""}}));
}

TEST_F(BulkTest, AnEditOfAmountsRecountsAndAFailingRowChangesNothing)
{
    AddFamilies();
    const db::Database parish = Open("Parishio.mdb");
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    BulkRequest request = Req("Parishio.mdb", "Donations");
    // Fund A holds one gift per family, so three rows change to 40.
    request.criterion = Condition("Donations", "Fund", db::FieldType::Text, criterion::kEqual, "A");
    request.field = "Amount";
    request.type = db::FieldType::Currency;
    request.value =
        BulkValue("Donations", parish.TableDefs().Item("Donations").Fields().Item("Amount"), "40").value;
    const BulkPlan plan = PlanBulkEdit(parish, request);
    EXPECT_EQ(RunBulkEdit(files, parish, request, plan).rows, 3);
    EXPECT_EQ(EditDoneText(request, 3), "3 records of Donations changed.");
    ExpectRecounted();

    // The third family's gift refuses the change: all or nothing.
    const Rows donations = TableRows(Parish(), "Donations");
    const Rows families = TableRows(Parish(), "Parishioners");
    // The trigger refuses updates to family 9's gifts only; the whole run must still throw and
    // leave every row as it was.
    test::RefuseRows(Parish(), "Donations", "UPDATE", "OLD.ID = 9");
    request.value =
        BulkValue("Donations", parish.TableDefs().Item("Donations").Fields().Item("Amount"), "50").value;
    EXPECT_THROW(RunBulkEdit(files, parish, request, PlanBulkEdit(parish, request)), db::EngineError);
    EXPECT_EQ(TableRows(Parish(), "Donations"), donations);
    EXPECT_EQ(TableRows(Parish(), "Parishioners"), families);

    // One envelope for two families, or another family's envelope, is refused.
    BulkRequest envelope = Req("Parishio.mdb", "Parishioners", true);
    envelope.field = "Envelope";
    envelope.value = QString("    99");
    EXPECT_TRUE(EnvelopeRefusal(parish, envelope, PlanBulkEdit(parish, envelope)).has_value());
    envelope.allRecords = false;
    envelope.criterion = Condition("Parishioners", "ID", db::FieldType::Integer, criterion::kEqual, "8");
    // "    12" belongs to family 7, so family 8 cannot take it; "    13", its own, is allowed.
    envelope.value = QString("    12");
    EXPECT_EQ(EnvelopeRefusal(parish, envelope, PlanBulkEdit(parish, envelope)),
              "Envelope     12 is already in use.");
    envelope.value = QString("    13");
    EXPECT_FALSE(EnvelopeRefusal(parish, envelope, PlanBulkEdit(parish, envelope)).has_value());
}

// Another program changes, adds or removes a selected row between the question and its Yes (or leaves
// them as asked): the run reads the rows again inside its write and, where they or what goes with them are
// not what the question named, changes nothing in any file. Otherwise exactly those rows go or change, and
// every total, weekly row and membership follows them.
struct ChangedMeanwhile
{
    const char *name;
    const char *table;
    const char *byField; // the criterion: field = value
    db::FieldType byType;
    const char *byValue;
    const char *field; // empty: a deletion; else the field set to `value`, read as typed
    const char *value;
    const char *meanwhile; // run by the sqlite3 shell after the question; empty: nothing
    int done;              // rows deleted or changed; 0: refused
    const char *refusal;   // empty: the words for rows changed
};

// Day numbers of 05/04/2026 (the families' second gifts) and of 01/05/2026 (a day without gifts).
#define APRIL5 "46117"
#define MAY1 "46143"
const ChangedMeanwhile kChangedMeanwhile[] = {
    {"FamiliesLeftAlone", "Parishioners", "City", db::FieldType::Text, "Deltown", "", "", "", 2, ""},
    {"FamilyMovedAway", "Parishioners", "City", db::FieldType::Text, "Deltown", "", "",
     "UPDATE Parishioners SET City = 'Elsewhere' WHERE ID = 9;", 0, ""},
    {"FamilyMovedIn", "Parishioners", "City", db::FieldType::Text, "Deltown", "", "",
     "INSERT INTO Parishioners (ID, \"Last Name\", City) VALUES (10, 'Neill', 'Deltown');", 0, ""},
    {"FamilyDeleted", "Parishioners", "City", db::FieldType::Text, "Deltown", "", "",
     "DELETE FROM Parishioners WHERE ID = 9;", 0, ""},
    {"FamilyChanged", "Parishioners", "City", db::FieldType::Text, "Deltown", "", "",
     "UPDATE Parishioners SET Remarks = 'New' WHERE ID = 7;", 0, ""},
    {"FamilyGaveMore", "Parishioners", "City", db::FieldType::Text, "Deltown", "", "",
     "INSERT INTO Donations (ID, \"Donation Date\", Amount, Fund) VALUES (7, " MAY1 ", 7, 'A');", 0, ""},
    // What goes with a family changed, its count the same.
    {"FamilysGiftChanged", "Parishioners", "City", db::FieldType::Text, "Deltown", "", "",
     "UPDATE Donations SET Amount = 99 WHERE ID = 7 AND Fund = 'A';", 0, ""},
    {"DaysGiftsLeftAlone", "Donations", "Donation Date", db::FieldType::Date, "05/04/2026", "", "", "", 3,
     ""},
    {"DaysGiftPostedMeanwhile", "Donations", "Donation Date", db::FieldType::Date, "05/04/2026", "", "",
     "INSERT INTO Donations (ID, \"Donation Date\", Amount, Fund) VALUES (8, " APRIL5 ", 7, ' ');", 0, ""},
    {"FundsAmountsLeftAlone", "Donations", "Fund", db::FieldType::Text, "A", "Amount", "40", "", 3, ""},
    {"FundsAmountChanged", "Donations", "Fund", db::FieldType::Text, "A", "Amount", "40",
     "UPDATE Donations SET Amount = 99 WHERE ID = 8 AND Fund = 'A';", 0, ""},
    {"FundsGiftRemoved", "Donations", "Fund", db::FieldType::Text, "A", "Amount", "40",
     "DELETE FROM Donations WHERE ID = 9 AND Fund = 'A';", 0, ""},
    // Another computer's gift raises a family's total: the family is as asked, its remarks change.
    {"RemarksWithATotalRaised", "Parishioners", "City", db::FieldType::Text, "Deltown", "Remarks", "Lectors",
     "INSERT INTO Donations (ID, \"Donation Date\", Amount, Fund) VALUES (7, " MAY1 ", 7, 'A');"
     "INSERT INTO Weekly (\"Donation Date\", Fund, Total, Entries) VALUES (" MAY1 ", 'A', 7, 1);"
     "UPDATE Parishioners SET \"Total Donations\" = \"Total Donations\" + 7 WHERE ID = 7;",
     2, ""},
    {"RemarksOfAFamilyMovedAway", "Parishioners", "City", db::FieldType::Text, "Deltown", "Remarks",
     "Lectors", "UPDATE Parishioners SET City = 'Elsewhere' WHERE ID = 9;", 0, ""},
    // A pledge's Paid is typed over: another computer's gift raising it before Yes refuses the change.
    {"PaidLeftAlone", "Pledges", "Fund", db::FieldType::Text, "A", "Paid", "5", "", 3, ""},
    {"PaidRaisedMeanwhile", "Pledges", "Fund", db::FieldType::Text, "A", "Paid", "5",
     "UPDATE Pledges SET Paid = 17 WHERE \"Parishioner ID\" = 8;", 0, ""},
    {"EnvelopeTakenMeanwhile", "Parishioners", "ID", db::FieldType::Integer, "8", "Envelope", "99",
     "UPDATE Parishioners SET Envelope = '    99' WHERE ID = 7;", 0, "Envelope     99 is already in use."},
};
#undef APRIL5
#undef MAY1

// gtest prints a case by its name instead of its raw bytes.
void PrintTo(const ChangedMeanwhile &c, std::ostream *os)
{
    *os << c.name;
}

class BulkChangedMeanwhileTest : public BulkTest, public ::testing::WithParamInterface<ChangedMeanwhile>
{
};

TEST_P(BulkChangedMeanwhileTest, IsRefusedOrGoesExactly)
{
    // Each case runs on a fresh copy of the families, with 7 and 9 in Deltown.
    const ChangedMeanwhile &c = GetParam();
    AddFamilies();
    test::QueryRows(Parish(), "UPDATE Parishioners SET City = 'Deltown' WHERE ID IN (7, 9)");
    const db::Database parish = Open("Parishio.mdb");
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    BulkRequest request = Req("Parishio.mdb", c.table);
    request.criterion = Condition(c.table, c.byField, c.byType, criterion::kEqual, c.byValue);
    // An empty field string marks a deletion; otherwise the value is read by the field's own type.
    const bool deleting = !*c.field;
    if (!deleting) {
        const db::Field field = parish.TableDefs().Item(c.table).Fields().Item(c.field);
        request.field = field.Name();
        request.type = field.Type();
        request.value = BulkValue(c.table, field, c.value).value;
    }
    const BulkPlan asked = deleting ? PlanBulkDelete(files, parish, request) : PlanBulkEdit(parish, request);
    // The plan must pass the envelope check, so any refusal later comes from the run alone.
    ASSERT_FALSE(EnvelopeRefusal(parish, request, asked).has_value());
    if (*c.meanwhile) {
        QString output;
        QString errors;
        // The change goes through the sqlite3 shell, a separate program, between the question and
        // the run.
        ASSERT_EQ(test::RunSqliteShell(Parish(), c.meanwhile, output, errors), 0) << errors.toStdString();
    }
    // The folder's bytes are taken after the change, so a refused run must leave every file
    // exactly as the other program left it.
    const std::map<QString, QByteArray> before = test::FolderFiles(folders.DataDir());

    const BulkOutcome outcome =
        deleting ? RunBulkDelete(files, parish, request, asked) : RunBulkEdit(files, parish, request, asked);
    EXPECT_EQ(outcome.rows, c.done);
    if (c.done == 0) {
        EXPECT_EQ(outcome.refusal.value_or(QString()),
                  *c.refusal ? QString(c.refusal) : RowsChangedText(request, asked, deleting));
        EXPECT_TRUE(test::FolderFiles(folders.DataDir()) == before) << "a file changed";
        return;
    }
    EXPECT_FALSE(outcome.refusal.has_value());
    ExpectRecounted();
    // Memberships follow the families: after any run, members remain only for families that
    // remain.
    EXPECT_EQ(
        test::QueryRows(Data("Ministry.mdb"), "SELECT FamilyID FROM Members WHERE FamilyID > 0 ORDER BY 1"),
        test::QueryRows(Parish(), "SELECT ID FROM Parishioners WHERE ID > 0 ORDER BY 1"));
}

// Each instance is named by its case's name.
INSTANTIATE_TEST_SUITE_P(Bulk, BulkChangedMeanwhileTest, ::testing::ValuesIn(kChangedMeanwhile),
                         [](const ::testing::TestParamInfo<ChangedMeanwhile> &param) {
                             return std::string(param.param.name);
                         });

// Yes while another computer writes the file: the run's first read waits for the write lock, then finds
// the rows as asked and deletes them.
TEST_F(BulkTest, ARunWaitsOutAnotherComputersWrite)
{
    AddFamilies();
    const db::Database parish = Open("Parishio.mdb");
    const CompanionFiles files = OpenCompanionFiles(folders.DataDir());
    BulkRequest request = Req("Parishio.mdb", "Donations");
    request.criterion = Condition("Donations", "Fund", db::FieldType::Text, criterion::kEqual, "A");
    const BulkPlan asked = PlanBulkDelete(files, parish, request);
    // Another connection holds the file's write lock while the run starts; the run must wait for
    // it rather than fail.
    test::HoldWriteLock other(Parish(), 1000);
    ASSERT_TRUE(other.Held());
    const BulkOutcome outcome = RunBulkDelete(files, parish, request, asked);
    EXPECT_EQ(outcome.rows, 3);
    EXPECT_FALSE(outcome.refusal.has_value());
    ExpectRecounted();
}

TEST_F(BulkTest, RowsChangedAfterTheQuestionAreSaidAndTheDialogKeepsItsChoices)
{
    AddFamilies();
    test::QueryRows(Parish(), "UPDATE Parishioners SET City = 'Deltown' WHERE ID IN (7, 9)");
    std::map<QString, QByteArray> moved;
    // Runs as the Yes is answered, after the question and before the run, and takes the folder's
    // bytes after that change.
    const auto moveAway = [&] {
        QString output;
        QString errors;
        ASSERT_EQ(test::RunSqliteShell(Parish(), "UPDATE Parishioners SET City = 'Elsewhere' WHERE ID = 9;",
                                       output, errors),
                  0)
            << errors.toStdString();
        moved = test::FolderFiles(folders.DataDir());
    };
    const QString criterion =
        Condition("Parishioners", "City", db::FieldType::Text, criterion::kEqual, "Deltown");

    MassDeleteForm dialog(state, services.Get());
    dialog.show();
    test::PickByKeys(&dialog, "Combo1", "Parishio.mdb");
    test::PickByKeys(&dialog, "Combo2", "Parishioners");
    // The criterion builder's answer, as it writes it.
    dialog.List(2)->setCurrentIndex(dialog.List(2)->findText("User-Defined Query"));
    dialog.findChild<QLabel *>("sqlUDF")->setText(criterion);
    // The first answer says Yes and moves family 9 away; the second is the OK to the message that
    // follows.
    services.boxes.Answer(MsgAnswer::Yes, moveAway).Answer(MsgAnswer::OK);
    test::Click(&dialog, "AcceptButton");
    ASSERT_EQ(services.boxes.Boxes().size(), 2U);
    EXPECT_EQ(services.boxes.Boxes().at(0).text,
              "Delete 2 records of Parishioners in Parishio.mdb? It also deletes 2 Spouse, 2 Children, 4 "
              "Donations, 2 Pledges and 2 Members records.");
    EXPECT_EQ(services.boxes.Last().text,
              "The records of Parishioners changed after you were asked, on another computer or in another "
              "program: they and what goes with them are no longer the 2 records the question named. "
              "Nothing was deleted. Choose Accept to be asked again about them as they are now.");
    // Equal to the bytes after the move: the refused run wrote nothing.
    EXPECT_TRUE(test::FolderFiles(folders.DataDir()) == moved);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.List(1)->currentText(), "Parishioners");

    // Asked again, the question names the one family left, and that one goes.
    services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
    test::Click(&dialog, "AcceptButton");
    EXPECT_EQ(services.boxes.Last().text,
              "1 record deleted from Parishioners, with 1 Spouse, 1 Children, 2 Donations, 1 Pledges and 1 "
              "Members records.");
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT ID FROM Parishioners ORDER BY ID"),
              (Rows{{0LL}, {8LL}, {9LL}}));
    ExpectRecounted();
}

TEST_F(BulkTest, ListsLeaveOutProtectedFields)
{
    // ID and Total Donations are left out; the rest must be in case-insensitive order.
    const QStringList fields = BulkFields(Open("Parishio.mdb"), "Parishioners");
    EXPECT_FALSE(fields.contains("ID"));
    EXPECT_FALSE(fields.contains("Total Donations"));
    EXPECT_TRUE(fields.contains("Envelope"));
    EXPECT_TRUE(std::is_sorted(fields.begin(), fields.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
}

TEST_F(BulkTest, CtrlZAsksBeforeDeletingAndNoChangesNothing)
{
    test::InsertRow(Data("Sacramen.mdb"), "Baptism", {{"ID", 1}, {"Last Name", "Byrne"}});
    shell::MDIForm1 window(state, services.Get());
    test::WireAdministration(window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // OpenWithoutLogin opens the menus, so that Ctrl+Z reaches the delete dialog.
    window.OpenWithoutLogin();
    const Rows before = TableRows(Data("Sacramen.mdb"), "Baptism");

    // Picks a file, a table and all records, then checks the label's words before Accept.
    const auto drive = [&](MassDeleteForm &dialog) {
        test::PickByKeys(&dialog, "Combo1", "Sacramen.mdb");
        test::PickByKeys(&dialog, "Combo2", "Baptism");
        test::PickByKeys(&dialog, "Combo3", "All Records");
        EXPECT_EQ(dialog.findChild<QLabel *>("lblSQL")->text(),
                  "Removing all records from the Baptism table.");
        test::Click(&dialog, "AcceptButton");
    };
    // Ctrl+Z opens the dialog modally, and Drive runs this on it. After No the dialog must still
    // be open; Cancel then closes it.
    services.modal.Drive<MassDeleteForm>([&](MassDeleteForm &dialog) {
        drive(dialog);
        EXPECT_TRUE(dialog.isVisible()); // No keeps the choices for another go
        test::Click(&dialog, "CancelButton");
    });
    services.boxes.Answer(MsgAnswer::No);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(services.boxes.Last().text,
              "Delete 1 record of Baptism in Sacramen.mdb? The placeholder record is kept.");
    EXPECT_EQ(services.boxes.Last().title, "Mass Deletion");
    EXPECT_EQ(TableRows(Data("Sacramen.mdb"), "Baptism"), before);

    // Both answers are needed for every record; the placeholder stays.
    services.modal.Drive<MassDeleteForm>(drive);
    // Three answers: Yes to the question, Yes to the every-record question, and OK to the done
    // message.
    services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(services.boxes.Last().text, "1 record deleted from Baptism.");
    // Only the placeholder with ID 0 is left.
    EXPECT_EQ(test::QueryRows(Data("Sacramen.mdb"), "SELECT ID FROM Baptism"), (Rows{{0LL}}));
}

TEST_F(BulkTest, AFailedDeletionChangesNothingAndKeepsTheDialogsChoices)
{
    AddFamilies();
    // Family 9's spouse cannot be deleted, so an all-records delete fails partway and must undo
    // every earlier step.
    test::RefuseRows(Parish(), "Spouse", "DELETE", "OLD.ID = 9");
    const Rows families = TableRows(Parish(), "Parishioners");
    const Rows members = TableRows(Data("Ministry.mdb"), "Members");
    MassDeleteForm dialog(state, services.Get());
    dialog.show();
    test::PickByKeys(&dialog, "Combo1", "Parishio.mdb");
    test::PickByKeys(&dialog, "Combo2", "Parishioners");
    test::PickByKeys(&dialog, "Combo3", "All Records");
    services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
    test::Click(&dialog, "AcceptButton");
    EXPECT_EQ(services.boxes.Last().title, "Error");
    EXPECT_TRUE(services.boxes.Last().text.endsWith("\nNothing was changed."))
        << services.boxes.Last().text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.List(1)->currentText(), "Parishioners");
    EXPECT_EQ(dialog.List(2)->currentText(), "All Records");
    EXPECT_EQ(TableRows(Parish(), "Parishioners"), families);
    // Members live in Ministry.mdb, so nothing changing there shows the undo reaches across files.
    EXPECT_EQ(TableRows(Data("Ministry.mdb"), "Members"), members);
}

// A refused Edit Field Content says once that nothing was changed: after a rule of the file, and after the
// engine's words for a file another computer holds, which say it themselves.
TEST_F(BulkTest, ARefusedEditSaysOnceThatNothingWasChanged)
{
    AddFamilies();
    const Rows families = TableRows(Parish(), "Parishioners");
    // Two passes: one where a trigger refuses every update, one where another connection holds the
    // write lock.
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "the file held elsewhere" : "a rule of the file");
        if (!held)
            test::RefuseRows(Parish(), "Parishioners", "UPDATE", "1");
        MassEditForm dialog(state, services.Get());
        dialog.show();
        test::PickByKeys(&dialog, "Combo1", "Parishio.mdb");
        test::PickByKeys(&dialog, "Combo2", "Parishioners");
        test::PickByKeys(&dialog, "Combo3", "Occupation");
        test::PickByKeys(&dialog, "Combo4", "All Records");
        dialog.findChild<QLineEdit *>("Text1")->setText("Organist");
        std::optional<test::HoldWriteLock> other;
        if (held) {
            other.emplace(Parish());
            ASSERT_TRUE(other->Held());
        }
        services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
        test::Click(&dialog, "AcceptButton");
        // The lock is released before the checks read the file.
        other.reset();
        // No queued answers left over: the dialog asked exactly its question, the every-record
        // question and the error.
        EXPECT_EQ(services.boxes.Pending(), 0u);
        EXPECT_EQ(services.boxes.Last().title, "Error");
        EXPECT_EQ(services.boxes.Last().text.count("Nothing was changed", Qt::CaseInsensitive), 1)
            << services.boxes.Last().text.toStdString();
        EXPECT_EQ(TableRows(Parish(), "Parishioners"), families);
        // The pass's trigger is dropped, so the second pass fails only through the held lock.
        if (!held)
            test::QueryRows(Parish(), "DROP TRIGGER \"Refuse Parishioners UPDATE\"");
    }
}

TEST_F(BulkTest, CtrlJWithEnterInTheValueBoxSetsTheFieldAsRead)
{
    test::InsertRow(Parish(), "Parishioners", {{"ID", 7}, {"Last Name", "Byrne"}});
    shell::MDIForm1 window(state, services.Get());
    test::WireAdministration(window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenWithoutLogin();

    services.modal.Drive<MassEditForm>([&](MassEditForm &dialog) {
        test::PickByKeys(&dialog, "Combo1", "Parishio.mdb");
        test::PickByKeys(&dialog, "Combo2", "Parishioners");
        test::PickByKeys(&dialog, "Combo3", "Baptized");
        test::PickByKeys(&dialog, "Combo4", "All Records");
        EXPECT_EQ(dialog.findChild<QLabel *>("lblSQL")->text(), "It consists of all records.");
        auto *value = dialog.findChild<QLineEdit *>("Text1");
        // Lower-case "true" is read as the Boolean; the question shows it as True, and the file
        // stores 1.
        value->setText("true");
        test::Press(&dialog, "Text1", Qt::Key_Return);
    });
    services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
    QTest::keyClick(&window, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(services.boxes.Boxes().at(0).text,
              "Set Baptized to True in 1 record of Parishioners in Parishio.mdb? The loose family is kept.");
    EXPECT_EQ(services.boxes.Last().text, "1 record of Parishioners changed.");
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT ID, Baptized FROM Parishioners ORDER BY ID"),
              (Rows{{0LL, 0LL}, {7LL, 1LL}}));
}

// The system file is the user's copy wherever the dialogs read it: the tables listed and the fields the
// query builder offers come from it, not from the program folder's copy that a build lays down.
TEST_F(BulkTest, TheSystemFileListedIsTheUsersOwn)
{
    // Both a program-folder copy and a user copy are made; only the user copy gets the extra field
    // and table, so finding them shows which copy was read.
    const QString user = folders.Path("home/.local/share/Vestrel");
    QDir().mkpath(user);
    datastore::MakeSystemDatabase(folders.ProgramDir(), {});
    datastore::MakeSystemDatabase(user, {});
    {
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(user + "/VestSys.mdb");
        db::TableDef tax = system.TableDefs().Item("Tax");
        tax.Fields().Append(tax.CreateField("Kept Note", db::FieldType::Text, 40));
        db::TableDef own = system.CreateTableDef("Parish Notes");
        own.Fields().Append(own.CreateField("Note", db::FieldType::Text, 40));
        system.TableDefs().Append(own);
    }
    state.systemDir = user;

    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "Edit Field Content" : "Delete records");
        // Both dialogs are driven through their BulkDialog base, so the same steps check each.
        std::unique_ptr<BulkDialog> dialog;
        if (edit)
            dialog = std::make_unique<MassEditForm>(state, services.Get());
        else
            dialog = std::make_unique<MassDeleteForm>(state, services.Get());
        dialog->show();
        test::PickByKeys(dialog.get(), "Combo1", "VestSys.mdb");
        EXPECT_GE(dialog->List(1)->findText("Parish Notes"), 0);
        test::PickByKeys(dialog.get(), "Combo2", "Tax");
        if (edit) {
            EXPECT_GE(dialog->List(2)->findText("Kept Note"), 0);
            test::PickByKeys(dialog.get(), "Combo3", "Kept Note");
        }
        QStringList offered;
        // Picking User-Defined Query opens the builder, which this reads and then rejects. The
        // edit dialog's query list is Combo4, since its Combo3 holds the field.
        services.modal.Drive<shared::UserDefinedCriterionForm>([&](shared::UserDefinedCriterionForm &form) {
            auto *fields = form.findChild<QComboBox *>("FieldCombo(0)");
            // A missing field combo leaves the list empty, and the check below then fails.
            for (int i = 0; fields && i < fields->count(); ++i)
                offered << fields->itemText(i);
            form.reject();
        });
        test::PickByKeys(dialog.get(), edit ? "Combo4" : "Combo3", "User-Defined Query");
        EXPECT_TRUE(offered.contains("Kept Note")) << offered.join(", ").toStdString();
    }
}

// Down in a list that has dropped open, to the item, then Enter in it, as the keyboard does.
void PickInOpenList(QComboBox *combo, const QString &item)
{
    // The list must already be open before any key is sent to it.
    ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->view()->isVisible(); })) << item.toStdString();
    QAbstractItemView *view = combo->view();
    const int target = combo->findText(item);
    ASSERT_GE(target, 0) << item.toStdString();
    // Down moves one row at a time until the current row is the item.
    while (view->currentIndex().row() != target)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
}

TEST_F(BulkTest, OneEnterInEachOpenListChoosesItAndOpensTheNext)
{
    MassEditForm dialog(state, services.Get());
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The first list is opened by hand unless the dialog opened it on showing.
    if (!dialog.List(0)->view()->isVisible())
        dialog.List(0)->showPopup();
    PickInOpenList(dialog.List(0), "Parishio.mdb");
    PickInOpenList(dialog.List(1), "Parishioners");
    // Checks that the first Enter in the table list has already filled the field list.
    EXPECT_GT(dialog.List(2)->count(), 0) << "the field list is filled at the first Enter";
    PickInOpenList(dialog.List(2), "Baptized");
    PickInOpenList(dialog.List(3), "All Records");
    EXPECT_EQ(dialog.findChild<QLabel *>("lblSQL")->text(), "It consists of all records.");
    // No message box came up during any of the choices.
    EXPECT_EQ(services.boxes.Boxes().size(), 0U);
}

} // namespace
