/*
 * Tests for posting donations: each test adds, changes or deletes one gift through the shared
 * recordset and then reads the tables straight from the file to check the Weekly row for that date
 * and fund, the family's pledge Paid, its Total Donations and the Donations row. SetUp builds a
 * new parish file and opens one dynaset over Donations. ChangeDonation and DeleteDonation act on
 * that recordset's current row, so each test moves to a row first. The last test checks that a
 * posting that fails partway leaves every table unchanged and no transaction open.
 */
#include "donations/rules/DonationPosting.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include "db/DateValue.h"

#include <functional>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using donations::Donation;
using Money = db::Currency;

const QDate kSunday(2026, 3, 1);
const QDate kNextSunday(2026, 3, 8);

Money Dollars(int whole)
{
    // Whole currency units, so Dollars(20) is twenty, not twenty cents.
    return Money::FromWhole(whole);
}

// Parishio.mdb with family 5 (a pledge to fund A of 500, 100 paid, and one to B) and family 6 (no pledges,
// a Null total).
class DonationPostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateParishFile(folders.DataDir());
        InsertRow(Path(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), 5},
                   {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                   {QStringLiteral("Envelope"), QStringLiteral("    12")},
                   {QStringLiteral("Total Donations"), 100.0}});
        InsertRow(Path(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), 6}, {QStringLiteral("Last Name"), QStringLiteral("Clark")}});
        AddPledge(5, QStringLiteral("A"), 500.0, 100.0);
        // A second pledge that starts at 0 paid, so a gift moved from fund A to B shows one Paid
        // going down and the other going up.
        AddPledge(5, QStringLiteral("B"), 300.0, 0.0);
        parish = db::DBEngine::Workspaces(0).OpenDatabase(Path());
        // A single dynaset over every Donations row, shared by the postings so that new rows and
        // the current row are read through it.
        rows = parish.OpenRecordset(QStringLiteral("Select * from Donations"), db::RecordsetType::Dynaset);
    }

    QString Path() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }

    void AddPledge(int family, const QString &fund, double amount, double paid)
    {
        InsertRow(Path(), QStringLiteral("Pledges"),
                  {{QStringLiteral("Parishioner ID"), family},
                   {QStringLiteral("Fund"), fund},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Paid"), paid}});
    }

    // Every gift carries family 5's stored envelope form, whatever the family, and an amount in
    // whole dollars.
    static Donation Gift(int family, const QDate &date, int amount, const QString &fund)
    {
        Donation donation;
        donation.familyId = family;
        donation.envelope = QStringLiteral("    12");
        donation.date = date;
        donation.amount = Dollars(amount);
        donation.fund = fund;
        return donation;
    }

    // Every table the postings touch, as text, to compare before and after.
    QString Snapshot() const
    {
        QString out;
        for (const QString &sql :
             {QStringLiteral(
                  "select ID, Envelope, \"Donation Date\", Amount, Fund from Donations order by 1, 3"),
              QStringLiteral("select \"Donation Date\", Fund, Total, Entries from Weekly order by 1, 2"),
              QStringLiteral("select \"Parishioner ID\", Fund, Amount, Paid from Pledges order by 1, 2"),
              QStringLiteral("select ID, \"Total Donations\" from Parishioners order by 1")}) {
            // A Null value turns into empty text here, so the snapshot does not tell Null apart
            // from an empty field.
            for (const QVariantList &row : QueryRows(Path(), sql)) {
                for (const QVariant &value : row)
                    out += value.toString() + u'|';
                out += u'\n';
            }
        }
        return out;
    }

    std::vector<QVariantList> Weekly() const
    {
        return QueryRows(Path(), QStringLiteral("select \"Donation Date\", Fund, Total, Entries from Weekly "
                                                "order by 1, 2"));
    }
    double Paid(int family, const QString &fund) const
    {
        return QueryRows(Path(),
                         QStringLiteral("select Paid from Pledges where \"Parishioner ID\" = ? and Fund = ?"),
                         {family, fund})
            .at(0)
            .at(0)
            .toDouble();
    }
    // Returned as a QVariant so a test can check for Null rather than 0.
    QVariant Total(int family) const
    {
        return QueryRows(Path(), QStringLiteral("select \"Total Donations\" from Parishioners where ID = ?"),
                         {family})
            .at(0)
            .at(0);
    }
    // The date as a day count from the DateValue epoch, which is how the Weekly and Donations date
    // columns read back.
    static double Day(const QDate &date) { return static_cast<double>(db::DateValue::Epoch().daysTo(date)); }

    TempFolders folders;
    db::Database parish;
    db::Recordset rows;
};

TEST_F(DonationPostingTest, ANewDonationMakesItsWeeklyRowAndRaisesPledgeAndTotal)
{
    // The return value is the family's new total: 100 already held plus the 20 gift gives 120.
    EXPECT_EQ(donations::AddDonation(parish, rows, Gift(5, kSunday, 20, QStringLiteral("A"))), Dollars(120));

    ASSERT_EQ(Weekly().size(), 1u);
    EXPECT_EQ(Weekly()[0], (QVariantList{Day(kSunday), QStringLiteral("A"), 20.0, 1LL}));
    EXPECT_EQ(Paid(5, QStringLiteral("A")), 120.0);
    EXPECT_EQ(Paid(5, QStringLiteral("B")), 0.0);
    EXPECT_EQ(Total(5).toDouble(), 120.0);
    EXPECT_EQ(QueryRows(Path(), QStringLiteral("select ID, Envelope, Amount, Fund from Donations")),
              (std::vector<QVariantList>{{5LL, QStringLiteral("    12"), 20.0, QStringLiteral("A")}}));

    // A second gift on that date and fund joins the row.
    donations::AddDonation(parish, rows, Gift(6, kSunday, 5, QStringLiteral("A")));
    EXPECT_EQ(Weekly()[0], (QVariantList{Day(kSunday), QStringLiteral("A"), 25.0, 2LL}));
}

TEST_F(DonationPostingTest, AChangeMovesEveryTotalFromTheOldEntryToTheNew)
{
    donations::AddDonation(parish, rows, Gift(5, kSunday, 20, QStringLiteral("A")));
    rows.MoveFirst();

    // The old gift is taken out and the new one put in, so 100 + 20 - 20 + 25 = 125.
    EXPECT_EQ(donations::ChangeDonation(parish, rows, Gift(5, kNextSunday, 25, QStringLiteral("B"))),
              Dollars(125));

    // The old date and fund keep their Weekly row at 0 and 0 entries, and a row is made for the
    // new date and fund.
    EXPECT_EQ(Weekly(), (std::vector<QVariantList>{{Day(kSunday), QStringLiteral("A"), 0.0, 0LL},
                                                   {Day(kNextSunday), QStringLiteral("B"), 25.0, 1LL}}));
    EXPECT_EQ(Paid(5, QStringLiteral("A")), 100.0);
    EXPECT_EQ(Paid(5, QStringLiteral("B")), 25.0);
    EXPECT_EQ(Total(5).toDouble(), 125.0);
    EXPECT_EQ(QueryRows(Path(), QStringLiteral("select \"Donation Date\", Amount, Fund from Donations")),
              (std::vector<QVariantList>{{Day(kNextSunday), 25.0, QStringLiteral("B")}}));
}

TEST_F(DonationPostingTest, NoPledgeRowIsMadeAndANullTotalCountsAsZero)
{
    // Family 6's Null total counts as 0, so the 15 gift leaves a total of 15.
    EXPECT_EQ(donations::AddDonation(parish, rows, Gift(6, kSunday, 15, donations::kRegularFund)),
              Dollars(15));
    EXPECT_TRUE(
        QueryRows(Path(), QStringLiteral("select * from Pledges where \"Parishioner ID\" = 6")).empty());
    EXPECT_EQ(Weekly()[0], (QVariantList{Day(kSunday), QStringLiteral(" "), 15.0, 1LL}));

    InsertRow(Path(), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 7}, {QStringLiteral("Last Name"), QStringLiteral("Dunn")}});
    // Inserted directly, so none of the totals include this gift and family 7's total stays Null.
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 7},
               {QStringLiteral("Donation Date"), kSunday},
               {QStringLiteral("Amount"), 4.0},
               {QStringLiteral("Fund"), QStringLiteral(" ")}});
    // Requery lets the dynaset see the row inserted outside it, and FindFirst makes that row
    // current for the delete.
    rows.Requery();
    rows.FindFirst(QStringLiteral("ID = 7"));
    // Taking 4 away from a Null total gives -4, the Null counted as 0.
    EXPECT_EQ(donations::DeleteDonation(parish, rows), Dollars(-4));
    EXPECT_EQ(Total(7).toDouble(), -4.0);
}

