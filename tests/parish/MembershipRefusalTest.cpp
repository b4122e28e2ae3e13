/*
 * Builds a ministry database in a temporary folder holding one membership, then checks that
 * parish::RefuseSecondMembership refuses that same person, family and ministry, and returns
 * nothing when any one of the three differs. The saved lookup query is deleted before the database
 * is opened, so every call below runs against a file where it is absent.
 */
#include "parish/rules/FamilyStore.h"

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace vestrel;

// A person joins one ministry once; the same person elsewhere, and the same family's other people, are free.
TEST(MembershipRefusal, ASecondMembershipOfOnePersonIsRefused)
{
    test::TempFolders folders;
    test::CreateMinistryFile(folders.DataDir());
    const QString path = folders.DataDir() + QStringLiteral("/Ministry.mdb");
    test::InsertRow(path, QStringLiteral("Members"),
                    {{QStringLiteral("ID"), -1},
                     {QStringLiteral("FamilyID"), 5},
                     {QStringLiteral("MinistryID"), 3},
                     {QStringLiteral("Ministry Name"), QStringLiteral("Servers")},
                     {QStringLiteral("Last Name"), QStringLiteral("Clark")}});
    // The query is made again when missing.
    test::QueryRows(path, QStringLiteral("DELETE FROM MSysQueries WHERE Name = 'FindMemberQuery'"));
    db::Database ministry = db::DBEngine::Workspaces(0).OpenDatabase(path);

    // The stored ministry name is Servers, yet the expected text names Altar Servers, so the
    // refusal is worded from the name passed in, not from the row.
    const auto refusal = parish::RefuseSecondMembership(ministry, 3, QStringLiteral("Altar Servers"), 5, -1);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text.toStdString(), "Already a member of Altar Servers.");
    EXPECT_EQ(refusal->title.toStdString(), "Ministries");

    struct Case
    {
        int ministryId;
        int family;
        int person;
    };
    // Each case changes just one field of the stored row: ministry 2, person 0 or family 6.
    for (const Case &c : {Case{2, 5, -1}, Case{3, 5, 0}, Case{3, 6, -1}})
        EXPECT_FALSE(
            parish::RefuseSecondMembership(ministry, c.ministryId, QStringLiteral("X"), c.family, c.person))
            << c.ministryId << ' ' << c.family << ' ' << c.person;
    ministry.Close();
}
