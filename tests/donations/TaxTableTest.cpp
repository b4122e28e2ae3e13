/*
 * Checks how gifts are sorted into the Tax table's columns and how the table is built and kept.
 * TaxPosition maps a gift's date and fund to a column for the week or month layout. WriteTaxRows
 * writes one row per donor with the ID, DonTotal, the bucket columns and the first and last gift
 * dates. BuildTaxTable wraps it with a progress gauge and an error box, and DonationYearCounts
 * counts gifts per year.
 */
#include "donations/TaxTable.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FailingDataGauge.h"
#include "support/FakeServices.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using donations::TaxLayout;
using donations::TaxPosition;

TEST(TaxPositionTest, GiftsLandInTheirWeekOrFundBucket)
{
    // The fund values tried: one blank (the regular fund), an empty string, fund A and a Null.
    const QVariant regular = QStringLiteral(" "), empty = QString(""), fundA = QStringLiteral("A"), null;
    struct Case
    {
        TaxLayout layout;
        QDate date;
        QVariant fund;
        int position;
    };
    // In the week layout a regular gift goes to 2 + (month − 1) + 12 × (week − 1), with days 1–7
    // as week 1 and days 29–31 as week 5. For example, 28 Feb is week 4: 2 + 1 + 36 = 39. Any
    // other fund, Null included, goes to 62 + (month − 1), so 3 May gives 66. In the month layout
    // any fund goes to 2 + (month − 1).
    const Case cases[] = {
        {TaxLayout::Week, {2026, 1, 7}, regular, 2},    {TaxLayout::Week, {2026, 1, 8}, regular, 14},
        {TaxLayout::Week, {2026, 3, 15}, regular, 28},  {TaxLayout::Week, {2026, 2, 28}, regular, 39},
        {TaxLayout::Week, {2026, 2, 22}, empty, 39},    {TaxLayout::Week, {2026, 1, 29}, regular, 50},
        {TaxLayout::Week, {2026, 12, 31}, regular, 61}, {TaxLayout::Week, {2026, 1, 1}, fundA, 62},
        {TaxLayout::Week, {2026, 12, 31}, fundA, 73},   {TaxLayout::Week, {2026, 5, 3}, null, 66},
        {TaxLayout::Month, {2026, 1, 31}, fundA, 2},    {TaxLayout::Month, {2026, 12, 8}, regular, 13},
        {TaxLayout::Month, {2026, 7, 29}, null, 8},
    };
    for (const Case &c : cases) {
        // Names the case by date and fund, and marks a Null fund apart from an empty one.
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString() + " fund '" +
                     c.fund.toString().toStdString() + (c.fund.isNull() ? "' (Null)" : "'"));
        EXPECT_EQ(TaxPosition(c.layout, c.date, c.fund), c.position);
    }
}

// Families 0 (loose collections), 5 and 8 with positive totals, 6 with none, 7 negative; 9 gave but its
// total drifted to 0.
class TaxTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateParishFile(folders.DataDir());
        CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. Kelly"), QString());
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        // Family 9 keeps a total of zero while giving 12.5, so a single-donor build must compute
        // its amount from the gifts.
        Family(5, 133.34);
        Family(6, 0);
        Family(7, -5);
        Family(8, 10);
        Family(9, 0);
        Gift(0, {2026, 1, 4}, 55.55, QStringLiteral(" "));
        Gift(5, {2026, 1, 7}, 33.33, QStringLiteral(" "));
        // An empty fund string is treated like the regular fund, so this gift lands in week 2 of
        // January.
        Gift(5, {2026, 1, 8}, 33.33, QString(""));
        Gift(5, {2026, 1, 28}, 33.33, QStringLiteral(" "));
        Gift(5, {2026, 1, 29}, 0.01, QStringLiteral(" "));
        Gift(5, {2026, 3, 31}, 0.02, QStringLiteral(" "));
        Gift(5, {2026, 3, 8}, 20, QStringLiteral("A"));
        Gift(5, {2026, 3, 9}, 13.32, QVariant());
        Gift(7, {2026, 2, 1}, -5, QStringLiteral(" "));
        Gift(8, {2026, 2, 1}, 10, QStringLiteral("B"));
        Gift(9, {2026, 4, 5}, 12.5, QStringLiteral(" "));
    }

    QString ParishPath() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QString SystemPath() const { return folders.ProgramDir() + QStringLiteral("/VestSys.mdb"); }

    void Family(int id, double total)
    {
        InsertRow(ParishPath(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Last Name"), QStringLiteral("Family %1").arg(id)},
                   {QStringLiteral("Total Donations"), total}});
    }
    void Gift(int id, const QDate &date, double amount, const QVariant &fund)
    {
        InsertRow(ParishPath(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Donation Date"), date},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Fund"), fund}});
    }

    void Write(TaxLayout layout, std::optional<int> family, ui::DataGauge *gauge = nullptr) const
    {
        const db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(ParishPath());
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(SystemPath());
        // A null gauge builds without progress calls.
        donations::WriteTaxRows(system, parish, layout, family, gauge);
    }

    // The Tax rows by ID, as raw SQLite reads them.
    std::vector<QVariantList> TaxRows() const
    {
        return QueryRows(SystemPath(), QStringLiteral("SELECT * FROM Tax ORDER BY ID"));
    }

    TempFolders folders;
    startup::AppState state;
};

