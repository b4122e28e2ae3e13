#include "donations/rules/DonationBatch.h"
#include "donations/rules/FundPledges.h"
#include "donations/rules/TotalDonations.h"

#include "db/DBEngine.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "shared/Envelope.h"
#include "support/DataFiles.h"
#include "support/OtherCopy.h"
#include "support/RecordingDataGauge.h"
#include "support/TempFolders.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

namespace vestrel::test {
namespace {

using namespace donations;
using Money = db::Currency;

const QDate kSunday(2026, 3, 1);

Money Cents(int cents)
{
    return Money::FromUnits(cents * 100LL);
}

// Parishio.mdb with Brown (5, envelope 12, a Null total, a pledge to A with Null Paid and Year1), Clark (6,
// total 100, no pledges) and Dunn (7, envelope LOOSE-like " 0012").
class DonationBatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateParishFile(folders.DataDir());
        Family(5, "Brown", "    12", QVariant());
        Family(6, "Clark", "    14", 100.0);
        Family(7, "Dunn", "  0012", 0.0);
        InsertRow(Path(), QStringLiteral("Pledges"),
                  {{QStringLiteral("Parishioner ID"), 5},
                   {QStringLiteral("Fund"), QStringLiteral("A")},
                   {QStringLiteral("Amount"), 500.0}});
        parish = db::DBEngine::Workspaces(0).OpenDatabase(Path());
    }

    void Family(int id, const char *name, const char *envelope, const QVariant &total)
    {
        InsertRow(Path(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Last Name"), QString::fromLatin1(name)},
                   {QStringLiteral("First Name"), QStringLiteral("Ann")},
                   {QStringLiteral("PO Box"), QStringLiteral("1 Main St")},
                   {QStringLiteral("Envelope"), QString::fromLatin1(envelope)},
                   {QStringLiteral("Total Donations"), total}});
    }

    QString Path() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QVariantList Row(const QString &sql, const std::vector<QVariant> &values = {}) const
    {
        const auto rows = QueryRows(Path(), sql, values);
        return rows.empty() ? QVariantList() : rows.front();
    }
    // Total Donations and Last Donation of a family.
    QVariantList FamilyTotals(int id) const
    {
        return Row(
            QStringLiteral("select \"Total Donations\", \"Last Donation\" from Parishioners where ID = ?"),
            {id});
    }
    // Amount, Paid and Year1 of a family's pledge to a fund.
    QVariantList Pledge(int id, const QString &fund) const
    {
        return Row(QStringLiteral(
                       "select Amount, Paid, Year1 from Pledges where \"Parishioner ID\" = ? and Fund = ?"),
                   {id, fund});
    }
    QVariantList Weekly(const QString &fund) const
    {
        return Row(QStringLiteral("select Entries, Total from Weekly where Fund = ?"), {fund});
    }
    QString Snapshot() const
    {
        QString out;
        for (const char *sql :
             {"select * from Donations order by 1, 4", "select * from Weekly order by 1, 2",
              "select * from Pledges order by 1, 4",
              "select ID, \"Total Donations\", \"Last Donation\" from Parishioners order by 1"})
            for (const QVariantList &row : QueryRows(Path(), QString::fromLatin1(sql))) {
                for (const QVariant &value : row)
                    out += value.toString() + u'|';
                out += u'\n';
            }
        return out;
    }
    static Donation Gift(int family, int cents, const QString &fund,
                         const QString &typed = QStringLiteral("12"))
    {
        Donation entry;
        entry.familyId = family;
        entry.envelope = shared::FormatEnvelope(typed);
        entry.date = kSunday;
        entry.amount = Cents(cents);
        entry.fund = fund;
        return entry;
    }
    Batch Load(const QString &fund) { return LoadBatch(parish, kSunday, fund); }

    TempFolders folders;
    db::Database parish;
};

