/*
 * Tests how profile and statistics rows become graph plans. ProfileGraph takes a request (profile,
 * graph kind, working year, plus scope, fund, table and criterion fields) and the table's rows,
 * and returns a GraphOutcome: a plan, a "nothing to graph" message, or an error. PieLabels and
 * InThousands are checked on their own, since plans reuse them for slice labels and scaled
 * amounts. For statistics, GraphComboEntries lists the entries, StatisticsGraphQuery builds each
 * entry's SQL, ReadStatisticsRows runs it, and StatisticsGraph draws the result. The last test
 * runs that whole chain on a freshly created system database in temporary folders.
 */
#include "profiles/rules/GraphPlan.h"

#include "db/DBEngine.h"
#include "db/Recordset.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace vestrel::test {
namespace {

using db::Currency;
using profiles::GraphKind;
using profiles::GraphOutcome;
using profiles::GraphPlan;
using profiles::ProfileGraphRequest;
using profiles::ProfileKind;
using shared::ProfileRow;

// Dereferences FromText's result without a check, so the text must parse as an amount; only
// literals are passed here.
Currency Money(const char *text)
{
    return *Currency::FromText(QString::fromLatin1(text));
}

// Builds an expected series in the given order, to compare with a whole row of a plan's values.
std::vector<Currency> Amounts(std::initializer_list<const char *> texts)
{
    std::vector<Currency> out;
    for (const char *text : texts)
        out.push_back(Money(text));
    return out;
}

// Puts parishioners in count[0] and spouses in count[1], and makes total their sum; a test may
// overwrite total afterwards, as the ministries test does.
ProfileRow Named(const QString &group, int parishioners, int spouses)
{
    ProfileRow row;
    row.group = group;
    row.count[0] = Currency::FromWhole(parishioners);
    row.count[1] = Currency::FromWhole(spouses);
    row.total = Currency::FromWhole(parishioners + spouses);
    return row;
}

// On failure it records both messages but still returns an empty GraphPlan so the test goes on;
// the ASSERTs on Points or Series guard any later indexing.
GraphPlan Drawn(const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows)
{
    const GraphOutcome outcome = profiles::ProfileGraph(request, rows);
    EXPECT_TRUE(outcome.plan) << outcome.error.toStdString() << outcome.nothing.toStdString();
    return outcome.plan.value_or(GraphPlan());
}

// A working year of "2024" anchors every six-year series at 2019 through 2024, oldest first on
// bars and newest first on the ministries pie.
ProfileGraphRequest Request(ProfileKind profile, GraphKind kind)
{
    ProfileGraphRequest request;
    request.profile = profile;
    request.kind = kind;
    request.workingYear = QStringLiteral("2024");
    return request;
}

// Percent is each total over the sum of all totals. For example, 25 and 175 sum to 200, so 25 is
// 12.5%. Three 1s give 33.4, 33.3 and 33.3: the first slice takes the leftover tenth so the labels
// add to 100.0. -5 and 105 sum to 100, so 105 reads 105.0%.
TEST(GraphPlanTest, PieLabelsAndThousandsAreExact)
{
    // Shares to one decimal that add up to 100; nothing under 1% or at 0 or below.
    const struct
    {
        std::vector<const char *> totals;
        std::vector<const char *> labels;
    } pies[] = {
        {{"25", "175"}, {"25  (12.5%)", "175  (87.5%)"}},
        {{"26", "212.4"}, {"26  (10.9%)", "212.4  (89.1%)"}},
        {{"1", "1", "1"}, {"1  (33.4%)", "1  (33.3%)", "1  (33.3%)"}},
        {{"12345.67", "87654.33"}, {"12345.67  (12.3%)", "87654.33  (87.7%)"}},
        {{"0.9", "99.1"}, {"", "99.1  (99.1%)"}},
        {{"1", "99"}, {"1  (1.0%)", "99  (99.0%)"}},
        {{"0", "0"}, {"", ""}},
        {{"-5", "105"}, {"", "105  (105.0%)"}},
        {{"33.3333", "66.6666"}, {"33.3333  (33.3%)", "66.6666  (66.7%)"}},
    };
    for (const auto &pie : pies) {
        std::vector<Currency> totals;
        for (const char *total : pie.totals)
            totals.push_back(Money(total));
        std::vector<QString> labels;
        for (const char *label : pie.labels)
            labels.push_back(QString::fromLatin1(label));
        // Streams the first total so a failing row of the table can be identified.
        EXPECT_EQ(profiles::PieLabels(totals), labels) << pie.totals.front();
    }

    // Divides by 1,000 and keeps four decimals. 12345.67 becomes 12.34567, then 12.3457. 0.0005
    // becomes 0.0000005, then 0. The halves 0.00005 and 0.00015 go to 0 and 0.0002, the even
    // digit.
    const std::pair<const char *, const char *> thousands[] = {{"12345.67", "12.3457"}, {"0.5", "0.0005"},
                                                               {"1.5", "0.0015"},       {"0.0005", "0"},
                                                               {"0.05", "0"},           {"0.15", "0.0002"}};
    for (const auto &[amount, divided] : thousands)
        EXPECT_EQ(profiles::InThousands(Money(amount)), Money(divided)) << amount;
}

// Ten values are ten bars; from the eleventh on, the rest add into "Others"; names are cut to ten.
TEST(GraphPlanTest, LanguagesShowTenNamedPointsAndOthers)
{
    // 10 stays under the cut, while 11 and 25 cross it, with one and fifteen rows folded into
    // "Others".
    for (const int count : {10, 11, 25}) {
        SCOPED_TRACE(count);
        std::vector<ProfileRow> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(Named(QStringLiteral("Language number %1").arg(i), 100 - i, 50 - i));
        const GraphPlan bar = Drawn(Request(ProfileKind::Language, GraphKind::Bar), rows);
        // At most eleven points: ten named rows plus the "Others" point.
        ASSERT_EQ(bar.Points(), std::min(count, 11));
        EXPECT_EQ(bar.labels[0], QStringLiteral("Language number 0"));
        EXPECT_EQ(bar.style, 3);
        EXPECT_TRUE(bar.verticalGrid);
        EXPECT_EQ(bar.legends,
                  (std::vector<QString>{QStringLiteral("Parishioners"), QStringLiteral("Spouses")}));
        if (count > 10) {
            // Only series 0 (parishioners) is summed here. For count 11 that is 90; for count 25
            // it is 1500 - 255 = 1245.
            int others = 0;
            for (int i = 10; i < count; ++i)
                others += 100 - i;
            EXPECT_EQ(bar.labels[10], QStringLiteral("Others"));
            EXPECT_EQ(bar.values[0][10], Currency::FromWhole(others));
        }
        const GraphPlan pie = Drawn(Request(ProfileKind::Language, GraphKind::Pie), rows);
        EXPECT_EQ(pie.Series(), 1);
        // A pie slice is the row's total: 100 + 50 from Named.
        EXPECT_EQ(pie.values[0][0], Currency::FromWhole(150));
        EXPECT_FALSE(pie.verticalGrid);
        EXPECT_EQ(pie.pulled, -1);
    }
    // A one-row occupation table gives the "nothing" message for both kinds, not a plan with a
    // single point.
    for (const GraphKind kind : {GraphKind::Bar, GraphKind::Pie})
        EXPECT_EQ(profiles::ProfileGraph(Request(ProfileKind::Occupation, kind),
                                         {Named(QStringLiteral("Nurse"), 3, 1)})
                      .nothing,
                  QStringLiteral("There is nothing to graph."));
    // An empty table draws nothing and says nothing.
    const GraphOutcome empty = profiles::ProfileGraph(Request(ProfileKind::Religion, GraphKind::Bar), {});
    // No plan, and both messages empty, so a caller can tell "draw nothing silently" apart from
    // the other two outcomes.
    EXPECT_FALSE(empty.plan);
    EXPECT_TRUE(empty.nothing.isEmpty() && empty.error.isEmpty());
}

TEST(GraphPlanTest, OneMinistryIsNoBarButASixYearPie)
{
    // The ministry row's fields map to years: total is 2024, count[0] is 2023, count[1] is 2022,
    // count[2] is 2021. count[3] and count[4] stay unset, so 2020 and 2019 have no figure.
    ProfileRow lectors = Named(QStringLiteral("Lectors"), 12, 11);
    lectors.total = Currency::FromWhole(14);
    lectors.count[2] = Currency::FromWhole(9);
    EXPECT_EQ(profiles::ProfileGraph(Request(ProfileKind::Ministries, GraphKind::Bar), {lectors}).nothing,
              QStringLiteral("There is nothing to graph."));
    const GraphPlan pie = Drawn(Request(ProfileKind::Ministries, GraphKind::Pie), {lectors});
    EXPECT_EQ(pie.labels,
              (std::vector<QString>{QStringLiteral("2024"), QStringLiteral("2023"), QStringLiteral("2022"),
                                    QStringLiteral("2021"), QStringLiteral("2020"), QStringLiteral("2019")}));
    // The pie counts ministries per year. With one row, each year holding any figure counts 1, and
    // the two unset years count 0.
    EXPECT_EQ(pie.values[0], Amounts({"1", "1", "1", "1", "0", "0"}));
    // The pulled slice is index 5, the last label, 2019.
    EXPECT_EQ(pie.pulled, 5);
    EXPECT_EQ(pie.bottomTitle, QStringLiteral("Number of Ministries"));

    // The years whose folder was left blank (2020, 2019: no figure in any row) take no bars; a year with a
    // figure for one ministry keeps its bars, the others at 0.
    ProfileRow ushers = Named(QStringLiteral("Ushers and greeters"), 4, 0);
    // Ushers has total 4 and count[0] 4 from Named. Its unset count[2] draws as 0 in 2021 because
    // lectors holds a figure there.
    const GraphPlan bar = Drawn(Request(ProfileKind::Ministries, GraphKind::Bar), {lectors, ushers});
    EXPECT_EQ(bar.legends, (std::vector<QString>{QStringLiteral("2024"), QStringLiteral("2023"),
                                                 QStringLiteral("2022"), QStringLiteral("2021")}));
    ASSERT_EQ(bar.Series(), 4);
    EXPECT_EQ(bar.values[0], Amounts({"14", "4"}));
    EXPECT_EQ(bar.values[3], Amounts({"9", "0"}));
    EXPECT_EQ(bar.labels[1], QStringLiteral("Ushers and greeters"));
    // A bar plan's style differs by profile: 3 for languages, 7 for ministries.
    EXPECT_EQ(bar.style, 7);
}

// The second slice holds the children whose flag is clear, and says so; it is the one pulled out.
TEST(GraphPlanTest, StatusPiesNameThePulledOutSliceByWhatItHolds)
{
    const std::tuple<ProfileKind, const char *, const char *> statuses[] = {
        {ProfileKind::BaptismStatus, "Children's Baptism Status Profile", "Not baptized"},
        {ProfileKind::ConfirmationStatus, "Children's Confirmation Status Profile", "Not confirmed"},
        {ProfileKind::FirstEucharistStatus, "Children's First Eucharist Status Profile", "No 1st Eucharist"},
        {ProfileKind::CatechismStatus, "Children's Catechism Status Profile", "No catechism"}};
    ProfileRow row;
    // Three counts are set and the last two are Null. The 0 in count[2] gets no pie label, so only
    // two labels appear.
    row.count = {Currency::FromWhole(30), Currency::FromWhole(10), Currency::FromWhole(0), std::nullopt,
                 std::nullopt};
    for (const auto &[profile, title, clear] : statuses) {
        const GraphPlan pie = Drawn(Request(profile, GraphKind::Pie), {row});
        EXPECT_EQ(pie.title, QString::fromLatin1(title));
        EXPECT_EQ(pie.labels.at(1), QString::fromLatin1(clear));
        EXPECT_EQ(pie.pieLabels,
                  (std::vector<QString>{QStringLiteral("30  (75.0%)"), QStringLiteral("10  (25.0%)")}));
        EXPECT_EQ(pie.pulled, 1);
    }
    ProfileRow none;
    // ChildrensSex draws three slices. All are zero, so all three labels are empty and no slice is
    // pulled.
    none.count = {Currency(), Currency(), Currency(), std::nullopt, std::nullopt};
    const GraphPlan zero = Drawn(Request(ProfileKind::ChildrensSex, GraphKind::Pie), {none});
    EXPECT_EQ(zero.pieLabels, std::vector<QString>(3));
    EXPECT_EQ(zero.pulled, -1);
}

// The parishioners' "Unknown" row keeps its counts and its name.
TEST(GraphPlanTest, AgeRangesAndTheUnknownRow)
{
    ProfileRow young;
    // The padding is trimmed and the ends joined, giving the label "0 - 17".
    young.from = QStringLiteral(" 0 ");
    young.to = QStringLiteral("17 ");
    young.count = {Currency::FromWhole(5), Currency::FromWhole(2), Currency(), std::nullopt, std::nullopt};
    ProfileRow unknown;
    unknown.from = QStringLiteral("Unknown");
    unknown.count = {Currency::FromWhole(3), Currency::FromWhole(1), Currency(), std::nullopt, std::nullopt};
    const GraphPlan bar = Drawn(Request(ProfileKind::ParishionersAge, GraphKind::Bar), {young, unknown});
    // The "Unknown" row has no "to" value; its label is its "from" text unchanged.
    EXPECT_EQ(bar.labels, (std::vector<QString>{QStringLiteral("0 - 17"), QStringLiteral("Unknown")}));
    // Bar series 0 is count[0] and series 1 is count[1], one point per row.
    EXPECT_EQ(bar.values[0], Amounts({"5", "3"}));
    EXPECT_EQ(bar.values[1], Amounts({"2", "1"}));
    EXPECT_EQ(bar.title, QStringLiteral("Parishioners Age Profile"));
    const GraphPlan pie = Drawn(Request(ProfileKind::ParishionersAge, GraphKind::Pie), {young, unknown});
    // The pie slice for each row is count[0] + count[1]: 5 + 2 and 3 + 1.
    EXPECT_EQ(pie.values[0], Amounts({"7", "4"}));
    // A count left Null where the graph needs it is an error, not a 0.
    young.count[1].reset();
    EXPECT_FALSE(
        profiles::ProfileGraph(Request(ProfileKind::ParishionersAge, GraphKind::Bar), {young, unknown})
            .error.isEmpty());
}

TEST(GraphPlanTest, AmountsOverTenThousandAreDrawnInThousands)
{
    // Builds two rows for the same 1-500 range, with totals of 2500 and the given largest amount.
    // count[0] is 3 and count[2] is 2 on both rows.
    const auto rows = [](const char *largest) {
        std::vector<ProfileRow> out;
        for (const char *amount : {"2500", largest}) {
            ProfileRow row;
            row.from = QStringLiteral("1");
            row.to = QStringLiteral("500");
            row.count[0] = Currency::FromWhole(3);
            row.count[2] = Currency::FromWhole(2);
            row.total = Money(amount);
            out.push_back(row);
        }
        return out;
    };
    ProfileGraphRequest request = Request(ProfileKind::AmountGiven, GraphKind::Bar);
    request.scope = profiles::GiftScope::Regular;
    // Exactly 10000 is not over the limit, so amounts stay unscaled and the left axis has no
    // title.
    const GraphPlan plain = Drawn(request, rows("10000"));
    EXPECT_EQ(plain.values[0], Amounts({"2500", "10000"}));
    EXPECT_TRUE(plain.leftTitle.isEmpty());
    EXPECT_EQ(plain.bottomTitle, QStringLiteral("Donations - Includes Regular Contributions Only"));
    // 10000.01 triggers scaling. 2500 becomes 2.5 and 10000.01 becomes 10.00001, kept to five
    // decimals here.
    const GraphPlan scaled = Drawn(request, rows("10000.01"));
    EXPECT_EQ(scaled.values[0], Amounts({"2.5", "10.00001"}));
    EXPECT_EQ(scaled.leftTitle, QStringLiteral("$1,000"));
    request.kind = GraphKind::Pie;
    const GraphPlan pie = Drawn(request, rows("10000.01"));
    // The pie label keeps the unscaled amount. 10000.01 / 12500.01 gives 80.0%.
    EXPECT_EQ(pie.pieLabels[1], QStringLiteral("10000.01  (80.0%)"));
    // "Donors" draws the distinct donors of a class, not its gifts.
    request.donors = true;
    request.profile = ProfileKind::FrequencyOfGiving;
    request.kind = GraphKind::Bar;
    request.scope = profiles::GiftScope::All;
    // Donor bars read count[2], giving 2 per row. All seven frequency classes are drawn even with
    // two rows, and counts are not scaled even though a total exceeds 10000.
    const GraphPlan donors = Drawn(request, rows("10000.01"));
    EXPECT_EQ(donors.Points(), 7);
    EXPECT_EQ(donors.values[0], Amounts({"2", "2", "0", "0", "0", "0", "0"}));
    EXPECT_TRUE(donors.leftTitle.isEmpty());
    EXPECT_EQ(donors.bottomTitle, QStringLiteral("Donors - Includes Regular and Special Contributions"));
    EXPECT_EQ(donors.title, QStringLiteral("Collections Profile by Frequency of  Giving"));
}

// A range without gifts has no amount: it is drawn at 0, as its page prints it, and the graph is drawn.
TEST(GraphPlanTest, ARangeWithoutGiftsIsDrawnAsZero)
{
    // Both rows get zero counts and no total; only given then receives a count and a total.
    ProfileRow given, empty;
    for (ProfileRow *row : {&given, &empty}) {
        row->from = QStringLiteral("0");
        row->to = QStringLiteral("49.99");
        row->count[0] = row->count[2] = Currency();
    }
    given.count[0] = Currency::FromWhole(2);
    given.total = Money("60");
    for (const GraphKind kind : {GraphKind::Bar, GraphKind::Pie}) {
        // The empty row's unset total draws as 0 rather than failing, unlike a Null age count.
        const GraphPlan plan = Drawn(Request(ProfileKind::AmountGiven, kind), {given, empty});
        EXPECT_EQ(plan.values[0], Amounts({"60", "0"}));
    }
}

TEST(GraphPlanTest, CollectionsInThousandsWithTheFifthWeekFilled)
{
    // Sixty rows make five weeks for each of twelve months. Totals cycle 1000 through 5000, so
    // each month's fifth week is 5000 before the overrides below.
    std::vector<ProfileRow> weeks(60);
    for (int s = 0; s < 60; ++s) {
        weeks[size_t(s)].id = s + 1;
        weeks[size_t(s)].total = Currency::FromWhole(1000 * (s % 5 + 1));
    }
    weeks[4].total = Currency();  // January's fifth week: repeats the fourth
    weeks[9].total.reset();       // February's, Null: the same
    for (int s = 10; s < 15; ++s) // March without any gift stays at 0
        weeks[size_t(s)].total = Currency();
    // A Pie request for weekly collections still yields a Line plan.
    const GraphPlan line = Drawn(Request(ProfileKind::WeeklyCollections, GraphKind::Pie), weeks);
    EXPECT_EQ(line.kind, GraphKind::Line);
    ASSERT_EQ(line.Points(), 60);
    // Week 5's zero repeats week 4's 4000, which is 4 in thousands; week 10's Null does the same.
    EXPECT_EQ(line.values[0][4], Currency::FromWhole(4));
    EXPECT_EQ(line.values[0][9], Currency::FromWhole(4));
    // March's fifth week is zero and so is its fourth, so the repeat gives 0.
    EXPECT_EQ(line.values[0][14], Currency());
    EXPECT_EQ(line.values[0][19], Currency::FromWhole(5));
    // Each month's initial stands at its first week only: index 0 is January and index 55 is
    // December. The other weeks are blank.
    EXPECT_EQ(line.labels[0], QStringLiteral("J"));
    EXPECT_EQ(line.labels[55], QStringLiteral("D"));
    EXPECT_TRUE(line.labels[1].isEmpty());

    // A month is drawn in thousands with its fraction, so a small parish's months are seen: each bar times
    // 1,000 is the month's total as its page prints it, to the ten cents four decimals of a thousand hold.
    const std::pair<const char *, const char *> drawn[] = {
        {"540.20", "0.5402"},  {"999.5", "0.9995"}, {"998.5", "0.9985"}, {"12345.67", "12.3457"},
        {"2999.49", "2.9995"}, {"0.04", "0"},       {"-75", "-0.075"},   {"99999999.99", "100000"},
    };
    std::vector<ProfileRow> months(12);
    for (size_t m = 0; m < std::size(drawn); ++m)
        months[m].total = Money(drawn[m].first);
    // Month index 8, just after the table, has a Null total and is expected to draw as 0.
    months[std::size(drawn)].total.reset();
    const GraphPlan monthly = Drawn(Request(ProfileKind::MonthlyCollections, GraphKind::Bar), months);
    for (size_t m = 0; m < std::size(drawn); ++m) {
        SCOPED_TRACE(drawn[m].first);
        EXPECT_EQ(monthly.values[0][m], Money(drawn[m].second));
        // totals keeps each month's unscaled amount alongside the scaled bar.
        EXPECT_EQ(monthly.totals[m], Money(drawn[m].first));
        // Four decimals of a thousand are tenths of a unit, so rounding can miss by at most half
        // of that, 0.05.
        const double cents = monthly.values[0][m].ToDouble() * 1000 - Money(drawn[m].first).ToDouble();
        EXPECT_LE(std::abs(cents), 0.05);
    }
    EXPECT_EQ(monthly.values[0][std::size(drawn)], Currency());
    EXPECT_EQ(monthly.labels[11], QStringLiteral("Dec"));
    EXPECT_EQ(monthly.leftTitle, QStringLiteral("$1,000"));
    EXPECT_EQ(monthly.bottomTitle, QStringLiteral("Includes Regular and Special Contributions"));
}

// Each row stands at its own year: the special fund's newest-first rows and a year without a folder.
TEST(GraphPlanTest, SixYearSeriesPlaceEachRowAtItsYear)
{
    // A row's id is its year. A nullptr amount leaves count[0] unset.
    const auto year = [](int id, const char *amount) {
        ProfileRow row;
        row.id = id;
        if (amount)
            row.count[0] = Money(amount);
        return row;
    };
    ProfileGraphRequest fund = Request(ProfileKind::SpecialFund, GraphKind::Pie);
    fund.workingYear = QStringLiteral("1997");
    fund.fundName = QStringLiteral("St. Anne's Roof");
    // Working year 1997 spans 1992 to 1997. Rows are placed by id, not by order: 1997 goes to
    // index 5, 1995 to index 3, and the unset 1996 to 0.
    const GraphPlan pie = Drawn(fund, {year(1997, "300"), year(1996, nullptr), year(1995, "100")});
    EXPECT_EQ(pie.values[0], Amounts({"0", "0", "0", "100", "0", "300"}));
    EXPECT_EQ(pie.labels.front(), QStringLiteral("1992"));
    EXPECT_EQ(pie.labels.back(), QStringLiteral("1997"));
    EXPECT_EQ(pie.title, QStringLiteral("St. Anne's Roof Profile"));
    EXPECT_EQ(pie.pulled, 5);

    ProfileGraphRequest demographic = Request(ProfileKind::Demographic, GraphKind::Bar);
    demographic.table = QStringLiteral("Children");
    demographic.criterionText = QStringLiteral("Sex is \"F\"");
    // From 2019, 2022 is index 3 and 2024 is index 5. The title comes from table and the bottom
    // title from criterionText.
    const GraphPlan bar = Drawn(demographic, {year(2022, "7"), year(2024, "9")});
    EXPECT_EQ(bar.values[0], Amounts({"0", "0", "0", "7", "0", "9"}));
    EXPECT_EQ(bar.title, QStringLiteral("Children Demographic Profile"));
    EXPECT_EQ(bar.bottomTitle, QStringLiteral("Sex is \"F\""));
}

// Statistics row for StatisticsGraph. The item defaults to "Baptisms" and a nullptr amount leaves
// amount unset.
profiles::StatisticsGraphRow Figure(int id, int year, const char *amount, const char *item = "Baptisms")
{
    profiles::StatisticsGraphRow row;
    row.id = id;
    row.year = year;
    row.item = QString::fromLatin1(item);
    if (amount)
        row.amount = Money(amount);
    return row;
}

TEST(GraphPlanTest, GraphListHasItsThirtyThreeEntries)
{
    // Entry 0 starts with the working year. Entries 10 through 32 are "Item n", where n is the
    // entry index minus 9.
    const QStringList entries = profiles::GraphComboEntries(QStringLiteral("2024"));
    ASSERT_EQ(entries.size(), 33);
    const std::pair<int, const char *> some[] = {{0, "2024 Baptisms"},
                                                 {9, "Loose Collections/Total"},
                                                 {10, "Item 1 - Baptisms"},
                                                 {22, "Item 13 - Number of New Families"},
                                                 {23, "Item 14 - Families with Children"},
                                                 {32, "Item 23 - Loose Collections"}};
    for (const auto &[index, text] : some)
        EXPECT_EQ(entries[index], QString::fromLatin1(text));
    // Strings are compared exactly, spacing included. Series entries read Year > 2018, which
    // covers the six years to 2024. Pies of entries 9 and 1 read the working year only.
    const std::pair<int, const char *> queries[] = {
        {22, "Select * from Statistics Where Year > 2018 and ID = 12 Order by Year"},
        {23, "Select * from Statistics Where Year > 2018 and ID = 14 Order by Year"},
        {9, "Select * from Statistics Where Year = 2024 and (Id = 21 or ID = 23 ) Order by ID"},
        {1, "Select * from Statistics Where Year = 2024 and (ID = 0 or Id between 5 and 8) Order by ID"}};
    for (const auto &[index, sql] : queries)
        EXPECT_EQ(profiles::StatisticsGraphQuery(index, GraphKind::Pie, QStringLiteral("2024")),
                  QString::fromLatin1(sql));
    // The same entry as a bar spans the years and orders by Year, then ID.
    EXPECT_EQ(profiles::StatisticsGraphQuery(9, GraphKind::Bar, QStringLiteral("2024")),
              QStringLiteral(
                  "Select * from Statistics Where Year > 2018 and (Id = 21 or ID = 23) Order by Year, ID"));
}

TEST(GraphPlanTest, StatisticsSeriesStandAtTheirYears)
{
    const QString cy = QStringLiteral("2024");
    // Only the working year stored: five zeros, then its figure.
    const GraphOutcome only = profiles::StatisticsGraph(10, GraphKind::Bar, cy, {Figure(0, 2024, "12")});
    ASSERT_TRUE(only.plan);
    EXPECT_EQ(only.plan->values[0], Amounts({"0", "0", "0", "0", "0", "12"}));
    EXPECT_EQ(only.plan->title, QStringLiteral("Baptisms"));
    // A year without a rebuild leaves its point at 0 and shifts no later year.
    const GraphOutcome gap =
        profiles::StatisticsGraph(5, GraphKind::Bar, cy,
                                  {Figure(9, 2021, "200"), Figure(12, 2021, "5"), Figure(9, 2023, "210"),
                                   Figure(12, 2023, "12"), Figure(9, 2024, "215"), Figure(12, 2024, "8")});
    ASSERT_TRUE(gap.plan);
    EXPECT_EQ(gap.plan->values[0], Amounts({"0", "0", "200", "0", "210", "215"}));
    EXPECT_EQ(gap.plan->values[1], Amounts({"0", "0", "5", "0", "12", "8"}));
    EXPECT_EQ(gap.plan->style, 6);
    EXPECT_EQ(gap.plan->leftTitle, QStringLiteral("Families"));
    // No row, or a Null figure: the error.
    EXPECT_EQ(profiles::StatisticsGraph(20, GraphKind::Pie, cy, {}).error,
              QStringLiteral("No current record."));
    EXPECT_FALSE(
        profiles::StatisticsGraph(20, GraphKind::Pie, cy, {Figure(10, 2024, nullptr)}).error.isEmpty());
}

TEST(GraphPlanTest, StatisticsCollectionsAndPies)
{
    const QString cy = QStringLiteral("2024");
    // Entry 32 reads id 23. The title is "Loose Collections" even though the 2024 row's item is
    // "Baptisms".
    const GraphOutcome item = profiles::StatisticsGraph(
        32, GraphKind::Pie, cy,
        {Figure(23, 2023, "87654.33", "Loose Collections"), Figure(23, 2024, "12345.67")});
    ASSERT_TRUE(item.plan);
    // The value is scaled to thousands, while its label shows the stored amount. 12345.67 of a
    // 100000 total is 12.3%.
    EXPECT_EQ(item.plan->values[0][5], Money("12.3457"));
    EXPECT_EQ(item.plan->pieLabels[5], QStringLiteral("12345.67  (12.3%)"));
    EXPECT_EQ(item.plan->title, QStringLiteral("Loose Collections"));
    // A pie has no axes to title.
    EXPECT_TRUE(item.plan->leftTitle.isEmpty());
    EXPECT_TRUE(item.plan->bottomTitle.isEmpty());
    EXPECT_EQ(item.plan->pulled, 5);

    const GraphOutcome users =
        profiles::StatisticsGraph(4, GraphKind::Pie, cy, {Figure(10, 2024, "150"), Figure(11, 2024, "50")});
    ASSERT_TRUE(users.plan);
    EXPECT_EQ(users.plan->labels,
              (std::vector<QString>{QStringLiteral("Users"), QStringLiteral("Non-Users")}));
    EXPECT_EQ(users.plan->pulled, 1);
    EXPECT_EQ(users.plan->title, QStringLiteral("Current Envelope Users VS Non-Users"));

    const GraphOutcome loose =
        profiles::StatisticsGraph(9, GraphKind::Pie, cy, {Figure(21, 2024, "40000"), Figure(23, 2024, "0")});
    ASSERT_TRUE(loose.plan);
    EXPECT_EQ(loose.plan->values[0], Amounts({"40", "0"}));
    EXPECT_EQ(loose.plan->title, QStringLiteral("2024 Loose Collections compared with Total Collections"));

    // The sacraments' pie adds the five figures of a year into one slice.
    std::vector<profiles::StatisticsGraphRow> sacraments;
    for (const int id : {0, 5, 6, 7, 8})
        sacraments.push_back(Figure(id, 2024, "2"));
    // Entry 3 sums ids 0, 5, 6, 7 and 8 into the working year's slice: 5 × 2 = 10.
    const GraphOutcome summed = profiles::StatisticsGraph(3, GraphKind::Pie, cy, sacraments);
    ASSERT_TRUE(summed.plan);
    EXPECT_EQ(summed.plan->values[0][5], Currency::FromWhole(10));
    EXPECT_EQ(summed.plan->pulled, -1);

    // A working year with no baptisms yet: drawn without labels.
    std::vector<profiles::StatisticsGraphRow> none;
    // Entry 0's ids 1 to 4 are all zero, so four slices are kept with empty labels.
    for (int id = 1; id <= 4; ++id)
        none.push_back(Figure(id, 2024, "0"));
    const GraphOutcome empty = profiles::StatisticsGraph(0, GraphKind::Pie, cy, none);
    ASSERT_TRUE(empty.plan);
    EXPECT_EQ(empty.plan->pieLabels, std::vector<QString>(4));
}

// Every entry's statement, as bar and as pie, runs on a real system file and reads its rows.
TEST(GraphPlanTest, EveryStatisticsStatementRuns)
{
    TempFolders folders;
    // Creates the system database file in the temporary program folder and opens it from there.
    CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. Kelly"), QString());
    const QString path = folders.ProgramDir() + QStringLiteral("/VestSys.mdb");
    const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(path);
    {
        db::Transaction transaction;
        // Adds 6 years × 24 ids = 144 rows. Each amount is 10 + id, so no stored figure is 0. Even
        // scaled to thousands, the smallest is 0.01.
        db::Recordset statistics =
            system.OpenRecordset(QStringLiteral("Statistics"), db::RecordsetType::Table);
        for (int year = 2019; year <= 2024; ++year)
            for (int id = 0; id <= 23; ++id) {
                statistics.AddNew();
                statistics.Field("ID") = id;
                statistics.Field("Year") = year;
                statistics.Field("Item") = QStringLiteral("Item %1").arg(id);
                statistics.Field("Amount") = 10.0 + id;
                statistics.Update();
            }
        // Commits inside the block so the rows are stored before the queries below read them.
        transaction.Commit();
    }
    // There are 33 entries × 2 kinds, so 66 runs. Any 0 in a plan would mean a point was not
    // filled from a stored row.
    for (int entry = 0; entry < 33; ++entry)
        for (const GraphKind kind : {GraphKind::Bar, GraphKind::Pie}) {
            SCOPED_TRACE(entry);
            const auto rows = profiles::ReadStatisticsRows(
                system, profiles::StatisticsGraphQuery(entry, kind, QStringLiteral("2024")));
            const GraphOutcome outcome = profiles::StatisticsGraph(entry, kind, QStringLiteral("2024"), rows);
            ASSERT_TRUE(outcome.plan) << outcome.error.toStdString();
            for (const auto &series : outcome.plan->values)
                for (const Currency value : series)
                    EXPECT_NE(value, Currency());
        }
}

} // namespace
} // namespace vestrel::test
