#pragma once

#include "db/Currency.h"
#include "db/DateValue.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace vestrel::ui {

// The program's fixed display formats, never the machine's locale: dates dd/MM/yyyy, money $#,###,##0.00,
// amounts #,###,##0.00, counts ###,##0 (C-locale digits, comma thousands, point decimals).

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
QString FormatMoney(db::Currency amount);
QString FormatAmount(db::Currency amount);
inline QString FormatCurrency(db::Currency amount, QStringView pattern)
{
    return FormatUnits(amount.Units(), pattern);
}
QString FormatCount(qint64 count);

// A date in the short format dd/MM/yyyy; "" for an invalid date.
QString FormatDate(const QDate &date);
QString FormatDate(db::DateValue value);
// A typed date: d/M/yyyy, d/M/yy (00-29 are 20xx, 30-99 are 19xx) or yyyy-MM-dd; nothing when it is no date.
std::optional<QDate> ParseDate(const QString &text);

} // namespace vestrel::ui
