/*
 * Implements Currency's conversions and arithmetic on a signed 64-bit count of ten-thousandths.
 * Arithmetic that can leave the range is done in __int128 and passed through Checked, which throws
 * std::overflow_error. Parsing in FromText and TryFromDouble feeds plain digit strings to
 * DecimalToUnits, which returns nullopt instead of throwing. ToText and Rounded share StepFor and
 * RoundHalfAway for rounding to fewer decimals.
 */
#include "db/Currency.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace vestrel::db {

namespace {

[[noreturn]] void Overflow()
{
    throw std::overflow_error("Currency amount out of range");
}

bool Fits(__int128 units)
{
    return units <= std::numeric_limits<std::int64_t>::max() &&
           units >= std::numeric_limits<std::int64_t>::min();
}

std::int64_t Checked(__int128 units)
{
    if (!Fits(units))
        Overflow();
    return static_cast<std::int64_t>(units);
}

// Digits with at most one '.', rounded half away from zero to four decimals. Empty or malformed: nullopt.
// Too large: nullopt as well (callers decide whether that throws).
std::optional<std::int64_t> DecimalToUnits(const std::string &digits, bool negative)
{
    __int128 units = 0;
    int decimals = -1; // -1 before the point
    bool anyDigit = false;
    bool roundUp = false;
    for (char c : digits) {
        if (c == '.') {
            if (decimals >= 0)
                return std::nullopt;
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        anyDigit = true;
        // Digits past the fourth decimal add nothing, and only the fifth decides the rounding:
        // "1.00005" keeps 10000 units, its fifth decimal '5' sets roundUp, and the result is
        // 10001.
        if (decimals >= 4) {
            if (decimals == 4)
                roundUp = c >= '5';
            ++decimals;
            continue;
        }
        units = units * 10 + (c - '0');
        // A value past 2^70 already exceeds int64 before any scaling. Stopping here also keeps
        // units * 10 inside __int128 for very long digit strings.
        if (units > (static_cast<__int128>(1) << 70))
            return std::nullopt;
        if (decimals >= 0)
            ++decimals;
    }
    if (!anyDigit)
        return std::nullopt;
    // Pads to exactly four decimals: "12.3" ends the loop with units 123 and decimals 1, and three
    // multiplications give 123000.
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        units *= 10;
    if (roundUp)
        ++units;
    if (negative)
        units = -units;
    if (!Fits(units))
        return std::nullopt;
    return static_cast<std::int64_t>(units);
}

std::int64_t RoundHalfAway(std::int64_t units, std::int64_t step)
{
    // C++ % truncates toward zero, so rest takes the sign of units. With units -15000 and step
    // 10000, rest is -5000 and down is -10000. The tie test passes, so the result is -20000 (-1.5
    // becomes -2).
    const std::int64_t rest = units % step;
    std::int64_t down = units - rest;
    if (rest >= 0 ? rest * 2 >= step : -rest * 2 >= step)
        return Checked(static_cast<__int128>(down) + (units < 0 ? -step : step));
    return down;
}

std::int64_t StepFor(int decimals)
{
    if (decimals < 0 || decimals > 4)
        throw std::invalid_argument("Currency decimals must be 0..4");
    std::int64_t step = 1;
    // One factor of ten per dropped decimal: decimals 2 gives step 100, decimals 0 gives 10000.
    for (int d = decimals; d < 4; ++d)
        step *= 10;
    return step;
}

} // namespace

Currency Currency::FromWhole(std::int64_t whole)
{
    return Currency(Checked(static_cast<__int128>(whole) * Scale));
}

Currency Currency::FromDouble(double value)
{
    const auto amount = TryFromDouble(value);
    if (!amount)
        Overflow();
    return *amount;
}

std::optional<Currency> Currency::TryFromDouble(double value)
{
    // Far beyond the range already; spares printing hundreds of digits.
    if (!std::isfinite(value) || std::fabs(value) >= 1e16)
        return std::nullopt;
    // Below 2^43 units the product is within a few thousandths of a unit of the value the digits below spell
    // out, so away from a tie its nearest whole number is the rounding they would give, without printing them.
    const double scaled = std::fabs(value) * 10000.0;
    if (scaled < 0x1p43) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 0.01) {
            // For example, 0.1 * 10000 lands within a hair of 1000, its fraction is far from 0.5,
            // and it gives exactly 1000 units.
            const auto units = static_cast<std::int64_t>(fraction > 0.5 ? whole + 1 : whole);
            return Currency(value < 0 ? -units : units);
        }
    }
    char buffer[400];
    // Fixed format without a precision prints the shortest digits that read back as the same
    // double. A buffer too small for them shows up in ec as an error.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    if (result.ec != std::errc())
        return std::nullopt;
    const auto units = DecimalToUnits(std::string(buffer, result.ptr), value < 0);
    if (!units)
        return std::nullopt;
    return Currency(*units);
}

