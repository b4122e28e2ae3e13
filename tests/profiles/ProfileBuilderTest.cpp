/*
 * Tests how profile rows are built from parish data files by profiles::BuildProfile, the
 * CreateProTable path into a system file, and the title strings. The fixture makes a parish file
 * in a temporary data folder and a request for working year 1997 with today set to 15 June 1997.
 * Its helpers add families and gifts; Gift adds the family first when needed. Past-year folders
 * are made on demand and put into request.pastFolders. Each test fills tables, builds one profile
 * kind and checks each row's group, from, to, id, five counts and total through ExpectFigures,
 * along with the outside ranges and error or information texts.
 */
#include "profiles/rules/ProfileBuilder.h"

#include "db/DBEngine.h"
#include "profiles/rules/GraphPlan.h"
#include "profiles/rules/ProfileTitles.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDir>

#include <gtest/gtest.h>

#include <map>

namespace vestrel::test {
namespace {

using profiles::GiftScope;
using profiles::ProfileKind;
using profiles::ProfileOutcome;
using profiles::ProfileRequest;
using shared::ProfileRow;

// Dereferences the parsed value, so the text must be a valid amount.
db::Currency Money(const char *text)
{
    return *db::Currency::FromText(QString::fromLatin1(text));
}

// A null pointer gives nullopt, so any Figures field left out stands for an empty field.
std::optional<db::Currency> Opt(const char *text)
{
    return text ? std::optional(Money(text)) : std::nullopt;
}

// The figures of a row that a test names; nullptr for an empty field.
struct Figures
{
    // Aggregate initialisation fills these in order, so {"2", "0"} sets only the first two counts
    // and leaves the rest empty.
    const char *count1 = nullptr;
    const char *count2 = nullptr;
    const char *count3 = nullptr;
    const char *count4 = nullptr;
    const char *count5 = nullptr;
    const char *total = nullptr;
};

// Compares all five counts and the total. A field that is filled where the test expects it empty
// fails, and so does the reverse.
void ExpectFigures(const ProfileRow &row, const Figures &f)
{
    EXPECT_EQ(row.count[0], Opt(f.count1));
    EXPECT_EQ(row.count[1], Opt(f.count2));
    EXPECT_EQ(row.count[2], Opt(f.count3));
    EXPECT_EQ(row.count[3], Opt(f.count4));
    EXPECT_EQ(row.count[4], Opt(f.count5));
    EXPECT_EQ(row.total, Opt(f.total));
}

// A parish in its data folder, the working year 1997, and past-year folders made on demand.
class ProfileBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from a fresh parish file in the data folder.
        CreateParishFile(folders.DataDir());
        request.dataFolder = folders.DataDir();
        request.workingYear = QStringLiteral("1997");
        request.today = QDate(1997, 6, 15);
    }

    QString Parish(const QString &folder) const { return folder + QStringLiteral("/Parishio.mdb"); }
    QString PastFolder(const char *name)
    {
        const QString folder = folders.Path(QString::fromLatin1(name));
        QDir().mkpath(folder);
        return folder;
    }
    void Family(const QString &folder, int id, std::vector<std::pair<QString, QVariant>> values = {})
    {
        // The ID and last name go in front of the caller's values, so extra columns such as City
        // or Religion follow them.
        values.insert(values.begin(), {{"ID", id}, {"Last Name", "O'Neil"}});
        InsertRow(Parish(folder), QStringLiteral("Parishioners"), values);
    }
    void Gift(const QString &folder, int id, double amount, const char *fund = " ", QDate date = {1997, 3, 2})
    {
        // The family is added only when its ID is missing, so many gifts from one donor make a
        // single parishioner.
        if (QueryRows(Parish(folder), QStringLiteral("SELECT ID FROM Parishioners WHERE ID = ?"), {id})
                .empty())
            Family(folder, id);
        InsertRow(Parish(folder), QStringLiteral("Donations"),
                  {{"ID", id}, {"Donation Date", date}, {"Amount", amount}, {"Fund", fund}});
    }
    ProfileOutcome Build(ProfileKind profile)
    {
        // Only the kind is set here. Ranges, folders, criterion and scope from earlier in a test
        // carry over to the next Build.
        request.profile = profile;
        return profiles::BuildProfile(request);
    }

