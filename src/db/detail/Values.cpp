/*
 * Converts values between the forms callers use (Qt types, Currency, DateValue) and the Null,
 * integer, double or text that SQLite stores. StorageValue shapes a caller's value for a column of
 * a given FieldType, and BindStorage hands that to a statement. ReadStorage takes a column back in
 * the same four forms, and Typed turns that into the caller's type for the field. The file-local
 * helpers NumberOf, RequireNumber and StoredNumber hold the number rules both directions share; a
 * value that cannot be converted raises the conversion error.
 */
#include "db/detail/Values.h"

#include "db/Currency.h"
#include "db/DateValue.h"
#include "db/EngineError.h"

#include <sqlite3.h>

#include <cmath>

namespace vestrel::db::detail {

namespace {

// A value read as a number, or nothing. True counts as -1, dates count as their day number, and
// text must trim to a finite number, so "inf" or "abc" give nothing.
std::optional<double> NumberOf(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<Currency>())
        return value.value<Currency>().ToDouble();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDate:
        return DateValue::FromDate(value.toDate()).Days();
    case QMetaType::QDateTime:
        return DateValue::FromDateTime(value.toDateTime()).Days();
    default:
        break;
    }
    bool ok = false;
    const QString text = value.toString().trimmed();
    const double number = text.toDouble(&ok);
    if (ok && std::isfinite(number))
        return number;
    return std::nullopt;
}

[[noreturn]] void ConversionError()
{
    throw EngineError(ErrorNumber::ConversionError);
}

double RequireNumber(const QVariant &value)
{
    const auto number = NumberOf(value);
    if (!number)
        ConversionError();
    return *number;
}

// A number a numeric field holds. SQLite keeps what it cannot take as a number as text: another tool wrote it
// past the file's checks, and reading it as 0 would show a false amount or date.
double StoredNumber(const QVariant &storage, FieldType type)
{
    // Integer and double storage is already numeric. Only text, which another writer left, needs
    // parsing.
    if (storage.typeId() != QMetaType::QString)
        return storage.toDouble();
    if (const auto number = NumberOf(storage))
        return *number;
    if (type == FieldType::Date)
        if (const auto date = ParseDateText(storage.toString().trimmed()))
            return DateValue::FromDate(*date).Days();
    // Numeric field text that is neither a number nor, for a Date field, a date text is refused
    // rather than read as 0.
    ConversionError();
}

} // namespace

int BindStorage(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    // An invalid QVariant and a null one both bind as SQL NULL.
    if (!value.isValid() || value.isNull())
        return sqlite3_bind_null(stmt, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        // Bool binds as 1 or 0 here, since toLongLong of true is 1.
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    // Any other type, Currency and dates included, is bound as its toString text.
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is a local array that is
        // freed when the function returns.
        return sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
    }
    }
}

Currency StoredCurrency(double stored)
{
    const auto amount = Currency::TryFromDouble(stored);
    if (!amount)
        throw EngineError(ErrorNumber::NumericOverflow);
    return *amount;
}

QVariant ReadStorage(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    // SQLITE_TEXT and also SQLITE_BLOB land here and are read as UTF-8 text.
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        // The byte count is asked after sqlite3_column_text, so it is the length of that UTF-8
        // text.
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    }
}

