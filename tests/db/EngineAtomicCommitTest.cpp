// A workspace transaction over several files commits all of them or none: killed mid-write, or refused at
// commit by one file, it leaves every file as it was before or as it is after.

#include "EngineFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace vestrel::test {
namespace {

using db::Database;
using db::DBEngine;
using db::FieldType;
using db::Recordset;
using db::RecordsetType;

constexpr int People = 300;
// The kills are shared among a few test cases, so ctest spreads them over its cores.
constexpr int Shards = 8;
constexpr int KillsPerShard = 25;
// The writer says it is ready once it has committed a first transaction, so every kill follows some progress
// however loaded the machine; a transaction takes tens of milliseconds in the sanitized build, so the kills
// fall anywhere in the next few.
constexpr int LongestDelay = 200000; // microseconds
constexpr int Families = 5;

Database Open(const QString &path)
{
    return DBEngine::Workspaces(0).OpenDatabase(path);
}

// Runs `writer` in a child process, which tells the parent through the descriptor it is given once it has
// begun its work (SignalReady); the parent then kills it with
// SIGKILL after `delay` microseconds. Returns whether the kill left a journal behind (a write was under way).
bool KillMidWrite(const QString &folder, const std::function<void(int)> &writer, int delay)
{
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        try {
            writer(ready[1]);
            // The writer loops until killed; a writer that stops tells the parent so by its exit code.
        } catch (...) {
        }
        _exit(3);
    }
    close(ready[1]);
    char signal = 0;
    const bool started = read(ready[0], &signal, 1) == 1;
    close(ready[0]);
    EXPECT_TRUE(started) << "the writer died before it began";
    usleep(static_cast<useconds_t>(delay));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped with " << WEXITSTATUS(status);
    const QStringList journals =
        QDir(folder).entryList({QStringLiteral("*-journal"), QStringLiteral("*-mj*")}, QDir::Files);
    return !journals.isEmpty();
}

// Tells the parent that the writer is under way.
void SignalReady(int fd)
{
    const char signal = 'r';
    if (write(fd, &signal, 1) != 1)
        _exit(4);
    close(fd);
}

// A folder for files written many times over: in memory where the system has such a folder, so the kills
// test the commit's steps rather than the disk's speed (a killed process loses nothing the kernel holds).
QTemporaryDir CrashFolder()
{
    const QString shared = QStringLiteral("/dev/shm");
    return QFileInfo(shared).isDir() ? QTemporaryDir(shared + QStringLiteral("/vestrel-XXXXXX"))
                                     : QTemporaryDir();
}

// Checks the file's pages and indexes (3343 when broken).
void ExpectIntact(const QString &path)
{
    EXPECT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(path); }), 0) << qPrintable(path);
}

