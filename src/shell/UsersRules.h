#pragma once

#include "db/Database.h"
#include "db/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace vestrel::shell {

// The seven lines of the access-level list; a line's position is its level.
QStringList LevelLines();

// Where the level list starts: at the level in the box, or at 1 when the box holds none.
int LevelListStart(const QString &levelText);

// The level in the level box, when it is one of the seven.
std::optional<int> ParseLevel(const QString &levelText);

struct UserEntry
{
    QString name;
    // Nothing where the stored level is Null or no whole number: such a user is no administrator.
    std::optional<int> level;
};

// Whether a name is taken by another user (names compare without regard to case);
// `except` is the position of the user being edited, -1 when adding.
bool NameTaken(const QList<UserEntry> &users, const QString &name, int except);

// Whether the users keep an administrator (level 0) once the user at `index` (-1: a new one) is saved with
// `level`: a parish with users but none of level 0 could no longer reach the user administration.
// Only level 0 is an administrator; a user without a level is none.
bool KeepsAnAdministrator(const QList<UserEntry> &users, int index, std::optional<int> level);

// The last administrator stays while other users remain: removing the only user is allowed,
// and the program then opens without a login.
bool MayDeleteUser(const QList<UserEntry> &users, int index);

// Why a change to the users was not written. Lost: the user being changed was deleted meanwhile (elsewhere);
// the change goes on as the adding of what was typed. Changed: the user's name or level was changed
// meanwhile (elsewhere); the user is shown as now stored and the next Save writes onto that.
enum class UserRefusal { None, NameTaken, NoAdministrator, LastAdministrator, Lost, Changed };

// What the users window says of a refusal; `name` is the name typed, or the user's to delete.
QString UserRefusalText(UserRefusal refusal, const QString &name);

// The Users table of the system database as the users window browses and changes it, one user at a time,
// with the checks above. Only the name and the level are written: the password stays as the login left it.
// The user on the row is read as the store comes onto it, which is what the window shows, and a change goes
// only onto the name and level as read then, compared inside its write. The database's errors come out as
// EngineError, with the change begun still pending, so the same Save can be tried again.
class UserStore
{
public:
    explicit UserStore(db::Database database);

    bool HasRows() const;
    // On a user (not before the first or past the last).
    bool OnRow() const;
    // The user on the row as shown; nothing where the stored level is Null.
    QString Name() const;
    std::optional<int> Level() const;

    void MoveFirst();
    void MoveLast();
    // One user back or on, staying on the first or the last.
    void Step(int step);

    // A new user, or a change of the one shown, begun; Save writes it.
    void BeginAdd();
    void BeginEdit();
    // Writes the name and level unless the name is another user's or no administrator would be left; a new
    // user is then the one shown last.
    UserRefusal Save(const QString &name, int level);
    // Drops the change begun; a cancelled new user leaves the first user shown.
    void CancelChange();
    // Deletes the user shown once `confirmed` says yes, unless it is the last administrator while other users
    // remain; the next user is shown, else the one before.
    UserRefusal DeleteCurrent(const std::function<bool()> &confirmed);

    // Another window's change of the user that `rows` (a recordset over Users) stands on: its typed cells by
    // field name (Name, Level, Password), written on `rows` unless the name is another user's or the change
    // takes the last administrator away; then nothing is written and the words of the users window come back.
    static std::optional<QString> WriteRow(const db::Database &system, db::Recordset &rows,
                                           const std::map<QString, QVariant> &cells);
    // Why another window may not delete the user that `rows` stands on, in the users window's words.
    static std::optional<QString> DeleteRefusal(const db::Database &system, const db::Recordset &rows);

private:
    // The user the store came onto, read as the window shows them.
    void NoteShown();

    struct Shown
    {
        QVariant name;
        QVariant level;
    };
    db::Database m_db;
    db::Recordset m_users;
    std::optional<Shown> m_shown;
    bool m_adding = false;
    // The name the user being changed had when the change began.
    QString m_editedName;
};

} // namespace vestrel::shell
