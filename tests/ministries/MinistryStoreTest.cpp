/*
 * Checks MinistryStore against a freshly made Ministry.mdb: how it lists and numbers ministries,
 * which names and labels the file refuses, how renames reach members, that deletes are
 * all-or-nothing, and that it refuses to write over changes made elsewhere. StoreFixture writes
 * its seed rows, trigger and dropped queries straight to the file first, and only then opens the
 * Database handle the store is built on. The fixture's Ministries() and Members() read back
 * through test::QueryRows, so each assertion sees what is on disk rather than what the store's
 * handle holds.
 */
#include "ministries/rules/MinistryStore.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace vestrel;
using ministries::FieldLabels;
using ministries::MinistryStore;

// Lets gtest print a QString as quoted text in failure messages.
[[maybe_unused]] static void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace {

// A new Ministry.mdb with members 7/0 and 7/-1 in Lectors (1) and 8/0 in ministry 6 "Choir"; a trigger
// refuses to delete any member whose remarks read "FAIL", so a delete can fail after the ministry row
// has gone.
class StoreFixture
{
public:
    // Each name in droppedQueries is a stored query removed from MSysQueries, so a test can run
    // the store on a file that lacks it.
    explicit StoreFixture(const QStringList &droppedQueries = {})
    {
        test::CreateMinistryFile(folders.DataDir());
        // Ministry 6 is inserted before the members that point at it.
        test::InsertRow(Path(), QStringLiteral("Ministries"),
                        {{QStringLiteral("ID"), 6}, {QStringLiteral("Name"), QStringLiteral("Choir")}});
        for (const auto &[family, person, ministryId, name] :
             {std::tuple{7, 0, 1, "Lectors"}, std::tuple{7, -1, 1, "Lectors"}, std::tuple{8, 0, 6, "Choir"}})
            AddMember(family, person, ministryId, QString::fromLatin1(name));
        // RAISE(ABORT) fails the whole DELETE statement, which lets a test make a member delete
        // fail on purpose.
        test::QueryRows(Path(),
                        QStringLiteral("CREATE TRIGGER RefuseMemberDelete BEFORE DELETE ON Members WHEN "
                                       "OLD.Remarks = 'FAIL' BEGIN SELECT RAISE(ABORT, 'the member "
                                       "is refused'); END"));
        for (const QString &query : droppedQueries)
            test::QueryRows(Path(), QStringLiteral("DELETE FROM MSysQueries WHERE Name = ?"), {query});
        // The handle is opened last, after every direct write above, so the store starts from the
        // finished file.
        ministry = db::DBEngine::Workspaces(0).OpenDatabase(Path());
    }
    // The body runs before any member is destroyed, so the handle is closed while the temporary
    // folder still exists.
    ~StoreFixture() { ministry.Close(); }
    StoreFixture(const StoreFixture &) = delete;
    StoreFixture &operator=(const StoreFixture &) = delete;

    QString Path() const { return folders.DataDir() + QStringLiteral("/Ministry.mdb"); }
    void AddMember(int family, int person, int ministryId, const QString &ministryName,
                   const QString &remarks = {})
    {
        // An empty remarks argument is stored as NULL, so only members given "FAIL" explicitly set
        // off the trigger.
        test::InsertRow(Path(), QStringLiteral("Members"),
                        {{QStringLiteral("ID"), person},
                         {QStringLiteral("FamilyID"), family},
                         {QStringLiteral("MinistryID"), ministryId},
                         {QStringLiteral("Ministry Name"), ministryName},
                         {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                         {QStringLiteral("Remarks"), remarks.isEmpty() ? QVariant() : QVariant(remarks)}});
    }
    // Every ministry as "ID Name", by ID.
    QString Ministries() const
    {
        QStringList out;
        // The placeholder ministry 0 is included, so a listing starts "0  , 1 Lectors, …".
        for (const QVariantList &row :
             test::QueryRows(Path(), QStringLiteral("SELECT ID, Name FROM Ministries ORDER BY ID")))
            out << row[0].toString() + QLatin1Char(' ') + row[1].toString();
        return out.join(QStringLiteral(", "));
    }
    // Every member but the placeholder as "Family/Person:MinistryID Ministry Name".
    QString Members() const
    {
        QStringList out;
        // MinistryID > 0 skips the placeholder. The ORDER BY puts person -1 before 0, so the seed
        // data reads "7/-1:1 Lectors, 7/0:1 Lectors, 8/0:6 Choir".
        for (const QVariantList &row : test::QueryRows(
                 Path(), QStringLiteral("SELECT FamilyID, ID, MinistryID, \"Ministry Name\" FROM Members "
                                        "WHERE MinistryID > 0 ORDER BY MinistryID, FamilyID, ID")))
            out << QStringLiteral("%1/%2:%3 %4")
                       .arg(row[0].toInt())
                       .arg(row[1].toInt())
                       .arg(row[2].toInt())
                       .arg(row[3].toString());
        return out.join(QStringLiteral(", "));
    }

    // Declared before ministry, so it is destroyed after the handle.
    test::TempFolders folders;
    db::Database ministry;
};

QStringList Names(const MinistryStore &store)
{
    QStringList out;
    // Keeps the store's own List() order, which the tests expect to be by name.
    for (const auto &entry : store.List())
        out << QStringLiteral("%1 %2").arg(entry.id).arg(entry.name);
    return out;
}

// Fills only the listed slots. For example, {{0, "Joined"}, {9, "  "}} sets slots 0 and 9 and
// leaves every other label empty.
FieldLabels Labels(std::initializer_list<std::pair<int, const char *>> set)
{
    FieldLabels labels;
    for (const auto &[k, text] : set)
        labels[static_cast<std::size_t>(k)] = QString::fromLatin1(text);
    return labels;
}

} // namespace

TEST(MinistryStore, ListsByNameAndAddsAfterTheHighestNumber)
{
    test::TempFolders folders;
    test::CreateMinistryFile(folders.DataDir());
    const QString path = folders.DataDir() + QStringLiteral("/Ministry.mdb");
    // The file's own queries made again when missing.
    for (const char *query : {"GetMinistryQuery", "MaxIdMinistries"})
        test::QueryRows(path, QStringLiteral("DELETE FROM MSysQueries WHERE Name = ?"),
                        {QString::fromLatin1(query)});
    db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(path);
    MinistryStore store(file);
    // The four seeded ministries come out by name, not by ID.
    EXPECT_EQ(Names(store), QStringList({"2 Eucharistic Minister", "1 Lectors", "3 Servers", "4 Ushers"}));

    // The next number is the highest ID plus one: 4 + 1 = 5.
    EXPECT_EQ(store.Add(QStringLiteral("choir"), Labels({{0, "Joined"}, {9, "  "}})), 5);
    EXPECT_EQ(store.Add(QStringLiteral("Altar Guild"), {}), 6);
    // "choir" sorts between "Altar Guild" and "Eucharistic Minister", so name order ignores case.
    EXPECT_EQ(Names(store), QStringList({"6 Altar Guild", "5 choir", "2 Eucharistic Minister", "1 Lectors",
                                         "3 Servers", "4 Ushers"}));
    // Labels as typed, blanks kept; the others empty.
    const ministries::Ministry choir = store.Read(5);
    EXPECT_EQ(choir.name, QStringLiteral("choir"));
    // A blank label of two spaces comes back unchanged, not trimmed to empty.
    EXPECT_EQ(choir.labels, Labels({{0, "Joined"}, {9, "  "}}));

    // The highest number is given again after its delete; a lower one leaves its gap.
    EXPECT_TRUE(store.Delete(6, QStringLiteral("Altar Guild")));
    // With 6 deleted the highest ID is 5 again, so 6 is handed out a second time.
    EXPECT_EQ(store.Add(QStringLiteral("Ushers II"), {}), 6);
    EXPECT_TRUE(store.Delete(5, QStringLiteral("choir")));
    // Deleting 5 leaves 6 as the highest ID, so the next number is 7 and the gap at 5 stays.
    EXPECT_EQ(store.NextId(), 7);
    // Delete returns false when the ministry is already gone.
    EXPECT_FALSE(store.Delete(5, QStringLiteral("choir")));
    file.Close();
}

// Once 32767 is taken a new ministry takes the lowest free number; only when every one is held is it refused.
TEST(MinistryStore, NoNumberIsLeftOnlyWhenEveryOneIsHeld)
{
    StoreFixture fixture;
    test::InsertRow(fixture.Path(), QStringLiteral("Ministries"),
                    {{QStringLiteral("ID"), 32767}, {QStringLiteral("Name"), QStringLiteral("Last")}});
    MinistryStore store(fixture.ministry);
    // Once 32767 is taken, max + 1 cannot be used, so the lowest free number, 5, is offered.
    EXPECT_EQ(store.NextId(), 5);
    EXPECT_EQ(store.Add(QStringLiteral("Gap"), {}), 5);
    // Fills every ID from 1 to 32766 that is not yet used, so 1 to 32767 are all held.
    test::QueryRows(fixture.Path(),
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32766) "
                                   "INSERT INTO Ministries (ID, Name) SELECT i, 'M' || i FROM n WHERE i NOT IN "
                                   "(SELECT ID FROM Ministries)"));
    EXPECT_EQ(store.NextId(), std::nullopt);
    try {
        store.Add(QStringLiteral("Overflow"), {});
        FAIL() << "added past 32767";
    } catch (const db::EngineError &error) {
        EXPECT_TRUE(error.Description().contains(QStringLiteral("Ministries")))
            << error.Description().toStdString();
    }
    // The refused Add leaves no row behind.
    EXPECT_FALSE(fixture.Ministries().contains(QStringLiteral("Overflow")));
}

