/*
 * Validates the church information form's boxes and fills their defaults; each function looks only
 * at the text it is given, apart from the folder test, which asks the file system.
 */
#include "startup/ChurchInfoRules.h"

#include <QFileInfo>

namespace vestrel::startup {

bool IsValidWorkingYear(const QString &text)
{
    const QString t = text.trimmed();
    // The length cap rejects "12345" before toInt is called; "0999" passes this test, but 999 then
    // fails the range check.
    if (t.isEmpty() || t.size() > 4)
        return false;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    const int year = t.toInt();
    return year >= 1000 && year <= 3000;
}

DataFolderCheck CheckDataFolder(const QString &text, const QString &whenUnset)
{
    if (text.isEmpty())
        return {true, whenUnset};
    // Only the existence check trims; the untrimmed text is what comes back, and text that is all
    // spaces trims to nothing and fails.
    const QFileInfo info(text.trimmed());
    return {info.exists() && info.isDir(), text};
}

QString EditorOrDefault(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("Write.exe") : text;
}

QString ProvinceOrDefault(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("Ontario") : text;
}

QString LanguageOrDefault(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("English") : text;
}

} // namespace vestrel::startup
