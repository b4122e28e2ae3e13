#pragma once

#include "shell/UsersRules.h"
#include "ui/FormBase.h"
#include "ui/ShownTexts.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vestrel::ui {
class ToolTipController;
}

namespace vestrel::shell {

// "Registered Users": browses the users of the system database one at a time and adds, edits
// and deletes them through the UserStore, each with a name and an access level. Passwords are never shown
// here and never written: a new user has none until the first login, and an edited user keeps the one the
// login stored. Whoever opens it centres it, shows it, and on Exited brings the main panel back and lets the
// window go.
class UsersForm : public ui::ModuleWindow, public ui::RecordWindow
{
    Q_OBJECT
public:
    enum Mode { Browse = 0, Editing = 1, Adding = 2 };

    // Opens VestSys.mdb at the path given (an EngineError when it cannot be opened).
    UsersForm(const QString &systemDbPath, const ui::Services &services, QWidget *parent = nullptr);
    ~UsersForm() override;

    Mode RecordMode() const { return m_mode; }
    bool EditPending() const override { return m_mode != Browse; }

    // The commands of the toolbar and of Accept and Cancel.
    void AddUser();
    void EditUser();
    void DeleteUser();
    void AcceptUser();
    void CancelUser();
    void ExitForm();

signals:
    // The window has closed; whoever opened it brings the main panel back.
    void Exited();

protected:
    bool PreviewKey(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ExitRequested() override { ExitForm(); }

private:
    void BuildToolbar();
    QSize BuildLevelList();
    void BuildFields();
    void ShowCurrent();
    // After a save refused as changed elsewhere: the user as now stored, in the boxes not typed into.
    void ShowStoredAgain();
    void SetEditState(bool editing);
    void MoveBy(int step);
    void MoveTo(int where);
    void OpenLevelList();
    void ChooseLevel(int level, bool focusAccept);
    bool LevelBoxKey(QKeyEvent *event);
    bool NameBoxKey(QKeyEvent *event);

    UserStore m_users;
    Mode m_mode = Browse;

    QToolButton *m_add = nullptr;
    QToolButton *m_delete = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_help = nullptr;
    QToolButton *m_exit = nullptr;
    QWidget *m_data = nullptr;
    QLabel *m_caption = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_level = nullptr;
    // What the name and level boxes showed of the user.
    ui::ShownTexts m_shown;
    QListWidget *m_levels = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
    ui::ToolTipController *m_tips = nullptr;
};

} // namespace vestrel::shell
