/*
 * Checks the fixed-point money type and the helpers that classify field values. Amounts are held
 * as signed 64-bit counts of ten-thousandths, returned by Units(). Because of that, sums of cents
 * stay exact. Conversion from double rounds half away from zero at the fourth decimal. Text
 * parsing accepts currency signs and thousands separators. Arithmetic throws instead of wrapping.
 * UnitsByDigits gives a reference for FromDouble that is independent of it: it rounds the shortest
 * decimal text of a double by hand. The last test fixes which variant values read as numbers, as
 * dates or as either.
 */
#include "db/Currency.h"
#include "db/Formats.h"

#include <QDate>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <stdexcept>
#include <vector>

using vestrel::db::Currency;
using vestrel::db::ParseMoney;

TEST(Currency, SumsOfTenthsAreExact)
{
    // In double, 0.1 + 0.2 != 0.3; in money it must be.
    EXPECT_EQ(Currency::FromDouble(0.1) + Currency::FromDouble(0.2), Currency::FromDouble(0.3));
    // In double, adding 0.01 a thousand times drifts. Here each step adds exactly 100 units, so
    // the loop ends on 100000 units, which is 10 whole.
    Currency total;
    for (int i = 0; i < 1000; ++i)
        total += Currency::FromDouble(0.01);
    EXPECT_EQ(total, Currency::FromWhole(10));
    // 19.99 is 199900 units. Times 3 that is 599700, which ToText(2) shows as 59.97.
    EXPECT_EQ((Currency::FromDouble(19.99) * 3).ToText(2), "59.97");
    // 1000000 - 999900 = 100 units, exactly one cent.
    EXPECT_EQ(Currency::FromDouble(100.0) - Currency::FromDouble(99.99), Currency::FromUnits(100));
}

