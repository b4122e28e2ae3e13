#pragma once

#include "db/DateValue.h"
#include "db/Formats.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vestrel::ui {

// The forms' display formats are the program's one set (db/Formats.h): dates dd/MM/yyyy, money
// $#,###,##0.00, amounts #,###,##0.00, counts ###,##0.
using db::FormatAmount;
using db::FormatCount;
using db::FormatCurrency;
using db::FormatDate;
using db::FormatMoney;
using db::FormatUnits;
using db::FormatWhole;
using db::kAmountFormat;
using db::kCountFormat;
using db::kMoneyFormat;
using db::ParseMoney;

// A typed date: d/M/yyyy, d/M/yy (00-29 are 20xx, 30-99 are 19xx) or yyyy-MM-dd; nothing when it is no date.
inline std::optional<QDate> ParseDate(const QString &text)
{
    return db::ParseDateText(text);
}

} // namespace vestrel::ui
