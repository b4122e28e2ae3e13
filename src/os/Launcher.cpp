#include "os/Launcher.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vestrel::os {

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

LaunchResult ProcessLauncher::Start(const QString &program, const QStringList &arguments)
{
    QString path;
    QStringList args = arguments;
    if (IsWindowsOnlyProgram(program)) {
        // Only a document can be handed on; the program itself has no counterpart here.
        if (args.isEmpty())
            return LaunchResult::NotFound;
        path = FindProgram(QStringLiteral("xdg-open"));
        args = QStringList{args.first()};
    } else {
        path = FindProgram(program);
    }
    if (path.isEmpty())
        return LaunchResult::NotFound;
    return QProcess::startDetached(path, args) ? LaunchResult::Started : LaunchResult::Failed;
}

} // namespace vestrel::os