    TempFolders folders;
    ProfileRequest request;
};

TEST_F(ProfileBuilderTest, ChildrensAgeCountsCompletedYearsBySex)
{
    const auto child = [&](int id, QDate born, const char *sex) {
        InsertRow(Parish(folders.DataDir()), QStringLiteral("Children"),
                  {{"FamilyID", 1},
                   {"ID", id},
                   {"Last Name", "Roe"},
                   {"First Name", "Al"},
                   {"Date of Birth", born},
                   {"Sex", sex}});
    };
    Family(folders.DataDir(), 1);
    // As of 15 June 1997 this child is 5, one day short of 6. Child 4, born a day earlier, is
    // already 6.
    child(1, {1991, 6, 16}, "M");
    child(2, {1997, 6, 15}, "F");
    child(3, {1994, 1, 1}, "");
    child(4, {1991, 6, 15}, "M");
    // Five range pairs, some with blanks or extra text, give three rows. The text "10 years" is
    // kept verbatim as the row's to.
    request.fromRange = {"0", "6", "11", "20", ""};
    request.toRange = {"5", "10 years", "  ", "30", "40"};
    const ProfileOutcome outcome = Build(ProfileKind::ChildrensAge);
    ASSERT_TRUE(outcome.Built()) << outcome.error.toStdString();
    ASSERT_EQ(outcome.rows.size(), 3u);
    EXPECT_EQ(outcome.rows[0].from, QStringLiteral("0"));
    EXPECT_EQ(outcome.rows[1].to, QStringLiteral("10 years"));
    // Children 1, 2 and 3 are 5, 0 and 3, so they fall in 0 to 5. Three of the four children gives
    // 75 in the fourth count.
    ExpectFigures(outcome.rows[0], {"1", "1", "1", "75", nullptr, "3"});
    ExpectFigures(outcome.rows[1], {"1", "0", "0", "25", nullptr, "1"});
    ExpectFigures(outcome.rows[2], {"0", "0", "0", "0", nullptr, "0"});
}

TEST_F(ProfileBuilderTest, DemographicRowsRunOldestFirstWithTheirChange)
{
    const QString y1996 = PastFolder("1996"), y1995 = PastFolder("1995");
    CreateParishFile(y1996);
    CreateParishFile(y1995);
    // 1995 has one family in Ottawa, 1996 two in Kingston, and 1997 three in lower-case
    // "kingston".
    Family(y1995, 1, {{"City", "Ottawa"}});
    for (int id : {1, 2})
        Family(y1996, id, {{"City", "Kingston"}});
    for (int id : {1, 2, 3})
        Family(folders.DataDir(), id, {{"City", "kingston"}});
    // The loose collections are no family.
    QueryRows(Parish(folders.DataDir()),
              QStringLiteral("UPDATE Parishioners SET City = 'Kingston' WHERE ID = 0"));
    request.table = QStringLiteral("Parishioners");
    request.criterion = QStringLiteral("[City] = 'Kingston'");
    // Past folders come with trailing or leading blanks and a backslash separator, yet they must
    // resolve to the 1996 and 1995 folders. Empty entries add no year.
    request.pastFolders = {y1996 + QStringLiteral("  "),
                           QStringLiteral(" ") + folders.Root() + QStringLiteral("\\1995"), "", "", ""};
    const ProfileOutcome outcome = Build(ProfileKind::Demographic);
    ASSERT_TRUE(outcome.Built()) << outcome.error.toStdString();
    ASSERT_EQ(outcome.rows.size(), 3u);
    const int years[] = {1995, 1996, 1997};
    // All three "kingston" families of 1997 are counted under the 'Kingston' criterion, and ID 0
    // is not. The 1997 change is 3 - 2 = 1.
    const Figures figures[] = {{"0", "0"}, {"2", "0"}, {"3", "1"}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(years[i]);
        EXPECT_EQ(outcome.rows[i].id, years[i]);
        ExpectFigures(outcome.rows[i], figures[i]);
    }

    // A refused criterion and a folder without its file are errors, with no rows.
    request.criterion = QStringLiteral("[No Such Field] = 1");
    EXPECT_FALSE(Build(ProfileKind::Demographic).error.isEmpty());
    request.criterion = QStringLiteral("[City] = 'Kingston'");
    // The 1994 folder exists but holds no parish file.
    request.pastFolders[2] = PastFolder("1994");
    const ProfileOutcome missing = Build(ProfileKind::Demographic);
    // The error names the missing file, and no rows come back.
    EXPECT_TRUE(missing.error.contains(QStringLiteral("1994/Parishio.mdb"))) << missing.error.toStdString();
    EXPECT_TRUE(missing.rows.empty());
}