// Cents, exactly, of a money value as the file holds it.
qint64 Cents(const QVariant &v)
{
    // Rounding double cents to the nearest integer gives exact cents: 33.33 × 100 may come out as
    // 3332.9999… but qRound64 returns 3333. A Null counts as zero.
    return v.isNull() ? 0 : qRound64(v.toDouble() * 100);
}

TEST_F(TaxTableTest, WeekLayoutBucketsEveryDonorsGiftsToTheCent)
{
    Write(TaxLayout::Week, std::nullopt);
    const auto rows = TaxRows();
    ASSERT_EQ(rows.size(), 2u) << "the positive totals but ID 0: families 5 and 8";
    const QVariantList &brown = rows[0];
    // The row has ID and DonTotal before the buckets, and two date columns after them.
    ASSERT_EQ(brown.size(), donations::kTaxPositions + 2);
    EXPECT_EQ(brown[0].toInt(), 5);
    EXPECT_EQ(Cents(brown[1]), 13334);
    // From Brown's gifts: 7 Jan goes to 2, 8 Jan (empty fund) to 14, 28 Jan (week 4) to 38 and 29
    // Jan (week 5) to 50. 31 Mar (week 5) goes to 52, and fund A's 20 with the Null fund's 13.32
    // in March go to 64, 33.32.
    const std::vector<std::pair<int, qint64>> filled = {{2, 3333}, {14, 3333}, {38, 3333},
                                                        {50, 1},   {52, 2},    {64, 3332}};
    qint64 sum = 0;
    for (int p = 2; p < donations::kTaxPositions; ++p) {
        SCOPED_TRACE(p);
        qint64 expected = 0;
        for (const auto &[position, cents] : filled)
            if (position == p)
                expected = cents;
        // Every bucket is written, zero where nothing was given, never left Null.
        EXPECT_FALSE(brown[p].isNull());
        EXPECT_EQ(Cents(brown[p]), expected);
        sum += Cents(brown[p]);
    }
    EXPECT_EQ(sum, Cents(brown[1])) << "the buckets add up to DonTotal";
    // Dates are stored as days since 30 Dec 1899.
    EXPECT_EQ(brown[74].toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 7)))) << "first gift";
    EXPECT_EQ(brown[75].toDouble(), double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 31)))) << "last gift";
    EXPECT_EQ(rows[1][0].toInt(), 8);
    EXPECT_EQ(Cents(rows[1][63]), 1000) << "fund B in February";
}

TEST_F(TaxTableTest, MonthLayoutFillsTheMonthsAndLeavesTheRest)
{
    Write(TaxLayout::Month, std::nullopt);
    const auto rows = TaxRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cents(rows[0][1]), 13334);
    EXPECT_EQ(Cents(rows[0][2]), 10000);
    EXPECT_EQ(Cents(rows[0][3]), 0);
    // March is 0.02 + 20 + 13.32 = 33.34; February had nothing from Brown, so it is zero, not
    // Null.
    EXPECT_EQ(Cents(rows[0][4]), 3334);
    for (int p = 5; p <= 13; ++p)
        EXPECT_FALSE(rows[0][p].isNull()) << p;
    // Past the twelve month columns the month layout writes Nulls rather than zeros.
    for (int p = 14; p < donations::kTaxPositions; ++p)
        EXPECT_TRUE(rows[0][p].isNull()) << p;
}

