#include "profiles/rules/Ages.h"

#include <algorithm>

namespace vestrel::profiles {

namespace {

// The day a birthday falls on in a year.
QDate BirthdayIn(const QDate &born, int year)
{
    if (born.month() == 2 && born.day() == 29 && !QDate::isLeapYear(year))
        return QDate(year, 3, 1);
    return QDate(year, born.month(), born.day());
}

// The last birth date whose age on `on` is at least `years` (ages fall as birth dates grow).
QDate LastBornAtLeast(const QDate &on, int years)
{
    QDate day = on.addYears(-years);
    while (CompletedYears(day.addDays(1), on) >= years)
        day = day.addDays(1);
    while (CompletedYears(day, on) < years)
        day = day.addDays(-1);
    return day;
}

} // namespace

int CompletedYears(const QDate &born, const QDate &on)
{
    int years = on.year() - born.year();
    if (on < BirthdayIn(born, on.year()))
        --years;
    return years;
}

BirthWindow BirthWindowForAges(const QDate &on, int youngest, int oldest)
{
    youngest = std::max(youngest, 0);
    if (oldest < youngest)
        return {on.addDays(1), on};
    return {LastBornAtLeast(on, oldest + 1).addDays(1), LastBornAtLeast(on, youngest)};
}

} // namespace vestrel::profiles