TEST_F(ProfileBuilderTest, ReligionCountsHeadsAndSpousesWithUnknownLast)
{
    for (int id : {1, 2, 3})
        Family(folders.DataDir(), id, {{"Religion", id == 3 ? "CATHOLIC" : "Catholic"}});
    Family(folders.DataDir(), 4);
    QueryRows(Parish(folders.DataDir()),
              QStringLiteral("UPDATE Parishioners SET Religion = 'Catholic' WHERE ID = 0"));
    for (int id : {1, 2})
        InsertRow(Parish(folders.DataDir()), QStringLiteral("Spouse"),
                  {{"ID", id}, {"Last Name", "O'Neil"}, {"First Name", "Jo"}, {"Religion", "Catholic"}});
    const ProfileOutcome outcome = Build(ProfileKind::Religion);
    ASSERT_TRUE(outcome.Built()) << outcome.error.toStdString();
    ASSERT_EQ(outcome.rows.size(), 2u);
    EXPECT_EQ(outcome.rows[0].group->compare(QStringLiteral("Catholic"), Qt::CaseInsensitive), 0);
    EXPECT_EQ(outcome.rows[0].from, QStringLiteral("A"));
    // Three heads and two spouses make 5 of the 6 people counted, or 83.3333 percent. Family 4,
    // with no religion, makes the Unknown row, 1 of 6 or 16.6667.
    ExpectFigures(outcome.rows[0], {"3", "2", "83.3333", nullptr, nullptr, "5"});
    EXPECT_EQ(outcome.rows[1].group, QStringLiteral("Unknown"));
    ExpectFigures(outcome.rows[1], {"1", "0", "16.6667", nullptr, nullptr, "1"});

    // Marital status counts heads only; every head has one, so no "Unknown".
    QueryRows(Parish(folders.DataDir()),
              QStringLiteral("UPDATE Parishioners SET \"Marital Status\" = 'Married'"));
    const ProfileOutcome marital = Build(ProfileKind::MaritalStatus);
    ASSERT_EQ(marital.rows.size(), 1u);
    // Heads only: no spouse count and no total, and 4 of 4 gives 100.
    ExpectFigures(marital.rows[0], {"4", nullptr, "100", nullptr, nullptr, nullptr});
}

