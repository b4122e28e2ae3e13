/*
 * Checks the yearly statistics rules against a small parish fixture: the age helpers that sort
 * baptisms into age groups, the working-year parser, the 24 rows ComputeYearStatistics returns for
 * 2024, and UpdateStatisticsTable, which writes those rows to the system file's Statistics table.
 * Before each test the fixture fills the sacrament, parish and system files through InsertRow.
 * Compute reads those files directly. The command tests go through AppState and FakeServices,
 * whose gauge and message boxes record what the command shows. Stored reads the table back ordered
 * by year and id, so two states of it can be compared row for row.
 */
#include "profiles/rules/YearStatistics.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "profiles/UpdateStatisticsTable.h"
#include "profiles/rules/Ages.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FailingDataGauge.h"
#include "support/FakeServices.h"
#include "support/TempFolders.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace vestrel::test {
namespace {

using profiles::StatisticsRow;

// Dereferences the parse result without checking it, so each text passed here must be a valid
// amount; the tests compare Currency values rather than doubles so figures match to the cent.
db::Currency Money(const char *text)
{
    return *db::Currency::FromText(QString::fromLatin1(text));
}

TEST(AgesTest, CompletedYearsCountBirthdaysWithLeapDaysOnTheFirstOfMarch)
{
    struct Case
    {
        QDate born;
        QDate on;
        int years;
    };
    // Each case pairs a birth with a day and the completed years expected. A leap-day birth is
    // still 0 on 28 February of the next year and turns 1 on 1 March. A day before the birth gives
    // -1, not 0.
    const Case cases[] = {
        {{2023, 3, 2}, {2024, 2, 29}, 0},  {{2023, 3, 1}, {2024, 2, 29}, 0},
        {{2023, 2, 28}, {2024, 2, 28}, 1}, {{2017, 3, 10}, {2024, 3, 9}, 6},
        {{2017, 3, 10}, {2024, 3, 10}, 7}, {{2024, 2, 29}, {2025, 2, 28}, 0},
        {{2024, 2, 29}, {2025, 3, 1}, 1},  {{2024, 2, 29}, {2028, 2, 29}, 4},
        {{2024, 5, 1}, {2024, 4, 30}, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.born.toString(Qt::ISODate).toStdString() + " on " +
                     c.on.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(profiles::CompletedYears(c.born, c.on), c.years);
    }
}

TEST(AgesTest, BirthWindowsOfNeighbouringRangesMeetWithoutAGap)
{
    // For ages 0 to 5 the earliest birth is the day after the date six years back, since a child
    // born then is 5 until tomorrow. The 6 to 10 window ends on that sixth-birthday date, one day
    // earlier, so the two windows touch with no gap.
    const QDate today(1997, 6, 15);
    const profiles::BirthWindow young = profiles::BirthWindowForAges(today, 0, 5);
    EXPECT_EQ(young.first, QDate(1991, 6, 16));
    EXPECT_EQ(young.last, QDate(1997, 6, 15));
    const profiles::BirthWindow older = profiles::BirthWindowForAges(today, 6, 10);
    EXPECT_EQ(older.last, QDate(1991, 6, 15));
    EXPECT_EQ(older.first, QDate(1986, 6, 16));
    // A leap-day birthday turns a year older on 1 March.
    const profiles::BirthWindow leap = profiles::BirthWindowForAges(QDate(2025, 2, 28), 0, 0);
    EXPECT_EQ(leap.first, QDate(2024, 2, 29));
    // A minimum above the maximum yields a window whose first day comes after its last, which is
    // an empty range.
    const profiles::BirthWindow none = profiles::BirthWindowForAges(today, 9, 3);
    EXPECT_GT(none.first, none.last);
}

TEST(WorkingYearTest, OnlyWholeYearsFrom1000To3000)
{
    EXPECT_EQ(profiles::ParseWorkingYear(QStringLiteral("2024")), 2024);
    EXPECT_EQ(profiles::ParseWorkingYear(QStringLiteral(" 1000 ")), 1000);
    EXPECT_EQ(profiles::ParseWorkingYear(QStringLiteral("3000")), 3000);
    // Surrounding spaces are trimmed, but a sign, fraction, letter or trailing text fails, as do
    // the years just outside 1000 to 3000.
    for (const char *bad : {"", "999", "3001", "20x4", "2024; Delete", "-2024", "2024.5", "+202"})
        EXPECT_FALSE(profiles::ParseWorkingYear(QString::fromLatin1(bad))) << bad;
}

// The working year 2024: baptisms around leap days and seventh birthdays, converts with and without a birth
// date, families with an envelope, a blank one, none and the loose collections, a year of weekly totals over
// the blank, empty, missing and lettered funds, and Statistics rows of earlier and later years.
class YearStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateParishFile(folders.DataDir());
        CreateSacramentFile(folders.DataDir());
        CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. Kelly"), QString());
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gCurrentYear = QStringLiteral("2024");

        // One counter numbers every sacrament row, baptisms and other entries alike, so IDs never
        // repeat across the file's tables.
        int id = 1;
        const auto baptism = [&](QVariant born, QDate baptized, bool convert) {
            InsertRow(Sacraments(), QStringLiteral("Baptism"),
                      {{"ID", id++},
                       {"Last Name", "Roe"},
                       {"First Name", "Ann"},
                       {"Birth Date", born},
                       {"Baptism Date", baptized},
                       {"Convert", convert}});
        };
        // Eight of these baptisms fall in 2024. By the expected counts the first two are under 1
        // and the next two are 1 to 7. A completed age of exactly seven lands in Over 7, and so
        // does the non-convert with no birth date. Both converts count as previously baptized
        // whatever their birth date. The last baptism is in the previous year and is left out.
        baptism(QDate(2023, 3, 2), {2024, 2, 29}, false);
        baptism(QDate(2023, 3, 1), {2024, 2, 29}, false);
        baptism(QDate(2023, 2, 28), {2024, 2, 28}, false);
        baptism(QDate(2017, 3, 10), {2024, 3, 9}, false);
        baptism(QDate(2017, 3, 10), {2024, 3, 10}, false);
        baptism(QDate(1990, 1, 1), {2024, 5, 5}, true);
        baptism(QVariant(), {2024, 6, 6}, true);
        baptism(QVariant(), {2024, 7, 7}, false);
        baptism(QDate(2023, 1, 1), {2023, 12, 31}, false);
        const auto entry = [&](const char *table, const char *field, QDate date) {
            InsertRow(Sacraments(), QString::fromLatin1(table), {{"ID", id++}, {field, date}});
        };
        // Only entries dated inside 2024 count: two confirmations, one burial and one wedding. The
        // next-year confirmation and the earlier First Eucharist give the 2 and 0 expected below.
        entry("Confirmation", "Confirmation Date", {2024, 5, 1});
        entry("Confirmation", "Confirmation Date", {2024, 11, 30});
        entry("Confirmation", "Confirmation Date", {2025, 1, 1});
        entry("Death", "Date of Burial", {2024, 1, 2});
        entry("First Eucharist", "First Eucharist Date", {2023, 5, 2});
        entry("Marriage", "Wedding Date", {2024, 8, 8});

        const auto family = [&](int familyId, QVariant envelope, QDate registered) {
            InsertRow(Parish(), QStringLiteral("Parishioners"),
                      {{"ID", familyId},
                       {"Last Name", "O'Brien"},
                       {"Envelope", envelope},
                       {"Date Registered", registered}});
        };
        // A six-space envelope counts as no envelope, like the null one, so the families split 2
        // and 2. Registrations in the year's first week and on its last day both count as new,
        // which gives 2.
        family(1, QStringLiteral("000001"), {2024, 1, 5});
        family(2, QStringLiteral("      "), {2023, 1, 5});
        family(3, QVariant(), {2024, 12, 31});
        family(4, QStringLiteral("000004"), {2020, 1, 5});
        InsertRow(Parish(), QStringLiteral("Spouse"),
                  {{"ID", 1}, {"Last Name", "O'Brien"}, {"First Name", "Jo"}});

        const auto weekly = [&](QDate date, QVariant fund, double total) {
            InsertRow(Parish(), QStringLiteral("Weekly"),
                      {{"Donation Date", date}, {"Fund", fund}, {"Total", total}});
        };
        // Funds that are a space, empty or null add up to the regular 120.31. Lettered funds A and
        // B make the special 58.02, and fund A alone gives the 50.25 of item 22.
        weekly({2024, 1, 7}, QStringLiteral(" "), 100.10);
        weekly({2024, 1, 14}, QString(""), 20.20);
        weekly({2024, 1, 21}, QVariant(), 0.01);
        weekly({2024, 1, 7}, QStringLiteral("A"), 50.25);
        weekly({2024, 1, 7}, QStringLiteral("B"), 7.77);
        const auto gift = [&](int familyId, QVariant envelope, double amount) {
            InsertRow(Parish(), QStringLiteral("Donations"),
                      {{"ID", familyId},
                       {"Envelope", envelope},
                       {"Donation Date", QDate(2024, 1, 7)},
                       {"Amount", amount},
                       {"Fund", " "}});
        };
        // Only gifts on the LOOSE envelope add up to the 13.00 loose figure; the family's 5.00
        // gift is not part of it.
        gift(0, QStringLiteral(" LOOSE"), 12.34);
        gift(0, QStringLiteral(" LOOSE"), 0.66);
        gift(1, QStringLiteral("000001"), 5);

        // Last year has rows, but no item 9.
        for (int year : {2017, 2018, 2024, 2025})
            StatisticsRowOf(year, 9, 40);
        // Item 9 is the number of families. With no 2023 row for it, families moved out comes to 0
        // in the first test instead of a negative difference.
        StatisticsRowOf(2023, 5, 40);
    }

