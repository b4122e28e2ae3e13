/*
 * Formats numbers in fixed patterns of '#' and '0' places. Each pattern is first split into a
 * literal prefix, a literal suffix and digit counts, and then an exact ten-thousandths amount is
 * rounded to that many decimals and the text rebuilt; every money, amount and count formatter goes
 * through FormatUnits. The file also reads typed money, allowing two decimals that count, and
 * tells numbers and dates apart from text.
 */
#include "db/Formats.h"

#include <QLocale>

#include <cstdlib>
#include <limits>

namespace vestrel::db {

namespace {

struct Pattern
{
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int decimals = 0;
    int minDecimals = 0;
    bool thousands = false;
};

bool IsPlaceholder(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0');
}

// The prefix runs up to the first digit place or point, and the suffix follows the last one. For
// "$#,###,##0.00" the prefix is "$" and the suffix is empty, with one required integer digit, two
// decimals (both required) and thousands grouping.
Pattern Parse(QStringView text)
{
    Pattern p;
    qsizetype first = 0;
    while (first < text.size() && !IsPlaceholder(text[first]) && text[first] != QLatin1Char('.'))
        ++first;
    qsizetype last = text.size();
    while (last > first && !IsPlaceholder(text[last - 1]) && text[last - 1] != QLatin1Char('.'))
        --last;
    p.prefix = text.first(first).toString();
    p.suffix = text.sliced(last).toString();
    bool afterPoint = false;
    for (QChar c : text.sliced(first, last - first)) {
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // A comma turns grouping on only before the point; a comma after the point is ignored.
            p.thousands = p.thousands || !afterPoint;
        } else if (afterPoint) {
            ++p.decimals;
            // minDecimals is the position of the last '0' after the point, so "0.0#" requires one
            // decimal and allows two.
            if (c == QLatin1Char('0'))
                p.minDecimals = p.decimals;
        } else if (c == QLatin1Char('0')) {
            ++p.minIntegerDigits;
        }
    }
    return p;
}

} // namespace

bool ReadsAsNumber(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
        return true;
    case QMetaType::QString:
        break;
    default:
        // Any other non-null type, a date or a bool included, is a number only when it is a
        // Currency.
        return value.metaType() == QMetaType::fromType<Currency>();
    }
    bool number = false;
    value.toString().trimmed().toDouble(&number);
    return number;
}

bool ReadsAsDate(const QVariant &value)
{
    if (value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    case QMetaType::QString:
        return ParseDateText(value.toString().trimmed()).has_value();
    default:
        return false;
    }
}

bool ShowsAsNumberOrDate(const QVariant &value)
{
    if (value.isNull())
        return false;
    if (value.typeId() != QMetaType::QString)
        return true;
    return ReadsAsNumber(value) || ReadsAsDate(value);
}

QString GroupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits still after it: for
        // "1234567" (n 7) that is before index 1 and index 4, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

QString FormatUnits(qint64 tenThousandths, QStringView patternText)
{
    const Pattern p = Parse(patternText);
    const bool negative = tenThousandths < 0;
    // Work in unsigned so the most negative value cannot overflow.
    quint64 magnitude = negative ? quint64(0) - quint64(tenThousandths) : quint64(tenThousandths);
    // The money unit has four decimals, so a pattern asking for more is capped at four; scale
    // divides away the decimals not shown, which is 100 for two decimals.
    const int decimals = p.decimals > 4 ? 4 : p.decimals;
    quint64 scale = 1;
    for (int i = decimals; i < 4; ++i)
        scale *= 10;
    // One is added when the dropped remainder is at least half of scale. 12345 at two decimals is
    // 123 remainder 45, and 90 >= 100 is false, so it gives 123; 12350 gives 124. The sign was
    // removed first, so halves round away from zero.
    quint64 scaled = magnitude / scale + (magnitude % scale * 2 >= scale ? 1 : 0);
    quint64 decimalScale = 1;
    for (int i = 0; i < decimals; ++i)
        decimalScale *= 10;
    const quint64 whole = scaled / decimalScale;
    QString fraction = decimals
                           ? QString::number(scaled % decimalScale).rightJustified(decimals, QLatin1Char('0'))
                           : QString();
    // Optional decimal places ('#') drop their trailing zeros.
    while (fraction.size() > p.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    // A zero whole part gives no digits, so a leading "0" comes only from a '0' place: 5000 units
    // in "#.##" become ".5".
    QString integer = whole == 0 ? QString() : QString::number(whole);
    if (integer.size() < p.minIntegerDigits)
        integer = integer.rightJustified(p.minIntegerDigits, QLatin1Char('0'));
    if (p.thousands)
        integer = GroupThousands(integer);
    QString number = integer;
    if (p.decimals > 0)
        number += QLatin1Char('.') + fraction;
    // A value that rounds to zero gets no minus sign: -10 units in the amount pattern give "0.00",
    // not "-0.00".
    const bool isZero = whole == 0 && fraction.count(QLatin1Char('0')) == fraction.size();
    QString text = p.prefix + number + p.suffix;
    if (negative && !isZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString FormatWhole(qint64 value, QStringView pattern)
{
    // Whole numbers beyond the money range cannot be shown through ten-thousandths.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10000;
    // Such values are shown as plain digits, with no grouping and no prefix or suffix.
    if (value > limit || value < -limit)
        return QString::number(value);
    return FormatUnits(value * 10000, pattern);
}

QString FormatMoney(Currency amount)
{
    return FormatUnits(amount.Units(), kMoneyFormat);
}

QString FormatAmount(Currency amount)
{
    return FormatUnits(amount.Units(), kAmountFormat);
}

std::optional<Currency> ParseMoney(const QString &text)
{
    const std::optional<Currency> amount = Currency::FromText(text);
    if (!amount)
        return std::nullopt;
    const QString t = text.trimmed();
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        qsizetype end = t.size();
        // Trailing zeros are not decimals that count, so "1.500" passes but "1.505" is refused.
        while (end > point + 1 && t[end - 1] == QLatin1Char('0'))
            --end;
        if (end - point - 1 > 2)
            return std::nullopt;
    }
    return amount;
}

QString FormatCount(qint64 count)
{
    return FormatWhole(count, kCountFormat);
}

QString FormatLongDate(QDate date)
{
    if (!date.isValid())
        return QString();
    return QLocale::system().toString(date, QLocale::LongFormat);
}

} // namespace vestrel::db