TEST_F(ProfileBuilderTest, MinistriesNeedEveryFolderTheirFileAndWriteNothingOtherwise)
{
    CreateMinistryFile(folders.DataDir());
    const QString ministry = folders.DataDir() + QStringLiteral("/Ministry.mdb");
    // Three members of Lectors in 1997. The 1996 file below adds one more in its own folder.
    for (int id : {1, 2, 3})
        InsertRow(ministry, QStringLiteral("Members"),
                  {{"ID", 0},
                   {"FamilyID", id},
                   {"MinistryID", 1},
                   {"Ministry Name", "Lectors"},
                   {"Last Name", "X"}});
    const QString y1996 = PastFolder("1996");
    CreateMinistryFile(y1996);
    InsertRow(
        y1996 + QStringLiteral("/Ministry.mdb"), QStringLiteral("Members"),
        {{"ID", 0}, {"FamilyID", 9}, {"MinistryID", 1}, {"Ministry Name", "Lectors"}, {"Last Name", "X"}});
    request.pastFolders[0] = y1996;
    const ProfileOutcome outcome = Build(ProfileKind::Ministries);
    ASSERT_TRUE(outcome.Built()) << outcome.error.toStdString();
    // The four built-in ministries in name order; not the blank one.
    ASSERT_EQ(outcome.rows.size(), 4u);
    EXPECT_EQ(outcome.rows[0].group, QStringLiteral("Eucharistic Minister"));
    EXPECT_EQ(outcome.rows[1].group, QStringLiteral("Lectors"));
    EXPECT_EQ(outcome.rows[1].from, QStringLiteral("1997"));
    // The Lectors row expects 1 in its first count and 3 in its total.
    ExpectFigures(outcome.rows[1], {"1", nullptr, nullptr, nullptr, nullptr, "3"});

    CreateSystemFile(folders.ProgramDir(), QString(), QString());
    const QString system = folders.ProgramDir() + QStringLiteral("/VestSys.mdb");
    // A row already in Profile, to show that a failed build leaves the table as it was.
    InsertRow(system, QStringLiteral("Profile"), {{"Group", "Earlier profile"}});
    request.pastFolders[1] = PastFolder("1995");
    const ProfileOutcome missing =
        profiles::CreateProTable(db::DBEngine::Workspaces(0).OpenDatabase(system),
                                 (request.profile = ProfileKind::Ministries, request));
    EXPECT_TRUE(missing.error.contains(QStringLiteral("1995/Ministry.mdb"))) << missing.error.toStdString();
    // After the error about 1995/Ministry.mdb, the earlier row is still the only one.
    EXPECT_EQ(QueryRows(system, QStringLiteral("SELECT \"Group\" FROM Profile")),
              (std::vector<QVariantList>{{QStringLiteral("Earlier profile")}}));

    // No named ministry: the message, and an empty table.
    QueryRows(ministry, QStringLiteral("DELETE FROM Ministries WHERE ID <> 0"));
    request.pastFolders = {};
    const ProfileOutcome none =
        profiles::CreateProTable(db::DBEngine::Workspaces(0).OpenDatabase(system), request);
    EXPECT_EQ(none.information, QStringLiteral("There are no parish ministries in the file."));
    EXPECT_FALSE(none.Built());
    // The Profile table is emptied even though nothing is built.
    EXPECT_TRUE(QueryRows(system, QStringLiteral("SELECT * FROM Profile")).empty());
}

TEST_F(ProfileBuilderTest, AmountGivenComparesEveryEntryExactlyWithTheBounds)
{
    // Donor 1's five gifts total 279.985. 49.995 lies between the two ranges and 120 above them,
    // so both fall outside.
    for (double amount : {50.0, 49.995, 10.0, 49.99, 120.0})
        Gift(folders.DataDir(), 1, amount);
    request.fromRange = {"0", "50", "", "", ""};
    request.toRange = {"49.99", "99.99", "", "", ""};
    const ProfileOutcome outcome = Build(ProfileKind::AmountGiven);
    ASSERT_EQ(outcome.rows.size(), 2u);
    // The one donor is counted in the range of his average gift, 56.00.
    ExpectFigures(outcome.rows[0], {"2", "29.995", "0", "40", "21.4261", "59.99"});
    ExpectFigures(outcome.rows[1], {"1", "50", "1", "20", "17.8581", "50"});
    // Two outside entries, 49.995 and 120, sum to 169.995; no donor falls outside.
    EXPECT_EQ(outcome.outside, (profiles::OutsideRanges{2, Money("169.995"), 0}));
}

