#include "shared/PastYearRules.h"

#include <QDir>

namespace vestrel::shared {

namespace {

bool ReadWholeNumber(const QString &text, int &value)
{
    bool ok = false;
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
    const qsizetype slash = data.lastIndexOf(QLatin1Char('/'));
    const QString parent = slash <= 0 ? QStringLiteral("/") : data.left(slash + 1);
    return parent + year;
}

} // namespace vestrel::shared