TEST(MinistryStore, NamesTheFileRefusesAreNotStored)
{
    StoreFixture fixture;
    MinistryStore store(fixture.ministry);
    const QString before = fixture.Ministries();
    // Both an empty name and a 21-character name are refused, whether added or saved.
    for (const QString &name : {QString(), QString(21, QLatin1Char('A'))}) {
        EXPECT_THROW(store.Add(name, {}), db::EngineError) << name.size();
        EXPECT_THROW(store.Save({6, name, {}, {}}, store.Read(6)), db::EngineError) << name.size();
    }
    // A 16-character label is refused even though the name is valid.
    EXPECT_THROW(
        store.Save({6, QStringLiteral("Choir"), Labels({{3, "Sixteen letters!"}}), {}}, store.Read(6)),
        db::EngineError);
    EXPECT_EQ(fixture.Ministries(), before);
    EXPECT_EQ(fixture.Members(), QStringLiteral("7/-1:1 Lectors, 7/0:1 Lectors, 8/0:6 Choir"));
    // Twenty characters fit.
    EXPECT_NO_THROW(store.Add(QString(20, QLatin1Char('A')), {}));
}

TEST(MinistryStore, ARenamedBuiltInMinistryRenamesItsMembersAndStaysUndeletable)
{
    // Without FindMinistriesQuery the store has to find and refuse deletes of built-in ministries
    // by other means.
    StoreFixture fixture({QStringLiteral("FindMinistriesQuery")});
    MinistryStore store(fixture.ministry);
    EXPECT_EQ(store.DeleteRefusal(1),
              QStringLiteral("Lectors is used in Mass Module.\rIt can not be deleted."));

    // The rename reaches both Lectors members and leaves the Choir member untouched.
    store.Save({1, QStringLiteral("Readers"), Labels({{4, "Mass Time"}}), {}}, store.Read(1));
    EXPECT_EQ(store.Read(1).labels, Labels({{4, "Mass Time"}}));
    EXPECT_EQ(fixture.Members(), QStringLiteral("7/-1:1 Readers, 7/0:1 Readers, 8/0:6 Choir"));
    // Labels alone leave the members as they are.
    store.Save({1, QStringLiteral("Readers"), {}, {}}, store.Read(1));
    EXPECT_EQ(store.Read(1).labels, FieldLabels{});

    const QString refusal = QStringLiteral("Readers is used in Mass Module.\rIt can not be deleted.");
    EXPECT_EQ(store.DeleteRefusal(1), refusal);
    // Ministries 1 to 4 all refuse a delete; only ministry 1's message is checked word for word.
    for (int id : {1, 2, 3, 4}) {
        try {
            store.Delete(id, store.Read(id).name);
            FAIL() << "deleted " << id;
        } catch (const db::EngineError &error) {
            if (id == 1) {
                EXPECT_EQ(error.Description(), refusal);
            }
        }
    }
    EXPECT_EQ(store.DeleteRefusal(6), std::nullopt);
    EXPECT_EQ(fixture.Ministries(),
              QStringLiteral("0  , 1 Readers, 2 Eucharistic Minister, 3 Servers, 4 Ushers, 6 Choir"));
    // Saving a ministry with no row in the file throws.
    EXPECT_THROW(store.Save({9, QStringLiteral("Gone"), {}, {}}, {9, QStringLiteral("Gone"), {}, {}}),
                 db::EngineError);
}

