#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace vestrel::os {

enum class LaunchResult {
    Started,
    NotFound, // the program (or, for a document, the desktop's opener) does not exist here
    Failed,   // it exists but could not be started
};

// Told when the desktop's opener has ended: its exit code, 0 when an application took the document (-1 when
// the opener crashed). Called from the event loop, never from within Start.
using OpenerEnded = std::function<void(int exitCode)>;

// Starts another program detached; the program and each argument are passed separately, never through a
// shell. A document handed to the desktop's opener is watched until the opener ends, so `openerEnded` hears
// whether an application took it; the caller goes on meanwhile.
class Launcher
{
public:
    virtual ~Launcher() = default;
    [[nodiscard]] virtual LaunchResult Start(const QString &program, const QStringList &arguments,
                                             const OpenerEnded &openerEnded = {}) = 0;
};

// Starts programs with QProcess. Program names that exist only on Windows ("Write.exe", "Mwbackup.exe")
// open their document argument with the desktop's default application (the opener, xdg-open) instead.
class ProcessLauncher : public Launcher
{
public:
    // `opener`: the desktop's opener, by name on PATH or by path.
    explicit ProcessLauncher(QString opener = QStringLiteral("xdg-open")) : m_opener(std::move(opener)) {}

    [[nodiscard]] LaunchResult Start(const QString &program, const QStringList &arguments,
                                     const OpenerEnded &openerEnded = {}) override;

    // True for the Windows-only program names that are replaced by the desktop's opener.
    static bool IsWindowsOnlyProgram(const QString &program);
    // The full path of an executable program: an absolute or relative path, else a name on PATH; "" if none.
    static QString FindProgram(const QString &program);

private:
    QString m_opener;
};

} // namespace vestrel::os