TEST(Currency, FromDoubleRoundsToFourDecimalsHalfAwayFromZero)
{
    struct Case
    {
        double value;
        std::int64_t units;
    };
    // 1.00005 and -1.00005 sit on a tie at the fifth decimal and both go away from zero.
    // 1.00004999 stays below the tie. -0.00004 and 1e-9 round to zero. 2.675 is rounded only at
    // the fourth place, so its inexact double still gives 26750.
    const Case cases[] = {
        {1.00005, 10001}, {-1.00005, -10001}, {1.00004999, 10000},       {2.675, 26750},
        {0.00005, 1},     {-0.00004, 0},      {123456.7891, 1234567891}, {1e-9, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::FromDouble(c.value).Units(), c.units) << c.value;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so 123400 units must come back as the
    // double nearest 12.34.
    EXPECT_DOUBLE_EQ(Currency::FromDouble(12.34).ToDouble(), 12.34);
}

namespace {

// The shortest decimal digits that read back as the same double (to_chars with no precision), rounded half
// away from zero at the fifth decimal.
std::int64_t UnitsByDigits(double value)
{
    // Any finite double in fixed format needs at most a few hundred characters: up to 309 integer
    // digits, or about 326 for the smallest subnormal. 400 therefore always fits.
    char buffer[400];
    // The digits are those of the magnitude, and the sign is put back only at the end. That makes
    // the rounding symmetric, that is, half away from zero.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed).ptr;
    std::int64_t units = 0;
    // decimals stays -1 until the point is seen. It then counts the fractional digits taken into
    // units, up to 4.
    int decimals = -1;
    bool up = false;
    for (const char *c = buffer; c != end; ++c) {
        if (*c == '.') {
            decimals = 0;
        } else if (decimals < 4) {
            // Integer digits and the first four decimals build units. For example, "12.34567"
            // gives 123456 before rounding.
            units = units * 10 + (*c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (decimals++ == 4) {
            up = *c >= '5';
        }
    }
    // Text with fewer than four decimals, or no point at all (decimals -1, counted as 0), is
    // padded. "12" gives 120000 and "12.5" gives 125000.
    for (int d = std::max(decimals, 0); d < 4; ++d)
        units *= 10;
    units += up ? 1 : 0;
    return value < 0 ? -units : units;
}

} // namespace

TEST(Currency, FromDoubleAgreesWithTheDigitsNearAndFarFromTies)
{
    // Amounts as stored (cents and ten-thousandths, large and small), a hair either side of them and of the
    // ties between them.
    std::vector<double> values;
    // Each count is tried on itself, on the tie half a unit above it, and a little either side of
    // both. Each value is pushed with both signs, so near-ties are exercised from above and below
    // in both directions.
    for (std::int64_t units : {0LL, 1LL, 5LL, 49LL, 50LL, 51LL, 12345LL, 99995LL, 100000LL, 2675LL * 10,
                               123456789LL, 8796093022207LL, 8796093022208LL, 87960930222079LL})
        for (double half : {0.0, 0.5})
            for (double hair : {0.0, 1e-7, -1e-7, 1e-4, -1e-4, 0.009, -0.009, 0.011, -0.011}) {
                const double value = (double(units) + half + hair) / 10000.0;
                values.push_back(value);
                values.push_back(-value);
            }
    // Every seventh cent up to 2000.00, built by dividing in double as stored amounts would be.
    for (int cents = 0; cents < 200000; cents += 7)
        values.push_back(cents / 100.0);
    for (const double value : values)
        EXPECT_EQ(Currency::FromDouble(value).Units(), UnitsByDigits(value))
            << std::setprecision(17) << value;
}

TEST(Currency, FromTextAcceptsMoneyAndRefusesTheRest)
{
    struct Case
    {
        const char *text;
        std::int64_t units; // -1 stands for "refused"
    };
    // Blanks around the text, a dollar sign on either side of the sign, and commas in groups of
    // three are accepted. Extra decimals round: 0.123456 gives 1235. Misplaced commas, trailing or
    // doubled signs, exponents and a value beyond the unit range are all refused.
    const Case cases[] = {
        {"12", 120000},
        {" 12.5 ", 125000},
        {"$1,234.56", 12345600},
        {"-$5.00", -50000},
        {"$-5", -50000},
        {"+3", 30000},
        {".5", 5000},
        {"0.123456", 1235},
        {"1,234,567", 12345670000},
        {"", -1},
        {"abc", -1},
        {"1.2.3", -1},
        {"12,34", -1},
        {"1,2345", -1},
        {"$", -1},
        {"5-", -1},
        {"1e5", -1},
        {"--5", -1},
        {"99999999999999999999", -1},
    };
    for (const auto &c : cases) {
        const auto parsed = Currency::FromText(QString::fromUtf8(c.text));
        if (c.units == -1)
            EXPECT_FALSE(parsed.has_value()) << c.text;
        else {
            // ASSERT ends the test before an empty optional is dereferenced.
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->Units(), c.units) << c.text;
        }
    }
}

TEST(Currency, TypedMoneyHasAtMostTwoDecimals)
{
    const struct
    {
        const char *text;
        std::int64_t units; // -1 stands for "refused"
    } cases[] = {
        {"10.55", 105500}, {"$1,234.5", 12345000}, {"-5", -50000}, {"0", 0},      {"10.550", 105500},
        {"10.", 100000},   {"10.555", -1},         {"0.001", -1},  {"3.333", -1}, {"ten", -1},
        {"", -1},
    };
    for (const auto &c : cases) {
        const auto parsed = ParseMoney(QString::fromUtf8(c.text));
        if (c.units == -1)
            EXPECT_FALSE(parsed.has_value()) << c.text;
        else {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(parsed->Units(), c.units) << c.text;
        }
    }
}

TEST(Currency, TextRoundingDivisionAndRates)
{
    // ToText(2) rounds units to cents half away from zero: 12345 gives 1.23, 12350 gives 1.24, and
    // -12350 gives -1.24.
    EXPECT_EQ(Currency::FromUnits(12345).ToText(2), "1.23");
    EXPECT_EQ(Currency::FromUnits(12350).ToText(2), "1.24");
    EXPECT_EQ(Currency::FromUnits(-12350).ToText(2), "-1.24");
    // -50 units is a tie and reaches -0.01. -49 rounds to zero and shows 0.00 with no sign.
    EXPECT_EQ(Currency::FromUnits(-50).ToText(2), "-0.01");
    EXPECT_EQ(Currency::FromUnits(-49).ToText(2), "0.00");
    // With no count given, all four decimals are kept: 5 units show as 0.0005.
    EXPECT_EQ(Currency::FromUnits(5).ToText(), "0.0005");
    // 995000 units is 99.50, which Rounded(0) carries up to 100.
    EXPECT_EQ(Currency::FromUnits(995000).Rounded(0), Currency::FromWhole(100));
    // Division rounds to the nearest unit, the same way for both signs: 100000/3 is 33333.3,
    // giving 33333, and 200000/3 is 66666.7, giving 66667.
    EXPECT_EQ(Currency::FromWhole(10) / 3, Currency::FromUnits(33333));
    EXPECT_EQ(Currency::FromWhole(20) / 3, Currency::FromUnits(66667));
    EXPECT_EQ(Currency::FromWhole(-20) / 3, Currency::FromUnits(-66667));
    // Multiplying by a double rate gives 100000 × 0.15 = 15000 units, the same as 1.5.
    EXPECT_EQ(Currency::FromDouble(10.0) * 0.15, Currency::FromDouble(1.5));
    EXPECT_LT(Currency::FromDouble(-1), Currency());
    EXPECT_THROW(Currency::FromWhole(1) / 0, std::domain_error);
}

TEST(Currency, OverflowThrowsInsteadOfWrapping)
{
    const Currency max = Currency::FromUnits(std::numeric_limits<std::int64_t>::max());
    // Adding to or doubling the largest count throws. So does negating the smallest, whose
    // magnitude has no positive int64.
    EXPECT_THROW(max + Currency::FromUnits(1), std::overflow_error);
    EXPECT_THROW(max * 2, std::overflow_error);
    EXPECT_THROW(-Currency::FromUnits(std::numeric_limits<std::int64_t>::min()), std::overflow_error);
    // A double out of the unit range, or NaN, throws instead of producing a meaningless count.
    EXPECT_THROW(Currency::FromDouble(1e300), std::overflow_error);
    EXPECT_THROW(Currency::FromDouble(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
}

// Sorted find lists turn a field's values into text when its highest value is no text, or text that reads
// as a number or a date; the marriage register tells numbers from dates.
TEST(ValueKinds, NumbersAndDatesAsTheSystemReadsThem)
{
    using vestrel::db::ReadsAsDate;
    using vestrel::db::ReadsAsNumber;
    using vestrel::db::ShowsAsNumberOrDate;
    // A bool is the only case shown without reading as either a number or a date. Text is judged
    // by its content after blanks are trimmed, and a Currency inside a QVariant counts as a
    // number.
    const struct
    {
        QVariant value;
        bool number;
        bool date;
        bool shown;
    } cases[] = {
        {QVariant(), false, false, false},
        {12, true, false, true},
        {2.5, true, false, true},
        {QVariant::fromValue(Currency::FromWhole(3)), true, false, true},
        {QDate(2026, 6, 1), false, true, true},
        {true, false, false, true},
        {QStringLiteral("  12 "), true, false, true},
        {QStringLiteral("1/6/2026"), false, true, true},
        {QStringLiteral("2026-06-01"), false, true, true},
        {QStringLiteral("LOOSE"), false, false, false},
        {QStringLiteral("B-12"), false, false, false},
        {QString(), false, false, false},
    };
    for (const auto &c : cases) {
        // Printing the variant's text lets a failing case be told from the others.
        EXPECT_EQ(ReadsAsNumber(c.value), c.number) << c.value.toString().toStdString();
        EXPECT_EQ(ReadsAsDate(c.value), c.date) << c.value.toString().toStdString();
        EXPECT_EQ(ShowsAsNumberOrDate(c.value), c.shown) << c.value.toString().toStdString();
    }
}