std::optional<Currency> Currency::FromText(const QString &text)
{
    const QString t = text.trimmed();
    bool negative = false;
    bool signSeen = false;
    bool dollarSeen = false;
    qsizetype i = 0;
    // Sign and dollar sign in either order.
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        // Each of sign and '$' is taken at most once. A second one ends this loop and is then
        // refused as a non-digit below.
        if ((c == u'-' || c == u'+') && !signSeen) {
            signSeen = true;
            negative = c == u'-';
        } else if (c == u'$' && !dollarSeen) {
            dollarSeen = true;
        } else {
            break;
        }
    }
    std::string digits;
    bool inFraction = false;
    int groupLength = -1; // digits since the last separator; -1 before any separator
    int leadingDigits = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digits += static_cast<char>(c.unicode());
            if (!inFraction) {
                if (groupLength >= 0)
                    ++groupLength;
                else
                    ++leadingDigits;
            }
        } else if (c == u',' && !inFraction) {
            // Thousands separators must sit between groups of three.
            if ((groupLength < 0 && (leadingDigits == 0 || leadingDigits > 3)) ||
                (groupLength >= 0 && groupLength != 3))
                return std::nullopt;
            groupLength = 0;
        } else if (c == u'.' && !inFraction) {
            if (groupLength >= 0 && groupLength != 3)
                return std::nullopt;
            inFraction = true;
            digits += '.';
        } else {
            return std::nullopt;
        }
    }
    // With no decimal point, the last group after a separator must also be three digits long.
    if (!inFraction && groupLength >= 0 && groupLength != 3)
        return std::nullopt;
    const auto units = DecimalToUnits(digits, negative);
    if (!units)
        return std::nullopt;
    return Currency(*units);
}

QString Currency::ToText(int decimals) const
{
    const std::int64_t step = StepFor(decimals);
    const std::int64_t rounded = RoundHalfAway(m_units, step);
    // The magnitude is taken in unsigned arithmetic, so the most negative int64 is not negated in
    // signed form.
    const unsigned long long magnitude = rounded < 0 ? 0ULL - static_cast<unsigned long long>(rounded)
                                                     : static_cast<unsigned long long>(rounded);
    QString out = QString::number(magnitude / Scale);
    if (decimals > 0) {
        // The fraction is padded to four digits and then cut. Because rounded is a multiple of
        // step, the cut drops only zeros: 12345000 units at 2 decimals print "1234" and "50".
        const QString fraction = QStringLiteral("%1").arg(magnitude % Scale, 4, 10, QLatin1Char('0'));
        out += u'.' + fraction.left(decimals);
    }
    // The sign comes from the rounded value, so -0.00004 at two decimals prints "0", not "-0.00".
    if (rounded < 0)
        out.prepend(u'-');
    return out;
}

Currency Currency::Rounded(int decimals) const
{
    return Currency(RoundHalfAway(m_units, StepFor(decimals)));
}

Currency Currency::operator-() const
{
    // Negating the most negative int64 does not fit, so the negation is done in __int128 and
    // checked.
    return Currency(Checked(-static_cast<__int128>(m_units)));
}

Currency &Currency::operator+=(Currency other)
{
    m_units = Checked(static_cast<__int128>(m_units) + other.m_units);
    return *this;
}

Currency &Currency::operator-=(Currency other)
{
    m_units = Checked(static_cast<__int128>(m_units) - other.m_units);
    return *this;
}

Currency Currency::Times(std::int64_t n) const
{
    return Currency(Checked(static_cast<__int128>(m_units) * n));
}

Currency Currency::TimesRate(double rate) const
{
    if (!std::isfinite(rate))
        Overflow();
    const long double product = static_cast<long double>(m_units) * rate;
    // The bound sits just below int64's maximum of about 9.22e18, so llroundl, which rounds half
    // away from zero, cannot overflow.
    if (std::fabs(product) >= 9.2e18L)
        Overflow();
    return Currency(static_cast<std::int64_t>(std::llroundl(product)));
}

Currency Currency::DividedBy(std::int64_t n) const
{
    if (n == 0)
        throw std::domain_error("Currency division by zero");
    __int128 q = static_cast<__int128>(m_units) / n;
    const __int128 r = static_cast<__int128>(m_units) % n;
    const __int128 absR = r < 0 ? -r : r;
    const __int128 absN = n < 0 ? -static_cast<__int128>(n) : n;
    // Division truncates toward zero, and a remainder of at least half of |n| moves q one step
    // away from zero. 5 / 2 gives q 2 and r 1, so the result is 3. -5 / 2 gives -3.
    if (absR * 2 >= absN)
        q += ((m_units < 0) != (n < 0)) ? -1 : 1;
    return Currency(Checked(q));
}

} // namespace vestrel::db
