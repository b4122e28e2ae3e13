/*
 * Runs the rebuild rules against a parish file seeded with three families. The weekly summary
 * rebuilt from the donations must equal what posting each gift kept, must drop stale rows, must
 * count a gift without a fund, and must empty when the donations go; a refused insert must leave
 * the old table. The pick lists in the lookup file are refilled from names across the family
 * tables, each name once and in order, and a refused refill keeps the old list. A recording gauge
 * captures the captions and percentages the rebuilds report.
 */
#include "AdminFixture.h"

#include "admin/rules/Rebuilds.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/DonationPosting.h"
#include "support/RecordingDataGauge.h"

using namespace vestrel;
using namespace vestrel::admin;

namespace {

using Rows = std::vector<QVariantList>;

class RebuildsTest : public test::AdminTest
{
protected:
    RebuildsTest()
    {
        for (int id = 1; id <= 3; ++id)
            test::InsertRow(Data("Parishio.mdb"), "Parishioners",
                            {{"ID", id}, {"Last Name", QString("Family %1").arg(id)}});
    }

    // Each call opens a fresh handle through workspace 0, so every rebuild works on its own
    // database object.
    db::Database Open(const char *file) const
    {
        return db::DBEngine::Workspaces(0).OpenDatabase(Data(QString::fromLatin1(file)));
    }
    // Ordered by date and then by fund, so two reads of the same contents compare equal row for
    // row.
    Rows Weekly() const
    {
        return test::QueryRows(Data("Parishio.mdb"),
                               "SELECT \"Donation Date\", Fund, Total, Entries FROM Weekly ORDER BY 1, 2");
    }
    // Ordered by rowid, which is the order the refill inserted the names.
    Rows ListNames(const char *table) const
    {
        return test::QueryRows(Data("Lookup.mdb"),
                               QString("SELECT Name FROM \"%1\" ORDER BY rowid").arg(table));
    }

