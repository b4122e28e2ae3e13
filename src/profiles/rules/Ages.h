#pragma once

#include <QDate>

namespace vestrel::profiles {

// Completed calendar years from a birth date to a day: one more on each birthday, a 29 February birthday
// falling on 1 March in the other years. Negative when the day is before the birth date.
int CompletedYears(const QDate &born, const QDate &on);

// The birth dates, both days included, of the people whose completed age on a day is from `youngest` to
// `oldest` years; empty (first after last) when the range holds nobody.
struct BirthWindow
{
    QDate first;
    QDate last;
};
BirthWindow BirthWindowForAges(const QDate &on, int youngest, int oldest);

} // namespace vestrel::profiles