    QString Parish() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QString Sacraments() const { return folders.DataDir() + QStringLiteral("/Sacramen.mdb"); }
    QString System() const { return folders.ProgramDir() + QStringLiteral("/VestSys.mdb"); }
    // Seeds a row with a fixed item text and group, so a test can tell seeded rows from computed
    // ones and see which years survive pruning.
    void StatisticsRowOf(int year, int item, double amount)
    {
        InsertRow(System(), QStringLiteral("Statistics"),
                  {{"ID", item}, {"Year", year}, {"Item", "Old"}, {"Group", "B"}, {"Amount", amount}});
    }
    std::vector<QVariantList> Stored() const
    {
        return QueryRows(System(), QStringLiteral("SELECT Year, ID, Item, \"Group\", Amount FROM Statistics "
                                                  "ORDER BY Year, ID"));
    }
    // Opens the system file through workspace 0 and computes 2024 directly, with no AppState and
    // nothing written; the gauge is optional.
    std::vector<StatisticsRow> Compute(ui::DataGauge *gauge = nullptr) const
    {
        const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(System());
        return profiles::ComputeYearStatistics(system, folders.DataDir(), 2024, gauge);
    }

    TempFolders folders;
    startup::AppState state;
    // Declared after folders, so it is built from temporary folders that already exist.
    FakeServices services{folders};
};