TEST(DonationDates, ThisWeeksSundayForEachWeekday)
{
    // 1 March 2026 is a Sunday.
    for (int offset = 0; offset < 7; ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(ThisWeeksSunday(kSunday.addDays(offset)), kSunday);
    }
    EXPECT_EQ(ThisWeeksSunday(kSunday.addDays(-1)), kSunday.addDays(-7));
    // One year back falls on a Saturday, two years on a Friday.
    EXPECT_EQ(SundayInPastYear(kSunday, 2025), kSunday.addDays(-365));
    EXPECT_EQ(SundayInPastYear(kSunday, 2025).dayOfWeek(), Qt::Saturday);
    EXPECT_EQ(SundayInPastYear(kSunday, 2024), kSunday.addDays(-730));
    EXPECT_EQ(SundayInPastYear(kSunday, 2026), kSunday);
}

TEST_F(DonationBatchTest, PostingMovesEveryTotalOfTheBatch)
{
    // A fund without pledges: Brown's pledge to A is not touched by a gift to the regular fund, his Null
    // total becomes the gift and the first posting makes the batch's Weekly row.
    Batch regular = Load(kRegularFund);
    EXPECT_FALSE(regular.fundHasPledges);
    WeeklyTotals totals = PostEntry(parish, regular.rows, Gift(5, 2500, kRegularFund, QStringLiteral("a12")),
                                    regular.fundHasPledges);
    EXPECT_EQ(totals.entries, 1);
    EXPECT_EQ(totals.total, Cents(2500));
    EXPECT_EQ(FamilyTotals(5), (QVariantList{25.0, 25.0}));
    EXPECT_EQ(Weekly(QStringLiteral(" ")), (QVariantList{1LL, 25.0}));
    EXPECT_EQ(Pledge(5, QStringLiteral("A")), (QVariantList{500.0, QVariant(), QVariant()}));
    // The envelope typed a12 is stored upper-cased behind three blanks.
    EXPECT_EQ(Row(QStringLiteral("select Envelope from Donations")),
              (QVariantList{QStringLiteral("   A12")}));

    // A fund with pledges: Brown's Null Paid and Year1 count as 0; Clark gets a pledge of 0 the gift paid.
    Batch fundA = Load(QStringLiteral("A"));
    ASSERT_TRUE(fundA.fundHasPledges);
    PostEntry(parish, fundA.rows, Gift(5, 1000, QStringLiteral("A")), true);
    totals = PostEntry(parish, fundA.rows, Gift(6, 550, QStringLiteral("A")), true);
    EXPECT_EQ(Pledge(5, QStringLiteral("A")), (QVariantList{500.0, 10.0, 10.0}));
    EXPECT_EQ(Pledge(6, QStringLiteral("A")), (QVariantList{0.0, 5.5, 5.5}));
    EXPECT_EQ(FamilyTotals(6), (QVariantList{105.5, 5.5}));
    EXPECT_EQ(totals.entries, 2);
    EXPECT_EQ(totals.total, Cents(1550));
}

TEST_F(DonationBatchTest, ChangingAndDeletingTakeTheOldAmountBackOut)
{
    Batch batch = Load(QStringLiteral("A"));
    PostEntry(parish, batch.rows, Gift(5, 2500, QStringLiteral("A")), true);
    PostEntry(parish, batch.rows, Gift(6, 4000, QStringLiteral("A")), true);

    // Change 25 -> 30: every total 5 higher, Entries unchanged, the same row, Last Donation the new amount.
    batch = Load(QStringLiteral("A"));
    ASSERT_EQ(batch.Count(), 2);
    batch.rows.MoveFirst();
    WeeklyTotals totals = ChangeEntry(parish, batch.rows, Gift(5, 3000, QStringLiteral("A")), true);
    EXPECT_EQ(totals.entries, 2);
    EXPECT_EQ(totals.total, Cents(7000));
    EXPECT_EQ(FamilyTotals(5), (QVariantList{30.0, 30.0}));
    EXPECT_EQ(Pledge(5, QStringLiteral("A")), (QVariantList{500.0, 30.0, 30.0}));
    EXPECT_EQ(QueryRows(Path(), QStringLiteral("select ID, Amount from Donations order by ID")),
              (std::vector<QVariantList>{{5LL, 30.0}, {6LL, 40.0}}));

    // Delete 40: totals 40 lower, Entries one fewer, Last Donation kept, the row gone.
    batch.rows.MoveFirst();
    batch.rows.MoveNext();
    totals = DeleteEntry(parish, batch.rows, true);
    EXPECT_EQ(totals.entries, 1);
    EXPECT_EQ(totals.total, Cents(3000));
    EXPECT_EQ(FamilyTotals(6), (QVariantList{100.0, 40.0}));
    EXPECT_EQ(Pledge(6, QStringLiteral("A")), (QVariantList{0.0, 0.0, 0.0}));
    EXPECT_EQ(QueryRows(Path(), QStringLiteral("select count(*) from Donations")),
              (std::vector<QVariantList>{{1LL}}));
}

