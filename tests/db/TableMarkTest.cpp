// A table's mark tells a reader, without reading the rows again, whether any of them may have changed since
// it read them: every write to the table by this program moves it, so does whatever another program or
// computer commits to the file, and a rollback; this program's own commits and writes to other tables leave
// it where it was.

#include "EngineFixture.h"

#include "db/TableMark.h"

#include <gtest/gtest.h>

#include <functional>

namespace vestrel::test {
namespace {

class TableMarkTest : public EngineTest
{
protected:
    // The mark taken inside a transaction of its own, as a posting takes it.
    db::TableMark Mark(const db::Database &file, const std::function<void()> &write = {})
    {
        db::Transaction transaction;
        db::TableMark mark = db::MarkTable(file, QStringLiteral("Donations"));
        if (write) {
            write();
            mark = db::MarkTable(file, QStringLiteral("Donations"));
        }
        transaction.Commit();
        return mark;
    }
    static void AddGift(const db::Database &file)
    {
        db::Recordset gifts = file.OpenRecordset(QStringLiteral("Donations"));
        gifts.AddNew();
        gifts.Field("ID") = 1;
        gifts.Field("Donation Date") = QDate(2026, 3, 1);
        gifts.Field("Amount") = 5.0;
        gifts.Update();
    }
};

TEST_F(TableMarkTest, MovesWithEveryChangeToTheTableButThisProgramsOwnCommit)
{
    AddFamily(1, QStringLiteral("Adams"));
    db::TableMark listed = Mark(db);
    EXPECT_EQ(Mark(db), listed);

    // Writes of this program to another table, committed: the gifts' mark stays.
    Mark(db, [this] {
        db::Recordset weekly = db.OpenRecordset(QStringLiteral("Weekly"));
        weekly.AddNew();
        weekly.Field("Donation Date") = QDate(2026, 3, 1);
        weekly.Field("Total") = 5.0;
        weekly.Update();
    });
    EXPECT_EQ(Mark(db), listed);

    // Its own gift moves the mark as it is written; the commit leaves it there.
    const db::TableMark posted = Mark(db, [this] { AddGift(db); });
    EXPECT_NE(posted, listed);
    EXPECT_EQ(Mark(db), posted);
    listed = posted;

    const struct
    {
        const char *what;
        std::function<void()> change;
    } elsewhere[] = {
        {"another handle of this program posts a gift",
         [this] { AddGift(db::DBEngine::Workspaces(0).OpenDatabase(path)); }},
        {"another program changes a gift", [this] { WriteRaw("UPDATE Donations SET Amount = 7"); }},
        {"another program writes another table", [this] { WriteRaw("UPDATE Weekly SET Total = 9"); }},
        {"another handle deletes the gifts",
         [this] {
             db::DBEngine::Workspaces(0).OpenDatabase(path).Execute(QStringLiteral("Delete From Donations"));
         }},
        {"a write of this program rolled back",
         [this] {
             db::Transaction transaction;
             AddGift(db);
             transaction.Rollback();
         }},
    };
    for (const auto &change : elsewhere) {
        SCOPED_TRACE(change.what);
        change.change();
        const db::TableMark now = Mark(db);
        EXPECT_NE(now, listed);
        EXPECT_EQ(Mark(db), now);
        listed = now;
    }
}

// Each file of the shared connection has a mark of its own: another program's commit to one file leaves the
// other file's marks where they were.
TEST_F(TableMarkTest, AnotherFilesCommitLeavesTheMarkWhereItWas)
{
    db::Database second = MakeParishFile(folders.Path(QStringLiteral("Second.mdb")));
    const db::TableMark first = Mark(db);
    const db::TableMark listed = Mark(second);
    WriteRaw("INSERT INTO Weekly (\"Donation Date\", Fund, Total) VALUES (46082, ' ', 9)");
    EXPECT_EQ(Mark(second), listed);
    EXPECT_NE(Mark(db), first);
}

} // namespace
} // namespace vestrel::test