// Whatever ranges are typed, every gift in scope is in a range or in what the page states fell outside them:
// ranges a cent apart leave nothing between them, whole-dollar ones leave the cents, overlapping ones count a
// gift once outside. Each donor is counted once, in the first range holding his average gift, or outside
// them; the loose collection is no donor.
TEST_F(ProfileBuilderTest, GiftsBetweenTheRangesAreCountedNotLost)
{
    const char *const amounts[] = {"0.01", "25", "25.50", "26", "49.99", "50", "99.99", "100", "120", "500"};
    for (size_t i = 0; i < std::size(amounts); ++i)
        Gift(folders.DataDir(), int(i % 3) + 1, Money(amounts[i]).ToDouble());
    Gift(folders.DataDir(), 0, 10);
    const qint64 allEntries = 11;
    // 626 + 174.99 + 195.50 from the three donors, plus the loose 10.
    const db::Currency allAmount = Money("1006.49");
    struct Case
    {
        const char *name;
        std::array<QString, 5> from;
        std::array<QString, 5> to;
        bool overlapping;
        profiles::OutsideRanges outside;
    };
    const Case cases[] = {
        {"cents",
         {"0", "50.00", "100.00", "", ""},
         {"49.99", "99.99", "499.99", "", ""},
         false,
         {1, Money("500"), 0}},
        {"dollars", {"0", "26", "51", "", ""}, {"25", "50", "100", "", ""}, false, {3, Money("645.50"), 1}},
        {"overlapping", {"0", "50", "", "", ""}, {"100", "200", "", "", ""}, true, {1, Money("500"), 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        request.fromRange = c.from;
        request.toRange = c.to;
        const ProfileOutcome outcome = Build(ProfileKind::AmountGiven);
        ASSERT_TRUE(outcome.Built()) << outcome.error.toStdString();
        EXPECT_EQ(outcome.outside, c.outside);
        qint64 donors = outcome.outside->donors;
        for (const ProfileRow &row : outcome.rows)
            donors += row.count[2]->Units() / db::Currency::Scale;
        EXPECT_EQ(donors, 3) << "every donor once, overlapping ranges too";
        // With overlapping ranges a gift can sit in two rows, so the sums of entries and amounts
        // are checked only for the other cases.
        if (c.overlapping)
            continue;
        qint64 entries = outcome.outside->entries;
        db::Currency amount = outcome.outside->amount;
        for (const ProfileRow &row : outcome.rows) {
            entries += row.count[0]->Units() / db::Currency::Scale;
            amount += row.total.value_or(db::Currency());
        }
        EXPECT_EQ(entries, allEntries);
        EXPECT_EQ(amount, allAmount);
    }
    // 0 to 49.99: six gifts, the loose one among them, from three donors whose average gifts (156.50, 58.33
    // and 65.17) lie higher.
    request.fromRange = cases[0].from;
    request.toRange = cases[0].to;
    const ProfileOutcome first = Build(ProfileKind::AmountGiven);
    EXPECT_EQ(first.rows[0].count[0], Money("6"));
    EXPECT_EQ(first.rows[0].count[2], Money("0"));
    EXPECT_EQ(first.rows[1].count[2], Money("2"));
    EXPECT_EQ(first.rows[2].count[2], Money("1"));
    // Frequency of giving reports nothing outside.
    EXPECT_FALSE(Build(ProfileKind::FrequencyOfGiving).outside);
}

// A pie of donors adds up to the whole its title names, for every profile that draws one, each donor in one
// slice: by his giving class, or by the range of his average gift though his gifts fall in several ranges.
TEST_F(ProfileBuilderTest, ADonorsPieAddsUpToTheWholeItNames)
{
    const QString data = folders.DataDir();
    // Donor 1 averages 93.33 and donor 2 gives 30, both in the first range. Donor 3's 5000 is
    // above both ranges.
    for (const double amount : {10.0, 250.0, 20.0})
        Gift(data, 1, amount);
    Gift(data, 2, 30);
    Gift(data, 3, 5000); // in no range
    Gift(data, 4, 99.99);
    Gift(data, 4, 100); // 99.995 on average: 100.00 to the cent
    Gift(data, 0, 40);  // the loose collection: no donor
    request.fromRange = {"0", "100", "", "", ""};
    request.toRange = {"99.99", "999.99", "", "", ""};
    const std::map<ProfileKind, std::pair<int, QString>> wholes = {
        {ProfileKind::AmountGiven, {3, QStringLiteral("3 donors by average gift - ")}},
        {ProfileKind::FrequencyOfGiving, {4, QStringLiteral("4 donors - ")}}};
    int drawn = 0;
    // Only profiles with amounts that draw both bars and a pie are checked. The map must name each
    // one, and the count at the end shows both were reached.
    for (int code = 2; code <= 21; ++code) {
        const profiles::ProfileTraits &traits = profiles::TraitsOf(ProfileKind(code));
        if (!traits.dataAmount || traits.graphs != profiles::Graphs::BarAndPie)
            continue;
        SCOPED_TRACE(code);
        ASSERT_TRUE(wholes.count(traits.kind));
        const ProfileOutcome outcome = Build(traits.kind);
        ASSERT_TRUE(outcome.Built());
        profiles::ProfileGraphRequest graph;
        graph.profile = traits.kind;
        graph.kind = profiles::GraphKind::Pie;
        graph.workingYear = request.workingYear;
        graph.donors = true;
        const std::optional<profiles::GraphPlan> pie = profiles::ProfileGraph(graph, outcome.rows).plan;
        ASSERT_TRUE(pie);
        db::Currency slices;
        for (const db::Currency &slice : pie->values[0])
            slices += slice;
        const auto &[whole, named] = wholes.at(traits.kind);
        // Amount given adds up to 3 donors (the fourth is outside); frequency adds up to 4, each
        // of its donors in one class.
        EXPECT_EQ(slices, db::Currency::FromWhole(whole));
        EXPECT_TRUE(pie->bottomTitle.startsWith(named)) << pie->bottomTitle.toStdString();
        if (traits.kind == ProfileKind::AmountGiven) {
            // Donors 1 and 2 in the first slice, and donor 4's 99.995 rounded to 100.00 in the
            // second.
            EXPECT_EQ(pie->values[0], (std::vector<db::Currency>{Money("2"), Money("1")}));
            EXPECT_EQ(outcome.outside->donors, 1);
        }
        ++drawn;
    }
    EXPECT_EQ(drawn, int(wholes.size()));
}

TEST_F(ProfileBuilderTest, FrequencyClassesCountTheWorkingYearsSundays)
{
    for (int i = 0; i < 12; ++i)
        Gift(folders.DataDir(), 1, 10);
    for (int i = 0; i < 4; ++i)
        Gift(folders.DataDir(), 2, 2.5, "");
    Gift(folders.DataDir(), 3, 0.01);
    Gift(folders.DataDir(), 4, 5, "A");
    request.scope = GiftScope::Regular;
    struct Case
    {
        QDate today;
        const char *year;
        int classOf12;
        int classOf4;
        int classOf1;
    };
    // 2 July 1997: 26 Sundays so far (thresholds 20.5, 10, 5, 3, 2, 1). Mid-January 1998 for 1997: all 52.
    const Case cases[] = {{{1997, 7, 2}, "1997", 1, 3, 5}, {{1998, 1, 15}, "1997", 2, 4, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        request.today = c.today;
        request.workingYear = QString::fromLatin1(c.year);
        const ProfileOutcome outcome = Build(ProfileKind::FrequencyOfGiving);
        // One row for each of the seven classes, named in order, with from set to 1 through 7.
        ASSERT_EQ(outcome.rows.size(), 7u);
        const char *groups[] = {"Weekly",    "BiWeekly",     "Monthly", "BiMonthly",
                                "Quarterly", "SemiAnnually", "Annually"};
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(outcome.rows[size_t(k)].group, QString::fromLatin1(groups[k]));
            EXPECT_EQ(outcome.rows[size_t(k)].from, QString::number(k + 1));
        }
        // Count 3: the class's donors, one each here.
        ExpectFigures(outcome.rows[0], {"0", "0", "0", nullptr, nullptr, "0"});
        // With 26 Sundays, 12 gifts fall in class 1 (BiWeekly); over all 52 they fall in class 2
        // (Monthly).
        ExpectFigures(outcome.rows[size_t(c.classOf12)], {"12", "10", "1", "66.6667", "88.8823", "120"});
        ExpectFigures(outcome.rows[size_t(c.classOf4)], {"4", "2.5", "1", "22.2222", "7.4069", "10"});
        EXPECT_EQ(outcome.rows[size_t(c.classOf1)].count[0], Money("1"));
    }

    request.scope = GiftScope::Special;
    // With fund A's gifts gone there are no special gifts, so no rows at all come back.
    QueryRows(Parish(folders.DataDir()), QStringLiteral("DELETE FROM Donations WHERE Fund = 'A'"));
    EXPECT_TRUE(Build(ProfileKind::FrequencyOfGiving).rows.empty());
}

TEST_F(ProfileBuilderTest, SpecialFundRunsNewestFirstWithTheChangeFromTheRowBefore)
{
    const QString y1996 = PastFolder("1996"), y1995 = PastFolder("1995");
    CreateParishFile(y1996);
    CreateParishFile(y1995);
    Gift(folders.DataDir(), 1, 100.25, "B");
    Gift(folders.DataDir(), 1, 999, "A");
    // Lower-case "b" still matches fund "B". Fund A's 999 is left out.
    Gift(y1996, 1, 80.10, "b");
    Gift(y1995, 1, 90, "B");
    request.fund = QStringLiteral("B");
    request.pastFolders = {y1996, y1995, "", "", ""};
    const ProfileOutcome outcome = Build(ProfileKind::SpecialFund);
    ASSERT_EQ(outcome.rows.size(), 3u);
    const int years[] = {1997, 1996, 1995};
    // Each change is from the row above: 80.10 - 100.25 = -20.15, and 90 - 80.10 = 9.90. The
    // newest row has no change.
    const Figures figures[] = {{"100.25"}, {"80.10", "-20.15"}, {"90", "9.90"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(outcome.rows[i].id, years[i]);
        ExpectFigures(outcome.rows[i], figures[i]);
    }
}

TEST_F(ProfileBuilderTest, CollectionsGoToTheirMonthAndWeekSlot)
{
    const auto weekly = [&](QDate date, const char *fund, double total) {
        InsertRow(Parish(folders.DataDir()), QStringLiteral("Weekly"),
                  {{"Donation Date", date}, {"Fund", fund}, {"Total", total}});
    };
    weekly({1996, 2, 29}, " ", 10);
    weekly({1996, 3, 31}, "", 15);
    weekly({1996, 5, 7}, " ", 21);
    // Fund "A" lies outside the regular scope. The blank fund of the 31 March entry counts as
    // regular.
    weekly({1996, 5, 7}, "A", 1000);
    weekly({1997, 1, 5}, " ", 1.01); // a January typed before the year end
    request.scope = GiftScope::Regular;
    const ProfileOutcome weeks = Build(ProfileKind::WeeklyCollections);
    ASSERT_EQ(weeks.rows.size(), 60u);
    // 29 Feb 1996 goes to slot 10, 31 Mar to 15, 7 May to 21, and 5 Jan 1997 to slot 1. An empty
    // slot reports 0.
    for (const auto &[slot, total] : {std::pair{10, "10"}, {15, "15"}, {21, "21"}, {1, "1.01"}, {2, "0"}})
        EXPECT_EQ(weeks.rows[size_t(slot - 1)].total, Money(total)) << slot;
    EXPECT_EQ(weeks.rows[9].from, QStringLiteral("February"));
    EXPECT_EQ(weeks.rows[9].to, QStringLiteral("B"));
    EXPECT_EQ(weeks.rows[40].to, QStringLiteral("J"));
    EXPECT_EQ(weeks.rows[9].count[0], Money("5"));

    const ProfileOutcome months = Build(ProfileKind::MonthlyCollections);
    ASSERT_EQ(months.rows.size(), 12u);
    // May holds 21 (row 4). June, with no collections, has an empty total rather than zero.
    EXPECT_EQ(months.rows[4].total, Money("21"));
    EXPECT_EQ(months.rows[5].total, std::nullopt);
}

TEST_F(ProfileBuilderTest, PlaceholdersAreNoPeopleAndAgesAreCompletedYears)
{
    // Heads and spouses by age, with the loose collections' "family" left out.
    QueryRows(Parish(folders.DataDir()),
              QStringLiteral("UPDATE Parishioners SET \"Birth Date\" = ?1 WHERE ID = 0"),
              {QDate(1960, 1, 1).toJulianDay() - 2415019});
    Family(folders.DataDir(), 1, {{"Birth Date", QDate(1957, 6, 16)}}); // 39
    Family(folders.DataDir(), 2, {{"Birth Date", QDate(1957, 6, 15)}}); // 40
    Family(folders.DataDir(), 3);
    // The spouse of family 1, born 1 January 1967, is 30.
    InsertRow(Parish(folders.DataDir()), QStringLiteral("Spouse"),
              {{"ID", 1}, {"Last Name", "O'Neil"}, {"First Name", "Jo"}, {"Birth Date", QDate(1967, 1, 1)}});
    request.fromRange = {"30", "40", "", "", ""};
    request.toRange = {"39", "49", "", "", ""};
    const ProfileOutcome ages = Build(ProfileKind::ParishionersAge);
    ASSERT_EQ(ages.rows.size(), 3u);
    // Head 1 (39) and the spouse (30) fall in 30 to 39, 2 of the 4 people or 50 percent. Head 2
    // (40) falls in 40 to 49, and head 3, with no birth date, falls in Unknown, each 25 percent.
    ExpectFigures(ages.rows[0], {"1", "1", "50", nullptr, nullptr, "2"});
    ExpectFigures(ages.rows[1], {"1", "0", "25", nullptr, nullptr, "1"});
    EXPECT_EQ(ages.rows[2].from, QStringLiteral("Unknown"));
    ExpectFigures(ages.rows[2], {"1", "0", "25", nullptr, nullptr, "1"});

    // The register's placeholder row is no record, whatever the criterion; a table name with a blank.
    CreateSacramentFile(folders.DataDir());
    InsertRow(folders.DataDir() + QStringLiteral("/Sacramen.mdb"), QStringLiteral("First Eucharist"),
              {{"ID", 1}, {"Last Name", "Roe"}, {"First Name", "Al"}});
    request.table = QStringLiteral("First Eucharist");
    request.criterion = QStringLiteral("IsNull([First Eucharist Date])");
    const ProfileOutcome register_ = Build(ProfileKind::SacramentDemographic);
    ASSERT_EQ(register_.rows.size(), 1u);
    ExpectFigures(register_.rows[0], {"1", "0"});

    // A child without a sex code counts in neither column but in the total.
    for (const auto &[id, sex] : {std::pair{1, "M"}, {2, "F"}, {3, ""}})
        InsertRow(Parish(folders.DataDir()), QStringLiteral("Children"),
                  {{"FamilyID", 1}, {"ID", id}, {"Last Name", "Roe"}, {"First Name", "Al"}, {"Sex", sex}});
    const ProfileOutcome sexes = Build(ProfileKind::ChildrensSex);
    ASSERT_EQ(sexes.rows.size(), 1u);
    EXPECT_EQ(sexes.rows[0].group, QStringLiteral("Sex"));
    ExpectFigures(sexes.rows[0], {"1", "1", "1", nullptr, nullptr, "3"});
}

TEST(ProfileTitlesTest, ScopeAndFundTitles)
{
    // Each returns a complete title assignment, quotes included.
    EXPECT_EQ(profiles::ContributionsScopeTitle(GiftScope::Regular),
              QStringLiteral("Title= 'Includes Regular Contributions Only'"));
    EXPECT_EQ(profiles::ContributionsScopeTitle(GiftScope::All),
              QStringLiteral("Title= 'Includes Regular and Special Contributions'"));
    EXPECT_EQ(profiles::CollectionsScopeTitle(GiftScope::Special),
              QStringLiteral("Title= 'Includes Special Collections Only'"));
    // Double quotes inside the fund name are doubled, and the whole is wrapped in double quotes.
    EXPECT_EQ(profiles::SpecialFundTitle(QStringLiteral("St \"Vincent\"")),
              QStringLiteral("Title= \"St \"\"Vincent\"\" Profile\""));
}

} // namespace
} // namespace vestrel::test
