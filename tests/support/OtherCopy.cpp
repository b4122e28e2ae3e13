/*
 * Drives helper executables over their standard input and output, so a test can have another
 * process hold a folder or a file. Each constructor starts the helper with arguments chosen by the
 * kind of hold, then reads one reply line to set its flags. Save writes a command line and reads
 * the answer; Quit and Release close the helper's input and wait for it to end, and the
 * destructors call them. On top of these sit free functions that take or change the folder's lock
 * file name, and ExpectRefusedWhileTyping, which runs one attempt against a typing copy for each
 * way the lock file can be lost.
 */
#include "support/OtherCopy.h"

#include "os/FolderLock.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace vestrel::test {

OtherCopy::OtherCopy(const QString &folder, Hold hold)
{
    // Alone passes --keep-alone before the folder; otherwise only the folder is passed.
    m_process.start(QStringLiteral(VESTREL_HOLD_FOLDER_EXE),
                    hold == Hold::Alone ? QStringList{QStringLiteral("--keep-alone"), folder}
                                        : QStringList{folder});
    if (!m_process.waitForStarted(10000))
        return;
    // The first reply sets both flags. "waiting" sets m_waits, which HoldsWithin reads later, and
    // the hold word expected for this kind ("alone" or "held") sets m_holds. Any other line, or
    // none within 10 s, leaves both false.
    const QString said = NextLine(10000);
    m_waits = said == QLatin1String("waiting");
    m_holds = said == QLatin1String(hold == Hold::Alone ? "alone" : "held");
}

OtherCopy::OtherCopy(const QString &folder, const Typing &typing)
{
    m_process.start(
        QStringLiteral(VESTREL_HOLD_FOLDER_EXE),
        {QStringLiteral("--editing"), typing.file, typing.table, typing.field, typing.value, folder});
    if (!m_process.waitForStarted(10000))
        return;
    // A typing copy counts as holding only when it answers "held" within 15 s. It has no waiting
    // state, so m_waits stays false.
    m_holds = NextLine(15000) == QLatin1String("held");
}

bool OtherCopy::Save(QString *refusal)
{
    // The helper reads one command per line. Its reply is handed back whole in `refusal`, so a
    // failed save shows the helper's own words, or an empty string when no reply came in time.
    m_process.write("save\n");
    m_process.waitForBytesWritten(10000);
    const QString said = NextLine(15000);
    if (refusal)
        *refusal = said;
    return said == QLatin1String("saved");
}

QString OtherCopy::NextLine(int ms)
{
    // The loop stops when a whole line is buffered, when the deadline passes, or when
    // waitForReadyRead returns false (timeout or process end). Each wait uses only the time left,
    // so the total stays near `ms`. A partial line or nothing is then returned, and it matches no
    // expected word.
    QDeadlineTimer deadline(ms);
    while (!m_process.canReadLine() && !deadline.hasExpired() &&
           m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    }
    return QString::fromLatin1(m_process.readLine().trimmed());
}

bool OtherCopy::HoldsWithin(int ms)
{
    // Only a copy that said "waiting" has a second line to come. Clearing m_waits afterwards makes
    // later calls return the stored answer without reading again.
    if (m_waits)
        m_holds = NextLine(ms) == QLatin1String("held");
    m_waits = false;
    return m_holds;
}

OtherCopy::~OtherCopy()
{
    Quit();
}

void OtherCopy::Quit()
{
    // A helper that never started, or has already quit, needs nothing, so a second Quit returns at
    // once.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing the helper's input asks it to end. Kill is used only when it has not finished within
    // 10 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    m_holds = false;
}

bool OtherCopy::WouldHaveAlone(const QString &folder)
{
    QProcess process;
    process.start(QStringLiteral(VESTREL_HOLD_FOLDER_EXE), {QStringLiteral("--alone"), folder});
    // A one-shot query: the helper answers and exits, so its whole output is read after it
    // finishes. A helper still running after 10 s counts as not alone.
    if (!process.waitForFinished(10000))
        return false;
    return process.readAllStandardOutput().trimmed() == "alone";
}

bool OtherCopy::WouldHaveFileAlone(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral(VESTREL_HOLD_FOLDER_EXE), {QStringLiteral("--file-alone"), file});
    if (!process.waitForFinished(10000))
        return false;
    return process.readAllStandardOutput().trimmed() == "alone";
}

HoldWriteLock::HoldWriteLock(const QString &file, int ms)
{
    m_process.start(QStringLiteral(VESTREL_HOLD_WRITE_EXE), {file, QString::number(ms)});
    if (!m_process.waitForStarted(10000))
        return;
    // There is no overall deadline here, unlike NextLine: each waitForReadyRead may wait up to 15
    // s on its own.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(15000)) {
    }
    m_held = m_process.readLine().trimmed() == "held";
}

