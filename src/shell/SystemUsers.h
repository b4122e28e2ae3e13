#pragma once

#include "shell/LoginRules.h"

#include <QVariant>

namespace vestrel::os {
class SettingsStore;
}

namespace vestrel::shell {

// A user's Level as the Users table holds it: a whole number, or nothing when the field is Null or holds
// anything else (text, a fraction).
std::optional<int> StoredLevel(const QVariant &stored);

// The Users table of the system database, opened anew for each look-up as the login expects.
class SystemUsers : public UserDirectory
{
public:
    explicit SystemUsers(QString systemDbPath) : m_path(std::move(systemDbPath)) {}

    std::optional<UserRow> Find(const QString &upperName) override;
    void StorePassword(const QString &upperName, const QString &passwordHash) override;

private:
    QString m_path;
};

// The full-rights login from the settings (MasterName, and MasterPassword holding a hash); a value
// that is absent falls back to the program's built-in credential, of which only the hash is kept.
MasterLogin MasterLoginFromSettings(const os::SettingsStore &settings);

} // namespace vestrel::shell
