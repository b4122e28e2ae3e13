#pragma once

#include "shell/LoginRules.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace vestrel::startup {
struct AppState;
}
namespace vestrel::ui {
class Panel3D;
struct Services;
} // namespace vestrel::ui

namespace vestrel::shell {

class LoginPanel;

// How the program ends: at once (the login's Cancel and Escape), or by closing every window after
// the Exit question. Tests replace both.
struct Lifetime
{
    std::function<void()> endNow;
    std::function<void()> unloadAll;
};
Lifetime DefaultLifetime();
// Closes every window of the program through its own exit command; false when one refused (work it will not
// drop), which keeps the program running.
bool CloseEveryWindow();

// The program's one top-level window: the menu bar, the main panel with the church panel, the
// main buttons and the login panel, the area in which module windows open, and the module
// dispatcher. Modules and commands are wired in from outside; an entry nobody wired stays closed.
class MDIForm1 : public QMainWindow
{
    Q_OBJECT
public:
    MDIForm1(startup::AppState &state, const ui::Services &services, QWidget *parent = nullptr);
    ~MDIForm1() override;

    // The module dispatcher: checks the access level, hides the main panel and opens the module.
    void RunModule(int Index);
    // Brings the main panel back once no other window is visible.
    void RestoreMainPanel();
    // Asks whether to leave the program and, on Yes, closes every window.
    void ExitQuestion();

    // Wiring. A module's opener runs after the dispatcher's checks; a command runs for its menu item.
    void SetModule(int index, std::function<void()> opener);
    void SetCommand(const QString &itemName, std::function<void()> command);
    void SetLifetime(Lifetime lifetime) { m_lifetime = std::move(lifetime); }

    // Start-up: the login panel when users are registered, else everything open at level 0.
    void ShowLoginPanel(UserDirectory &users, const MasterLogin &master);
    void OpenWithoutLogin();
    // Fills the church panel from the state and shows the church picture.
    void FillChurchPanel(const QPixmap &churchPicture);
    // Puts the window where and as large (or maximised) as the last session left it; false when no session
    // left a place, and the caller places it.
    bool RestorePlace();

    enum class ChildFrame { Sizable, FixedDialog };
    // Places a module window in the window area and shows it; an open one just comes forward. A fixed dialog
    // frame has no minimise or maximise button and opens centred in the window area.
    void ShowChild(QWidget *form, ChildFrame kind = ChildFrame::Sizable);

    QMdiArea *MdiArea() const { return m_mdi; }
    QWidget *PictureMain() const { return m_pictureMain; }
    const ui::Services &Services() const { return m_services; }
    startup::AppState &State() const { return m_state; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenus();
    void BuildMainPanel();
    void WireOwnCommands();
    void RunCommand(const QString &name);
    void Refresh();
    void OpenAtLevel(int level);
    void OpenFileMaintenance(bool open);
    void ResetMainButtons();
    void HighlightMainButton(int index);
    void TileHorizontally();
    void Cascade();
    // The windows the Window menu lists: those of the window area in the order they opened, then the
    // program's windows that stand on their own.
    QList<QWidget *> OpenWindows() const;
    void ListOpenWindows();
    bool OtherWindowVisible() const;
    // Shows a window of the program in front, in the window area or on its own.
    void BringForward(QWidget *window);
    // Takes from a window frame's own menu every key that a menu item has.
    void FreeMenuKeys(QMdiSubWindow &frame) const;
    // Keeps the window's place, size and maximised state for the next start.
    void RememberPlace();
    void ShowAbout();
    void ShowQuickKeys();
    // F1: the help page of the window in use at its current context, else the contents.
    void ContextHelp();

    startup::AppState &m_state;
    const ui::Services &m_services;
    Lifetime m_lifetime;
    bool m_unloading = false;

    QMdiArea *m_mdi = nullptr;
    QWidget *m_pictureMain = nullptr;
    ui::Panel3D *m_churchNamePanel = nullptr;
    QLabel *m_churchAddress = nullptr;
    QLabel *m_imgChurch = nullptr;
    std::array<ui::Panel3D *, 11> m_mainButtons{};
    LoginPanel *m_login = nullptr;

    QHash<QString, QAction *> m_actions; // every item and submenu by name
    QHash<QString, QMenu *> m_menus;     // menus and submenus by name
    QHash<QString, QString> m_parents;   // entry name -> parent name
    QSet<QString> m_open;                // entries opened by layout, start-up or login
    std::array<bool, 11> m_buttonOpen{};
    QHash<QString, std::function<void()>> m_commands;
    std::array<std::function<void()>, 11> m_modules;
    QList<QAction *> m_windowList; // the Window menu's list of open windows, made as the menu opens
    QPointer<QWidget> m_about;
    QPointer<QWidget> m_quickKeys;
};

} // namespace vestrel::shell
