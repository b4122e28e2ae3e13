/*
 * Checks date values stored as a double day count. The whole part counts days from 30 December
 * 1899 and the fraction is the time of day. Values convert to and from QDate, QTime and QDateTime.
 * The tests then pin the strict parser for day/month/year and ISO text, and the two-digit
 * formatter and its round trip. They also pin the reading of typed times and their rewriting as
 * twelve-hour Medium Time.
 */
#include "db/DateValue.h"

#include <gtest/gtest.h>

#include <limits>

using vestrel::db::DateValue;
using vestrel::db::FormatDate;
using vestrel::db::FormatMediumTime;
using vestrel::db::ParseDateText;
using vestrel::db::ParseTimeText;

TEST(DateValue, DayNumbersCountFromTheEpoch)
{
    struct Case
    {
        QDate date;
        double days;
    };
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2 and earlier dates count negative. 1
    // January 2000 is 36526.
    const Case cases[] = {
        {QDate(1899, 12, 30), 0},    {QDate(1899, 12, 31), 1},   {QDate(1900, 1, 1), 2},
        {QDate(1899, 12, 29), -1},   {QDate(2000, 1, 1), 36526}, {QDate(2026, 12, 14), 46370},
        {QDate(1800, 1, 1), -36522},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateValue::FromDate(c.date).Days(), c.days) << c.date.toString(Qt::ISODate).toStdString();
        // Both directions are checked, so each day number maps back to the very date it came from.
        EXPECT_EQ(DateValue::FromDays(c.days).Date(), c.date);
    }
}

TEST(DateValue, FractionIsTheTimeOfDayOnBothSidesOfTheEpoch)
{
    // A fraction of .5 is noon. The expected value is built in UTC.
    EXPECT_EQ(DateValue::FromDays(36526.5).DateTime(), QDateTime(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC));
    // Before the epoch the fraction still counts forward from midnight.
    EXPECT_EQ(DateValue::FromDays(-1.25).Date(), QDate(1899, 12, 29));
    // -1.25 reads as day -1 plus a quarter day, which is 06:00. It is not the 18:00 of day -2 that
    // flooring the whole value would give.
    EXPECT_EQ(DateValue::FromDays(-1.25).Time(), QTime(6, 0));
    // Each of these times must come back with the same date and time: one inside a daylight-saving
    // change, one before 1900, and one exactly at midnight.
    const QDateTime times[] = {
        QDateTime(QDate(2026, 3, 29), QTime(1, 30, 15)), // a daylight-saving change in many zones
        QDateTime(QDate(1850, 6, 1), QTime(23, 59, 59)),
        QDateTime(QDate(2026, 12, 14), QTime(0, 0)),
    };
    for (const auto &t : times) {
        const DateValue v = DateValue::FromDateTime(t);
        EXPECT_EQ(v.Date(), t.date());
        EXPECT_EQ(v.Time(), t.time());
    }
    // A time that rounds to the next midnight moves to the next day.
    EXPECT_EQ(DateValue::FromDays(10.99999999999).Date(), QDate(1900, 1, 10));
    // DateOnly drops the fraction: 10.75 becomes 10.
    EXPECT_EQ(DateValue::FromDays(10.75).DateOnly().Days(), 10);
    // Day counts that are too large, or NaN, give invalid results instead of a date or time.
    EXPECT_FALSE(DateValue::FromDays(1e300).Date().isValid());
    EXPECT_FALSE(DateValue::FromDays(std::numeric_limits<double>::quiet_NaN()).Time().isValid());
}

TEST(DateValue, ParsesTheProgramsFormatsStrictly)
{
    struct Case
    {
        const char *text;
        QDate date; // invalid stands for "refused"
    };
    // Day-first text allows one- or two-digit parts and surrounding blanks. Two-digit years pivot
    // at 30: 00 to 29 fall in the 2000s and 30 to 99 in the 1900s. ISO text needs two-digit month
    // and day. Impossible dates are refused, as are month-first dates, years of three or five
    // digits, dashes in day-first text, inner blanks, stray characters and non-ASCII digits.
    const Case cases[] = {
        {"1/2/2026", QDate(2026, 2, 1)},
        {"01/02/2026", QDate(2026, 2, 1)},
        {" 31/12/1999 ", QDate(1999, 12, 31)},
        {"5/6/00", QDate(2000, 6, 5)},
        {"5/6/29", QDate(2029, 6, 5)},
        {"5/6/30", QDate(1930, 6, 5)},
        {"5/6/99", QDate(1999, 6, 5)},
        {"2026-02-01", QDate(2026, 2, 1)},
        {"29/2/2024", QDate(2024, 2, 29)},
        {"29/2/2023", QDate()},
        {"31/4/2026", QDate()},
        {"2026-02-30", QDate()},
        {"0/1/2026", QDate()},
        {"1/13/2026", QDate()},
        {"12/31/60", QDate()},
        {"1/2/026", QDate()},
        {"1/2/20266", QDate()},
        {"2026-2-1", QDate()},
        {"1-2-2026", QDate()},
        {"1/2", QDate()},
        {"", QDate()},
        {"1/2/2026x", QDate()},
        {"x1/2/2026", QDate()},
        {"1 / 2 / 2026", QDate()},
        {"١/٢/٢٠٢٦", QDate()},
    };
    for (const auto &c : cases) {
        const auto parsed = ParseDateText(QString::fromUtf8(c.text));
        if (!c.date.isValid())
            EXPECT_FALSE(parsed.has_value()) << c.text;
        else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, c.date) << c.text;
        }
    }
}

