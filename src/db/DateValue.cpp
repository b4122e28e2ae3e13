/*
 * Converts between DateValue day numbers and Qt dates and times, and reads and writes the typed
 * date and time text the program uses. Split is the common step behind Date and Time, and so
 * behind DateTime and DateOnly: it cuts a day number into a whole day and the milliseconds into
 * that day. Digits is the scanner ParseDateText builds on. ParseTimeText uses a regular expression
 * instead, and FormatMediumTime and TimeValueOfText both rely on it.
 */
#include "db/DateValue.h"

#include <QRegularExpression>

#include <cmath>

namespace vestrel::db {

namespace {

constexpr qint64 MsPerDay = 24LL * 60 * 60 * 1000;

// Beyond this no calendar date is meant (about 270,000 years either way).
constexpr double MaxDays = 1e8;

// Whole day and milliseconds since that day's midnight, rounded to the millisecond. False when the number
// is no date at all.
bool Split(double days, qint64 &day, qint64 &ms)
{
    // NaN, infinities and anything beyond MaxDays are refused here, so Date and Time return
    // invalid values instead of overflowing the qint64 day.
    if (!std::isfinite(days) || std::fabs(days) > MaxDays)
        return false;
    // trunc moves toward zero and the fraction is taken as a magnitude: -1.25 gives day -1 and
    // 0.25 of a day (6 hours). The same rule makes -0.25 split to day 0 and 06:00, just as 0.25
    // does.
    day = static_cast<qint64>(std::trunc(days));
    ms = std::llround(std::fabs(days - static_cast<double>(day)) * MsPerDay);
    // Rounding can reach a whole day: 2.9999999999 rounds to 86,400,000 ms, which becomes day 3 at
    // 0 ms. A negative number steps away from zero instead, so -2.9999999999 becomes day -3.
    if (ms >= MsPerDay) {
        ms = 0;
        day += days < 0 ? -1 : 1;
    }
    return true;
}

// A run of 1..maxDigits ASCII digits at pos; advances pos.
std::optional<int> Digits(const QString &text, qsizetype &pos, int minDigits, int maxDigits, int &count)
{
    int value = 0;
    count = 0;
    // Reads up to one digit past maxDigits so that a longer run is refused as a whole instead of
    // being split. With maxDigits 4, "12345" counts 5 and returns nothing. At most five digits are
    // read, so value cannot overflow an int.
    while (pos < text.size() && count < maxDigits + 1) {
        const char16_t c = text[pos].unicode();
        if (c < u'0' || c > u'9')
            break;
        value = value * 10 + (c - u'0');
        ++count;
        ++pos;
    }
    if (count < minDigits || count > maxDigits)
        return std::nullopt;
    return value;
}

} // namespace

DateValue DateValue::FromDate(QDate date)
{
    return DateValue(static_cast<double>(Epoch().daysTo(date)));
}

DateValue DateValue::FromDateTime(const QDateTime &dateTime)
{
    const double day = static_cast<double>(Epoch().daysTo(dateTime.date()));
    const double fraction = static_cast<double>(dateTime.time().msecsSinceStartOfDay()) / MsPerDay;
    // For a day before day 0 the fraction is subtracted so it still counts forward from midnight:
    // the day before day 0 at 06:00 gives -1 - 0.25 = -1.25, which Split reads back as day -1 and
    // 6 hours.
    return DateValue(day < 0 ? day - fraction : day + fraction);
}

QDate DateValue::Date() const
{
    qint64 day = 0;
    qint64 ms = 0;
    if (!Split(m_days, day, ms))
        return QDate();
    return Epoch().addDays(day);
}

QTime DateValue::Time() const
{
    qint64 day = 0;
    qint64 ms = 0;
    if (!Split(m_days, day, ms))
        return QTime();
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime DateValue::DateTime() const
{
    // An invalid Date() or Time() makes the QDateTime invalid as well.
    return QDateTime(Date(), Time(), Qt::UTC);
}

DateValue DateValue::DateOnly() const
{
    const QDate date = Date();
    // Drops the time of day: -1.25 becomes -1 and 3.5 becomes 3. A number that is no date is
    // returned unchanged.
    return date.isValid() ? FromDate(date) : *this;
}

QString FormatDate(QDate date)
{
    if (!date.isValid())
        return QString();
    // Day and month are padded to two digits and the year to four, so day 5 of month 3 of year 24
    // prints as 05/03/0024.
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QDate> ParseDateText(const QString &input)
{
    const QString text = input.trimmed();
    qsizetype pos = 0;
    int count = 0;
    const auto first = Digits(text, pos, 1, 4, count);
    // A bare number with nothing after it, such as "2024", is no date.
    if (!first || pos >= text.size())
        return std::nullopt;
    int year = 0;
    int month = 0;
    int day = 0;
    // A first run of 4 digits can only start the ISO form. A run of 3 is refused in the other
    // branch by count > 2.
    if (count == 4) {
        // yyyy-MM-dd
        if (text[pos] != u'-')
            return std::nullopt;
        ++pos;
        // The ISO form needs exactly two digits each for month and day, so "2020-3-05" is refused.
        const auto m = Digits(text, pos, 2, 2, count);
        if (!m || pos >= text.size() || text[pos] != u'-')
            return std::nullopt;
        ++pos;
        const auto d = Digits(text, pos, 2, 2, count);
        if (!d)
            return std::nullopt;
        year = *first;
        month = *m;
        day = *d;
    } else {
        // d/M/yyyy or d/M/yy
        if (count > 2 || text[pos] != u'/')
            return std::nullopt;
        ++pos;
        const auto m = Digits(text, pos, 1, 2, count);
        if (!m || pos >= text.size() || text[pos] != u'/')
            return std::nullopt;
        ++pos;
        const auto y = Digits(text, pos, 2, 4, count);
        // A year of 1, 3 or 5 or more digits is refused; Digits already rejects fewer than 2 and
        // more than 4.
        if (!y || count == 3)
            return std::nullopt;
        day = *first;
        month = *m;
        // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
        year = count == 2 ? (*y < 30 ? 2000 + *y : 1900 + *y) : *y;
    }
    // Trailing text is refused, as is a four-digit year below 100 such as "0099", which no
    // two-digit reading could mean.
    if (pos != text.size() || year < 100)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> ParseTimeText(const QString &input)
{
    // Hour, then minutes and seconds after one separator, then an optional AM or PM.
    static const QRegularExpression time(QStringLiteral(
        "^([0-9]{1,2})(?:([:.])([0-9]{2})(?:\\2([0-9]{2}))?)?\\s*(?:([AaPp])\\.?\\s*[Mm]\\.?)?$"));
    // The \2 backreference makes the seconds use the same separator as the minutes, so "9:30.15"
    // does not match.
    const auto match = time.match(input.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const bool hasMinutes = match.hasCaptured(3);
    const int minute = hasMinutes ? match.captured(3).toInt() : 0;
    const int second = match.hasCaptured(4) ? match.captured(4).toInt() : 0;
    if (match.hasCaptured(5)) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        const bool pm = match.captured(5).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
        // hour % 12 maps the 12-hour clock: 12 AM gives 0, 12 PM gives 12 and 5 PM gives 17.
        hour = hour % 12 + (pm ? 12 : 0);
    } else if (!hasMinutes) {
        // A bare number is no time: "5" could be morning or evening.
        return std::nullopt;
    }
    // Only the 24-hour form can get this far with an hour over 23, so "25:00" and "24:00" are
    // refused here; minutes and seconds of 60 or more are refused in both forms.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QTime(hour, minute, second);
}

QString FormatMediumTime(QTime time)
{
    if (!time.isValid())
        return QString();
    // Hour 0 shows as 12 and hours after noon drop by 12: 00:15 is "12:15 AM" and 17:05 is "05:05
    // PM". Seconds are not shown.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

QString FormatMediumTime(const QString &text)
{
    const std::optional<QTime> time = ParseTimeText(text);
    return time ? FormatMediumTime(*time) : text;
}

double DayFraction(QTime time)
{
    return static_cast<double>(time.msecsSinceStartOfDay()) / MsPerDay;
}

std::optional<double> TimeValueOfText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<QTime> time = ParseTimeText(text);
    // Any time gives a fraction below 1, so 1.0 orders text that is no time after every real time
    // of day.
    return time ? DayFraction(*time) : 1.0;
}

} // namespace vestrel::db
