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

TEST(UsersRules, LastAdministratorStaysWhileOthersRemain)
{
    const QList<UserEntry> oneAdmin = {{QStringLiteral("ANNE"), 0}, {QStringLiteral("BOB"), 2}};
    EXPECT_FALSE(MayDeleteUser(oneAdmin, 0));
    EXPECT_TRUE(MayDeleteUser(oneAdmin, 1));
    const QList<UserEntry> twoAdmins = {{QStringLiteral("ANNE"), 0}, {QStringLiteral("CARL"), 0}};
    EXPECT_TRUE(MayDeleteUser(twoAdmins, 0));
    EXPECT_TRUE(MayDeleteUser({{QStringLiteral("ANNE"), 0}}, 0)); // the only user
    EXPECT_FALSE(MayDeleteUser(oneAdmin, 5));
}
