/*
 * Supports the administration tests: it wires the program's administration menu commands into a
 * main window, builds a data folder with the parish, sacrament and lookup files, and adds raw
 * SQLite triggers to tables. It also runs work in a forked child and kills it partway.
 * KillAcrossRuns first times one whole run through KillDuring, then kills fresh runs at moments
 * drawn across that time. KillDuring learns over a pipe, one byte each, when the child has begun
 * and when it has finished.
 */
#include "AdminFixture.h"

#include "admin/MenuWiring.h"
#include "admin/rules/Companions.h"
#include "shell/MDIForm1.h"
#include "shell/UsersRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <QElapsedTimer>

#include <csignal>
#include <random>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vestrel::test {

void WireAdministration(shell::MDIForm1 &window)
{
    admin::AdminHost host;
    // The host's lambdas capture the window by reference, so the commands they back use it only
    // while the window lives.
    host.showChild = [&window](QWidget *form) { window.ShowChild(form); };
    host.restoreMainPanel = [&window] { window.RestoreMainPanel(); };
    host.owner = &window;
    host.hideMainPanel = [&window] { window.PictureMain()->hide(); };
    // An empty optional: the tests rebuild no statistics.
    host.updateStatistics = [] { return std::optional<QString>(); };
    // Each administration command is bound to its own menu item on the window, so menu shortcuts
    // reach the real dialogs.
    for (const admin::MenuCommand &command :
         admin::AdministrationCommands(window.State(), window.Services(), host))
        window.SetCommand(command.item, command.run);
}

AdminTest::AdminTest()
{
    // As the program wires them at start.
    admin::SetUserStoreCalls({&shell::UserStore::WriteRow, &shell::UserStore::DeleteRefusal});
    // The folder is made first, since each creator below writes its file into it.
    QDir().mkpath(folders.DataDir());
    CreateParishFile(folders.DataDir());
    CreateSacramentFile(folders.DataDir());
    CreateLookupFile(folders.DataDir());
}

std::vector<QVariantList> AdminTest::TableRows(const QString &path, const QString &table) const
{
    // Ordering by the first three columns fixes the order wherever those columns tell rows apart;
    // rows equal in all three come in whatever order SQLite gives.
    return QueryRows(path, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1, 2, 3").arg(table));
}

void AdminTest::RefuseWrites(const QString &path, const QString &table, const QString &when,
                             const QString &condition)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // The table fills both the trigger's name and its target. The WHEN condition, by default "1"
    // for every row, picks the writes that RAISE(ABORT) refuses, which aborts the whole statement.
    const QString sql = QStringLiteral("CREATE TRIGGER \"Refuse%1\" BEFORE %2 ON \"%1\" WHEN %3 BEGIN "
                                       "SELECT RAISE(ABORT, 'refused by the test'); END")
                            .arg(table, when, condition);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // EXPECT rather than ASSERT, so the error text is freed and the file is closed even when the
    // trigger fails.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

QString MemoryFolderBase()
{
    const QString shared = QStringLiteral("/dev/shm");
    // The XXXXXX tail is a template for a unique folder name; the result is empty where the system
    // has no /dev/shm.
    return QFileInfo(shared).isDir() ? shared + QStringLiteral("/vestrel-XXXXXX") : QString();
}

bool KillDuring(const std::function<void(const std::function<void()> &begun)> &work, int delay)
{
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    // Each message is one byte on the pipe; a failed write ends the child with status 4, which the
    // parent reports as a non-signalled end.
    const auto say = [fd = pipeEnds[1]](char what) {
        if (write(fd, &what, 1) != 1)
            _exit(4);
    };
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        try {
            // An exception out of `work` ends the child with status 3 instead of unwinding into
            // the test's own code.
            work([&say] { say('b'); });
        } catch (...) {
            _exit(3);
        }
        say('f');
        // After saying 'f' the child only waits, so the parent's SIGKILL is its only way to end;
        // the WIFSIGNALED check below relies on this.
        for (;;)
            pause();
    }
    // The parent closes its write end, so a child that dies without writing gives read a 0 instead
    // of blocking.
    close(pipeEnds[1]);
    char said = 0;
    EXPECT_EQ(read(pipeEnds[0], &said, 1), 1) << "the child died before it began";
    EXPECT_EQ(said, 'b');
    pollfd finished{pipeEnds[0], POLLIN, 0};
    // `delay` is in microseconds: 1500000 gives 1 second and 500000000 nanoseconds.
    const timespec wait{delay / 1000000, static_cast<long>(delay % 1000000) * 1000};
    // Finished only when 'f' arrives before the wait runs out; a timeout or any other byte counts
    // as killed mid-work.
    const bool done =
        ppoll(&finished, 1, &wait, nullptr) == 1 && read(pipeEnds[0], &said, 1) == 1 && said == 'f';
    // The child is killed in every case, whether it has finished or not, and reaped so that no
    // zombie is left.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    // WEXITSTATUS is read only to explain a child that ended without a signal.
    EXPECT_TRUE(WIFSIGNALED(status)) << "the child stopped with " << WEXITSTATUS(status);
    return done;
}

void KillAcrossRuns(unsigned seed, int kills, const std::function<void()> &fresh,
                    const std::function<void()> &work,
                    const std::function<void(int kill, bool finished)> &left)
{
    // `begun` is called first, so both the timed run and each delay are measured from the moment
    // work starts.
    const auto run = [&work](const std::function<void()> &begun) {
        begun();
        work();
    };
    fresh();
    QElapsedTimer timer;
    timer.start();
    // The first run gets 60 seconds, effectively until it ends, and must finish; its length sets
    // the scale for every kill.
    const bool whole = KillDuring(run, 60000000);
    // Nanoseconds divided by 1000 gives microseconds, the unit KillDuring's delay takes.
    const double took = static_cast<double>(timer.nsecsElapsed() / 1000);
    ASSERT_TRUE(whole);
    left(-1, true);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> within(0.0, 1.0);
    // The loop stops at the first failure, so one broken run does not bury the report under later
    // ones.
    for (int kill = 0; kill < kills && !::testing::Test::HasFailure(); ++kill) {
        SCOPED_TRACE(testing::Message() << "kill " << kill);
        fresh();
        // One moment in each of `kills` equal stretches, the last reaching a little beyond the end.
        const double share = (kill + within(random)) / kills * 1.1;
        left(kill, KillDuring(run, static_cast<int>(share * took)));
    }
}

} // namespace vestrel::test
