#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace vestrel::os {

// Per-user values of the program, kept as text under application "Vestrel", section "Defaults".
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;

    // The stored text of a value, or defaultValue when it was never written.
    virtual QString Read(const QString &key, const QString &defaultValue) const = 0;
    virtual void Write(const QString &key, const QString &value) = 0;
};

// The settings store on QSettings: the user's own settings, or an INI file (tests use one in a temporary
// folder).
class QtSettingsStore : public SettingsStore
{
public:
    QtSettingsStore();
    explicit QtSettingsStore(const QString &iniFile);
    ~QtSettingsStore() override;

    QString Read(const QString &key, const QString &defaultValue) const override;
    void Write(const QString &key, const QString &value) override;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace vestrel::os
