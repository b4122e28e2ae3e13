#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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
    int level = 0;
};

// Whether a name is taken by another user (names compare without regard to case);
// `except` is the position of the user being edited, -1 when adding.
bool NameTaken(const QList<UserEntry> &users, const QString &name, int except);

// Whether the users keep an administrator (level 0) once the user at `index` (-1: a new one) is saved with
// `level`: a parish with users but none of level 0 could no longer reach the user administration.
bool KeepsAnAdministrator(const QList<UserEntry> &users, int index, int level);

// The last administrator stays while other users remain: removing the only user is allowed,
// and the program then opens without a login.
bool MayDeleteUser(const QList<UserEntry> &users, int index);

} // namespace vestrel::shell