TEST_F(YearStatisticsTest, CountsTheYearsFiguresToTheCent)
{
    const std::vector<StatisticsRow> rows = Compute();
    const std::pair<const char *, const char *> expected[] = {
        {"Baptisms", "8"},
        {"     Under 1 year old", "2"},
        {"     1 - 7 years old", "2"},
        {"     Over 7 years old", "2"},
        {"     Previously baptized", "2"},
        {"Confirmations", "2"},
        {"Deaths", "1"},
        {"First Eucharists", "0"},
        {"Marriages", "1"},
        {"Number of Families", "4"},
        {"Number of Envelope Users", "2"},
        {"Number of Non-envelope Users", "2"},
        {"Number of New Families", "2"},
        {"Number of Spouses", "1"},
        {"Families with Children", "0"},
        {"Number of Children", "0"},
        {"Children per Family", "0"},
        {"Families moved out", "0"},
        {"Number of Ministries", "0"},
        {"Regular Collections", "120.31"},
        {"Special Collections", "58.02"},
        {"Total Collections", "178.33"},
        {"Annual Fund Collections", "50.25"},
        {"Loose Collections", "13.00"},
    };
    ASSERT_EQ(rows.size(), 24u);
    // Group letters by row: nine sacrament figures in A, nine family figures in B, ministries in
    // C, the three collection sums in D and the two fund figures in E.
    const char *groups = "AAAAAAAAABBBBBBBBBCDDDEE";
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[size_t(i)].id, i);
        EXPECT_EQ(rows[size_t(i)].item, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(rows[size_t(i)].group, QString(QChar::fromLatin1(groups[i])));
        EXPECT_EQ(rows[size_t(i)].amount, Money(expected[i].second));
    }
}

