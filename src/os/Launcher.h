#pragma once

#include <QString>
#include <QStringList>

namespace vestrel::os {

enum class LaunchResult {
    Started,
    NotFound, // the program (or, for a document, the desktop's opener) does not exist here
    Failed,   // it exists but could not be started
};

// Starts another program detached; the program and each argument are passed separately, never through a
// shell.
class Launcher
{
public:
    virtual ~Launcher() = default;
    [[nodiscard]] virtual LaunchResult Start(const QString &program, const QStringList &arguments) = 0;
};

// Starts programs with QProcess. Program names that exist only on Windows ("Write.exe", "Mwbackup.exe")
// open their document argument with the desktop's default application (xdg-open) instead.
class ProcessLauncher : public Launcher
{
public:
    [[nodiscard]] LaunchResult Start(const QString &program, const QStringList &arguments) override;

    // True for the Windows-only program names that are replaced by the desktop's opener.
    static bool IsWindowsOnlyProgram(const QString &program);
    // The full path of an executable program: an absolute or relative path, else a name on PATH; "" if none.
    static QString FindProgram(const QString &program);
};

} // namespace vestrel::os
