/*
 * Tests WriteProfile against a real system file built in temporary folders. It replaces the
 * Profile table's rows with the given ones, in order. A write the engine rejects part-way throws
 * EngineError and leaves the rows of the previous write in place. The rows are read back with
 * plain SQL, so the stored values are checked directly.
 */
#include "shared/rules/ProfileTable.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

TEST(ProfileTableTest, ReplacesEveryRowOrNone)
{
    TempFolders folders;
    CreateSystemFile(folders.ProgramDir(), QString(), QString());
    const QString path = folders.ProgramDir() + QStringLiteral("/VestSys.mdb");
    const db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(path);
    // This earlier row is gone after the write, since only the two written rows remain.
    InsertRow(path, QStringLiteral("Profile"), {{"Group", "Earlier"}});

    shared::ProfileRow first;
    first.id = 1997;
    first.group = QStringLiteral("O'Brien's ministry");
    first.count[0] = db::Currency::FromWhole(3);
    first.count[4] = *db::Currency::FromText(QStringLiteral("33.3333"));
    first.date = QDate(1997, 6, 15);
    shared::ProfileRow second;
    second.total = *db::Currency::FromText(QStringLiteral("0.01"));
    shared::WriteProfile(system, {first, second});
    const QString read = QStringLiteral("SELECT ID, \"Group\", \"From\", \"Date\", \"Count 1\", \"Count 2\", "
                                        "\"Count 5\", Total FROM Profile ORDER BY rowid");
    const std::vector<QVariantList> written = QueryRows(path, read);
    ASSERT_EQ(written.size(), 2u);
    // Unset counts and From are stored as null, the date as a number, and currency values as their
    // decimal amounts.
    EXPECT_EQ(written[0], (QVariantList{1997LL, QStringLiteral("O'Brien's ministry"), QVariant(), 35596.0,
                                        3.0, QVariant(), 33.3333, QVariant()}));
    EXPECT_EQ(written[1][7], QVariant(0.01));

    // A row the table refuses half-way leaves the last writer's rows.
    shared::ProfileRow tooLong;
    tooLong.group = QString(300, u'x');
    EXPECT_THROW(shared::WriteProfile(system, {second, tooLong}), db::EngineError);
    EXPECT_EQ(QueryRows(path, read), written);
}

} // namespace
} // namespace vestrel::test
