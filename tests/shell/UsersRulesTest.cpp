#include "shell/UsersRules.h"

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
    };
    for (const auto &c : cases) {
        const bool allowed = c.change == Delete ? MayDeleteUser(c.users, c.index)
                                                : KeepsAnAdministrator(c.users, c.index, c.level);
        EXPECT_EQ(allowed, c.allowed) << c.what;
    }
}
