/*
 * Keeps each value as text in a QSettings object the store owns, under the Defaults group. The
 * store is either the platform's native per-user store for Vestrel or a given INI file. Reads and
 * writes go straight to that object.
 */
#include "os/SettingsStore.h"

#include <QSettings>

namespace vestrel::os {

namespace {
const QString kSection = QStringLiteral("Defaults");

// Prefixes the group, so "Zoom" becomes "Defaults/Zoom".
QString Key(const QString &key)
{
    return kSection + QLatin1Char('/') + key;
}
} // namespace

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Vestrel"), QStringLiteral("Vestrel")))
{
}

QtSettingsStore::QtSettingsStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QtSettingsStore::~QtSettingsStore() = default;

QString QtSettingsStore::Read(const QString &key, const QString &defaultValue) const
{
    return m_settings->value(Key(key), defaultValue).toString();
}

void QtSettingsStore::Write(const QString &key, const QString &value)
{
    m_settings->setValue(Key(key), value);
    // Written at once, so a crash later in the session keeps the value.
    m_settings->sync();
}

} // namespace vestrel::os
