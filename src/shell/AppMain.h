#pragma once

#include "shell/MDIForm1.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
struct Services;
}

namespace vestrel::shell {

class ChurchInfoForm;
class HeaderForm;
class SystemUsers;
class UsersForm;

// The start-up sequence: the splash, the church defaults from the system database, the pick-list
// switch, the main window with its church panel, the upgrade of the data files, and then the login
// panel or open access (with the church information form on a first run).
class AppMain
{
public:
    AppMain(startup::AppState &state, const ui::Services &services);
    ~AppMain();

    // Wires the modules into the main window before it is shown.
    void SetWiring(std::function<void(MDIForm1 &)> wiring) { m_wiring = std::move(wiring); }
    void SetLifetime(Lifetime lifetime) { m_lifetime = std::move(lifetime); }

    // Runs start-up. False when the program cannot run; the reason was shown and nothing is left open.
    [[nodiscard]] bool Main();

    MDIForm1 *Window() const { return m_window.get(); }

    // When the data folder is held: as the program starts, or for a new Database Location while it runs.
    enum class Moment { Starting, Running };

    // The church information form: modeless over the hidden main panel, or modal when the upgrade
    // finds the data folder invalid.
    void AskChurchInformation();
    void ShowChurchInformationModal();

private:
    bool Fail(const QString &message);
    // False when the user stopped waiting for the folder at the start.
    [[nodiscard]] bool UpgradeDatabases(Moment moment);
    // Each false when the user stopped waiting at the start.
    [[nodiscard]] bool HoldDataFolder(Moment moment);
    [[nodiscard]] bool AwaitDataFiles(Moment moment);
    // A copy without its mark keeps trying for it; the main window's caption says so meanwhile.
    void KeepTryingForMark(const QString &folder);
    void WireOwnCommands();
    ChurchInfoForm *MakeChurchInfoForm();
    void RestoreMainPanel();

    startup::AppState &m_state;
    const ui::Services &m_services;
    std::function<void(MDIForm1 &)> m_wiring;
    Lifetime m_lifetime = DefaultLifetime();
    std::unique_ptr<MDIForm1> m_window;
    std::unique_ptr<SystemUsers> m_users;
    QPointer<HeaderForm> m_header;
    QPointer<UsersForm> m_usersForm;
    QPointer<ChurchInfoForm> m_churchForm;
};

} // namespace vestrel::shell
