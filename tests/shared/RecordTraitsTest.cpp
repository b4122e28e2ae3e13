#include "shared/rules/RecordTraits.h"

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

using namespace vestrel;

TEST(RecordTraits, ThePlaceholderRowIsAddedOnlyToAnEmptyTable)
{
    test::TempFolders folders;
    const QString dir = folders.DataDir();
    test::CreateSacramentFile(dir);
    const QString path = dir + QStringLiteral("/Sacramen.mdb");
    const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(path);
    EXPECT_FALSE(shared::AddPlaceholderRow(file, QStringLiteral("Death")));
    test::QueryRows(path, QStringLiteral("DELETE FROM Death"));
    EXPECT_TRUE(shared::AddPlaceholderRow(file, QStringLiteral("Death")));
    EXPECT_EQ(test::QueryRows(path, QStringLiteral("SELECT ID FROM Death ORDER BY ID")),
              std::vector<QVariantList>{{0LL}});
}