// A correction is a posting only of what it changes. A gift left as it is writes nothing at all; one whose
// amount alone changes moves the family's pledge without making one for a family that has none (its gift was
// posted without, or its pledge was deleted since); one moved to another family posts to that family as a new
// gift does, a pledge made where it has none.
TEST_F(DonationBatchTest, ACorrectionMakesNoPledgeForTheFamilyAndFundItKeeps)
{
    Batch batch = Load(QStringLiteral("A"));
    ASSERT_TRUE(batch.fundHasPledges);
    PostEntry(parish, batch.rows, Gift(6, 4000, QStringLiteral("A"), QStringLiteral("14")), true);
    QueryRows(Path(), QStringLiteral("delete from Pledges where \"Parishioner ID\" = 6"));
    batch = Load(QStringLiteral("A"));
    batch.rows.MoveFirst();

    const std::map<QString, QByteArray> files = FolderFiles(folders.DataDir());
    ChangeEntry(parish, batch.rows, Gift(6, 4000, QStringLiteral("A"), QStringLiteral("14")), true);
    EXPECT_EQ(FolderFiles(folders.DataDir()), files);

    ChangeEntry(parish, batch.rows, Gift(6, 4425, QStringLiteral("A"), QStringLiteral("14")), true);
    EXPECT_EQ(Pledge(6, QStringLiteral("A")), QVariantList());
    EXPECT_EQ(FamilyTotals(6), (QVariantList{144.25, 44.25}));
    EXPECT_EQ(Weekly(QStringLiteral("A")), (QVariantList{1LL, 44.25}));

    ChangeEntry(parish, batch.rows, Gift(7, 4425, QStringLiteral("A")), true);
    EXPECT_EQ(Pledge(6, QStringLiteral("A")), QVariantList());
    EXPECT_EQ(Pledge(7, QStringLiteral("A")), (QVariantList{0.0, 44.25, 44.25}));
    EXPECT_EQ(FamilyTotals(6), (QVariantList{100.0, 44.25}));
    EXPECT_EQ(FamilyTotals(7), (QVariantList{44.25, 44.25}));
}

// A gift chosen from the batch's list is corrected or deleted only while its row still holds it: another
// program putting another family's gift under its number, before the line's check or between the check and
// the write, leaves every gift and every total as it was.
TEST_F(DonationBatchTest, AGiftPutInThePlaceOfTheOneShownIsNeitherCorrectedNorDeleted)
{
    for (const bool afterTheCheck : {false, true}) {
        for (const bool deleting : {false, true}) {
            SCOPED_TRACE(std::string(afterTheCheck ? "after the check" : "before the check") +
                         (deleting ? ", delete" : ", correct"));
            QueryRows(Path(), QStringLiteral("delete from Donations"));
            // The gift as the entry line posted it and the list shows it.
            Batch batch = Load(QStringLiteral("A"));
            const Donation shown = Gift(5, 700, QStringLiteral("A"));
            PostEntry(parish, batch.rows, shown, true);
            const QByteArray line = batch.rows.LastModified();
            const QVariant rowid =
                QueryRows(Path(), QStringLiteral("select rowid from Donations")).at(0).at(0);
            const auto everything = [&] {
                auto rows = QueryRows(Path(), QStringLiteral("select rowid, * from Donations"));
                rows.push_back(FamilyTotals(5));
                rows.push_back(FamilyTotals(6));
                return rows;
            };
            const auto replace = [&] {
                PutRowInPlace(Path(), QStringLiteral("Donations"), rowid, QStringLiteral("ID"), 6);
            };
            if (!afterTheCheck)
                replace();
            std::vector<QVariantList> before = everything();
            int error = 0;
            QString words;
            try {
                batch.rows.SetBookmark(line);
                RequireGiftAsShown(batch.rows, shown);
                if (afterTheCheck) {
                    replace();
                    before = everything();
                }
                if (deleting)
                    DeleteEntry(parish, batch.rows, true);
                else
                    ChangeEntry(parish, batch.rows, Gift(5, 9900, QStringLiteral("A")), true);
            } catch (const db::EngineError &e) {
                error = e.Number();
                words = e.Description();
            }
            EXPECT_EQ(error, 3197);
            // Before the check it is the line's own comparison that refuses, in its own words.
            if (!afterTheCheck) {
                EXPECT_EQ(words, QStringLiteral("This gift was changed or replaced elsewhere since the batch "
                                                "was listed, so nothing was written. The batch now lists it "
                                                "as it stands."));
            }
            EXPECT_EQ(everything(), before);
        }
    }
}

