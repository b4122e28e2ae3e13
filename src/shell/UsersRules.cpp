/*
 * Implements the access-level rules and the UserStore that applies them. The free functions judge
 * a list of UserEntry: whether a name is taken, whether an administrator stays, and whether a
 * delete is allowed. UserStore browses Users through one dynaset and calls NoteShown after each
 * move, so that a later change is compared with the row as it was read. BeginAdd or BeginEdit must
 * come before Save, and CancelChange drops either one. Save and DeleteCurrent read the users again
 * inside a transaction and run the same checks, while WriteRow and DeleteRefusal apply them to
 * other windows' changes.
 */
#include "shell/UsersRules.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "shell/SystemUsers.h"
#include "ui/DataControl.h"

#include <algorithm>

namespace vestrel::shell {

QStringList LevelLines()
{
    // ParseLevel bounds levels by the size of this list, so a line added here becomes a level it
    // accepts.
    return {QStringLiteral(" 0 - Administrator"),
            QStringLiteral(" 1 - All Modules"),
            QStringLiteral(" 2 - Parishioners and Donations Modules"),
            QStringLiteral(" 3 - Parishioners and Sacraments Modules"),
            QStringLiteral(" 4 - Parishioners and Ministries Modules"),
            QStringLiteral(" 5 - Sacraments Module"),
            QStringLiteral(" 6 - Ministries Module")};
}

std::optional<int> ParseLevel(const QString &levelText)
{
    bool ok = false;
    // The text is trimmed first: " 3 " gives 3, "7" is refused because there are seven lines, and
    // "abc" is refused because ok stays false.
    const int level = levelText.trimmed().toInt(&ok);
    if (!ok || level < 0 || level >= LevelLines().size())
        return std::nullopt;
    return level;
}

int LevelListStart(const QString &levelText)
{
    // An empty or unreadable box starts the list at 1, not at Administrator.
    return ParseLevel(levelText).value_or(1);
}

bool NameTaken(const QList<UserEntry> &users, const QString &name, int except)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < users.size(); ++i) {
        // Both names are trimmed and compared without case, so " Ana" matches "ana". An `except`
        // of -1 never equals a position, so every user is compared.
        if (i != except && users[i].name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool KeepsAnAdministrator(const QList<UserEntry> &users, int index, std::optional<int> level)
{
    // Saving the user as level 0 keeps an administrator by itself.
    if (level == 0)
        return true;
    for (int i = 0; i < users.size(); ++i) {
        // With `index` -1 (a new user), any existing level 0 user counts.
        if (i != index && users[i].level == 0)
            return true;
    }
    return false;
}

bool MayDeleteUser(const QList<UserEntry> &users, int index)
{
    // A position of -1 from PositionOf (the name not found) refuses the delete.
    if (index < 0 || index >= users.size())
        return false;
    if (users[index].level != 0 || users.size() == 1)
        return true;
    // The user at `index` is an administrator and is counted here, so with two administrators this
    // gives 2 and the delete is allowed.
    const auto admins =
        std::count_if(users.begin(), users.end(), [](const UserEntry &u) { return u.level == 0; });
    return admins > 1;
}

QString UserRefusalText(UserRefusal refusal, const QString &name)
{
    switch (refusal) {
    case UserRefusal::NameTaken:
        return QStringLiteral("The user name ") + name + QStringLiteral(" is already registered.");
    case UserRefusal::NoAdministrator:
        return QStringLiteral("At least one user must be an Administrator (level 0).");
    case UserRefusal::LastAdministrator:
        return name +
               QStringLiteral(" is the last administrator and cannot be deleted while other users remain.");
    case UserRefusal::Lost:
        return QString::fromLatin1(ui::kRecordLostText);
    case UserRefusal::Changed:
        return QStringLiteral(
            "This user was changed on another computer while you were editing, so nothing was "
            "saved. What is stored now shows where you typed nothing: Accept again to save "
            "what you typed.");
    case UserRefusal::None:
        break;
    }
    // None yields an empty text.
    return {};
}

namespace {

// The users as stored, each level read as the login reads it.
QList<UserEntry> ReadUsers(const db::Database &system)
{
    QList<UserEntry> users;
    // A fresh snapshot at each call, so it holds what is stored at that moment.
    db::Recordset all = system.OpenRecordset(QStringLiteral("Users"), db::RecordsetType::Snapshot);
    for (; !all.Eof(); all.MoveNext())
        users.append(
            {all[QStringLiteral("Name")].ToString(), StoredLevel(all[QStringLiteral("Level")].Stored())});
    return users;
}

int PositionOf(const QList<UserEntry> &users, const QString &name)
{
    for (int i = 0; i < users.size(); ++i)
        if (users[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The checks of a user saved with `name` and `level`; `index` is its place among the users, -1 when new.
UserRefusal RefuseUser(const QList<UserEntry> &users, int index, const QString &name,
                       std::optional<int> level)
{
    // A name clash is reported before a missing administrator when both apply.
    if (NameTaken(users, name, index))
        return UserRefusal::NameTaken;
    if (!KeepsAnAdministrator(users, index, level))
        return UserRefusal::NoAdministrator;
    return UserRefusal::None;
}

bool Is(const QString &field, const char *name)
{
    return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

UserStore::UserStore(db::Database database)
    : m_db(std::move(database)),
      m_users(m_db.OpenRecordset(QStringLiteral("Users"), db::RecordsetType::Dynaset))
{
    NoteShown();
}

void UserStore::NoteShown()
{
    // Reset first, so off a row Name is empty and Level is nothing.
    m_shown.reset();
    if (!OnRow())
        return;
    // Raw values are kept, so a Null level stays Null and Level() returns nothing for it.
    m_shown = Shown{m_users[QStringLiteral("Name")].Value(), m_users[QStringLiteral("Level")].Value()};
    // A change or delete of the user goes only onto the name and level as shown, compared inside its write,
    // also when it is tried again.
    if (m_users.Updatable())
        m_users.BeginChange(
            {{QStringLiteral("Name"), m_shown->name}, {QStringLiteral("Level"), m_shown->level}});
}

bool UserStore::HasRows() const
{
    return m_users.RecordCount() > 0;
}

bool UserStore::OnRow() const
{
    // After a Requery or a delete the recordset can stand before the first or past the last row
    // with rows present.
    return HasRows() && !m_users.Bof() && !m_users.Eof();
}

QString UserStore::Name() const
{
    return m_shown ? m_shown->name.toString() : QString();
}

std::optional<int> UserStore::Level() const
{
    if (!m_shown || db::IsNull(m_shown->level))
        return std::nullopt;
    return m_shown->level.toInt();
}

void UserStore::MoveFirst()
{
    m_users.MoveFirst();
    NoteShown();
}

void UserStore::MoveLast()
{
    m_users.MoveLast();
    NoteShown();
}

void UserStore::Step(int step)
{
    // On an empty table nothing moves and the shown user stays as noted.
    if (!HasRows())
        return;
    if (step < 0) {
        // Stepping back from the first user passes Bof and comes back onto the first, so Step
        // clamps at both ends.
        m_users.MovePrevious();
        if (m_users.Bof())
            m_users.MoveFirst();
    } else {
        m_users.MoveNext();
        if (m_users.Eof())
            m_users.MoveLast();
    }
    NoteShown();
}

void UserStore::BeginAdd()
{
    m_adding = true;
    m_editedName.clear();
    m_users.AddNew();
}

void UserStore::BeginEdit()
{
    m_adding = false;
    // Save finds the edited user's position by this name, since the name typed may differ.
    m_editedName = Name();
    m_users.Edit();
}

UserRefusal UserStore::Save(const QString &name, int level)
{
    try {
        // The users are read inside the write: a name another computer gave meanwhile is refused too.
        db::Transaction transaction;
        const QList<UserEntry> users = ReadUsers(m_db);
        // Excluding the edited user lets it keep its own name; a name change from another computer
        // gives -1, and then every user is compared.
        const int except = m_adding ? -1 : PositionOf(users, m_editedName);
        if (const UserRefusal refusal = RefuseUser(users, except, name, level); refusal != UserRefusal::None)
            return refusal;
        if (m_adding) {
            // The add may still be pending, after a rethrown failure or after BeginAdd following
            // Lost, so AddNew runs only when it is not.
            if (m_users.EditMode() != db::EditMode::Add)
                m_users.AddNew();
        } else {
            m_users.Edit();
        }
        m_users[QStringLiteral("Name")] = name;
        m_users[QStringLiteral("Level")] = level;
        m_users.Update();
        transaction.Commit();
        // The added user is brought into view as the last row.
        if (m_adding)
            m_users.MoveLast();
    } catch (const db::EngineError &error) {
        if (!m_adding && error.Is(db::ErrorNumber::RecordDeleted)) {
            // The user was deleted elsewhere: the users are read again, and what was typed is added by the
            // next Save, never written over another user.
            m_users.CancelUpdate();
            m_users.Requery();
            NoteShown();
            BeginAdd();
            return UserRefusal::Lost;
        }
        if (!m_adding && error.Is(db::ErrorNumber::RecordChanged)) {
            // The user is read again as now stored, which the next Save compares with.
            const QByteArray at = m_users.Bookmark();
            m_users.CancelUpdate();
            m_users.Requery();
            m_users.SetBookmark(at);
            NoteShown();
            BeginEdit();
            return UserRefusal::Changed;
        }
        // Nothing was written (the file in use elsewhere, a full disk): the change stays begun for a retry.
        throw;
    }
    // Noting the written values makes them the base for the next change.
    m_adding = false;
    NoteShown();
    return UserRefusal::None;
}

void UserStore::CancelChange()
{
    if (m_users.EditMode() != db::EditMode::None)
        m_users.CancelUpdate();
    // Only a cancelled add moves to the first user; a cancelled edit stays on its user.
    if (m_adding && HasRows())
        m_users.MoveFirst();
    m_adding = false;
    NoteShown();
}

UserRefusal UserStore::DeleteCurrent(const std::function<bool()> &confirmed)
{
    // The first check runs before asking, so a refused delete never asks for confirmation.
    const QList<UserEntry> users = ReadUsers(m_db);
    if (!MayDeleteUser(users, PositionOf(users, Name())))
        return UserRefusal::LastAdministrator;
    // A declined confirmation returns None with nothing deleted.
    if (!confirmed())
        return UserRefusal::None;
    // Asked again inside the write: another computer may have removed the other administrator meanwhile.
    db::Transaction transaction;
    const QList<UserEntry> now = ReadUsers(m_db);
    if (!MayDeleteUser(now, PositionOf(now, Name())))
        return UserRefusal::LastAdministrator;
    m_users.Delete();
    transaction.Commit();
    // After the only user is deleted, the table is empty and no move is made; NoteShown then
    // clears the shown user.
    m_users.MoveNext();
    if (m_users.Eof() && HasRows())
        m_users.MovePrevious();
    NoteShown();
    return UserRefusal::None;
}

std::optional<QString> UserStore::WriteRow(const db::Database &system, db::Recordset &rows,
                                           const std::map<QString, QVariant> &cells)
{
    // The stored name, not the typed one, finds the row among the users even when the cells rename
    // it.
    const QString before = rows[QStringLiteral("Name")].ToString();
    QString name = before;
    std::optional<int> level = StoredLevel(rows[QStringLiteral("Level")].Stored());
    // Field names match without case; other cells such as Password play no part in the checks but
    // are still written below.
    for (const auto &[field, value] : cells) {
        if (Is(field, "Name"))
            name = value.toString();
        else if (Is(field, "Level"))
            level = db::IsNull(value) ? std::nullopt : std::optional<int>(value.toInt());
    }
    const QList<UserEntry> users = ReadUsers(system);
    const int index = PositionOf(users, before);
    if (NameTaken(users, name, index))
        return UserRefusalText(UserRefusal::NameTaken, name.trimmed());
    // Only a change that takes the last administrator away is refused: a password set in a file that has
    // none is not.
    if (index >= 0 && users[index].level == 0 && !KeepsAnAdministrator(users, index, level))
        return UserRefusalText(UserRefusal::NoAdministrator, name.trimmed());
    rows.Edit();
    for (const auto &[field, value] : cells)
        rows.Field(field) = value;
    rows.Update();
    return std::nullopt;
}

std::optional<QString> UserStore::DeleteRefusal(const db::Database &system, const db::Recordset &rows)
{
    const QString name = rows[QStringLiteral("Name")].ToString();
    const QList<UserEntry> users = ReadUsers(system);
    const int index = PositionOf(users, name);
    // A name not found among the users is not refused.
    if (index < 0 || MayDeleteUser(users, index))
        return std::nullopt;
    return UserRefusalText(UserRefusal::LastAdministrator, name);
}

} // namespace vestrel::shell