    // One gauge is shared by every rebuild in a test, so captions and percents build up across
    // calls.
    test::RecordingDataGauge gauge;
};

TEST_F(RebuildsTest, WeeklyFromScratchEqualsWhatPostingKeptAndEmptiesWithTheDonations)
{
    {
        // Two dates a week apart, three funds and three families make 18 gifts. Amounts are 10000
        // * n + 2500 units for n from 1 to 18, all different, and the weekly table should hold one
        // row per date and fund, which is 6. The braces close the recordset and database before
        // the file is read directly.
        const db::Database parish = Open("Parishio.mdb");
        db::Recordset rows = parish.OpenRecordset("Select * from Donations", db::RecordsetType::Dynaset);
        const QDate first(2026, 11, 1);
        int n = 0;
        for (const QDate &date : {first, first.addDays(7)})
            for (const char *fund : {" ", "A", "B"})
                for (int family = 1; family <= 3; ++family) {
                    donations::Donation gift{family, QString("     %1").arg(family), date,
                                             db::Currency::FromUnits(10000LL * ++n + 2500), QString(fund)};
                    donations::PostEntry(parish, rows, gift, false);
                }
    }
    const Rows posted = Weekly();
    ASSERT_EQ(posted.size(), 6u);
    // A stale row, and a gift whose fund is missing: it counts under the regular fund.
    test::InsertRow(
        Data("Parishio.mdb"), "Weekly",
        {{"Donation Date", QDate(2020, 1, 5)}, {"Fund", QString("Z")}, {"Total", 1.0}, {"Entries", 1}});
    RebuildWeekly(Open("Parishio.mdb"), gauge);
    EXPECT_EQ(Weekly(), posted);
    EXPECT_EQ(gauge.LastPercent(), 100.0f);

    test::InsertRow(Data("Parishio.mdb"), "Donations",
                    {{"ID", 1}, {"Donation Date", QDate(2026, 11, 1)}, {"Amount", 0.5}});
    RebuildWeekly(Open("Parishio.mdb"), gauge);
    const Rows withNull = Weekly();
    // The first row is the earliest date under fund " ". It now holds 4 entries: the three posted
    // gifts for that date and fund, plus the one without a fund.
    EXPECT_EQ(withNull.front()[1], " ");
    EXPECT_EQ(withNull.front()[3], 4LL);

    // QueryRows is used here only to run the DELETE.
    test::QueryRows(Data("Parishio.mdb"), "DELETE FROM Donations");
    RebuildWeekly(Open("Parishio.mdb"), gauge);
    EXPECT_TRUE(Weekly().empty());
}

// Four weekly gifts would rebuild into four rows, but the trigger refuses any insert once Weekly
// holds two rows, so the rebuild fails partway through. The table still matching before, stale row
// included, shows every change was undone.
TEST_F(RebuildsTest, FailedWeeklyInsertLeavesTheTableAsItWas)
{
    for (int day = 0; day < 4; ++day)
        test::InsertRow(Data("Parishio.mdb"), "Donations",
                        {{"ID", 1},
                         {"Donation Date", QDate(2026, 11, 1).addDays(7 * day)},
                         {"Amount", 5.0},
                         {"Fund", QString(" ")}});
    test::InsertRow(
        Data("Parishio.mdb"), "Weekly",
        {{"Donation Date", QDate(2020, 1, 5)}, {"Fund", QString("Z")}, {"Total", 1.0}, {"Entries", 1}});
    const Rows before = Weekly();
    RefuseWrites(Data("Parishio.mdb"), "Weekly", "INSERT", "(SELECT count(*) FROM \"Weekly\") >= 2");
    EXPECT_THROW(RebuildWeekly(Open("Parishio.mdb"), gauge), db::EngineError);
    EXPECT_EQ(Weekly(), before);
}

// Family 4 spells its last name "smith" in one table and "Smith" in the others, and "Ann" appears
// as both a parishioner and a child. A stale entry sits in the first-name list beforehand and must
// disappear.
TEST_F(RebuildsTest, PickListsHoldEachNameOnceInOrder)
{
    const QString parish = Data("Parishio.mdb");
    test::InsertRow(parish, "Parishioners",
                    {{"ID", 4},
                     {"Last Name", QString("smith")},
                     {"First Name", QString("Ann")},
                     {"Religion", QString("Catholic")}});
    test::InsertRow(parish, "Spouse",
                    {{"ID", 4},
                     {"Last Name", QString("Smith")},
                     {"First Name", QString("bob")},
                     {"Religion", QString("Anglican")}});
    test::InsertRow(
        parish, "Children",
        {{"FamilyID", 4}, {"ID", 1}, {"Last Name", QString("Smith")}, {"First Name", QString("Ann")}});
    test::InsertRow(Data("Lookup.mdb"), "First Name", {{"Name", QString("Stale")}});

    RefillPickList(Open("Parishio.mdb"), Open("Lookup.mdb"), 1, gauge);
    // Families 1 to 3 have no first name: one empty entry.
    EXPECT_EQ(ListNames("First Name"), (Rows{{""}, {"Ann"}, {"bob"}, {"Loose"}}));
    EXPECT_EQ(gauge.captions.last(), "First Name");
    // The exact sequence of reported percents is fixed here, so any change in how often the refill
    // reports shows up.
    EXPECT_EQ(gauge.percents, (std::vector<float>{25.0f, 25.0f, 50.0f, 75.0f, 100.0f}));

    // "smith" and "Smith" become one entry. Which spelling is kept is not fixed, so the last entry
    // is compared in lower case.
    RefillPickList(Open("Parishio.mdb"), Open("Lookup.mdb"), 2, gauge);
    const Rows last = ListNames("Last Name");
    EXPECT_EQ(last.size(), 5u); // Collections, Family 1 to 3 and one Smith
    EXPECT_EQ(last.back()[0].toString().toLower(), "smith");

    RefillPickList(Open("Parishio.mdb"), Open("Lookup.mdb"), 3, gauge);
    EXPECT_EQ(ListNames("Religion"), (Rows{{""}, {"Anglican"}, {"Catholic"}}));
}

// With one name already in the list, the trigger refuses any insert once the list has a row, so
// the refill cannot complete. The old name must remain.
TEST_F(RebuildsTest, FailedPickListRefillLeavesTheList)
{
    test::InsertRow(Data("Lookup.mdb"), "Last Name", {{"Name", QString("Kept")}});
    RefuseWrites(Data("Lookup.mdb"), "Last Name", "INSERT", "(SELECT count(*) FROM \"Last Name\") >= 1");
    EXPECT_THROW(RefillPickList(Open("Parishio.mdb"), Open("Lookup.mdb"), 2, gauge), db::EngineError);
    EXPECT_EQ(ListNames("Last Name"), (Rows{{"Kept"}}));
}

} // namespace
