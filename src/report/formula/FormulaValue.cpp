/*
 * Builds and reads the tagged values of the report formula language. The named constructors pair a
 * ValueKind with one alternative of the variant. Each As accessor checks the kind before it reads
 * that alternative, and falls back to false, zero, empty text or an invalid date for any other
 * kind. Dates are held as day numbers counted from db::DateValue::Epoch, and WholeDay,
 * DayNumberToDate and DateToDayNumber convert between those numbers and QDate. Display gives each
 * kind its default report text.
 */
#include "report/formula/FormulaValue.h"

#include "db/Formats.h"

#include <QLocale>

#include <cmath>

namespace vestrel::report {

// A default Value is already of kind Null, so only the hint is set; KindHint later tells a Null
// text from a Null number or date.
Value Value::Null(ValueKind kindHint)
{
    Value v;
    v.m_nullHint = kindHint;
    return v;
}

Value Value::Boolean(bool value)
{
    return Value(ValueKind::Boolean, value);
}

Value Value::Number(double value)
{
    return Value(ValueKind::Number, value);
}

Value Value::Currency(std::int64_t tenThousandths)
{
    return Value(ValueKind::Currency, tenThousandths);
}

Value Value::Text(const QString &value)
{
    return Value(ValueKind::Text, value);
}

Value Value::Date(double dayNumber)
{
    return Value(ValueKind::Date, dayNumber);
}

Value Value::FromDate(const QDate &date)
{
    // An invalid QDate becomes a Null that still remembers it stood for a date.
    return date.isValid() ? Date(DateToDayNumber(date)) : Null(ValueKind::Date);
}

bool Value::AsBoolean() const
{
    // Any other kind, Null included, gives false without reading the variant.
    return m_kind == ValueKind::Boolean && std::get<bool>(m_data);
}

double Value::AsNumber() const
{
    switch (m_kind) {
    case ValueKind::Number:
        return std::get<double>(m_data);
    case ValueKind::Currency:
        // Currency is stored in ten-thousandths, so 12345 reads as 1.2345.
        return static_cast<double>(std::get<std::int64_t>(m_data)) / 10000.0;
    case ValueKind::Boolean:
        return std::get<bool>(m_data) ? 1.0 : 0.0;
    default:
        // Null, Text and Date all read as 0; a Date's day number is not treated as a number here.
        return 0.0;
    }
}

std::int64_t Value::AsCurrency() const
{
    if (m_kind == ValueKind::Currency)
        return std::get<std::int64_t>(m_data);
    // Other kinds go through AsNumber and db::Currency::FromDouble, so a Text or a Date becomes 0
    // units.
    return db::Currency::FromDouble(AsNumber()).Units();
}

QString Value::AsText() const
{
    return m_kind == ValueKind::Text ? std::get<QString>(m_data) : QString();
}

double Value::AsDayNumber() const
{
    return m_kind == ValueKind::Date ? std::get<double>(m_data) : 0.0;
}

QDate Value::AsDate() const
{
    return m_kind == ValueKind::Date ? DayNumberToDate(std::get<double>(m_data)) : QDate();
}

std::int64_t Value::WholeDay(double dayNumber)
{
    // Truncation, as SQLite's CAST(x AS INTEGER) does, so both back ends agree on the day.
    // Clamped, so a wild number cannot overflow the conversion.
    if (!(std::fabs(dayNumber) < 1e9))
        return std::isnan(dayNumber) ? 0 : (dayNumber < 0 ? -1000000000 : 1000000000);
    // Truncation goes toward zero: -1.5 gives -1, not -2.
    return static_cast<std::int64_t>(std::trunc(dayNumber));
}

QDate Value::DayNumberToDate(double dayNumber)
{
    // WholeDay drops the fraction first, so day numbers 2.25 and 2.75 both give the date two days
    // after the epoch.
    return db::DateValue::Epoch().addDays(WholeDay(dayNumber));
}

double Value::DateToDayNumber(const QDate &date)
{
    // The result is a whole day number with no time-of-day fraction.
    return static_cast<double>(db::DateValue::Epoch().daysTo(date));
}

QString Value::Display() const
{
    const QLocale c = QLocale::c();
    switch (m_kind) {
    case ValueKind::Null:
        return QString();
    case ValueKind::Boolean:
        return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
    case ValueKind::Number: {
        const double d = std::get<double>(m_data);
        // Whole numbers below 1e15 print without a decimal point, so 3.0 shows as 3; other numbers
        // use 15 significant digits in the C locale, which writes a point as the decimal
        // separator.
        if (d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<long long>(d));
        return c.toString(d, 'g', 15);
    }
    case ValueKind::Currency:
        return db::FormatMoney(AsMoney());
    case ValueKind::Text:
        return std::get<QString>(m_data);
    case ValueKind::Date:
        return db::FormatDate(AsDate());
    }
    // Reached only when m_kind holds a value outside the listed kinds.
    return QString();
}

} // namespace vestrel::report