TEST(MinistryStore, AMinistryGoesWithItsMembersOrNotAtAll)
{
    StoreFixture fixture({QStringLiteral("FindMinistriesQuery")});
    // The trigger makes this member's delete fail after the ministry row is removed, so the
    // rollback has to restore both tables.
    fixture.AddMember(9, 0, 6, QStringLiteral("Choir"), QStringLiteral("FAIL"));
    fixture.AddMember(9, 1, 6, QStringLiteral("Choir"));
    MinistryStore store(fixture.ministry);
    const QString ministries = fixture.Ministries();
    const QString members = fixture.Members();
    EXPECT_THROW(store.Delete(6, QStringLiteral("Choir")), db::EngineError);
    EXPECT_EQ(fixture.Ministries(), ministries);
    EXPECT_EQ(fixture.Members(), members);

    test::QueryRows(fixture.Path(), QStringLiteral("DROP TRIGGER RefuseMemberDelete"));
    // With the trigger dropped, the delete takes ministry 6 and every one of its members.
    EXPECT_TRUE(store.Delete(6, QStringLiteral("Choir")));
    EXPECT_EQ(fixture.Ministries(),
              QStringLiteral("0  , 1 Lectors, 2 Eucharistic Minister, 3 Servers, 4 Ushers"));
    EXPECT_EQ(fixture.Members(), QStringLiteral("7/-1:1 Lectors, 7/0:1 Lectors"));
}

