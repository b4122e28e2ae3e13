#pragma once

#include "db/Currency.h"
#include "db/DateValue.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace vestrel::db {

// The program's fixed display formats, never the machine's locale: money $#,###,##0.00, amounts
// #,###,##0.00, counts ###,##0 (C-locale digits, comma thousands, point decimals). Dates are FormatDate
// (DateValue.h): dd/MM/yyyy. Forms and reports both show values through these.

inline constexpr QStringView kMoneyFormat = u"$#,###,##0.00";
inline constexpr QStringView kAmountFormat = u"#,###,##0.00";
inline constexpr QStringView kCountFormat = u"###,##0";

// A number of ten-thousandths (the exact money unit) in a format of '#' and '0' digit places, an optional ','
// for thousands, an optional '.' before the decimal places, and literal text around them ("$", "%").
// Rounds half away from zero; a negative value gets "-" in front ("-$1,234.50").
QString FormatUnits(qint64 tenThousandths, QStringView pattern);
// A whole number in such a format ("###,##0": 12345 -> "12,345").
QString FormatWhole(qint64 value, QStringView pattern);

// Money in totals ($#,###,##0.00), amounts in grids (#,###,##0.00), any money pattern, counts (###,##0).
QString FormatMoney(Currency amount);
QString FormatAmount(Currency amount);
inline QString FormatCurrency(Currency amount, QStringView pattern)
{
    return FormatUnits(amount.Units(), pattern);
}
QString FormatCount(qint64 count);

// "Long Date": the machine's long date from the system locale ("Monday, December 14, 2026" on a US
// machine), the one written form of a date in letters, questions, captions and report headings; empty for an
// invalid date.
QString FormatLongDate(QDate date);

// Money as a user types it, in any shape Currency::FromText reads ("$1,234.50", "-5", "0"), with at most
// two decimals: a cent is the smallest amount anyone gives or pledges, and a third decimal would be kept
// to the ten-thousandth but shown rounded. Nothing for what is no such amount.
std::optional<Currency> ParseMoney(const QString &text);

// Values as the system's IsNumeric and IsDate take them: a number (money included) or a date, or a text
// that reads as one; Null is neither.
bool ReadsAsNumber(const QVariant &value);
bool ReadsAsDate(const QVariant &value);
// Whether a list that shows a field's values beside a name must turn them into text first (CStr): every
// value but text, and text that reads as a number or a date. Null is text.
bool ShowsAsNumberOrDate(const QVariant &value);

// A run of digits with a comma between thousands: "1234567" as "1,234,567".
QString GroupThousands(const QString &digits);

} // namespace vestrel::db
