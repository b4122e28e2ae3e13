/*
 * Runs a helper program that changes a database file while the test runs, and follows it through
 * its standard output. The constructor blocks until the helper's first line, and only "held"
 * counts as the lock being taken. Committed waits for the helper to end and checks for
 * "committed"; the destructor waits, then kills a helper that will not end.
 */
#include "support/ChangeMeanwhile.h"

#include <QStringList>

namespace vestrel::test {

ChangeMeanwhile::ChangeMeanwhile(const QString &file, const QString &sql, int ms)
{
    m_process.start(QStringLiteral(VESTREL_HOLD_WRITE_EXE),
                    {file, QString::number(ms), sql, QStringLiteral(VESTREL_EXTENSION_FILE)});
    if (!m_process.waitForStarted(10000))
        return;
    // Waits until a whole line is there, or until 15 seconds pass with no output.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(15000)) {
    }
    m_held = m_process.readLine().trimmed() == "held";
}

ChangeMeanwhile::~ChangeMeanwhile()
{
    // A helper still running after 15 more seconds is killed, so a stuck one cannot outlive the
    // test.
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool ChangeMeanwhile::Committed()
{
    if (m_process.state() != QProcess::NotRunning)
        m_process.waitForFinished(15000);
    // The line after "held", read when the object was made.
    return m_process.readAllStandardOutput().trimmed() == "committed";
}

} // namespace vestrel::test
