/*
 * Tests LookupTable against a Lookup.mdb file made afresh in a temporary data folder for each
 * test. The cases cover adding and deleting names regardless of case or quotes, adding while
 * another writer holds the file, remaking a dropped query, and deleting church rows one at a time.
 * The fixture opens the file through DBEngine's first workspace, while the test helpers read and
 * change the same file by its path, as another program would. Entries() gives each listed name
 * with its row, and Row and DeleteRow take that row back with the name.
 */
#include "shared/rules/LookupTable.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace vestrel;
using shared::LookupList;
using shared::LookupTable;

namespace {

class LookupTableTest : public ::testing::Test
{
protected:
    // Each test has its own file, so adds and deletes in one test never reach another.
    void SetUp() override
    {
        test::CreateLookupFile(folders.DataDir());
        lookup = db::DBEngine::Workspaces(0).OpenDatabase(Path());
    }
    QString Path() const { return folders.DataDir() + QStringLiteral("/Lookup.mdb"); }
    // The table is opened again on each call, so the list is read afresh; it does not come back in
    // the order added, since Smith, added first, is second.
    QStringList Names(LookupList list) const
    {
        QStringList names;
        for (const LookupTable::Entry &entry : LookupTable::Open(lookup, list).Entries())
            names << entry.name;
        return names;
    }

    test::TempFolders folders;
    db::Database lookup;
};

} // namespace

TEST_F(LookupTableTest, NamesAreAddedOnceWhateverTheirCaseOrQuotesAndDeleted)
{
    LookupTable first = LookupTable::Open(lookup, LookupList::FirstNames);
    EXPECT_TRUE(first.Add(QStringLiteral("Smith")));
    // A name that differs only by case, or a blank or null one, is refused with false rather than
    // with an error.
    EXPECT_FALSE(first.Add(QStringLiteral("smith")));
    EXPECT_FALSE(first.Add(QStringLiteral("   ")));
    EXPECT_FALSE(first.Add(QString()));
    // Single and double quotes are kept as typed and are found again by Contains.
    for (const QString &name : {QStringLiteral("O'Neil"), QStringLiteral("the \"Rock\"")}) {
        EXPECT_TRUE(first.Add(name)) << name.toStdString();
        EXPECT_TRUE(first.Contains(name));
    }
    EXPECT_EQ(Names(LookupList::FirstNames), (QStringList{QStringLiteral("O'Neil"), QStringLiteral("Smith"),
                                                          QStringLiteral("the \"Rock\"")}));
    EXPECT_TRUE(first.Delete(QStringLiteral("the \"Rock\"")));
    // Delete also ignores case, so o'neil removes O'Neil; a name that is not there gives false.
    EXPECT_TRUE(first.Delete(QStringLiteral("o'neil")));
    EXPECT_FALSE(first.Delete(QStringLiteral("Nobody")));
    EXPECT_EQ(Names(LookupList::FirstNames), QStringList{QStringLiteral("Smith")});

    // A name wider than its table is the database's refusal, and nothing is added.
    EXPECT_THROW(first.Add(QString(21, QLatin1Char('x'))), db::EngineError);
    EXPECT_EQ(Names(LookupList::FirstNames).size(), 1);
}

// A name another computer adds while this one waits to add it is looked for inside the write: it is added once.
TEST_F(LookupTableTest, ANameAddedElsewhereMeanwhileIsAddedOnce)
{
    LookupTable first = LookupTable::Open(lookup, LookupList::FirstNames);
    const QString table = shared::TraitsOf(LookupList::FirstNames).table;
    // The other writer holds the file before Add starts; Committed afterwards shows it finished
    // during the Add, and Add's false shows that Smith was looked for after that commit.
    test::ChangeMeanwhile other(Path(), QStringLiteral("INSERT INTO \"%1\" (Name) VALUES ('Smith')").arg(table));
    ASSERT_TRUE(other.Held());
    EXPECT_FALSE(first.Add(QStringLiteral("Smith")));
    EXPECT_TRUE(other.Committed());
    EXPECT_EQ(Names(LookupList::FirstNames), QStringList{QStringLiteral("Smith")});
}

