/*
 * Holds the login rules with no widgets: each call takes the typed name or password and returns a
 * LoginStep saying what to show and where focus goes. Users are looked up in UserDirectory by
 * their upper-cased name, and the master login is checked against its own stored hash before the
 * directory. A user with no password, or one who pressed Change Password after being proven,
 * enters new-password mode. The new password must be typed twice to match, and Accept then stores
 * the hash of the first entry. State carried between calls includes the mode flags, the proven
 * user, the first entry's hash, the level and whether the login is done.
 */
#include "shell/LoginRules.h"

#include "db/EngineError.h"
#include "shared/rules/PasswordHash.h"
#include "startup/AccessLevels.h"

#include <exception>

namespace vestrel::shell {

using shared::HashPassword;
using shared::VerifyPassword;

namespace {

// Steps taken while typing in the password box use the first title; steps from Accept use the
// second.
const QString PasswordTitle = QStringLiteral("Password");
const QString AcceptTitle = QStringLiteral("Password:");

LoginMessage Exclaim(const QString &text, const QString &title)
{
    return {text, title, LoginIcon::Exclamation};
}

LoginMessage PasswordMissing(const QString &title)
{
    return Exclaim(QStringLiteral("You must enter a password"), title);
}

// The step has no title, so the panel shows the product name. Engine errors show their own
// description, and any other exception shows its what() text.
LoginStep ErrorStep(const std::exception &e)
{
    LoginStep step;
    if (const auto *engine = dynamic_cast<const db::EngineError *>(&e))
        step.message = LoginMessage{engine->Description(), QString(), LoginIcon::None};
    else
        step.message = LoginMessage{QString::fromUtf8(e.what()), QString(), LoginIcon::None};
    return step;
}

} // namespace

LoginRules::LoginRules(UserDirectory &users, MasterLogin master) : m_users(users), m_master(std::move(master))
{
}

void LoginRules::NameFocused()
{
    // Each of these is state for one user, so all of it is dropped when the name box is entered
    // again.
    m_newPasswordMode = false;
    // Another name may be typed now: a change must be proved again for it, and that user's password
    // is typed hidden again.
    m_newPasswordLabel = false;
    m_changeButtonVisible = false;
    m_provenUser.reset();
    m_firstEntry.reset();
}

// This call changes no state: an empty name gets a message, and any other name just moves focus to
// the password.
LoginStep LoginRules::NameEnter(const QString &name) const
{
    LoginStep step;
    if (name.isEmpty())
        step.message = Exclaim(QStringLiteral("You must enter a name"), PasswordTitle);
    else
        step.focus = LoginFocus::PasswordBox;
    return step;
}

LoginStep LoginRules::NotRegistered(const QString &name, const QString &title) const
{
    LoginStep step;
    step.message = Exclaim(name + QStringLiteral(" is not a registered user."), title);
    step.focus = LoginFocus::NameBox;
    return step;
}

// The name is upper-cased for the lookup. On an exception the step is filled and nullopt returned,
// so callers tell a failure from an unknown user by step.message.
std::optional<UserRow> LoginRules::Find(const QString &name, LoginStep &step)
{
    try {
        return m_users.Find(name.toUpper());
    } catch (const std::exception &e) {
        step = ErrorStep(e);
        step.focus = LoginFocus::NameBox;
        return std::nullopt;
    }
}

LoginStep LoginRules::PasswordFocused(const QString &name)
{
    LoginStep step;
    if (name.isEmpty()) {
        step.message = LoginMessage{QStringLiteral("Enter user's name first."), QStringLiteral("Login"),
                                    LoginIcon::Information};
        step.focus = LoginFocus::NameBox;
        return step;
    }
    // A name equal to the master's name as typed skips the directory lookup and goes straight to
    // the colouring below.
    if (name != m_master.name) {
        LoginStep failed;
        const std::optional<UserRow> row = Find(name, failed);
        if (failed.message)
            return failed;
        if (!row)
            return NotRegistered(name, PasswordTitle);
        // A registered user without a password counts as proven with no check, and goes straight
        // to choosing a new password.
        if (!row->password) {
            m_newPasswordMode = true;
            m_newPasswordLabel = true;
            m_provenUser = row->name.toUpper();
            return step;
        }
    }
    // Only a user who already has a password, or the master, gets the password box coloured here.
    step.colourPassword = true;
    return step;
}

bool LoginRules::IsMaster(const QString &name, const QString &password) const
{
    // An empty master name never matches, so no typed name can log in as master in that case.
    return !m_master.name.isEmpty() && name.toUpper() == m_master.name &&
           VerifyPassword(m_master.passwordHash, password);
}

std::optional<UserRow> LoginRules::Prove(const QString &name, const QString &password, const QString &title,
                                         LoginStep &step)
{
    std::optional<UserRow> row = Find(name, step);
    if (step.message)
        return std::nullopt;
    if (!row) {
        step = NotRegistered(name, title);
        return std::nullopt;
    }
    if (!row->password || !VerifyPassword(*row->password, password)) {
        step.message = Exclaim(QStringLiteral("Invalid password!"), title);
        step.clearPassword = true;
        step.focus = LoginFocus::PasswordBox;
        return std::nullopt;
    }
    return row;
}

LoginStep LoginRules::CheckPassword(const QString &name, const QString &password, bool &matched)
{
    // matched is set true only for a directory user. The master instead comes back accepted, at
    // level -1, without the Change Password button.
    matched = false;
    LoginStep step;
    if (IsMaster(name, password)) {
        m_level = -1;
        m_newPasswordMode = false;
        step.passwordAccepted = true;
        step.focus = LoginFocus::AcceptButton;
        return step;
    }
    if (!Prove(name, password, PasswordTitle, step))
        return step;
    matched = true;
    // The proven user is what ChangePassword and StoreNewPassword later act on.
    m_provenUser = name.toUpper();
    return step;
}

LoginStep LoginRules::PasswordEnter(const QString &name, const QString &password)
{
    LoginStep step;
    if (password.isEmpty()) {
        step.message = PasswordMissing(PasswordTitle);
        return step;
    }
    if (!m_newPasswordMode) {
        bool matched = false;
        step = CheckPassword(name, password, matched);
        if (!matched)
            return step;
        step.passwordAccepted = true;
        m_changeButtonVisible = true;
    } else if (!NewPasswordTyped(password, step)) {
        return step;
    }
    step.focus = LoginFocus::AcceptButton;
    return step;
}

LoginStep LoginRules::PasswordPageDown(const QString &name, const QString &password)
{
    if (password.isEmpty()) {
        LoginStep step;
        step.message = PasswordMissing(PasswordTitle);
        return step;
    }
    // PageDown differs from Accept only in answering an empty password with the password-box
    // message.
    return Accept(name, password);
}

LoginStep LoginRules::ChangePassword()
{
    LoginStep step;
    // Without a proven user the step is empty, so pressing the button changes nothing.
    if (!m_provenUser)
        return step;
    m_newPasswordMode = true;
    m_newPasswordLabel = true;
    m_changeButtonVisible = false;
    m_firstEntry.reset();
    step.clearPassword = true;
    step.focus = LoginFocus::PasswordBox;
    return step;
}

// The first entry is hashed and kept, and the box cleared. A second entry matching that hash
// returns true and keeps the hash for storing. A mismatch drops the hash, so the next entry starts
// over as a first entry.
bool LoginRules::NewPasswordTyped(const QString &password, LoginStep &step)
{
    if (m_firstEntry && VerifyPassword(*m_firstEntry, password))
        return true;
    step.clearPassword = true;
    step.focus = LoginFocus::PasswordBox;
    if (!m_firstEntry) {
        m_firstEntry = HashPassword(password);
        return false;
    }
    m_firstEntry.reset();
    step.message = Exclaim(QStringLiteral("The two passwords are not the same. Type the new password again."),
                           PasswordTitle);
    return false;
}

LoginStep LoginRules::StoreNewPassword(const QString &password)
{
    LoginStep step;
    if (password.isEmpty()) {
        step.message = PasswordMissing(AcceptTitle);
        step.focus = LoginFocus::PasswordBox;
        return step;
    }
    if (!NewPasswordTyped(password, step))
        return step;
    try {
        // The row is read again to get the user's level; a user deleted in the meantime is
        // reported as not registered.
        const std::optional<UserRow> row = m_users.Find(*m_provenUser);
        if (!row)
            return NotRegistered(*m_provenUser, AcceptTitle);
        // The stored hash is the first entry's, already proved equal to the second.
        m_users.StorePassword(*m_provenUser, *m_firstEntry);
        m_level = startup::UserAccessLevel(row->level);
    } catch (const std::exception &e) {
        return ErrorStep(e);
    }
    m_newPasswordMode = false;
    m_newPasswordLabel = false;
    m_firstEntry.reset();
    m_changeButtonVisible = true;
    step.loggedIn = true;
    return step;
}

LoginStep LoginRules::Accept(const QString &name, const QString &password)
{
    LoginStep step;
    // Once logged in, further Accepts return an empty step, so LoggedIn is emitted at most once.
    if (m_loggedIn)
        return step;
    // In new-password mode the name box is ignored and only the password is used, for the user
    // proven earlier.
    if (m_newPasswordMode && m_provenUser) {
        step = StoreNewPassword(password);
    } else if (name.isEmpty() || password.isEmpty()) {
        step.message = Exclaim(QStringLiteral("You must enter a name and a password."), AcceptTitle);
        step.focus = LoginFocus::NameBox;
        return step;
    } else if (IsMaster(name, password)) {
        m_level = -1;
        step.passwordAccepted = true;
        step.loggedIn = true;
    } else {
        const std::optional<UserRow> row = Prove(name, password, AcceptTitle, step);
        if (!row)
            return step;
        m_level = startup::UserAccessLevel(row->level);
        step.passwordAccepted = true;
        step.loggedIn = true;
    }
    // A step that failed leaves m_loggedIn false, so Accept can be tried again.
    m_loggedIn = step.loggedIn;
    return step;
}

} // namespace vestrel::shell