// The address panel writes only the boxes typed otherwise than shown, onto the family as shown: a field
// another program changed meanwhile refuses the write in plain words and is never set back, and a box left
// empty over a field that held nothing stays Null. The file refuses any field written back unchanged.
TEST_F(DonationBatchTest, AnAddressWritesOnlyWhatWasTypedOntoTheFamilyAsShown)
{
    for (const QString &field : AddressFields())
        QueryRows(Path(), QStringLiteral("create trigger \"Back %1\" before update of \"%1\" on Parishioners "
                                         "when new.\"%1\" is old.\"%1\" begin select raise(abort, 'written "
                                         "back'); end")
                              .arg(field));
    const QString refusal = QStringLiteral("This family's address was changed elsewhere after it was shown, "
                                           "so nothing was saved. Cancel, then click the address again to "
                                           "see it as it now stands.");
    const char *const newerPhone = "update Parishioners set Telephone = '555-0002' where ID = 8";
    const QVariant null;
    const struct
    {
        const char *what;
        const char *elsewhere;
        std::vector<std::pair<int, const char *>> typed; // box, text
        bool refused;
        QVariantList after; // Street Name, PO Box, Province, Telephone, City (Null, empty text, ...)
    } cases[] = {
        {"the street typed here",
         nullptr,
         {{1, "Mill Rd"}},
         false,
         {QStringLiteral("Mill Rd"), QStringLiteral("1 Main St"), QString(""), QStringLiteral("555-0001"),
          null}},
        {"a box emptied here",
         nullptr,
         {{3, ""}},
         false,
         {null, null, QString(""), QStringLiteral("555-0001"), null}},
        {"nothing typed here",
         nullptr,
         {},
         false,
         {null, QStringLiteral("1 Main St"), QString(""), QStringLiteral("555-0001"), null}},
        {"a newer telephone saved elsewhere, the street typed here",
         newerPhone,
         {{1, "Mill Rd"}},
         true,
         {null, QStringLiteral("1 Main St"), QString(""), QStringLiteral("555-0002"), null}},
        {"a newer telephone saved elsewhere, nothing typed here",
         newerPhone,
         {},
         false,
         {null, QStringLiteral("1 Main St"), QString(""), QStringLiteral("555-0002"), null}},
        {"the family deleted elsewhere", "delete from Parishioners where ID = 8", {{1, "Mill Rd"}}, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QueryRows(Path(), QStringLiteral("delete from Parishioners where ID = 8"));
        InsertRow(Path(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), 8},
                   {QStringLiteral("Last Name"), QStringLiteral("Evans")},
                   {QStringLiteral("PO Box"), QStringLiteral("1 Main St")},
                   {QStringLiteral("Province"), QString("")},
                   {QStringLiteral("Telephone"), QStringLiteral("555-0001")}});
        const FamilyAddress shown = ReadFamilyAddress(parish, 8);
        QStringList typed = shown.Texts();
        for (const auto &[box, text] : c.typed)
            typed[box] = QString::fromLatin1(text);
        if (c.elsewhere)
            QueryRows(Path(), QString::fromLatin1(c.elsewhere));
        QString words;
        try {
            WriteFamilyAddress(parish, shown, typed);
        } catch (const db::EngineError &error) {
            EXPECT_TRUE(error.Is(db::ErrorNumber::RecordChanged));
            words = error.Description();
        }
        EXPECT_EQ(words, c.refused ? refusal : QString());
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        const auto row = QueryRows(Path(), QStringLiteral("select \"Street Name\", \"PO Box\", Province, "
                                                          "Telephone, City from Parishioners where ID = 8"));
        ASSERT_EQ(row.size(), c.after.isEmpty() ? 0u : 1u);
        if (row.empty())
            continue;
        for (int i = 0; i < c.after.size(); ++i) {
            // Null and the empty text told apart.
            EXPECT_EQ(row[0][i].isValid(), c.after[i].isValid()) << i;
            EXPECT_EQ(row[0][i], c.after[i]) << i;
        }
    }
}