TEST_F(DonationPostingTest, DeletingTakesTheDonationOutOfEveryTotal)
{
    donations::AddDonation(parish, rows, Gift(5, kSunday, 20, QStringLiteral("A")));
    donations::AddDonation(parish, rows, Gift(5, kSunday, 30, QStringLiteral("A")));
    rows.MoveFirst();

    // MoveFirst lands on the 20 gift, as the Amount of 30 left behind shows: 150 - 20 = 130.
    EXPECT_EQ(donations::DeleteDonation(parish, rows), Dollars(130));

    EXPECT_EQ(Weekly()[0], (QVariantList{Day(kSunday), QStringLiteral("A"), 30.0, 1LL}));
    EXPECT_EQ(Paid(5, QStringLiteral("A")), 130.0);
    EXPECT_EQ(QueryRows(Path(), QStringLiteral("select Amount from Donations")),
              (std::vector<QVariantList>{{30.0}}));
}

// Each case starts from the same file holding the 20 gift on fund A.
TEST_F(DonationPostingTest, AFailureHalfWayLeavesEveryTableAsItWas)
{
    donations::AddDonation(parish, rows, Gift(5, kSunday, 20, QStringLiteral("A")));
    rows.MoveFirst();
    const QString before = Snapshot();

    struct Case
    {
        const char *what;
        std::function<void()> post;
    };
    Donation tooLongEnvelope = Gift(5, kNextSunday, 25, QStringLiteral("B"));
    // Seven characters, longer than the six-character stored envelopes, so the Donations row is
    // refused.
    tooLongEnvelope.envelope = QStringLiteral("1234567");
    const Case cases[] = {
        // Weekly and the pledge have moved before the family proves missing.
        {"add for a family that is gone",
         [&] { donations::AddDonation(parish, rows, Gift(99, kNextSunday, 25, QStringLiteral("A"))); }},
        {"change to a family that is gone",
         [&] { donations::ChangeDonation(parish, rows, Gift(99, kNextSunday, 25, QStringLiteral("B"))); }},
        // Every total has moved before the Donations row is refused.
        {"add refused by the Donations row", [&] { donations::AddDonation(parish, rows, tooLongEnvelope); }},
        {"change refused by the Donations row",
         [&] { donations::ChangeDonation(parish, rows, tooLongEnvelope); }},
        {"add without a date", [&] { donations::AddDonation(parish, rows, Gift(5, QDate(), 25, "A")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.post(), db::EngineError);
        EXPECT_EQ(Snapshot(), before);
        // No transaction is left open, so the posting has rolled back what it began.
        EXPECT_FALSE(db::DBEngine::Workspaces(0).InTransaction());
        // The recordset is read again and moved back to the 20 gift, so the next case starts from
        // the same current row.
        rows.Requery();
        rows.MoveFirst();
    }
}

} // namespace
} // namespace vestrel::test