TEST_F(YearStatisticsTest, FamilyFiguresFollowLastYearChildrenMinistriesAndFundA)
{
    // Adds last year's family count of 40, so families moved out becomes last year plus new minus
    // now.
    StatisticsRowOf(2023, 9, 40);
    // Three children in family 1 and one in family 4 give 2 families with children, 4 children and
    // 2 per family.
    for (const auto &[familyId, childId] : {std::pair{1, 1}, {1, 2}, {1, 3}, {4, 1}})
        InsertRow(Parish(), QStringLiteral("Children"),
                  {{"FamilyID", familyId}, {"ID", childId}, {"Last Name", "Roe"}, {"First Name", "Al"}});
    CreateMinistryFile(folders.DataDir());
    InsertRow(folders.DataDir() + QStringLiteral("/Ministry.mdb"), QStringLiteral("Ministries"),
              {{"ID", 5}, {"Name", "Choir"}});
    // Renaming fund A changes item 22's caption to the fund's name.
    QueryRows(Parish(), QStringLiteral("UPDATE Funds SET Name = 'Building' WHERE Code = 'A'"));

    const std::vector<StatisticsRow> rows = Compute();
    EXPECT_EQ(rows[14].amount, Money("2"));
    EXPECT_EQ(rows[15].amount, Money("4"));
    EXPECT_EQ(rows[16].amount, Money("2"));
    EXPECT_EQ(rows[17].amount, Money("38")); // 40 last year + 2 new - 4 now
    EXPECT_EQ(rows[18].amount, Money("5"));  // the four built-in ministries and Choir, not the blank one
    EXPECT_EQ(rows[22].item, QStringLiteral("Building Collections"));
}

TEST_F(YearStatisticsTest, TheCommandReplacesTheYearAndPrunesOldYearsEveryRun)
{
    // Two runs must leave the same table: the second run replaces the 24 rows for 2024 instead of
    // adding more.
    for (int run = 0; run < 2; ++run)
        ASSERT_TRUE(profiles::UpdateStatisticsTable(state, services));
    const std::vector<QVariantList> rows = Stored();
    std::map<qlonglong, int> perYear;
    for (const QVariantList &row : rows)
        ++perYear[row[0].toLongLong()];
    // The 2017 row is pruned, while 2018, the earlier 2023 row and the later 2025 row stay.
    EXPECT_EQ(perYear, (std::map<qlonglong, int>{{2018, 1}, {2023, 1}, {2024, 24}, {2025, 1}}));
    EXPECT_EQ(services.gauge.captions,
              QStringList({"Updating Statistics Table", "Updating Statistics Table"}));
    // Each run reports one starting percent plus one per statistics step. The gauge must be hidden
    // afterwards and no box shown.
    EXPECT_EQ(services.gauge.percents.size(), 2u * (1 + profiles::kStatisticsGaugeSteps));
    EXPECT_FLOAT_EQ(services.gauge.LastPercent(), 4200.0f / 43);
    EXPECT_FALSE(services.gauge.shown);
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

TEST_F(YearStatisticsTest, AFailureAnywhereLeavesTheTableAsItWas)
{
    const std::vector<QVariantList> before = Stored();
    // Queues three OK answers for the error boxes raised by the failing runs below.
    services.boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK);
    // Item 20's count fails.
    FailingDataGauge failing(37);
    const ui::Services &fake = services.Get();
    // Copies every service but swaps in the failing gauge, which breaks the count partway through.
    const ui::Services withFailure{fake.settings,      fake.clock, fake.launcher, fake.help, fake.screen,
                                   fake.programFolder, fake.boxes, fake.modal,    failing};
    EXPECT_FALSE(profiles::UpdateStatisticsTable(state, withFailure));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Disk full."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    // The whole update is undone, so the table matches its state before the run.
    EXPECT_EQ(Stored(), before);

    // A working year that is no year stops before anything is opened.
    state.gCurrentYear = QStringLiteral("2024 or 1=1");
    EXPECT_FALSE(profiles::UpdateStatisticsTable(state, services));
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Stop);
    EXPECT_EQ(Stored(), before);

    // A missing register file fails the whole count.
    state.gCurrentYear = QStringLiteral("2024");
    ASSERT_TRUE(QFile::remove(Sacraments()));
    EXPECT_FALSE(profiles::UpdateStatisticsTable(state, services));
    EXPECT_EQ(Stored(), before);
    // Only the run that got past the year check used this gauge, and that run unloaded it exactly
    // once despite failing.
    EXPECT_EQ(services.gauge.unloadCount, 1);

    // A row the table refuses, after the old rows were deleted, puts them back.
    const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(System());
    // A 60-character item text is refused by the table, so the insert throws EngineError and the
    // deleted 2024 rows must come back.
    EXPECT_THROW(profiles::StoreYearStatistics(system, 2024, {{0, QString(60, u'x'), "A", {}}}),
                 db::EngineError);
    EXPECT_EQ(Stored(), before);
}

} // namespace
} // namespace vestrel::test
