#include "os/Launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vestrel::os {

namespace {

// Runs the opener on a document and hears how it ended. The opener may stay as long as the application it
// started (some desktops wait for it), so nothing waits for it here, and the process is never ended by the
// program: it deletes itself once the opener has ended, and one still running at exit is left to run.
LaunchResult StartWatched(const QString &opener, const QStringList &arguments, const OpenerEnded &openerEnded)
{
    auto *process = new QProcess;
    process->setProgram(opener);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process,
                     [process, openerEnded](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (openerEnded)
                             openerEnded(status == QProcess::NormalExit ? exitCode : -1);
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return LaunchResult::Failed;
    }
    return LaunchResult::Started;
}

} // namespace

bool ProcessLauncher::IsWindowsOnlyProgram(const QString &program)
{
    QString name = program;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1).trimmed();
    return name.compare(QLatin1String("Write.exe"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Mwbackup.exe"), Qt::CaseInsensitive) == 0;
}

QString ProcessLauncher::FindProgram(const QString &program)
{
    if (program.trimmed().isEmpty())
        return {};
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(program);
}

LaunchResult ProcessLauncher::Start(const QString &program, const QStringList &arguments,
                                    const OpenerEnded &openerEnded)
{
    if (IsWindowsOnlyProgram(program)) {
        // Only a document can be handed on; the program itself has no counterpart here.
        if (arguments.isEmpty())
            return LaunchResult::NotFound;
        const QString opener = FindProgram(m_opener);
        if (opener.isEmpty())
            return LaunchResult::NotFound;
        return StartWatched(opener, {arguments.first()}, openerEnded);
    }
    const QString path = FindProgram(program);
    if (path.isEmpty())
        return LaunchResult::NotFound;
    return QProcess::startDetached(path, arguments) ? LaunchResult::Started : LaunchResult::Failed;
}

} // namespace vestrel::os
