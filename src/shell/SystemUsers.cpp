#include "shell/SystemUsers.h"

#include "db/DBEngine.h"
#include "os/SettingsStore.h"

#include <limits>

namespace vestrel::shell {

namespace {

db::Recordset SeekUser(const db::Database &database, const QString &upperName, int options)
{
    db::Recordset users = database.OpenRecordset(QStringLiteral("Users"), db::RecordsetType::Table, options);
    users.SetIndex(QStringLiteral("Users"));
    users.Seek(QStringLiteral("="), upperName);
    return users;
}

} // namespace

std::optional<int> StoredLevel(const QVariant &stored)
{
    // Only a whole number is a level. Text or a fraction, written past the file's own checks, would read as
    // 0 or a rounded number and grant rights nobody gave.
    if (stored.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qlonglong level = stored.toLongLong();
    if (level < std::numeric_limits<int>::min() || level > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(level);
}

std::optional<UserRow> SystemUsers::Find(const QString &upperName)
{
    const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(m_path);
    db::Recordset users = SeekUser(database, upperName, db::ReadOnly);
    if (users.NoMatch())
        return std::nullopt;
    UserRow row;
    row.name = users.Field("Name").ToString();
    if (!users.Field("Password").IsNull())
        row.password = users.Field("Password").ToString();
    row.level = StoredLevel(users.Field("Level").Stored());
    return row;
}

void SystemUsers::StorePassword(const QString &upperName, const QString &passwordHash)
{
    const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(m_path);
    db::Recordset users = SeekUser(database, upperName, db::NoOptions);
    if (users.NoMatch())
        throw db::EngineError(db::ErrorNumber::NoCurrentRecord);
    users.Edit();
    users.Field("Password") = passwordHash;
    users.Update();
}

MasterLogin MasterLoginFromSettings(const os::SettingsStore &settings)
{
    // Argon2id hash of the built-in password; the password itself is not in the program.
    static const QString builtInHash = QStringLiteral(
        "$argon2id$v=19$m=65536,t=2,p=1$YYZo2CF7K24AjZys9mEJew$6CcGSvK036YLjk7+uPoXn7ogZ0TlHd/jC/TmZh7vkv4");
    return {settings.Read(QStringLiteral("MasterName"), QStringLiteral("QUORBEX")).toUpper(),
            settings.Read(QStringLiteral("MasterPassword"), builtInHash)};
}

} // namespace vestrel::shell
