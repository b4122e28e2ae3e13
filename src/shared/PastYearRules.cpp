/*
 * Reads and checks the year typed in the past-year picker and proposes its defaults: the working
 * year less one, and a folder named for the year under the data folder, or beside it when only
 * that older place holds files.
 */
#include "shared/PastYearRules.h"

#include <QDir>

namespace vestrel::shared {

namespace {

bool ReadWholeNumber(const QString &text, int &value)
{
    bool ok = false;
    // Trimmed first, so " 1996 " reads as 1996; empty or non-digit text fails and the caller gets
    // false.
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

bool IsValidPastYear(const QString &yearText)
{
    int year = 0;
    return ReadWholeNumber(yearText, year) && year >= 1000 && year <= 3000;
}

QString DefaultPastYear(const QString &currentYear)
{
    int year = 0;
    if (!ReadWholeNumber(currentYear, year))
        return {};
    return QString::number(year - 1);
}

QString DefaultPastYearFolder(const QString &dataDir, const QString &year)
{
    const QString data = QDir(QDir::fromNativeSeparators(dataDir.trimmed())).absolutePath();
    const QString yearend = (data.endsWith(QLatin1Char('/')) ? data : data + QLatin1Char('/')) + year;
    const qsizetype slash = data.lastIndexOf(QLatin1Char('/'));
    // The folder beside the data folder: /srv/parish/data gives /srv/parish/1996, and a data
    // folder at the root, /data, gives /1996.
    const QString older = (slash <= 0 ? QStringLiteral("/") : data.left(slash + 1)) + year;
    const auto holdsFiles = [](const QString &folder) {
        return !QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
    };
    // Years closed before the year end wrote beside the data files still lie one level up.
    if (older != yearend && !holdsFiles(yearend) && holdsFiles(older))
        return older;
    return yearend;
}

} // namespace vestrel::shared
