#include "support/OtherCopy.h"

#include "os/FolderLock.h"
#include "support/TempFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace vestrel::test {

OtherCopy::OtherCopy(const QString &folder, Hold hold)
{
    m_process.start(QStringLiteral(VESTREL_HOLD_FOLDER_EXE),
                    hold == Hold::Alone ? QStringList{QStringLiteral("--keep-alone"), folder}
                                        : QStringList{folder});
    if (!m_process.waitForStarted(10000))
        return;
    const QString said = NextLine(10000);
    m_waits = said == QLatin1String("waiting");
    m_holds = said == QLatin1String(hold == Hold::Alone ? "alone" : "held");
}

QString OtherCopy::NextLine(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!m_process.canReadLine() && !deadline.hasExpired() &&
           m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
    }
    return QString::fromLatin1(m_process.readLine().trimmed());
}

bool OtherCopy::HoldsWithin(int ms)
{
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
    if (m_process.state() == QProcess::NotRunning)
        return;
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
    if (!process.waitForFinished(10000))
        return false;
    return process.readAllStandardOutput().trimmed() == "alone";
}

HoldWriteLock::HoldWriteLock(const QString &file, int ms)
{
    m_process.start(QStringLiteral(VESTREL_HOLD_WRITE_EXE), {file, QString::number(ms)});
    if (!m_process.waitForStarted(10000))
        return;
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
    const QString lock = QDir(folder).filePath(QString::fromLatin1(os::kFolderLockFile));
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkpath(lock));
}

void UnblockFolderMark(const QString &folder)
{
    QDir(QDir(folder).filePath(QString::fromLatin1(os::kFolderLockFile))).removeRecursively();
}

void StartOtherCopy(const QString &folder, std::unique_ptr<OtherCopy> &copy)
{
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

} // namespace vestrel::test