// Another computer changes the ministry or its members after this one read it to show it (the sqlite3 shell,
// a process of its own). A save or delete then writes nothing, onto the ministry or any member, and says the
// ministry was changed; members who only joined meanwhile take the new name with the others.
TEST(MinistryStore, ASaveOrDeleteGoesOnlyOntoTheMinistryAsShown)
{
    // The change this computer saves: a rename, the labels alone, or a delete.
    enum Change { Rename, Relabel, Delete };
    const struct
    {
        const char *name;
        const char *elsewhere;
        Change change;
        bool saved;
        // Null for cases that must be refused, so the member check is skipped for them.
        const char *members; // after, when saved
    } cases[] = {
        {"renamed elsewhere, renamed here",
         "UPDATE Ministries SET Name = 'Singers' WHERE ID = 6; "
         "UPDATE Members SET [Ministry Name] = 'Singers' WHERE MinistryID = 6;",
         Rename, false, nullptr},
        {"renamed elsewhere, labels here",
         "UPDATE Ministries SET Name = 'Singers' WHERE ID = 6; "
         "UPDATE Members SET [Ministry Name] = 'Singers' WHERE MinistryID = 6;",
         Relabel, false, nullptr},
        {"renamed elsewhere, deleted here", "UPDATE Ministries SET Name = 'Singers' WHERE ID = 6;", Delete,
         false, nullptr},
        {"a label changed elsewhere", "UPDATE Ministries SET [Text Field1] = 'Voice' WHERE ID = 6;", Relabel,
         false, nullptr},
        {"a member's ministry name changed elsewhere",
         "UPDATE Members SET [Ministry Name] = 'Old Choir' WHERE MinistryID = 6;", Rename, false, nullptr},
        {"a member joined meanwhile",
         "INSERT INTO Members (ID, FamilyID, MinistryID, [Ministry Name], [Last Name]) "
         "VALUES (0, 9, 6, 'Choir', 'Green');",
         Rename, true, "7/-1:1 Lectors, 7/0:1 Lectors, 8/0:6 Voices, 9/0:6 Voices"},
        {"nothing changed elsewhere", "SELECT 1;", Rename, true,
         "7/-1:1 Lectors, 7/0:1 Lectors, 8/0:6 Voices"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps one case's change out of the next.
        StoreFixture fixture;
        MinistryStore store(fixture.ministry);
        // Read before the outside change, this is what the store compares against when it saves.
        const ministries::Ministry shown = store.Read(6);
        QString output;
        QString errors;
        // The shell runs as a separate process with its own connection; exit code 0 means its SQL
        // ran.
        ASSERT_EQ(test::RunSqliteShell(fixture.Path(), QString::fromLatin1(c.elsewhere), output, errors), 0)
            << errors.toStdString();
        const QString ministries = fixture.Ministries();
        // Lists every row of both tables with its rowid, so any write at all, even to another row,
        // shows up as a difference.
        const auto rows = [&] {
            auto all = test::QueryRows(fixture.Path(), QStringLiteral("SELECT rowid, * FROM Ministries"));
            for (auto &member :
                 test::QueryRows(fixture.Path(), QStringLiteral("SELECT rowid, * FROM Members")))
                all.push_back(std::move(member));
            return all;
        };
        const auto before = rows();
        ministries::Ministry changed = shown;
        if (c.change == Rename)
            changed.name = QStringLiteral("Voices");
        else
            changed.labels[0] = QStringLiteral("Joined");
        try {
            if (c.change == Delete)
                store.Delete(6, shown.name);
            else
                store.Save(changed, shown);
            // Only reached when the save or delete did not throw.
            EXPECT_TRUE(c.saved) << "written over another computer's change";
        } catch (const db::EngineError &error) {
            EXPECT_FALSE(c.saved) << error.Description().toStdString();
            // A refusal carries engine error number 3197.
            EXPECT_EQ(error.Number(), 3197);
            EXPECT_TRUE(error.Description().contains(QStringLiteral("changed or replaced elsewhere")))
                << error.Description().toStdString();
            EXPECT_EQ(rows(), before) << "nothing written";
            EXPECT_EQ(fixture.Ministries(), ministries);
        }
        if (c.members) {
            // In the joined case, the member added elsewhere (9/0) takes the new name "Voices" as
            // well.
            EXPECT_EQ(fixture.Members(), QString::fromLatin1(c.members));
        }
    }
}
