#pragma once

#include <QString>

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>

namespace vestrel::db {

// An exact amount of money in ten-thousandths (four decimal places), as the Currency field type holds it.
// Sums and differences are exact; money is never added in double. Arithmetic that leaves the range throws
// std::overflow_error instead of wrapping.
class Currency
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;

    // From a count of ten-thousandths.
    static constexpr Currency FromUnits(std::int64_t units) { return Currency(units); }
    // From whole units (dollars).
    static Currency FromWhole(std::int64_t whole);
    // From a double, rounded to four decimals (half away from zero) on the value's shortest decimal form, so
    // 1.00005 becomes 1.0001 and 0.1 stays exactly 0.1. NaN, infinity or out of range throws.
    static Currency FromDouble(double value);
    // The same, for callers that must not throw (a value read from a file, an SQL function): nullopt for NaN,
    // infinity or out of range.
    static std::optional<Currency> TryFromDouble(double value);
    // From text: optional blanks, a sign ("-" or "+") before or after an optional "$", digits with optional
    // "," thousands separators, an optional "." and decimals (more than four are rounded). Nothing else.
    static std::optional<Currency> FromText(const QString &text);

    constexpr std::int64_t Units() const { return m_units; }
    double ToDouble() const { return static_cast<double>(m_units) / Scale; }
    // Plain text with exactly `decimals` decimals (0..4, rounded half away from zero), "-" for negatives, no
    // separators: "1234.50".
    QString ToText(int decimals = 4) const;
    // Rounded to `decimals` decimals (0..4), half away from zero.
    Currency Rounded(int decimals) const;

    Currency operator-() const;
    Currency &operator+=(Currency other);
    Currency &operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Times a count: exact.
    template <std::integral N> friend Currency operator*(Currency a, N n)
    {
        return a.Times(static_cast<std::int64_t>(n));
    }
    template <std::integral N> friend Currency operator*(N n, Currency a)
    {
        return a.Times(static_cast<std::int64_t>(n));
    }
    // Times a rate (a percentage, a share): rounded to four decimals.
    template <std::floating_point R> friend Currency operator*(Currency a, R rate)
    {
        return a.TimesRate(static_cast<double>(rate));
    }
    // Divided by a count, rounded to four decimals; division by zero throws std::domain_error.
    template <std::integral N> friend Currency operator/(Currency a, N n)
    {
        return a.DividedBy(static_cast<std::int64_t>(n));
    }

    // clang-tidy before 18 takes the 0 the defaulted <=> compares against for a null pointer.
    // NOLINTNEXTLINE(modernize-use-nullptr)
    friend constexpr auto operator<=>(Currency a, Currency b) = default;
    friend constexpr bool operator==(Currency a, Currency b) = default;

private:
    Currency Times(std::int64_t n) const;
    Currency TimesRate(double rate) const;
    Currency DividedBy(std::int64_t n) const;

    constexpr explicit Currency(std::int64_t units) : m_units(units) {}

    std::int64_t m_units = 0;
};

} // namespace vestrel::db
