/*
 * Pure date arithmetic for the calendar dialog. It lays a month into a 37-cell, Sunday-first grid,
 * maps cells back to dates, and steps by days, years, a typed year or a chosen month. Year,
 * typed-year and month changes keep the day inside the target month through Clamped. Day steps
 * stay within FirstYear..LastYear, and year steps within FirstYear..YearLimit.
 */
#include "shared/CalendarDates.h"

#include <algorithm>

namespace vestrel::shared::calendar {

namespace {

QDate Clamped(int year, int month, int day)
{
    // The first of the month is only used to learn the month's length. For example, Clamped(2023,
    // 2, 31) gives 28 February 2023.
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

} // namespace

MonthLayout LayoutMonth(const QDate &current)
{
    MonthLayout layout;
    layout.firstOfMonth = QDate(current.year(), current.month(), 1);
    // Taking Qt's Monday 1 .. Sunday 7 modulo 7 gives Sunday 0 .. Saturday 6, matching the
    // Sunday-first columns.
    layout.offset = layout.firstOfMonth.dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
    const int count = layout.firstOfMonth.daysInMonth();
    // The bound protects the array. A 31-day month starting on a Saturday needs 6 + 31 = 37 cells,
    // exactly CellCount.
    for (int day = 1; day <= count && layout.offset + day - 1 < CellCount; ++day)
        layout.days[layout.offset + day - 1] = day;
    // For example, the 15th of a month starting on a Wednesday (offset 3) lands in cell 17.
    layout.currentCell = layout.offset + current.day() - 1;
    return layout;
}

QString DayCaption(int day)
{
    return day < 10 ? QStringLiteral(" ") + QString::number(day) : QString::number(day);
}

QDate DateOfCell(const MonthLayout &layout, int cell)
{
    if (cell < 0 || cell >= CellCount || layout.days[cell] == 0)
        return {};
    // With offset 3, cell 17 gives the first plus 14 days, which is the 15th.
    return layout.firstOfMonth.addDays(cell - layout.offset);
}

bool InRange(const QDate &date)
{
    return date.isValid() && date.year() >= FirstYear && date.year() <= LastYear;
}

std::optional<QDate> StepDays(const QDate &date, int days)
{
    const QDate moved = date.addDays(days);
    // For example, one day back from 1 January of year 100 lands in year 99 and is refused.
    if (!InRange(moved))
        return std::nullopt;
    return moved;
}

std::optional<QDate> StepYears(const QDate &date, int years)
{
    const int year = date.year() + years;
    // Year steps stop at YearLimit (9998), one below LastYear, matching the limit of the year box.
    if (year < FirstYear || year > YearLimit)
        return std::nullopt;
    return Clamped(year, date.month(), date.day());
}

QDate TypedYear(const QDate &date, const QString &yearText, const QDate &today)
{
    bool ok = false;
    const int year = LimitYearText(yearText).trimmed().toInt(&ok);
    // A text that is not a number, or a year below 100, gives the today passed in. A year above
    // 9998 has already been cut to 9998 by LimitYearText.
    if (!ok || year < FirstYear)
        return today;
    return Clamped(year, date.month(), date.day());
}

QString LimitYearText(const QString &yearText)
{
    bool ok = false;
    // "12000" gives "9998" and "abc" comes back unchanged. A digit string too long for a 64-bit
    // number fails to parse but is all digits, so it also gives "9998"; "-5" parses, is not above
    // the limit, and stays.
    const qlonglong value = yearText.trimmed().toLongLong(&ok);
    if (!ok) {
        // Longer than a 64-bit number but all digits is still "above the limit".
        const QString t = yearText.trimmed();
        const bool digits =
            !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
        return digits ? QString::number(YearLimit) : yearText;
    }
    return value > YearLimit ? QString::number(YearLimit) : yearText;
}

QDate ChooseMonth(const QDate &date, int month)
{
    // An out-of-range month is clamped to 1..12. For example, 31 March with month 4 gives 30
    // April.
    return Clamped(date.year(), std::clamp(month, 1, 12), date.day());
}

} // namespace vestrel::shared::calendar