QVariant Typed(const QVariant &storage, std::optional<FieldType> type)
{
    const bool null = !storage.isValid() || storage.isNull();
    if (!type) {
        if (null)
            return QVariant();
        // A computed column's integer within int range becomes int: 7 gives int 7, while
        // 5000000000 stays qlonglong.
        if (storage.typeId() == QMetaType::LongLong) {
            const qlonglong value = storage.toLongLong();
            if (value >= INT32_MIN && value <= INT32_MAX)
                return QVariant(static_cast<int>(value));
        }
        return storage;
    }
    if (null)
        return *type == FieldType::Boolean ? QVariant(false) : QVariant();
    const bool text = storage.typeId() == QMetaType::QString;
    switch (*type) {
    case FieldType::Boolean:
        // Text storage goes through the stricter StoredNumber; integer or double storage is read
        // directly.
        return QVariant((text ? StoredNumber(storage, *type) : storage.toLongLong()) != 0);
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return QVariant(static_cast<int>(text ? StoredNumber(storage, *type) : storage.toLongLong()));
    case FieldType::Currency:
        return QVariant::fromValue(StoredCurrency(StoredNumber(storage, *type)));
    case FieldType::Single:
    case FieldType::Double:
        return QVariant(StoredNumber(storage, *type));
    case FieldType::Date:
        return QVariant(DateValue::FromDays(StoredNumber(storage, *type)).DateTime());
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // For Text and Memo fields, a non-text stored value such as the integer 42 comes back as the
    // string "42".
    return storage.typeId() == QMetaType::QString ? storage : QVariant(storage.toString());
}

QVariant StorageValue(const QVariant &value, FieldType type)
{
    const bool null = !value.isValid() || value.isNull();
    if (null)
        return type == FieldType::Boolean ? QVariant(0) : QVariant();
    switch (type) {
    case FieldType::Boolean: {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
                return QVariant(1);
            if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
                text.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
                return QVariant(0);
        }
        // Other text or numbers count as true when non-zero: "2" or -1 is stored as 1, "0" as 0,
        // and "maybe" is a conversion error.
        return QVariant(RequireNumber(value) != 0 ? 1 : 0);
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        // Whole numbers are rounded half to even, as the engine converts them.
        const double rounded = std::nearbyint(RequireNumber(value));
        // The limit lies below 2^53, so every integer up to it is exact in a double and the cast
        // to qlonglong cannot lose digits. For example, 2.5 rounds to 2 and 3.5 rounds to 4.
        if (std::fabs(rounded) > 9.0e15)
            throw EngineError(ErrorNumber::NumericOverflow);
        return QVariant(static_cast<qlonglong>(rounded));
    }
    case FieldType::Currency: {
        if (value.userType() == qMetaTypeId<Currency>())
            return QVariant(value.value<Currency>().ToDouble());
        if (value.typeId() == QMetaType::QString) {
            const auto amount = Currency::FromText(value.toString());
            if (amount)
                return QVariant(amount->ToDouble());
            // A number, but too large for money, overflows; anything else is no amount at all.
            bool isNumber = false;
            // FromText refused the text, so a plain numeric parse decides which of the two errors
            // applies.
            value.toString().trimmed().toDouble(&isNumber);
            if (isNumber)
                throw EngineError(ErrorNumber::NumericOverflow);
            ConversionError();
        }
        const auto amount = Currency::TryFromDouble(RequireNumber(value));
        if (!amount)
            throw EngineError(ErrorNumber::NumericOverflow);
        return QVariant(amount->ToDouble());
    }
    case FieldType::Single:
    case FieldType::Double:
        return QVariant(RequireNumber(value));
    case FieldType::Date: {
        if (value.userType() == qMetaTypeId<DateValue>())
            return QVariant(value.value<DateValue>().Days());
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            // A blank date text stores Null, not an error.
            if (text.isEmpty())
                return QVariant();
            if (const auto date = ParseDateText(text))
                return QVariant(DateValue::FromDate(*date).Days());
            ConversionError();
        }
        // A number given for a Date field is taken as a day count as it stands.
        return QVariant(RequireNumber(value));
    }
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    // A Text or Memo column gets Currency as two-decimal text, Bool as "True" or "False", and
    // dates in FormatDate's form.
    if (value.userType() == qMetaTypeId<Currency>())
        return QVariant(value.value<Currency>().ToText(2));
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"));
    case QMetaType::QDate:
        return QVariant(FormatDate(value.toDate()));
    case QMetaType::QDateTime:
        return QVariant(FormatDate(value.toDateTime().date()));
    default:
        return QVariant(value.toString());
    }
}

} // namespace vestrel::db::detail