TEST_F(DonationBatchTest, AReversalSetsANullYear1ToZeroAndLeavesANullTotalNull)
{
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Envelope"), QStringLiteral("    12")},
               {QStringLiteral("Donation Date"), kSunday},
               {QStringLiteral("Amount"), 20.0},
               {QStringLiteral("Fund"), QStringLiteral("A")}});
    Batch batch = Load(QStringLiteral("A"));
    batch.rows.MoveFirst();
    DeleteEntry(parish, batch.rows, true);
    EXPECT_EQ(Pledge(5, QStringLiteral("A")), (QVariantList{500.0, -20.0, 0.0}));
    EXPECT_EQ(FamilyTotals(5), (QVariantList{QVariant(), QVariant()}));
}

TEST_F(DonationBatchTest, AFailureHalfWayLeavesEveryTableAsItWas)
{
    Batch batch = Load(QStringLiteral("A"));
    PostEntry(parish, batch.rows, Gift(5, 2500, QStringLiteral("A")), true);
    batch = Load(QStringLiteral("A"));
    const QString before = Snapshot();

    Donation tooLong = Gift(5, 100, QStringLiteral("A"));
    tooLong.envelope = QStringLiteral("1234567");
    const struct
    {
        const char *what;
        std::function<void()> post;
    } cases[] = {
        {"a family that is gone",
         [&] { PostEntry(parish, batch.rows, Gift(99, 100, QStringLiteral("A")), true); }},
        {"a row the table refuses", [&] { PostEntry(parish, batch.rows, tooLong, true); }},
        {"a change the table refuses",
         [&] {
             batch.rows.MoveFirst();
             ChangeEntry(parish, batch.rows, tooLong, true);
         }},
        {"a change to a family that is gone",
         [&] {
             batch.rows.MoveFirst();
             ChangeEntry(parish, batch.rows, Gift(99, 100, QStringLiteral("A")), true);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.post(), db::EngineError);
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        batch = Load(QStringLiteral("A"));
    }
}

TEST_F(DonationBatchTest, ALoadSetsWeeklyToItsRowsAndAnEmptyBatchMakesNone)
{
    EXPECT_EQ(Load(QStringLiteral("B")).Count(), 0);
    EXPECT_TRUE(QueryRows(Path(), QStringLiteral("select * from Weekly")).empty());

    // A file damaged outside the program: a gift whose family is gone (the orphan check is bypassed).
    for (const QVariantList &trigger :
         QueryRows(Path(), QStringLiteral("select name from sqlite_master where type = 'trigger' and "
                                          "tbl_name = 'Donations'")))
        QueryRows(Path(), QStringLiteral("drop trigger \"%1\"").arg(trigger.at(0).toString()));
    for (const auto &[family, amount] : {std::pair{5, 10.0}, {6, 20.0}, {99, 5.5}})
        InsertRow(Path(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), family},
                   {QStringLiteral("Donation Date"), kSunday},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Fund"), QStringLiteral(" ")}});
    InsertRow(Path(), QStringLiteral("Weekly"),
              {{QStringLiteral("Donation Date"), kSunday},
               {QStringLiteral("Fund"), QStringLiteral(" ")},
               {QStringLiteral("Entries"), 9},
               {QStringLiteral("Total"), 999.0}});
    const Batch batch = Load(kRegularFund);
    // The row whose family is missing is listed as unknown and counted and summed like the others.
    ASSERT_EQ(batch.Count(), 3);
    EXPECT_EQ(batch.total, Cents(3550));
    EXPECT_EQ(batch.lines[0].name, QStringLiteral("Brown, Ann"));
    EXPECT_EQ(batch.lines[0].address, QStringLiteral("1 Main St"));
    EXPECT_EQ(batch.lines[2].name, kUnknownFamily);
    EXPECT_EQ(Weekly(QStringLiteral(" ")), (QVariantList{3LL, 35.5}));
    // Each line leads back to its own row, whatever row is current.
    Batch again = Load(kRegularFund);
    for (const BatchLine &line : again.lines) {
        again.rows.SetBookmark(line.bookmark);
        const Donation stored = ReadDonation(again.rows);
        EXPECT_EQ(stored.familyId, line.entry.familyId);
        EXPECT_EQ(stored.amount, line.entry.amount);
    }
}

// A batch opened while another computer posts a gift to it, holding the file's write lock, waits for the
// post and counts the gift: the Weekly row is set to what is read inside its own write, never to a count
// read before the other's gift came.
TEST_F(DonationBatchTest, ABatchOpenedWhileAnotherComputerPostsCountsItsGift)
{
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Donation Date"), kSunday},
               {QStringLiteral("Amount"), 10.0},
               {QStringLiteral("Fund"), QStringLiteral(" ")}});
    ASSERT_EQ(Load(kRegularFund).Count(), 1);
    const QByteArray path = Path().toUtf8();
    const QByteArray post = QStringLiteral("BEGIN IMMEDIATE; INSERT INTO Donations (ID, \"Donation Date\", "
                                           "Amount, Fund) VALUES (6, %1, 5, ' '); UPDATE Weekly SET Entries "
                                           "= Entries + 1, Total = Total + 5;")
                                .arg(QDate(1899, 12, 30).daysTo(kSunday))
                                .toUtf8();
    std::promise<void> holding;
    int committed = -1;
    std::thread other([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        db::RegisterSqlExtensions(db);
        sqlite3_busy_timeout(db, 10000);
        const bool posted = sqlite3_exec(db, post.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        holding.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        committed = posted ? sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) : -2;
        sqlite3_close(db);
    });
    holding.get_future().wait();
    Batch batch;
    try {
        batch = Load(kRegularFund);
    } catch (const db::EngineError &error) {
        ADD_FAILURE() << error.Description().toStdString();
    }
    other.join();
    EXPECT_EQ(committed, SQLITE_OK);
    EXPECT_EQ(batch.Count(), 2);
    EXPECT_EQ(batch.total, Cents(1500));
    EXPECT_EQ(Weekly(QStringLiteral(" ")), (QVariantList{2LL, 15.0}));
}

