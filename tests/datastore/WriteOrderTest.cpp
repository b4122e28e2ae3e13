#include "datastore/WriteOrder.h"

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/OtherCopy.h"
#include "support/TempFolders.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace vestrel;

namespace {

// Jobs that write several files take their locks in one order, the family file first, whatever order they
// name the files in: while a job waits for the family file another computer's job can still take the register,
// so two jobs never each hold a file the other waits for (one would be refused after the wait).
TEST(WriteOrder, AJobWaitingForTheFamilyFileHoldsNoOtherFile)
{
    test::TempFolders folders;
    const QString dir = folders.DataDir();
    test::CreateParishFile(dir);
    test::CreateSacramentFile(dir);
    test::CreateApplicantFile(dir);
    const db::Workspace workspace = db::DBEngine::Workspaces(0);
    const db::Database parish = workspace.OpenDatabase(dir + QStringLiteral("/Parishio.mdb"));
    const db::Database registerFile = workspace.OpenDatabase(dir + QStringLiteral("/Sacramen.mdb"));
    const db::Database applicants = workspace.OpenDatabase(dir + QStringLiteral("/Applican.mdb"));

    QElapsedTimer clock;
    clock.start();
    test::HoldWriteLock family(parish.Name(), 1200);
    ASSERT_TRUE(family.Held());
    std::atomic<qint64> registerTakenAt{-1};
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        test::HoldWriteLock taken(registerFile.Name(), 50);
        registerTakenAt = taken.Held() ? clock.elapsed() : -2;
    });
    qint64 lockedAt = -1;
    {
        db::Transaction transaction;
        datastore::LockInWriteOrder({registerFile, applicants, parish});
        lockedAt = clock.elapsed();
        transaction.Commit();
    }
    other.join();
    ASSERT_GE(registerTakenAt.load(), 0);
    EXPECT_LT(registerTakenAt.load(), lockedAt);
}

} // namespace
