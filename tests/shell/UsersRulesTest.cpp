#include "shell/UsersRules.h"

#include "db/DBEngine.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace vestrel::shell;

TEST(UsersRules, LevelList)
{
    const QStringList lines = LevelLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[3], QStringLiteral(" 3 - Parishioners and Sacraments Modules"));
    EXPECT_EQ(LevelListStart(QString()), 1);
    EXPECT_EQ(LevelListStart(QStringLiteral("5")), 5);
    EXPECT_EQ(ParseLevel(QStringLiteral("0")), 0);
    EXPECT_EQ(ParseLevel(QStringLiteral("7")), std::nullopt);
    EXPECT_EQ(ParseLevel(QStringLiteral("-1")), std::nullopt);
    EXPECT_EQ(ParseLevel(QStringLiteral("X")), std::nullopt);
}

TEST(UsersRules, NamesAreUnique)
{
    const QList<UserEntry> users = {{QStringLiteral("ANNE"), 0}, {QStringLiteral("BOB"), 2}};
    EXPECT_TRUE(NameTaken(users, QStringLiteral("anne"), -1));
    EXPECT_FALSE(NameTaken(users, QStringLiteral("ANNE"), 0)); // editing ANNE keeps her own name
    EXPECT_TRUE(NameTaken(users, QStringLiteral("BOB"), 0));
    EXPECT_FALSE(NameTaken(users, QStringLiteral("CARL"), -1));
}

// The last administrator can be neither deleted nor demoted while the table keeps other users.
TEST(UsersRules, LastAdministratorStays)
{
    const QList<UserEntry> oneAdmin = {{QStringLiteral("ANNE"), 0}, {QStringLiteral("BOB"), 2}};
    const QList<UserEntry> twoAdmins = {{QStringLiteral("ANNE"), 0}, {QStringLiteral("CARL"), 0}};
    const QList<UserEntry> onlyAnne = {{QStringLiteral("ANNE"), 0}};
    const QList<UserEntry> noAdmin = {{QStringLiteral("BOB"), 2}};
    // A user without a level (a file of an earlier build, a row added in another tool) has no rights at
    // login.
    const QList<UserEntry> besideNoLevel = {{QStringLiteral("ANNE"), 0},
                                            {QStringLiteral("CLERK"), std::nullopt}};
    enum Change { Delete, SaveAtLevel };
    const struct
    {
        const char *what;
        const QList<UserEntry> &users;
        Change change;
        int index; // -1: a new user
        int level;
        bool allowed;
    } cases[] = {
        {"delete the only administrator while others remain", oneAdmin, Delete, 0, 0, false},
        {"delete another user", oneAdmin, Delete, 1, 0, true},
        {"delete one of two administrators", twoAdmins, Delete, 0, 0, true},
        {"delete the only user", onlyAnne, Delete, 0, 0, true},
        {"delete a user who is not there", oneAdmin, Delete, 5, 0, false},
        {"demote the only administrator", oneAdmin, SaveAtLevel, 0, 1, false},
        {"demote the only user", onlyAnne, SaveAtLevel, 0, 6, false},
        {"demote one of two administrators", twoAdmins, SaveAtLevel, 1, 3, true},
        {"rename the only administrator", oneAdmin, SaveAtLevel, 0, 0, true},
        {"change another user's level", oneAdmin, SaveAtLevel, 1, 5, true},
        {"add a first user who is no administrator", {}, SaveAtLevel, -1, 1, false},
        {"add a first user who is the administrator", {}, SaveAtLevel, -1, 0, true},
        {"add a user beside an administrator", onlyAnne, SaveAtLevel, -1, 4, true},
        {"add a user where none is an administrator", noAdmin, SaveAtLevel, -1, 2, false},
        {"make a user the administrator where none is", noAdmin, SaveAtLevel, 0, 0, true},
        {"delete the only administrator beside a user without a level", besideNoLevel, Delete, 0, 0, false},
        {"demote the only administrator beside a user without a level", besideNoLevel, SaveAtLevel, 0, 1,
         false},
        {"delete the user without a level", besideNoLevel, Delete, 1, 0, true},
    };
    for (const auto &c : cases) {
        const bool allowed = c.change == Delete ? MayDeleteUser(c.users, c.index)
                                                : KeepsAnAdministrator(c.users, c.index, c.level);
        EXPECT_EQ(allowed, c.allowed) << c.what;
    }
}

