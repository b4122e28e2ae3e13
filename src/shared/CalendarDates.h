#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace vestrel::shared {

// Date arithmetic of the calendar dialog, kept apart from its widgets.
namespace calendar {

constexpr int CellCount = 37;  // five weeks and two cells: a 31-day month starting on a Saturday
constexpr int FirstYear = 100; // the stored date type holds years 100 to 9999
constexpr int LastYear = 9999;
constexpr int YearLimit = 9998; // the year box and the year steps go no further

// How one month lies in the 37-cell grid (Sunday first).
struct MonthLayout
{
    QDate firstOfMonth;
    int offset = 0;                    // cells before the 1st (Sunday 0 .. Saturday 6)
    std::array<int, CellCount> days{}; // day number of each cell, 0 for a hidden cell
    int currentCell = 0;               // the cell of the date the layout was made for
};

MonthLayout LayoutMonth(const QDate &current);

// A cell's caption: days 1 to 9 carry a leading blank.
QString DayCaption(int day);

// The date of a cell of the layout (invalid when the cell is hidden).
QDate DateOfCell(const MonthLayout &layout, int cell);

bool InRange(const QDate &date);

// Arrow keys: a step of days; nothing when it would leave the stored date range.
std::optional<QDate> StepDays(const QDate &date, int days);

// Spin button and page keys: calendar years, keeping the day inside the month (29 February gives
// 28 February); nothing past the year limit or before the first year.
std::optional<QDate> StepYears(const QDate &date, int years);

// The year box's Enter: the typed year with the same month and day (kept inside the month);
// a text that is no year in range gives today.
QDate TypedYear(const QDate &date, const QString &yearText, const QDate &today);

// The year box after each key: a value above the limit is replaced by the limit.
QString LimitYearText(const QString &yearText);

// The month list: the same year and day in the chosen month (1..12), the day kept inside it.
QDate ChooseMonth(const QDate &date, int month);

} // namespace calendar
} // namespace vestrel::shared
