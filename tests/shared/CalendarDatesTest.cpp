/*
 * Checks the date arithmetic behind the calendar form by feeding fixed dates to the calendar
 * functions and comparing the results. It covers how a month is laid out across the cell grid and
 * how day captions are padded. It also checks how year, day, typed-year and month steps move a
 * date while staying inside the allowed years.
 */
#include "shared/CalendarDates.h"

#include <gtest/gtest.h>

using namespace vestrel::shared::calendar;

namespace {

// Answers the index of the highest cell holding a nonzero day, or -1 when every cell is 0; it
// scans the whole grid, so it finds the last shown day wherever it lies.
int LastShownCell(const MonthLayout &layout)
{
    int last = -1;
    for (int i = 0; i < CellCount; ++i)
        if (layout.days[i] != 0)
            last = i;
    return last;
}

} // namespace

TEST(CalendarLayout, MonthsInTheGrid)
{
    struct Case
    {
        QDate date;
        int offset;
        int lastCell;
        int currentCell;
    };
    // The offset is the weekday of the 1st counted from Sunday as 0, so the current cell is offset
    // + day - 1: 14 February 1998 gives 0 + 13 = 13, and 29 February 1996 gives 4 + 28 = 32, also
    // its last cell.
    const Case cases[] = {
        {QDate(1998, 2, 14), 0, 27, 13}, // February 1998 begins on a Sunday: cells 28 to 36 hidden
        {QDate(2020, 8, 31), 6, 36, 36}, // 31 days from a Saturday fill every cell
        {QDate(1996, 2, 29), 4, 32, 32}, // leap February from a Thursday
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        const MonthLayout layout = LayoutMonth(c.date);
        EXPECT_EQ(layout.offset, c.offset);
        EXPECT_EQ(LastShownCell(layout), c.lastCell);
        EXPECT_EQ(layout.currentCell, c.currentCell);
        // Cells before the 1st hold 0, and the 1st sits exactly at the offset.
        for (int i = 0; i < c.offset; ++i)
            EXPECT_EQ(layout.days[i], 0) << "cell " << i;
        EXPECT_EQ(layout.days[c.offset], 1);
        EXPECT_EQ(DateOfCell(layout, layout.currentCell), c.date);
        // The cell after the last day maps to an invalid date; for August 2020 that index, 37,
        // lies past the grid itself.
        EXPECT_FALSE(DateOfCell(layout, c.lastCell + 1).isValid());
    }
}

TEST(CalendarLayout, SingleDigitDaysCarryALeadingBlank)
{
    EXPECT_EQ(DayCaption(1), QStringLiteral(" 1"));
    EXPECT_EQ(DayCaption(9), QStringLiteral(" 9"));
    EXPECT_EQ(DayCaption(10), QStringLiteral("10"));
}

TEST(CalendarSteps, YearsAreCalendarYears)
{
    struct Case
    {
        QDate from;
        int years;
        // std::nullopt means the step is refused because the result would leave the allowed years.
        std::optional<QDate> to;
    };
    const Case cases[] = {
        {QDate(1996, 2, 29), 1, QDate(1997, 2, 28)}, {QDate(1996, 3, 1), 1, QDate(1997, 3, 1)},
        {QDate(1997, 3, 1), -1, QDate(1996, 3, 1)}, // across a leap day, 1 March stays 1 March
        {QDate(9997, 6, 1), 1, QDate(9998, 6, 1)},   {QDate(9998, 6, 1), 1, std::nullopt}, // the year limit
        {QDate(100, 6, 1), -1, std::nullopt}, // the first year of the date type
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        // 29 February stepped one year lands on 28 February, 9998 is the highest year a step may
        // reach, and year 100 the lowest.
        EXPECT_EQ(StepYears(c.from, c.years), c.to);
    }
}

TEST(CalendarSteps, DaysStayInsideTheDateType)
{
    EXPECT_EQ(StepDays(QDate(1998, 1, 31), 1), QDate(1998, 2, 1));
    EXPECT_EQ(StepDays(QDate(1998, 3, 3), -7), QDate(1998, 2, 24));
    // Stepping past either end answers nullopt rather than a clamped date.
    EXPECT_EQ(StepDays(QDate(9999, 12, 31), 1), std::nullopt);
    EXPECT_EQ(StepDays(QDate(100, 1, 1), -1), std::nullopt);
}

TEST(CalendarSteps, TypedYear)
{
    const QDate today(2026, 12, 14);
    struct Case
    {
        QString text;
        QDate expected;
    };
    // The typed year replaces 1996 in 29 February 1996 and the day is clamped into the month, so
    // 2001 gives the 28th; over-long numbers clamp to 9998, and text that is not a usable year
    // gives today.
    const Case cases[] = {
        {QStringLiteral("2001"), QDate(2001, 2, 28)}, // the typed year is the shown year, day kept in month
        {QStringLiteral("2004"), QDate(2004, 2, 29)},
        {QStringLiteral("12345"), QDate(9998, 2, 28)},
        {QStringLiteral("99999999999999999999999"), QDate(9998, 2, 28)},
        {QStringLiteral("abc"), today},
        {QStringLiteral(""), today},
        {QStringLiteral("99"), today}, // before the first year of the date type
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TypedYear(QDate(1996, 2, 29), c.text, today), c.expected);
    }
    EXPECT_EQ(LimitYearText(QStringLiteral("12345")), QStringLiteral("9998"));
    EXPECT_EQ(LimitYearText(QStringLiteral("1998")), QStringLiteral("1998"));
}

TEST(CalendarSteps, ChoosingAMonthKeepsTheDayInsideIt)
{
    // Day 31 is clamped to the last day of the chosen month, which for February depends on the
    // leap year.
    EXPECT_EQ(ChooseMonth(QDate(1998, 1, 31), 2), QDate(1998, 2, 28));
    EXPECT_EQ(ChooseMonth(QDate(1996, 1, 31), 2), QDate(1996, 2, 29));
    EXPECT_EQ(ChooseMonth(QDate(1998, 1, 31), 4), QDate(1998, 4, 30));
    EXPECT_EQ(ChooseMonth(QDate(1998, 2, 15), 12), QDate(1998, 12, 15));
}
