#pragma once

#include <QString>

#include <optional>

namespace vestrel::shell {

// A registered user as the login sees it. A Null password means the user chooses one at the
// first login; otherwise it is the hash made by HashPassword.
struct UserRow
{
    QString name;
    std::optional<QString> password;
    // As stored; Null when the row holds none.
    std::optional<int> level = 0;
};

// Where the login looks users up and stores a newly chosen password. Errors of the store are
// thrown (db::EngineError or std::exception) and shown by the login as their text.
class UserDirectory
{
public:
    virtual ~UserDirectory() = default;
    virtual std::optional<UserRow> Find(const QString &upperName) = 0;
    virtual void StorePassword(const QString &upperName, const QString &passwordHash) = 0;
};

// The built-in full-rights login: a name and the hash of its password.
struct MasterLogin
{
    QString name;
    QString passwordHash;
};

enum class LoginIcon { None, Information, Exclamation };

struct LoginMessage
{
    QString text;
    QString title; // empty: the program's title
    LoginIcon icon = LoginIcon::None;
};

enum class LoginFocus { Stay, NameBox, PasswordBox, AcceptButton };

// What the panel does after one event: a message to show first, then the rest.
struct LoginStep
{
    std::optional<LoginMessage> message;
    LoginFocus focus = LoginFocus::Stay;
    bool colourPassword = false;   // the password box turns yellow on navy
    bool clearPassword = false;    // empty the password box
    bool passwordAccepted = false; // the second picture replaces the first
    bool loggedIn = false;         // open the window at Level()
};

// The rules of the login panel, without the widgets: the user look-up when the password box
// gets the focus, the check on Enter, the first-login password choice, the password change, and
// Accept. The panel feeds it the two boxes' texts and acts on the steps it returns.
class LoginRules
{
public:
    LoginRules(UserDirectory &users, MasterLogin master);

    // The name box gets the focus: a password change in progress is abandoned.
    void NameFocused();
    // Enter in the name box.
    LoginStep NameEnter(const QString &name) const;
    // The password box gets the focus: looks the user up.
    LoginStep PasswordFocused(const QString &name);
    // Enter in the password box.
    LoginStep PasswordEnter(const QString &name, const QString &password);
    // Page Down in the password box.
    LoginStep PasswordPageDown(const QString &name, const QString &password);
    // Change Password: only after the password was proved.
    LoginStep ChangePassword();
    // The Accept button.
    LoginStep Accept(const QString &name, const QString &password);

    bool NewPasswordMode() const { return m_newPasswordMode; }
    // The password label reads "New Password:" while a new password is being chosen.
    bool NewPasswordLabel() const { return m_newPasswordLabel; }
    // A new password was typed once and is now typed again, to be sure of what was typed unseen.
    bool ConfirmingPassword() const { return m_firstEntry.has_value(); }
    bool ChangeButtonVisible() const { return m_changeButtonVisible; }
    bool LoggedIn() const { return m_loggedIn; }
    int Level() const { return m_level; }

private:
    bool IsMaster(const QString &name, const QString &password) const;
    std::optional<UserRow> Find(const QString &name, LoginStep &step);
    // The registered user whose password this is; otherwise nothing, and step says why.
    std::optional<UserRow> Prove(const QString &name, const QString &password, const QString &title,
                                 LoginStep &step);
    LoginStep CheckPassword(const QString &name, const QString &password, bool &matched);
    // A new password typed: the first time it is kept to compare; the second time true when it matches, and
    // otherwise step says so and the choice starts again.
    bool NewPasswordTyped(const QString &password, LoginStep &step);
    LoginStep StoreNewPassword(const QString &password);
    LoginStep NotRegistered(const QString &name, const QString &title) const;

    UserDirectory &m_users;
    MasterLogin m_master;
    bool m_newPasswordMode = false;
    bool m_newPasswordLabel = false;
    bool m_changeButtonVisible = false;
    bool m_loggedIn = false;
    int m_level = -1;
    // The user who proved the password (or has none yet): the only one whose password may change.
    std::optional<QString> m_provenUser;
    // The hash of the new password as first typed, while it is typed again.
    std::optional<QString> m_firstEntry;
};

} // namespace vestrel::shell