TEST(DateValue, FormatsAsDayMonthYearAndRoundTrips)
{
    // Day and month are padded to two digits and the year to four. An invalid date gives empty
    // text. A DateValue is shown by its day alone, so 36526.75 drops its 18:00.
    EXPECT_EQ(FormatDate(QDate(2026, 2, 1)), "01/02/2026");
    EXPECT_EQ(FormatDate(QDate(999, 12, 5)), "05/12/0999");
    EXPECT_EQ(FormatDate(QDate()), "");
    EXPECT_EQ(FormatDate(DateValue::FromDays(36526.75)), "01/01/2000");
    // Every 37th day from 1930 to 2029 varies the day and month. Four-digit years are written, so
    // the two-digit pivot never applies and each date must read back unchanged.
    for (QDate d(1930, 1, 1); d.year() < 2030; d = d.addDays(37)) {
        const auto back = ParseDateText(FormatDate(d));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, d);
    }
}

TEST(TimeText, ReadsWhatIsTypedAndWritesMediumTime)
{
    struct Case
    {
        const char *typed;
        QTime time;         // invalid stands for "no time"
        const char *medium; // "Medium Time", or the text as typed
    };
    // The accepted forms are H:MM or HH:MM with optional seconds, and a dot in place of the colon.
    // An am/pm marker may come in any case, with or without dots or a space, even after a bare
    // hour. Refused are: a bare number with no marker, hours or minutes out of range, single-digit
    // minutes, 13 with PM, 0 with AM, fractional seconds and extra words. Refused text is written
    // back as typed.
    const Case cases[] = {
        {"9:30", QTime(9, 30), "09:30 AM"},
        {"09:30", QTime(9, 30), "09:30 AM"},
        {"17:00", QTime(17, 0), "05:00 PM"},
        {"0:15", QTime(0, 15), "12:15 AM"},
        {"23:59:30", QTime(23, 59, 30), "11:59 PM"},
        {"9.30", QTime(9, 30), "09:30 AM"},
        {"5:00 pm", QTime(17, 0), "05:00 PM"},
        {"5:00PM", QTime(17, 0), "05:00 PM"},
        {" 5 pm ", QTime(17, 0), "05:00 PM"},
        {"5p.m.", QTime(17, 0), "05:00 PM"},
        {"7:45 a.m.", QTime(7, 45), "07:45 AM"},
        {"05:00 PM", QTime(17, 0), "05:00 PM"},
        {"12:00 AM", QTime(0, 0), "12:00 AM"},
        {"12:00 PM", QTime(12, 0), "12:00 PM"},
        {"12:30 am", QTime(0, 30), "12:30 AM"},
        {"noon", QTime(), "noon"},
        {"5", QTime(), "5"},
        {"1730", QTime(), "1730"},
        {"24:00", QTime(), "24:00"},
        {"9:60", QTime(), "9:60"},
        {"9:5", QTime(), "9:5"},
        {"13:00 PM", QTime(), "13:00 PM"},
        {"0:30 AM", QTime(), "0:30 AM"},
        {"9:30:15.5", QTime(), "9:30:15.5"},
        {"9:30.15", QTime(), "9:30.15"},
        {"Vigil 5 pm", QTime(), "Vigil 5 pm"},
        {"", QTime(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        const auto parsed = ParseTimeText(typed);
        EXPECT_EQ(parsed.value_or(QTime()), c.time);
        // Medium Time drops the seconds: 23:59:30 is written as 11:59 PM.
        EXPECT_EQ(FormatMediumTime(typed), QString::fromUtf8(c.medium));
        // What is written reads back as the same time.
        if (parsed) {
            // Since the written text holds no seconds, it is compared with the hour and minute
            // alone.
            EXPECT_EQ(ParseTimeText(FormatMediumTime(typed)), QTime(c.time.hour(), c.time.minute()));
        }
    }
}
