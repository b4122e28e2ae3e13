/*
 * Tests the record helpers on a real sacrament file. AddPlaceholderRow adds an ID 0 row only when
 * the table is empty, FreeIds hands out new record IDs one after another, and IdFree tells whether
 * a given ID is unused. The hold helper rebuilds the table to an exact set of held IDs before each
 * case.
 */
#include "shared/rules/RecordTraits.h"

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vestrel;

TEST(RecordTraits, ThePlaceholderRowIsAddedOnlyToAnEmptyTable)
{
    test::TempFolders folders;
    const QString dir = folders.DataDir();
    test::CreateSacramentFile(dir);
    const QString path = dir + QStringLiteral("/Sacramen.mdb");
    const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(path);
    // The freshly created file already has a row in Death, so nothing is added.
    EXPECT_FALSE(shared::AddPlaceholderRow(file, QStringLiteral("Death")));
    test::QueryRows(path, QStringLiteral("DELETE FROM Death"));
    EXPECT_TRUE(shared::AddPlaceholderRow(file, QStringLiteral("Death")));
    EXPECT_EQ(test::QueryRows(path, QStringLiteral("SELECT ID FROM Death ORDER BY ID")),
              std::vector<QVariantList>{{0LL}});
}

// New records take the highest ID plus one; once 32767 is taken, the lowest numbers no record holds, one after
// another (a transfer takes several in one write); none is left only when every one is held.
TEST(RecordTraits, FreeIdsGoOnWithTheLowestFreeOnceTheHighestIsTaken)
{
    test::TempFolders folders;
    const QString dir = folders.DataDir();
    test::CreateSacramentFile(dir);
    const QString path = dir + QStringLiteral("/Sacramen.mdb");
    const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(path);
    // Each call makes a fresh FreeIds and writes nothing, so the IDs it takes within one call
    // differ only because the object itself keeps track of those it has given out.
    const auto take = [&](int count) {
        shared::FreeIds ids(file, QStringLiteral("First Eucharist"));
        std::vector<std::optional<int>> taken;
        for (int i = 0; i < count; ++i)
            taken.push_back(ids.Next());
        return taken;
    };
    const auto hold = [&](const QString &ids) {
        // IDs above 0 are cleared so the placeholder row stays; then every i from 1 to 32767 that
        // meets the condition is inserted.
        test::QueryRows(path, QStringLiteral("DELETE FROM \"First Eucharist\" WHERE ID > 0"));
        if (!ids.isEmpty())
            test::QueryRows(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                                 "WHERE i < 32767) INSERT INTO \"First Eucharist\" (ID) SELECT "
                                                 "i FROM n WHERE ") +
                                      ids);
    };
    // With 32766 held, 32767 is still the highest plus one, and after it the search restarts from
    // 1; with every ID but 40 held, 40 is given once and then nothing.
    const struct
    {
        const char *held; // a condition on i, the IDs held beside the placeholder
        std::vector<std::optional<int>> taken;
    } cases[] = {
        {"", {1, 2}},
        {"i IN (3, 17)", {18, 19}},
        {"i IN (32766)", {32767, 1, 2}},
        {"i IN (1, 2, 4, 32767)", {3, 5, 6}},
        {"i <> 40", {40, std::nullopt}},
        {"1", {std::nullopt}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.held);
        hold(QString::fromLatin1(c.held));
        EXPECT_EQ(take(int(c.taken.size())), c.taken);
    }
    EXPECT_TRUE(shared::IdFree(file, QStringLiteral("First Eucharist"), 32767) == false);
    hold(QStringLiteral("i <> 7"));
    EXPECT_TRUE(shared::IdFree(file, QStringLiteral("First Eucharist"), 7));
    EXPECT_FALSE(shared::IdFree(file, QStringLiteral("First Eucharist"), 8));
    // ID 0 counts as held because of the placeholder row.
    EXPECT_FALSE(shared::IdFree(file, QStringLiteral("First Eucharist"), 0));
}