// Three files as the transfer of applicants writes them: the register (Sacramen), the family's children
// (Parishio) and the applicants (Applican). Register and applicants both keep a table named Baptism.
class AtomicCommitTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        registerPath = folder.filePath(QStringLiteral("Sacramen.mdb"));
        parishPath = folder.filePath(QStringLiteral("Parishio.mdb"));
        applicantPath = folder.filePath(QStringLiteral("Applican.mdb"));
        const db::Workspace ws = DBEngine::Workspaces(0);
        Database registerFile = ws.CreateDatabase(registerPath);
        Database parish = ws.CreateDatabase(parishPath);
        Database applicants = ws.CreateDatabase(applicantPath);
        for (const Database &file : {registerFile, applicants})
            MakeTable(file, "Baptism", {{"ID", FieldType::Long, 0, true}, {"Name", FieldType::Text, 30}},
                      {{"BapID", "ID", true, true}});
        MakeTable(parish, "Children", {{"ID", FieldType::Long, 0, true}, {"Baptized", FieldType::Boolean}},
                  {{"ChildID", "ID", true, true}});
        db::Transaction transaction;
        Recordset children = parish.OpenRecordset(QStringLiteral("Children"));
        Recordset waiting = applicants.OpenRecordset(QStringLiteral("Baptism"));
        for (int id = 1; id <= People; ++id) {
            children.AddNew();
            children.Field("ID") = id;
            children.Update();
            waiting.AddNew();
            waiting.Field("ID") = id;
            waiting.Field("Name") = QStringLiteral("Child %1").arg(id);
            waiting.Update();
        }
        transaction.Commit();
    }

    void TearDown() override
    {
        if (DBEngine::Workspaces(0).InTransaction())
            DBEngine::Workspaces(0).Rollback();
    }

    // One person from one file to the other: a register row added, the child's flag set, the applicant
    // deleted; once every applicant has moved, the register's first person moves back the same way.
    static void Transfer(const Database &registerFile, const Database &parish, const Database &applicants)
    {
        db::Transaction transaction;
        MoveOne(registerFile, parish, applicants);
        transaction.Commit();
    }

    static void MoveOne(const Database &registerFile, const Database &parish, const Database &applicants)
    {
        const QString order = QStringLiteral("SELECT * FROM Baptism ORDER BY ID");
        Recordset from = applicants.OpenRecordset(order, RecordsetType::Dynaset);
        Database to = registerFile;
        bool baptized = true;
        if (from.Eof()) {
            from = registerFile.OpenRecordset(order, RecordsetType::Dynaset);
            to = applicants;
            baptized = false;
        }
        const int id = from.Field("ID").ToInt();
        Recordset rows = to.OpenRecordset(QStringLiteral("Baptism"));
        rows.AddNew();
        rows.Field("ID") = id;
        rows.Field("Name") = from.Field("Name").ToString();
        rows.Update();
        parish.Execute(QStringLiteral("UPDATE Children SET Baptized = %1 WHERE ID = %2")
                           .arg(baptized ? QStringLiteral("True") : QStringLiteral("False"))
                           .arg(id),
                       db::FailOnError);
        from.Delete();
    }

    // The IDs in a file's Baptism table.
    static QSet<int> Ids(const Database &database)
    {
        QSet<int> ids;
        Recordset rows = database.OpenRecordset(QStringLiteral("Baptism"), RecordsetType::Snapshot);
        for (; !rows.Eof(); rows.MoveNext())
            ids.insert(rows.Field("ID").ToInt());
        return ids;
    }

    // Every person is in the register or among the applicants, never both, and the children flagged are
    // exactly those registered. Gives the number registered.
    int ExpectWholeTransfers()
    {
        int registered = 0;
        {
            const Database registerFile = Open(registerPath);
            const Database parish = Open(parishPath);
            const Database applicants = Open(applicantPath);
            const QSet<int> inRegister = Ids(registerFile);
            const QSet<int> waiting = Ids(applicants);
            registered = static_cast<int>(inRegister.size());
            EXPECT_FALSE(inRegister.intersects(waiting));
            EXPECT_EQ(inRegister.size() + waiting.size(), People);
            QSet<int> flagged;
            Recordset children = parish.OpenRecordset(
                QStringLiteral("SELECT ID FROM Children WHERE Baptized = True"), RecordsetType::Snapshot);
            for (; !children.Eof(); children.MoveNext())
                flagged.insert(children.Field("ID").ToInt());
            EXPECT_EQ(flagged, inRegister);
        }
        for (const QString &path : {registerPath, parishPath, applicantPath})
            ExpectIntact(path);
        return registered;
    }

    QTemporaryDir folder = CrashFolder();
    QString registerPath;
    QString parishPath;
    QString applicantPath;
};

TEST_P(AtomicCommitTest, AKillMidTransferLeavesEveryFileBeforeOrAfterIt)
{
    std::mt19937 random(static_cast<unsigned>(27 + GetParam()));
    std::uniform_int_distribution<int> delay(0, LongestDelay);
    int midWrite = 0;
    QSet<int> states;
    for (int kill = 1; kill <= KillsPerShard; ++kill) {
        const auto writer = [&](int ready) {
            const Database registerFile = Open(registerPath);
            const Database parish = Open(parishPath);
            const Database applicants = Open(applicantPath);
            Transfer(registerFile, parish, applicants);
            SignalReady(ready);
            for (;;)
                Transfer(registerFile, parish, applicants);
        };
        midWrite += KillMidWrite(folder.path(), writer, delay(random)) ? 1 : 0;
        states.insert(ExpectWholeTransfers());
        ASSERT_FALSE(HasFailure()) << "after kill " << kill;
    }
    // The kills landed while transfers were being written, and transfers were made between them.
    EXPECT_GT(midWrite, 0);
    EXPECT_GT(states.size(), 1);
    RecordProperty("KillsMidWrite", midWrite);
}

