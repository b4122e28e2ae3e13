#include "support/OtherCopy.h"

#include <gtest/gtest.h>

namespace vestrel::test {

OtherCopy::OtherCopy(const QString &folder)
{
    m_process.start(QStringLiteral(VESTREL_HOLD_FOLDER_EXE), {folder});
    if (!m_process.waitForStarted(10000))
        return;
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
    }
    m_holds = m_process.readLine().trimmed() == "held";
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

void StartOtherCopy(const QString &folder, std::unique_ptr<OtherCopy> &copy)
{
    copy = std::make_unique<OtherCopy>(folder);
    EXPECT_TRUE(copy->Holds()) << "the other copy does not hold " << folder.toStdString();
}

} // namespace vestrel::test
