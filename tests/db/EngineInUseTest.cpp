// A file another computer or program is writing, or holds locked, is in use: the open waits for it, and
// says it is in use when the wait is over, never that the file is damaged.

#include "EngineFixture.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vestrel::test {
namespace {

using db::DBEngine;

// The ways a file is opened: as the workspace's first file, beside a file already open (attached), and on a
// connection of its own that only reads (the copies' checks).
enum class Way {
    First,
    Beside,
    Reading,
};

class InUseTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AddFamily(1, QStringLiteral("Smith"));
        db.Close();
        other = folders.Path(QStringLiteral("Lookup.mdb"));
        DBEngine::Workspaces(0).CreateDatabase(other).Close();
    }

    // Opens the file one way and reads from it; the engine's error, if any.
    void OpenOneWay(Way way)
    {
        switch (way) {
        case Way::First:
            DBEngine::Workspaces(0).OpenDatabase(path).OpenRecordset(QStringLiteral("Parishioners")).Eof();
            return;
        case Way::Beside: {
            const db::Database held = DBEngine::Workspaces(0).OpenDatabase(other);
            DBEngine::Workspaces(0).OpenDatabase(path).OpenRecordset(QStringLiteral("Parishioners")).Eof();
            return;
        }
        case Way::Reading:
            DBEngine::CountRows(path, {QStringLiteral("Parishioners")});
            return;
        }
    }

    QString other;
};

class LockedFileTest : public InUseTest, public ::testing::WithParamInterface<Way>
{
};

// Another program holds the file exclusively for longer than an open waits.
TEST_P(LockedFileTest, IsInUseNotDamaged)
{
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QString message;
    try {
        OpenOneWay(GetParam());
        ADD_FAILURE() << "opened a file held exclusively";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Number(), 3045);
        message = error.Description();
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(message,
              QStringLiteral("Parishio.mdb (%1) is in use on another computer or by another program "
                             "just now, so it could not be opened. Nothing was changed: try again in "
                             "a moment.")
                  .arg(QDir::toNativeSeparators(path)));
    // Once let go, it opens as before.
    EXPECT_EQ(ErrorOf([&] { OpenOneWay(GetParam()); }), 0);
}

// Another program holds the file exclusively for longer than one statement waits but not as long as an open
// waits: the open waits it out, never giving up at the first lock.
TEST_P(LockedFileTest, WaitsOutALockLongerThanAStatementWaits)
{
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([holder] {
        // A statement waits 2 s, an open 5 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    QString message;
    const int error = ErrorOf([&] {
        try {
            OpenOneWay(GetParam());
        } catch (const db::EngineError &e) {
            message = e.Description();
            throw;
        }
    });
    release.join();
    sqlite3_close(holder);
    EXPECT_EQ(error, 0) << message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LockedFileTest, ::testing::Values(Way::First, Way::Beside, Way::Reading));

// A file opened again while the connection still has it attached (the workspace's first file stays so while
// others are open), its layout already known: held exclusively meanwhile, it is in use, not damaged.
TEST_F(InUseTest, AFileOpenedAgainWhileHeldIsInUseNotDamaged)
{
    db::Database first = DBEngine::Workspaces(0).OpenDatabase(path);
    first.OpenRecordset(QStringLiteral("Parishioners")).Eof();
    const db::Database beside = DBEngine::Workspaces(0).OpenDatabase(other);
    first.Close();
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QString message;
    const int error = ErrorOf([&] {
        try {
            DBEngine::Workspaces(0).OpenDatabase(path).OpenRecordset(QStringLiteral("Parishioners")).Eof();
        } catch (const db::EngineError &e) {
            message = e.Description();
            throw;
        }
    });
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(error, 3045) << message.toStdString();
    EXPECT_EQ(ErrorOf([&] { DBEngine::Workspaces(0).OpenDatabase(path); }), 0);
}

// One process adds families in a loop, each in a transaction of its own as the program adds a record, while
// this one opens the file over and over, every way: no open calls it damaged, and none fails.
TEST_F(InUseTest, OpensWhileAnotherProcessWritesWait)
{
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        close(ready[0]);
        try {
            const db::Database file = DBEngine::Workspaces(0).OpenDatabase(path);
            for (int id = 2;; ++id) {
                try {
                    db::Transaction transaction;
                    db::Recordset families = file.OpenRecordset(QStringLiteral("Parishioners"));
                    families.AddNew();
                    families.Field("ID") = id % 30000;
                    families.Field("Last Name") = QStringLiteral("Family %1").arg(id);
                    families.Update();
                    transaction.Commit();
                } catch (const db::EngineError &) {
                    // A lock held by the reader outlasted the write's wait: the next add tries again.
                }
                if (id == 3) {
                    const char signal = 'r';
                    if (write(ready[1], &signal, 1) != 1)
                        _exit(4);
                }
            }
        } catch (...) {
        }
        _exit(3);
    }
    close(ready[1]);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the writer died before it began";
    close(ready[0]);

    const auto families = [this] { return DBEngine::CountRows(path, {QStringLiteral("Parishioners")})[0]; };
    const qint64 before = families();
    std::map<std::string, int> failures;
    for (int i = 0; i < 200; ++i) {
        try {
            OpenOneWay(static_cast<Way>(i % 3));
        } catch (const db::EngineError &error) {
            ++failures[std::to_string(error.Number()) + ' ' + error.Description().toStdString()];
        }
    }
    // The writer went on adding meanwhile.
    EXPECT_GT(families(), before + 10);
    kill(writer, SIGKILL);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped with " << WEXITSTATUS(status);
    EXPECT_TRUE(failures.empty()) << failures.begin()->second << " times: " << failures.begin()->first;
}

} // namespace
} // namespace vestrel::test