// A commit that one file refuses (another program is reading the file the transfer wrote last) leaves every
// file as it was, and the next transaction commits.
TEST_F(AtomicCommitTest, ACommitRefusedByOneFileLeavesEveryFileAsItWas)
{
    {
        const Database registerFile = Open(registerPath);
        const Database parish = Open(parishPath);
        const Database applicants = Open(applicantPath);
        Recordset children = parish.OpenRecordset(QStringLiteral("Children"), RecordsetType::Table);
        children.SetIndex(QStringLiteral("ChildID"));

        sqlite3 *reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(parishPath.toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM Children;", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const db::Workspace ws = DBEngine::Workspaces(0);
        ws.BeginTrans();
        MoveOne(registerFile, parish, applicants);
        EXPECT_EQ(Ids(registerFile), QSet<int>{1});          // the transaction sees its own writes
        EXPECT_EQ(ErrorOf([&] { ws.CommitTrans(); }), 3045); // in use by the reader
        EXPECT_FALSE(ws.InTransaction());
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);

        // Open recordsets read the files as they are again.
        EXPECT_TRUE(Ids(registerFile).isEmpty());
        children.Seek("=", 1);
        EXPECT_FALSE(children.Field("Baptized").ToBool());
    }
    EXPECT_EQ(ExpectWholeTransfers(), 0);
    {
        const Database registerFile = Open(registerPath);
        Transfer(registerFile, Open(parishPath), Open(applicantPath));
    }
    EXPECT_EQ(ExpectWholeTransfers(), 1);
}

// The files share one connection: a table name in two files names each file's own, and a file closed while
// others stay open can be repaired, reopened, or replaced by a rename and then read as the new file.
TEST_F(AtomicCommitTest, EachFileKeepsItsOwnTablesWhileOthersCloseReopenAndAreReplaced)
{
    Database registerFile = Open(registerPath);
    const Database parish = Open(parishPath);
    const Database applicants = Open(applicantPath);
    Transfer(registerFile, parish, applicants);
    EXPECT_EQ(Ids(registerFile), QSet<int>{1});
    EXPECT_EQ(Ids(applicants).size(), People - 1);

    registerFile.Close();
    EXPECT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(registerPath); }), 0);
    const QString copy = folder.filePath(QStringLiteral("Copy.mdb"));
    DBEngine::CompactDatabase(registerPath, copy);

    registerFile = Open(registerPath);
    Transfer(registerFile, parish, applicants);
    EXPECT_EQ(Ids(registerFile), (QSet<int>{1, 2}));
    registerFile.Close();
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(registerPath).constData()), 0);
    registerFile = Open(registerPath);
    EXPECT_EQ(Ids(registerFile), QSet<int>{1});
    Transfer(registerFile, parish, applicants);
    EXPECT_EQ(Ids(registerFile), (QSet<int>{1, 3}));
    EXPECT_EQ(Ids(applicants).size(), People - 3);
}