// A batch opened while another computer holds the file's write lock for about a second waits for it and
// opens, its Weekly row set; held past the wait, the opening says the file is in use and writes nothing.
TEST_F(DonationBatchTest, ABatchOpenedWhileAnotherComputerWritesWaitsForIt)
{
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Donation Date"), kSunday},
               {QStringLiteral("Amount"), 10.0},
               {QStringLiteral("Fund"), QStringLiteral(" ")}});
    for (const bool pastTheWait : {false, true}) {
        SCOPED_TRACE(pastTheWait ? "held past the wait" : "held about a second");
        QueryRows(Path(), QStringLiteral("delete from Weekly"));
        HoldWriteLock other(Path(), pastTheWait ? 0 : 1000);
        ASSERT_TRUE(other.Held());
        QElapsedTimer waited;
        waited.start();
        try {
            const Batch batch = Load(kRegularFund);
            EXPECT_FALSE(pastTheWait);
            EXPECT_GE(waited.elapsed(), 500);
            EXPECT_EQ(batch.Count(), 1);
        } catch (const db::EngineError &error) {
            EXPECT_TRUE(pastTheWait) << error.Description().toStdString();
            EXPECT_TRUE(error.Is(db::ErrorNumber::FileAlreadyInUse)) << error.Description().toStdString();
        }
        other.Release();
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        EXPECT_EQ(Weekly(QStringLiteral(" ")), pastTheWait ? QVariantList() : (QVariantList{1LL, 10.0}));
    }
}