namespace {

// VestSys.mdb with two users, each with a stored password.
class UserStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vestrel::test::CreateSystemFile(folders.DataDir(), QString(), QString());
        vestrel::test::QueryRows(path, QStringLiteral("DELETE FROM Users"));
        for (const auto &[name, level] : {std::pair{"ANNE", 0}, std::pair{"BOB", 2}})
            vestrel::test::InsertRow(path, QStringLiteral("Users"),
                                     {{QStringLiteral("Name"), QString::fromLatin1(name)},
                                      {QStringLiteral("Password"), QStringLiteral("hash-") + name},
                                      {QStringLiteral("Level"), level}});
    }

    // Name, password and level of each stored user, by name.
    std::vector<QVariantList> Stored() const
    {
        return vestrel::test::QueryRows(
            path, QStringLiteral("SELECT Name, Password, Level FROM Users ORDER BY Name"));
    }

    UserStore Open() const { return UserStore(vestrel::db::DBEngine::Workspaces(0).OpenDatabase(path)); }

    vestrel::test::TempFolders folders;
    const QString path = folders.DataDir() + QStringLiteral("/VestSys.mdb");
};

QVariantList Row(const char *name, const char *password, int level)
{
    return {QString::fromLatin1(name), QString::fromLatin1(password), qlonglong{level}};
}

} // namespace

// A change is written only when the checks allow it, with the password left as it was; a refused one writes
// nothing and can still be cancelled.
TEST_F(UserStoreTest, WritesNameAndLevelOnlyWhenTheChecksAllow)
{
    UserStore store = Open();
    store.MoveFirst();
    ASSERT_EQ(store.Name(), QStringLiteral("ANNE"));

    store.BeginEdit();
    EXPECT_EQ(store.Save(QStringLiteral("ANNE"), 1), UserRefusal::NoAdministrator);
    EXPECT_EQ(store.Save(QStringLiteral("BOB"), 0), UserRefusal::NameTaken);
    store.CancelChange();

    // A new user cancelled, begun on a user after the first: the first user shows again.
    store.Step(1);
    ASSERT_EQ(store.Name(), QStringLiteral("BOB"));
    store.BeginAdd();
    EXPECT_EQ(store.Save(QStringLiteral("BOB"), 4), UserRefusal::NameTaken);
    store.CancelChange();
    EXPECT_EQ(store.Name(), QStringLiteral("ANNE"));
    EXPECT_EQ(Stored(), (std::vector<QVariantList>{Row("ANNE", "hash-ANNE", 0), Row("BOB", "hash-BOB", 2)}));

    store.Step(1);
    ASSERT_EQ(store.Name(), QStringLiteral("BOB"));
    store.BeginEdit();
    EXPECT_EQ(store.Save(QStringLiteral("ROBERT"), 3), UserRefusal::None);
    EXPECT_EQ(store.Name(), QStringLiteral("ROBERT"));
    store.BeginAdd();
    EXPECT_EQ(store.Save(QStringLiteral("CARL"), 5), UserRefusal::None);
    EXPECT_EQ(store.Name(), QStringLiteral("CARL"));
    std::vector<QVariantList> expected = {Row("ANNE", "hash-ANNE", 0), Row("CARL", "", 5),
                                          Row("ROBERT", "hash-BOB", 3)};
    expected[1][1] = QVariant(); // a new user has no password until the first login
    EXPECT_EQ(Stored(), expected);
}

// The last administrator stays without a question asked; another user goes only once the question says yes.
TEST_F(UserStoreTest, DeletesOnlyWhatTheChecksAndTheQuestionAllow)
{
    UserStore store = Open();
    store.MoveFirst();
    int asked = 0;
    EXPECT_EQ(store.DeleteCurrent([&asked] { return ++asked, true; }), UserRefusal::LastAdministrator);
    EXPECT_EQ(asked, 0);

    store.Step(1);
    EXPECT_EQ(store.DeleteCurrent([&asked] { return ++asked, false; }), UserRefusal::None);
    EXPECT_EQ(Stored().size(), 2U);
    EXPECT_EQ(store.DeleteCurrent([&asked] { return ++asked, true; }), UserRefusal::None);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Stored(), (std::vector<QVariantList>{Row("ANNE", "hash-ANNE", 0)}));
    EXPECT_EQ(store.Name(), QStringLiteral("ANNE")); // the one before shows
}

