// A write while another computer writes the same file: it waits for the file's write lock, as an add does,
// and goes through once the other lets go; still held after the wait, it says the file is in use, in plain
// words, and writes nothing.

#include "EngineFixture.h"
#include "support/OtherCopy.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vestrel::test {
namespace {

using db::DBEngine;

class WriteLockTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AddFamily(1, QStringLiteral("Adams"));
        AddFamily(2, QStringLiteral("Brown"));
    }
};

// The writes that read what they check first: a save and a delete of a shown record (each compares the row
// with what was shown), and the workspace's transaction that counts, then writes (as a batch's weekly total
// is made), and a save in a transaction as a window's save runs with what it writes beside the record.
struct Write
{
    const char *name;
    // Begins the write: what the secretary did before the other computer began writing.
    std::function<void(db::Recordset &)> begin;
    // Ends it, the other computer writing meanwhile.
    std::function<void(db::Database &, db::Recordset &)> end;
    // The family rows once it went through.
    int familiesAfter;
    const char *secondLastName;
    // Refused, its transaction was rolled back, which ends a pending change.
    bool rolledBack = false;
};

void Typed(db::Recordset &family)
{
    family.Edit();
    family.Field("Last Name") = QStringLiteral("Zzedited");
}

const Write kWrites[] = {
    {"a save", Typed, [](db::Database &, db::Recordset &family) { family.Update(); }, 2, "Zzedited"},
    {"a delete", [](db::Recordset &) {}, [](db::Database &, db::Recordset &family) { family.Delete(); }, 1,
     nullptr},
    {"a save in a transaction", Typed,
     [](db::Database &, db::Recordset &family) {
         db::Transaction transaction;
         family.Update();
         transaction.Commit();
     },
     2, "Zzedited", true},
    {"a count, then a write in a transaction", [](db::Recordset &) {},
     [](db::Database &file, db::Recordset &) {
         db::Transaction transaction;
         const int families = file.OpenRecordset(QStringLiteral("Select Count(*) As N From Parishioners"),
                                                 db::RecordsetType::Snapshot)
                                  .Field("N")
                                  .ToInt();
         file.Execute(QStringLiteral("Update Parishioners Set [Last Name] = 'Zzedited' Where ID = %1")
                          .arg(families));
         transaction.Commit();
     },
     2, "Zzedited", true},
};

TEST_F(WriteLockTest, AWriteWaitsWhileAnotherProcessHoldsTheFileAndIsRefusedInPlainWordsPastTheWait)
{
    const struct
    {
        const char *name;
        int heldMs;
        bool goesThrough;
    } holds[] = {// Held until let go: a busy machine that reaches the write late cannot outlast it.
                 {"held for about a second", 1000, true},
                 {"held past the wait", 0, false}};
    for (const Write &w : kWrites) {
        for (const auto &hold : holds) {
            SCOPED_TRACE(std::string(w.name) + ", " + hold.name);
            db.Execute(QStringLiteral("Delete From Parishioners"));
            AddFamily(1, QStringLiteral("Adams"));
            AddFamily(2, QStringLiteral("Brown"));
            db::Recordset family = db.OpenRecordset(QStringLiteral("Parishioners"));
            family.MoveLast();
            ASSERT_EQ(family.Field("Last Name").ToString(), QStringLiteral("Brown")); // shown
            w.begin(family);
            const std::vector<QStringList> before = FamilyRows(db);

            test::HoldWriteLock other(path, hold.heldMs);
            ASSERT_TRUE(other.Held());
            QElapsedTimer waited;
            waited.start();
            QString refusal;
            const int error = ErrorOf([&] {
                try {
                    w.end(db, family);
                } catch (const db::EngineError &e) {
                    refusal = e.Description();
                    throw;
                }
            });
            if (hold.goesThrough) {
                EXPECT_EQ(error, 0) << refusal.toStdString();
                EXPECT_GT(waited.elapsed(), 500) << "it waited for the other to let go";
                other.Release();
                const std::vector<QStringList> after = FamilyRows(db);
                ASSERT_EQ(static_cast<int>(after.size()), w.familiesAfter);
                if (w.secondLastName) {
                    EXPECT_TRUE(after[1].contains(QString::fromLatin1(w.secondLastName)));
                }
                continue;
            }
            EXPECT_EQ(error, 3045);
            EXPECT_EQ(refusal, QStringLiteral("Parishio.mdb (%1) is in use on another computer or by another "
                                              "program just now. Nothing was changed: try again in a moment.")
                                   .arg(QDir::toNativeSeparators(path)));
            other.Release();
            EXPECT_EQ(FamilyRows(db), before) << "nothing written";
            // What was typed is still there (a rolled-back transaction ends the change, which the window
            // begins again): tried again once the other let go, it goes through.
            if (w.rolledBack) {
                w.begin(family);
            } else if (family.EditMode() != db::EditMode::None) {
                EXPECT_EQ(family.Field("Last Name").ToString(), QStringLiteral("Zzedited"));
            }
            EXPECT_EQ(ErrorOf([&] { w.end(db, family); }), 0);
            EXPECT_EQ(static_cast<int>(FamilyRows(db).size()), w.familiesAfter);
        }
    }
}

} // namespace
} // namespace vestrel::test