HoldWriteLock::~HoldWriteLock()
{
    Release();
}

void HoldWriteLock::Release()
{
    // A timed hold may still be running, so it gets up to 15 s to finish before it is killed.
    // m_held is cleared in every case.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    m_held = false;
}

void BlockFolderMark(const QString &folder)
{
    // Removing a file of that name first lets mkpath make a folder in its place. The assertion
    // fails the test when it cannot.
    const QString lock = QDir(folder).filePath(QString::fromLatin1(os::kFolderLockFile));
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkpath(lock));
}

void UnblockFolderMark(const QString &folder)
{
    // removeRecursively takes away the folder together with anything put inside it.
    QDir(QDir(folder).filePath(QString::fromLatin1(os::kFolderLockFile))).removeRecursively();
}

void StartOtherCopy(const QString &folder, std::unique_ptr<OtherCopy> &copy)
{
    // Any copy already in `copy` is replaced, and its destructor quits that helper.
    copy = std::make_unique<OtherCopy>(folder);
    EXPECT_TRUE(copy->Holds()) << "the other copy does not hold " << folder.toStdString();
}

void LoseLockFile(const QString &folder, LockFileFate fate)
{
    const QString lock = QDir(folder).filePath(QString::fromLatin1(os::kFolderLockFile));
    switch (fate) {
    case LockFileFate::Deleted:
        ASSERT_TRUE(QFile::remove(lock));
        break;
    case LockFileFate::Replaced: {
        // A new empty file is renamed over the lock, so the name now points to a different file
        // rather than the old file emptied.
        const QString made = lock + QStringLiteral(".new");
        WriteFile(made, "");
        ASSERT_EQ(std::rename(QFile::encodeName(made).constData(), QFile::encodeName(lock).constData()), 0);
        break;
    }
    case LockFileFate::MadeFolder:
        BlockFolderMark(folder);
        break;
    }
}

namespace {

// The data files of the folders, and whatever a copy in the making left beside them.
std::map<QString, QByteArray> DataFilesOf(const QStringList &folders)
{
    // Keys are full paths, so same-named files in different folders stay apart. Only names
    // matching *.mdb or *.partial* are read.
    std::map<QString, QByteArray> files;
    for (const QString &folder : folders)
        for (const QString &name : QDir(folder).entryList({"*.mdb", "*.partial*"}, QDir::Files))
            files[QDir(folder).filePath(name)] = ReadFile(QDir(folder).filePath(name));
    return files;
}

} // namespace

void ExpectRefusedWhileTyping(const QString &folder, const OtherCopy::Typing &typing,
                              const QStringList &folders, const std::function<QString()> &attempt)
{
    const QString others = "Close Vestrel on the other computers first, then try again.";
    // Each fate gets a fresh typing copy that must hold before the lock file is lost. `before` is
    // taken after the loss, so only changes made by `attempt` show up.
    for (const LockFileLoss &loss : kLockFileLosses) {
        SCOPED_TRACE(loss.what);
        OtherCopy other(folder, typing);
        ASSERT_TRUE(other.Holds());
        LoseLockFile(folder, loss.fate);
        const auto before = DataFilesOf(folders);
        // While a folder sits in the lock file's place, the first attempt must be refused for the
        // missing mark and change no data file. Once the folder is removed, the attempt below must
        // be refused because of the other copy.
        if (loss.fate == LockFileFate::MadeFolder) {
            const QString said = attempt();
            EXPECT_TRUE(said.endsWith("let Vestrel make the file Vestrel.lock there, then try again."))
                << said.toStdString();
            EXPECT_EQ(DataFilesOf(folders), before);
            UnblockFolderMark(folder);
        }
        const QString said = attempt();
        EXPECT_TRUE(said.endsWith(others)) << said.toStdString();
        EXPECT_EQ(DataFilesOf(folders), before);
        QString refusal;
        // After the refused work the typing copy must still save. The query counts rows whose
        // typed field holds the typed value, and exactly one must match.
        EXPECT_TRUE(other.Save(&refusal)) << refusal.toStdString();
        const auto saved = QueryRows(
            typing.file,
            QStringLiteral("SELECT count(*) FROM \"%1\" WHERE \"%2\" = ?1").arg(typing.table, typing.field),
            {typing.value});
        EXPECT_EQ(saved.at(0).at(0).toLongLong(), 1);
        // Ending this helper before the loop goes on means the next fate's copy is the only helper
        // on the folder.
        other.Quit();
    }
}

} // namespace vestrel::test
