#include "shell/UsersRules.h"

#include "db/EngineError.h"
#include "shell/SystemUsers.h"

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

bool KeepsAnAdministrator(const QList<UserEntry> &users, int index, std::optional<int> level)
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

namespace {

int PositionOf(const QList<UserEntry> &users, const QString &name)
{
    for (int i = 0; i < users.size(); ++i)
        if (users[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

UserStore::UserStore(db::Database database)
    : m_db(std::move(database)),
      m_users(m_db.OpenRecordset(QStringLiteral("Users"), db::RecordsetType::Dynaset))
{
}

bool UserStore::HasRows() const
{
    return m_users.RecordCount() > 0;
}

bool UserStore::OnRow() const
{
    return HasRows() && !m_users.Bof() && !m_users.Eof();
}

QString UserStore::Name() const
{
    return m_users[QStringLiteral("Name")].ToString();
}

std::optional<int> UserStore::Level() const
{
    const db::FieldValue level = m_users[QStringLiteral("Level")];
    if (level.IsNull())
        return std::nullopt;
    return level.ToInt();
}

void UserStore::MoveFirst()
{
    m_users.MoveFirst();
}

void UserStore::MoveLast()
{
    m_users.MoveLast();
}

void UserStore::Step(int step)
{
    if (!HasRows())
        return;
    if (step < 0) {
        m_users.MovePrevious();
        if (m_users.Bof())
            m_users.MoveFirst();
    } else {
        m_users.MoveNext();
        if (m_users.Eof())
            m_users.MoveLast();
    }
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
    m_editedName = OnRow() ? Name() : QString();
    m_users.Edit();
}

QList<UserEntry> UserStore::ReadUsers() const
{
    QList<UserEntry> users;
    db::Recordset all = m_db.OpenRecordset(QStringLiteral("Users"), db::RecordsetType::Snapshot);
    for (; !all.Eof(); all.MoveNext())
        users.append({all[QStringLiteral("Name")].ToString(), StoredLevel(all[QStringLiteral("Level")].Stored())});
    return users;
}

UserRefusal UserStore::Save(const QString &name, int level)
{
    try {
        const QList<UserEntry> users = ReadUsers();
        const int except = m_adding ? -1 : PositionOf(users, m_editedName);
        if (NameTaken(users, name, except))
            return UserRefusal::NameTaken;
        if (!KeepsAnAdministrator(users, except, level))
            return UserRefusal::NoAdministrator;
        m_users[QStringLiteral("Name")] = name;
        m_users[QStringLiteral("Level")] = level;
        m_users.Update();
        if (m_adding)
            m_users.MoveLast();
    } catch (const db::EngineError &) {
        if (m_users.EditMode() != db::EditMode::None)
            m_users.CancelUpdate();
        m_adding = false;
        throw;
    }
    m_adding = false;
    return UserRefusal::None;
}

void UserStore::CancelChange()
{
    if (m_users.EditMode() != db::EditMode::None)
        m_users.CancelUpdate();
    if (m_adding && HasRows())
        m_users.MoveFirst();
    m_adding = false;
}

UserRefusal UserStore::DeleteCurrent(const std::function<bool()> &confirmed)
{
    const QList<UserEntry> users = ReadUsers();
    if (!MayDeleteUser(users, PositionOf(users, Name())))
        return UserRefusal::LastAdministrator;
    if (!confirmed())
        return UserRefusal::None;
    m_users.Delete();
    m_users.MoveNext();
    if (m_users.Eof() && HasRows())
        m_users.MovePrevious();
    return UserRefusal::None;
}

} // namespace vestrel::shell
