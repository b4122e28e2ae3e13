#pragma once

#include "db/Currency.h"
#include "db/DateValue.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <variant>

namespace vestrel::report {

// The kinds of value a report formula works with.
enum class ValueKind : unsigned char { Null, Boolean, Number, Currency, Text, Date };

// One value of the formula language. A Null may carry the kind of the field it came from, because
// a Null text counts as '' and a Null number as 0, while a Null date never compares true.
class Value
{
public:
    Value() = default;

    static Value Null(ValueKind kindHint = ValueKind::Null);
    static Value Boolean(bool value);
    static Value Number(double value);
    // Money in ten-thousandths of a unit, so sums stay exact.
    static Value Currency(std::int64_t tenThousandths);
    static Value Money(db::Currency amount) { return Currency(amount.Units()); }
    static Value Text(const QString &value);
    // A day number counted from 30 Dec 1899; the fraction is the time of day.
    static Value Date(double dayNumber);
    static Value FromDate(const QDate &date);
    static Value FromDateValue(db::DateValue date) { return Date(date.Days()); }

    ValueKind Kind() const { return m_kind; }
    bool IsNull() const { return m_kind == ValueKind::Null; }
    // The kind a Null stands for (ValueKind::Null when unknown); for other values their own kind.
    ValueKind KindHint() const { return IsNull() ? m_nullHint : m_kind; }

    bool AsBoolean() const;          // false for Null
    double AsNumber() const;         // Number or Currency; 0 for Null
    std::int64_t AsCurrency() const; // ten-thousandths; Numbers are rounded; 0 for Null
    db::Currency AsMoney() const { return db::Currency::FromUnits(AsCurrency()); }
    QString AsText() const;     // '' for Null; only for Text
    double AsDayNumber() const; // only for Date
    QDate AsDate() const;       // the calendar day; invalid for Null

    // The value as a report shows it by default (dates dd/MM/yyyy, money with two decimals).
    QString Display() const;

    // The whole day of a day number (the time of day left out).
    static std::int64_t WholeDay(double dayNumber);
    static QDate DayNumberToDate(double dayNumber);
    static double DateToDayNumber(const QDate &date);

private:
    using Data = std::variant<std::monostate, bool, double, std::int64_t, QString>;
    Value(ValueKind kind, Data data) : m_data(std::move(data)), m_kind(kind) {}

    // A report holds a value for every field of every row: the kinds go in the spare bytes after the data.
    [[no_unique_address]] Data m_data;
    ValueKind m_kind = ValueKind::Null;
    ValueKind m_nullHint = ValueKind::Null;
};

} // namespace vestrel::report