// The checks read the users inside the write: a name another computer gave while this save waited for the
// file is refused, and an administrator another computer deleted while the question was open keeps the last
// one here.
TEST_F(UserStoreTest, TheChecksReadTheUsersInsideTheWrite)
{
    UserStore store = Open();
    store.MoveFirst();
    store.BeginAdd();
    {
        vestrel::test::ChangeMeanwhile other(
            path, QStringLiteral("INSERT INTO Users (Name, Password, Level) VALUES ('CARL', 'hash-CARL', 4)"));
        ASSERT_TRUE(other.Held());
        EXPECT_EQ(store.Save(QStringLiteral("Carl"), 5), UserRefusal::NameTaken);
        EXPECT_TRUE(other.Committed());
    }
    store.CancelChange();

    vestrel::test::InsertRow(path, QStringLiteral("Users"),
                             {{QStringLiteral("Name"), QStringLiteral("DORA")},
                              {QStringLiteral("Password"), QStringLiteral("hash-DORA")},
                              {QStringLiteral("Level"), 0}});
    store.MoveFirst();
    ASSERT_EQ(store.Name(), QStringLiteral("ANNE"));
    EXPECT_EQ(store.DeleteCurrent([this] {
        vestrel::test::QueryRows(path, QStringLiteral("DELETE FROM Users WHERE Name = 'DORA'"));
        return true;
    }),
              UserRefusal::LastAdministrator);
    EXPECT_EQ(Stored(), (std::vector<QVariantList>{Row("ANNE", "hash-ANNE", 0), Row("BOB", "hash-BOB", 2),
                                                   Row("CARL", "hash-CARL", 4)}));
}

// A level the file holds as Null is no level: the user it belongs to keeps no administrator in place.
TEST_F(UserStoreTest, AUserWithoutALevelIsNoAdministrator)
{
    vestrel::test::InsertRow(path, QStringLiteral("Users"),
                             {{QStringLiteral("Name"), QStringLiteral("CLERK")}});
    UserStore store = Open();
    store.MoveFirst();
    ASSERT_EQ(store.Name(), QStringLiteral("ANNE"));
    store.BeginEdit();
    EXPECT_EQ(store.Save(QStringLiteral("ANNE"), 1), UserRefusal::NoAdministrator);
    store.CancelChange();
    EXPECT_EQ(store.DeleteCurrent([] { return true; }), UserRefusal::LastAdministrator);
    EXPECT_EQ(Stored().front(), Row("ANNE", "hash-ANNE", 0));
    EXPECT_EQ(Stored().size(), 3U);
}

// Another window's change of a user (the table browser's typed cells) is written under the same rules,
// refused in the users window's words: no name twice, and the last administrator stays one; a password set
// where no one is an administrator is not refused.
TEST_F(UserStoreTest, AnotherWindowsChangeOfAUserKeepsTheRules)
{
    const vestrel::db::Database file = vestrel::db::DBEngine::Workspaces(0).OpenDatabase(path);
    const auto write = [&](const char *user, std::map<QString, QVariant> cells) {
        vestrel::db::Recordset rows =
            file.OpenRecordset(QStringLiteral("Users"), vestrel::db::RecordsetType::Dynaset);
        rows.FindFirst(QStringLiteral("Name = '%1'").arg(QString::fromLatin1(user)));
        return UserStore::WriteRow(file, rows, cells);
    };
    EXPECT_EQ(write("BOB", {{QStringLiteral("Name"), QStringLiteral("anne")}}),
              QStringLiteral("The user name anne is already registered."));
    EXPECT_EQ(write("ANNE", {{QStringLiteral("Level"), QVariant()}}),
              QStringLiteral("At least one user must be an Administrator (level 0)."));
    EXPECT_EQ(Stored(), (std::vector<QVariantList>{Row("ANNE", "hash-ANNE", 0), Row("BOB", "hash-BOB", 2)}));

    EXPECT_EQ(write("BOB", {{QStringLiteral("Level"), 0}}), std::nullopt);
    EXPECT_EQ(write("ANNE", {{QStringLiteral("Level"), 3}}), std::nullopt);
    EXPECT_EQ(write("BOB", {{QStringLiteral("Level"), 4}}),
              QStringLiteral("At least one user must be an Administrator (level 0)."));
    vestrel::test::QueryRows(path, QStringLiteral("UPDATE Users SET Level = 5"));
    EXPECT_EQ(write("BOB", {{QStringLiteral("Password"), QStringLiteral("hash-new")}}), std::nullopt);
    EXPECT_EQ(Stored(), (std::vector<QVariantList>{Row("ANNE", "hash-ANNE", 5), Row("BOB", "hash-new", 5)}));
}