TEST_F(LookupTableTest, AMissingQueryIsMadeAgainAndEachChurchKeepsItsRow)
{
    // With the ChurchesLookup query dropped, Open has to make it again before it can list
    // churches.
    lookup.QueryDefs().Delete(QStringLiteral("ChurchesLookup"));
    // Two churches share a name and differ only by city, so only their rows tell them apart.
    for (const char *city : {"Perth", "Ottawa"})
        test::InsertRow(Path(), QStringLiteral("Churches"),
                        {{QStringLiteral("Name"), QStringLiteral("St. Mary")},
                         {QStringLiteral("Church City"), QString::fromLatin1(city)}});
    LookupTable churches = LookupTable::Open(lookup, LookupList::Churches);
    EXPECT_TRUE(lookup.QueryDefs().Contains(QStringLiteral("ChurchesLookup")));
    std::vector<LookupTable::Entry> entries;
    for (const LookupTable::Entry &entry : churches.Entries()) {
        if (entry.name == QStringLiteral("St. Mary"))
            entries.push_back(entry);
    }
    ASSERT_EQ(entries.size(), 2u);
    // The second St. Mary entry reads Ottawa, the row inserted second; deleting it by that row
    // leaves Perth alone.
    EXPECT_EQ(churches.Row(entries[1].row).Field(QStringLiteral("Church City")).ToString(),
              QStringLiteral("Ottawa"));
    churches.DeleteRow(entries[1].row, entries[1].name);
    EXPECT_EQ(test::QueryRows(Path(),
                              QStringLiteral("SELECT \"Church City\" FROM Churches WHERE Name = 'St. Mary'")),
              std::vector<QVariantList>{{QStringLiteral("Perth")}});
}

// Another program renames a church, or puts another in its row's place, after the list showed it: its
// delete goes onto nothing, and the row stays.
TEST_F(LookupTableTest, AChurchIsDeletedOnlyAsTheListShowedIt)
{
    // Runs twice: once the same row is renamed, and once PutRowInPlace puts St. Joseph at the same
    // rowid.
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "put in its place" : "renamed");
        // The table is emptied each round, so Entries lists exactly the one row inserted next.
        test::QueryRows(Path(), QStringLiteral("DELETE FROM Churches"));
        test::InsertRow(Path(), QStringLiteral("Churches"),
                        {{QStringLiteral("Name"), QStringLiteral("St. Mary")},
                         {QStringLiteral("Church City"), QStringLiteral("Perth")}});
        LookupTable churches = LookupTable::Open(lookup, LookupList::Churches);
        const std::vector<LookupTable::Entry> entries = churches.Entries();
        ASSERT_EQ(entries.size(), 1u);
        const QVariant rowid =
            test::QueryRows(Path(), QStringLiteral("SELECT rowid FROM Churches")).at(0).at(0);
        if (replaced)
            test::PutRowInPlace(Path(), QStringLiteral("Churches"), rowid, QStringLiteral("Name"),
                                QStringLiteral("St. Joseph"));
        else
            test::QueryRows(Path(), QStringLiteral("UPDATE Churches SET Name = 'St. Joseph'"));
        // The whole table with its rowids is saved so the check after the delete can show that
        // nothing changed at all.
        const auto before = test::QueryRows(Path(), QStringLiteral("SELECT rowid, * FROM Churches"));
        try {
            churches.DeleteRow(entries[0].row, entries[0].name);
            ADD_FAILURE() << "deleted another church";
        } catch (const db::EngineError &error) {
            // The refusal must come as EngineError number 3197; a DeleteRow that returns normally
            // fails the test.
            EXPECT_EQ(error.Number(), 3197);
        }
        EXPECT_EQ(test::QueryRows(Path(), QStringLiteral("SELECT rowid, * FROM Churches")), before);
    }
}
