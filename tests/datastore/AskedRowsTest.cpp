/*
 * Tests for datastore::AskedRows on a parish file that the fixture builds and fills. Family 7 has
 * a spouse, two children, two gifts and a pledge, and family 8 has one gift. Family() takes family
 * 7's row, and the rows its relations would delete along with it, into an AskedRows. The first
 * test checks the counts, sums and taken tables. The parameterised test lets another writer change
 * the file after the question is asked. Again().ChangedSince() must then name the change, and
 * DeleteAsAsked must run the write only when nothing counted has changed.
 */
#include "datastore/AskedRows.h"

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

// A family (7) with a spouse, two children, two gifts and a pledge, and another family (8) with a gift.
class AskedRowsTest : public ::testing::Test
{
protected:
    AskedRowsTest()
    {
        test::CreateParishFile(folders.DataDir());
        // Both families share a last name, so the queries below can tell them apart only by ID.
        for (const int id : {7, 8})
            test::InsertRow(Path(), "Parishioners", {{"ID", id}, {"Last Name", "O'Brien"}});
        test::InsertRow(Path(), "Spouse", {{"ID", 7}, {"Last Name", "O'Brien"}, {"First Name", "Maeve"}});
        for (const int child : {1, 2})
            test::InsertRow(
                Path(), "Children",
                {{"FamilyID", 7}, {"ID", child}, {"Last Name", "O'Brien"}, {"First Name", "Kim"}});
        for (const auto &[family, amount] :
             std::vector<std::pair<int, double>>{{7, 10.0}, {7, 15.5}, {8, 3.0}})
            test::InsertRow(
                Path(), "Donations",
                {{"ID", family}, {"Donation Date", QDate(2026, 3, 1)}, {"Amount", amount}, {"Fund", "A"}});
        test::InsertRow(Path(), "Pledges", {{"Parishioner ID", 7}, {"Amount", 100.0}, {"Fund", "A"}});
        // Every row above is written through the file's path, and only then is parish opened on
        // that same path.
        parish = db::DBEngine::Workspaces(0).OpenDatabase(Path());
    }

    QString Path() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }

    datastore::AskedRows Family() const
    {
        datastore::AskedRows asked;
        // Only the row with ID 7 is asked for; its cascades bring Spouse 1, Children 2, Donations
        // 2 and Pledges 1.
        asked.Take(datastore::RowsWhere(parish, "Parishioners", "[ID] = 7"));
        return asked;
    }

    test::TempFolders folders;
    db::Database parish;
};

TEST_F(AskedRowsTest, TakesWhatTheRelationsDeleteAndCountsAndSumsIt)
{
    const datastore::AskedRows asked = Family();
    EXPECT_EQ(asked.Count("Parishioners"), 1);
    EXPECT_EQ(asked.Sum("Donations", "Amount"), db::Currency::FromText("25.50").value());
    EXPECT_EQ(asked.Taken(), (std::vector<std::pair<QString, int>>{
                                 {"Spouse", 1}, {"Children", 2}, {"Donations", 2}, {"Pledges", 1}}));

    // One row's cascades, from its values as shown: the row itself is not among them.
    datastore::AskedRows ofRow;
    // The lookup answers 8 for a field named ID in any letter case and null for every other field,
    // so only family 8's single gift is taken.
    ofRow.TakeCascadesOf(parish, "Parishioners", [](const QString &field) {
        return field.compare("ID", Qt::CaseInsensitive) == 0 ? QVariant(8) : QVariant();
    });
    EXPECT_EQ(ofRow.Count("Parishioners"), 0);
    EXPECT_EQ(ofRow.Taken(), (std::vector<std::pair<QString, int>>{{"Donations", 1}}));
}

// What another program changes between the question and the write, as the write finds it again.
struct Meanwhile
{
    const char *name;
    const char *sql;
    const char *says; // empty: as asked
};

// The first four cases must read as unchanged: a gift of family 8 lies outside the asked rows, and
// Total Donations and Paid are kept fields that ChangedSince passes over.
const Meanwhile kMeanwhile[] = {
    {"Nothing", "", ""},
    {"AnotherFamilysGift",
     "INSERT INTO Donations (ID, \"Donation Date\", Amount, Fund) VALUES (8, 46082, 9, 'A')", ""},
    {"TotalKeptFromTheGifts", "UPDATE Parishioners SET \"Total Donations\" = 99 WHERE ID = 7", ""},
    {"PaidKeptFromTheGifts", "UPDATE Pledges SET Paid = 40 WHERE \"Parishioner ID\" = 7", ""},
    {"GiftAdded", "INSERT INTO Donations (ID, \"Donation Date\", Amount, Fund) VALUES (7, 46082, 40, 'A')",
     "added 1 gift"},
    {"GiftsAmount", "UPDATE Donations SET Amount = 11 WHERE ID = 7 AND Amount = 10", "changed 1 gift"},
    {"FamilysRemarks", "UPDATE Parishioners SET Remarks = 'Moved' WHERE ID = 7", "changed 1 family"},
    {"Several",
     "DELETE FROM Children WHERE FamilyID = 7; UPDATE Spouse SET \"First Name\" = 'Mae' WHERE ID = 7;"
     "INSERT INTO Donations (ID, \"Donation Date\", Amount, Fund) VALUES (7, 46082, 1, 'A')",
     "added 1 gift, changed 1 spouse and removed 2 children"},
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const Meanwhile &c, std::ostream *os)
{
    *os << c.name;
}

class AskedRowsMeanwhileTest : public AskedRowsTest, public ::testing::WithParamInterface<Meanwhile>
{
};

TEST_P(AskedRowsMeanwhileTest, NamesWhatChangedAndPassesOverKeptFields)
{
    const Meanwhile &c = GetParam();
    const datastore::AskedRows asked = Family();
    // SkipEmptyParts means the Nothing case runs no statement at all, and Several runs three.
    for (const QString &statement : QString::fromUtf8(c.sql).split(u';', Qt::SkipEmptyParts))
        test::QueryRows(Path(), statement);
    EXPECT_EQ(asked.Again().ChangedSince(asked).value_or(QString()).toStdString(), c.says);

    // The write runs only onto the rows as asked; otherwise the words say why nothing was deleted.
    bool written = false;
    const std::optional<QString> refusal = datastore::DeleteAsAsked(asked, [&] { written = true; });
    // The first character of says is zero only for an empty phrase, so the write is expected
    // exactly when nothing changed.
    EXPECT_EQ(written, !*c.says);
    EXPECT_EQ(refusal.value_or(QString()).toStdString(),
              *c.says ? std::string("Since the question was asked, another computer or program ") + c.says +
                            ", so nothing was deleted."
                      : std::string());
}

INSTANTIATE_TEST_SUITE_P(AskedRows, AskedRowsMeanwhileTest, ::testing::ValuesIn(kMeanwhile),
                         [](const ::testing::TestParamInfo<Meanwhile> &param) {
                             // Each name becomes the test's suffix, so the names must be unique
                             // and valid as identifiers.
                             return std::string(param.param.name);
                         });

} // namespace
