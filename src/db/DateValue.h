#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace vestrel::db {

// A date and time as the data files hold it: a day number counted from 30 Dec 1899 (day 0), the fraction
// being the time of day. Days before day 0 are negative with the fraction still counting forward from
// midnight
// (-1.25 is 29 Dec 1899 06:00), so date arithmetic in days works in SQL as in C++.
class DateValue
{
public:
    static QDate Epoch() { return QDate(1899, 12, 30); }

    constexpr DateValue() = default;
    static constexpr DateValue FromDays(double days) { return DateValue(days); }
    // An invalid date has no day number: check isValid() first (it would give day 0).
    static DateValue FromDate(QDate date);
    // The wall-clock date and time as given, whatever the QDateTime's time zone.
    static DateValue FromDateTime(const QDateTime &dateTime);

    constexpr double Days() const { return m_days; }
    // Invalid for a number that is no date (NaN, infinite, hundreds of millennia away).
    QDate Date() const;
    // The time of day, rounded to the millisecond.
    QTime Time() const;
    // Date and time as a UTC-labelled wall clock, so no daylight-saving rule moves the fields.
    QDateTime DateTime() const;
    // The same day at midnight.
    DateValue DateOnly() const;

    // clang-tidy before 18 takes the 0 the defaulted <=> compares against for a null pointer.
    // NOLINTNEXTLINE(modernize-use-nullptr)
    friend constexpr auto operator<=>(DateValue a, DateValue b) = default;

private:
    constexpr explicit DateValue(double days) : m_days(days) {}

    double m_days = 0;
};

// The program's one date format, whatever the machine's locale: dd/MM/yyyy.
QString FormatDate(QDate date);
inline QString FormatDate(DateValue value)
{
    return FormatDate(value.Date());
}

// Reads typed date text: d/M/yyyy, d/M/yy (00-29 is 20xx, 30-99 is 19xx) or yyyy-MM-dd, blanks around the
// text ignored. Day and month take one or two digits. Dates that do not exist (31/2/2020) are refused.
std::optional<QDate> ParseDateText(const QString &text);

// Reads typed time text: h:mm or h:mm:ss on the 24-hour clock ("9:30", "17:00"), or on the 12-hour clock
// with AM or PM after it, in either case, with or without a blank or points ("5:00 pm", "5:00PM", "5 pm",
// "5 p.m."); "." may stand for ":" ("9.30"). 12 AM is midnight and 12 PM noon. Blanks around the text are
// ignored; anything else ("noon", "5", "25:00", "13 PM") is no time.
std::optional<QTime> ParseTimeText(const QString &text);

// The time in the data files' "Medium Time" form, in English whatever the machine's locale: "09:30 AM",
// "05:00 PM", "12:00 PM" at noon.
QString FormatMediumTime(QTime time);
// Typed time text in that form; text that is no time is kept as typed.
QString FormatMediumTime(const QString &text);

// The fraction of a day that a day number carries for a time of day (06:00 is 0.25).
double DayFraction(QTime time);
// TimeValue of a text, as SQL and the report formulas order by it: the fraction of a day of time text, 1
// (after every time of a day) for text that is no time, nothing for blank text.
std::optional<double> TimeValueOfText(const QString &text);

} // namespace vestrel::db