TEST_F(DonationBatchTest, ABatchOpenedAgainUnchangedLeavesWeeklyUnwritten)
{
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Donation Date"), kSunday},
               {QStringLiteral("Amount"), 12.5},
               {QStringLiteral("Fund"), QStringLiteral(" ")}});
    ASSERT_EQ(Load(kRegularFund).Count(), 1);
    // Any later write to Weekly fails: a second load must not need one.
    QueryRows(Path(), QStringLiteral("create trigger NoWeeklyWrite before update on Weekly begin "
                                     "select raise(abort, 'Weekly written'); end"));
    const Batch again = Load(kRegularFund);
    EXPECT_EQ(again.Count(), 1);
    EXPECT_EQ(again.lines[0].name, QStringLiteral("Brown, Ann"));
    EXPECT_EQ(Weekly(QStringLiteral(" ")), (QVariantList{1LL, 12.5}));
}

TEST_F(DonationBatchTest, EnvelopesAreFoundInTheirStoredForm)
{
    const struct
    {
        const char *typed;
        int family; // 0: none
    } cases[] = {{"12", 5}, {" 12", 5}, {"0012", 7}, {"loose", 0 /* the seed family */}, {"13", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<Donor> donor = FindDonorByEnvelope(parish, QString::fromLatin1(c.typed));
        if (c.family < 0) {
            EXPECT_FALSE(donor);
            continue;
        }
        ASSERT_TRUE(donor);
        EXPECT_EQ(donor->id, c.family);
    }
    // A Null last gift is offered as 0.
    EXPECT_EQ(FindDonorByEnvelope(parish, QStringLiteral("12"))->lastDonation, QStringLiteral("0"));
}

TEST_F(DonationBatchTest, RebuildingTotalsSumsEveryFundWithTheGaugeBelowTheEnd)
{
    for (const auto &[family, amount, fund] : {std::tuple{5, 10.0, " "}, {5, 5.0, "A"}, {7, 1.25, " "}})
        InsertRow(Path(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), family},
                   {QStringLiteral("Donation Date"), kSunday},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Fund"), QString::fromLatin1(fund)}});
    RecordingDataGauge gauge;
    RebuildTotalDonations(parish, gauge);
    EXPECT_EQ(
        QueryRows(Path(), QStringLiteral("select ID, \"Total Donations\" from Parishioners order by ID")),
        (std::vector<QVariantList>{{0LL, 0.0}, {5LL, 15.0}, {6LL, 0.0}, {7LL, 1.25}}));
    // Four families: 20, 40, 60, 80 percent.
    EXPECT_EQ(gauge.percents, (std::vector<float>{20, 40, 60, 80}));
}

TEST_F(DonationBatchTest, AFundsPledgesAreListedByNameAndDeletedTogether)
{
    InsertRow(Path(), QStringLiteral("Pledges"),
              {{QStringLiteral("Parishioner ID"), 6}, {QStringLiteral("Fund"), QStringLiteral(" ")}});
    InsertRow(Path(), QStringLiteral("Pledges"),
              {{QStringLiteral("Parishioner ID"), 6}, {QStringLiteral("Fund"), QStringLiteral("Z")}});
    auto funds = FundsWithPledges(parish);
    std::sort(funds.begin(), funds.end());
    // Z has no Funds row in a new file.
    EXPECT_EQ(funds, (std::vector<std::pair<QString, QString>>{
                         {QString(), QStringLiteral("A")},
                         {QStringLiteral("Regular Sunday"), QStringLiteral(" ")}}));
    const FundPledgesDeleted done =
        DeleteFundPledges(parish, QStringLiteral(" "), FundPledgeRows(parish, QStringLiteral(" ")));
    EXPECT_EQ(done.deleted, 1);
    EXPECT_FALSE(done.refusal.has_value());
    EXPECT_EQ(QueryRows(Path(), QStringLiteral("select Fund from Pledges order by Fund")),
              (std::vector<QVariantList>{{QStringLiteral("A")}, {QStringLiteral("Z")}}));
}

} // namespace
} // namespace vestrel::test