// A family's posting (the donation, the family's total, the week's total) in one file, killed at random
// moments: each total always equals the sum of its donations.
class PostingCrashTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        path = folder.filePath(QStringLiteral("Parishio.mdb"));
        Database db = MakeParishFile(path);
        db::Recordset families = db.OpenRecordset(QStringLiteral("Parishioners"));
        for (int id = 1; id <= Families; ++id) {
            families.AddNew();
            families.Field("ID") = id;
            families.Field("Last Name") = QStringLiteral("Family %1").arg(id);
            families.Field("Total Donations") = db::Currency();
            families.Update();
        }
        db.Close();
    }

    static void Post(const Database &file, int n)
    {
        const int family = n % Families + 1;
        const QDate date = QDate(2026, 1, 4).addDays(qint64{7} * (n % 4));
        const db::Currency amount = db::Currency::FromUnits(n * 3719 % 100000 + 100);
        db::Transaction transaction;
        Recordset donations = file.OpenRecordset(QStringLiteral("Donations"));
        donations.AddNew();
        donations.Field("ID") = family;
        donations.Field("Donation Date") = date;
        donations.Field("Fund") = "A";
        donations.Field("Amount") = amount;
        donations.Update();
        Recordset families = file.OpenRecordset(QStringLiteral("Parishioners"));
        families.SetIndex(QStringLiteral("ParID"));
        families.Seek("=", family);
        families.Edit();
        families.Field("Total Donations") = families.Field("Total Donations").ToCurrency() + amount;
        families.Update();
        Recordset weekly = file.OpenRecordset(QStringLiteral("Weekly"));
        weekly.SetIndex(QStringLiteral("Weekly"));
        weekly.Seek("=", {date, QStringLiteral("A")});
        if (weekly.NoMatch()) {
            weekly.AddNew();
            weekly.Field("Donation Date") = date;
            weekly.Field("Fund") = "A";
            weekly.Field("Total") = amount;
        } else {
            weekly.Edit();
            weekly.Field("Total") = weekly.Field("Total").ToCurrency() + amount;
        }
        weekly.Update();
        transaction.Commit();
    }

    // Every family's total and every week's total is the sum of its donations. Gives the donations' count.
    int ExpectTotalsMatch()
    {
        int count = 0;
        {
            const Database file = Open(path);
            std::map<int, db::Currency> byFamily;
            std::map<QDate, db::Currency> byWeek;
            Recordset donations = file.OpenRecordset(QStringLiteral("Donations"), RecordsetType::Snapshot);
            for (; !donations.Eof(); donations.MoveNext(), ++count) {
                byFamily[donations.Field("ID").ToInt()] += donations.Field("Amount").ToCurrency();
                byWeek[donations.Field("Donation Date").ToDate()] += donations.Field("Amount").ToCurrency();
            }
            Recordset families = file.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Snapshot);
            for (; !families.Eof(); families.MoveNext())
                EXPECT_EQ(families.Field("Total Donations").ToCurrency(),
                          byFamily[families.Field("ID").ToInt()])
                    << "family " << families.Field("ID").ToInt();
            std::map<QDate, db::Currency> weeks;
            Recordset weekly = file.OpenRecordset(QStringLiteral("Weekly"), RecordsetType::Snapshot);
            for (; !weekly.Eof(); weekly.MoveNext())
                weeks[weekly.Field("Donation Date").ToDate()] = weekly.Field("Total").ToCurrency();
            EXPECT_EQ(weeks, byWeek);
        }
        ExpectIntact(path);
        return count;
    }

    QTemporaryDir folder = CrashFolder();
    QString path;
};

TEST_P(PostingCrashTest, AKillMidPostingLeavesEveryTotalEqualToItsDonations)
{
    std::mt19937 random(static_cast<unsigned>(12 + GetParam()));
    std::uniform_int_distribution<int> delay(0, LongestDelay);
    int midWrite = 0;
    int posted = 0;
    for (int kill = 1; kill <= KillsPerShard; ++kill) {
        const auto writer = [&](int ready) {
            const Database file = Open(path);
            Post(file, kill * 1000);
            SignalReady(ready);
            for (int n = kill * 1000 + 1;; ++n)
                Post(file, n);
        };
        midWrite += KillMidWrite(folder.path(), writer, delay(random)) ? 1 : 0;
        posted = ExpectTotalsMatch();
        ASSERT_FALSE(HasFailure()) << "after kill " << kill;
    }
    EXPECT_GT(midWrite, 0);
    EXPECT_GT(posted, 0);
    RecordProperty("KillsMidWrite", midWrite);
}

INSTANTIATE_TEST_SUITE_P(Kills, AtomicCommitTest, ::testing::Range(0, Shards));
INSTANTIATE_TEST_SUITE_P(Kills, PostingCrashTest, ::testing::Range(0, Shards));

} // namespace
} // namespace vestrel::test