TEST_F(TaxTableTest, OneDonorGetsExactlyOneRowWhateverItsTotal)
{
    Write(TaxLayout::Week, std::nullopt);
    // A build for one family replaces all the rows left by the full build before it.
    Write(TaxLayout::Week, 9);
    auto rows = TaxRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 9);
    // 12.5 on 5 Apr is week 1 of April, 2 + 3 = 5; DonTotal is 12.50 though the family's stored
    // total is zero.
    EXPECT_EQ(Cents(rows[0][1]), 1250);
    EXPECT_EQ(Cents(rows[0][5]), 1250);

    // Nobody else needs a positive total.
    QueryRows(ParishPath(), QStringLiteral("UPDATE Parishioners SET [Total Donations] = 0"));
    // Family 6 has no gifts and, after this update, neither it nor anyone has a positive total,
    // yet a single-donor build still writes its row.
    Write(TaxLayout::Month, 6);
    rows = TaxRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 6);
    EXPECT_EQ(Cents(rows[0][1]), 0);
    EXPECT_TRUE(rows[0][74].isNull()) << "no first gift";
}

TEST_F(TaxTableTest, AFailedBuildKeepsTheOldRows)
{
    Write(TaxLayout::Week, std::nullopt);
    const auto before = TaxRows();
    // A gauge that makes the build throw partway through.
    FailingDataGauge gauge(2);
    EXPECT_THROW(Write(TaxLayout::Month, std::nullopt, &gauge), db::EngineError);
    EXPECT_EQ(TaxRows(), before) << "the first row written and the deletion were rolled back";

    // A row that cannot go fails the build instead of staying beside the new rows.
    RefuseRows(SystemPath(), QStringLiteral("Tax"), QStringLiteral("DELETE"), QStringLiteral("OLD.ID = 5"));
    EXPECT_THROW(Write(TaxLayout::Month, std::nullopt), db::EngineError);
    EXPECT_EQ(TaxRows(), before);

    QueryRows(ParishPath(), QStringLiteral("UPDATE Parishioners SET [Total Donations] = 0"));
    // With every total at zero a full build has no donor and throws, leaving the earlier rows in
    // place.
    EXPECT_THROW(Write(TaxLayout::Week, std::nullopt), db::EngineError);
    EXPECT_EQ(TaxRows(), before) << "no donor at all";
}

TEST_F(TaxTableTest, BuildShowsProgressForAllDonorsAndErrorsInABox)
{
    FakeServices services(folders);
    // An empty data folder makes the build use the AppState folders set in SetUp.
    EXPECT_TRUE(donations::BuildTaxTable(state, services, QString(), TaxLayout::Week, std::nullopt));
    EXPECT_EQ(services.gauge.captions, QStringList{QStringLiteral("Creating Tax Table")});
    EXPECT_EQ(services.gauge.unloadCount, 1);
    // The gauge ends at 100 percent and is unloaded once.
    EXPECT_EQ(services.gauge.LastPercent(), 100.0f);
    EXPECT_EQ(TaxRows().size(), 2u);

    EXPECT_TRUE(donations::BuildTaxTable(state, services, folders.DataDir(), TaxLayout::Week, 9));
    // The count is still the one from the full build above, so this build never showed the gauge.
    EXPECT_EQ(services.gauge.showCount, 1) << "one donor shows no progress form";
    EXPECT_EQ(TaxRows().size(), 1u);
    EXPECT_TRUE(services.boxes.Boxes().empty());

    services.boxes.Answer(ui::MsgAnswer::OK);
    // A data folder that does not exist: the build returns false and reports it in a Stop box
    // titled Error.
    EXPECT_FALSE(donations::BuildTaxTable(state, services, folders.Path(QStringLiteral("nowhere")),
                                          TaxLayout::Week, std::nullopt));
    EXPECT_EQ(services.boxes.Last().title, "Error");
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Stop);
    EXPECT_FALSE(services.gauge.shown);
    // The failed build left the one-donor table from the previous call as it was.
    EXPECT_EQ(TaxRows().size(), 1u);
}

TEST_F(TaxTableTest, DonationYearsAreCountedForTheSpanQuestion)
{
    const auto one = donations::DonationYearCounts(state, QString());
    // The eleven SetUp gifts all fall in 2026.
    EXPECT_EQ(one, (QList<QPair<int, int>>{{2026, 11}}));
    Gift(5, {2025, 12, 28}, 5, QStringLiteral(" "));
    Gift(6, {2025, 12, 31}, 5, QStringLiteral(" "));
    const auto two = donations::DonationYearCounts(state, folders.DataDir());
    // Years come back in ascending order, each with its gift count.
    EXPECT_EQ(two, (QList<QPair<int, int>>{{2025, 2}, {2026, 11}}));
}

} // namespace
} // namespace vestrel::test
