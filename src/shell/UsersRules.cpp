#include "shell/UsersRules.h"

#include <algorithm>

namespace vestrel::shell {

QStringList LevelLines()
{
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
    const int level = levelText.trimmed().toInt(&ok);
    if (!ok || level < 0 || level >= LevelLines().size())
        return std::nullopt;
    return level;
}

int LevelListStart(const QString &levelText)
{
    return ParseLevel(levelText).value_or(1);
}

bool NameTaken(const QList<UserEntry> &users, const QString &name, int except)
{
    const QString wanted = name.trimmed();
    for (int i = 0; i < users.size(); ++i) {
        if (i != except && users[i].name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool KeepsAnAdministrator(const QList<UserEntry> &users, int index, int level)
{
    if (level == 0)
        return true;
    for (int i = 0; i < users.size(); ++i) {
        if (i != index && users[i].level == 0)
            return true;
    }
    return false;
}

bool MayDeleteUser(const QList<UserEntry> &users, int index)
{
    if (index < 0 || index >= users.size())
        return false;
    if (users[index].level != 0 || users.size() == 1)
        return true;
    const auto admins =
        std::count_if(users.begin(), users.end(), [](const UserEntry &u) { return u.level == 0; });
    return admins > 1;
}

} // namespace vestrel::shell
