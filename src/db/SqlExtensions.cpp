#include "db/SqlExtensions.h"

#include "db/Currency.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "db/FieldType.h"
#include "db/TextCollation.h"

#include <QRegularExpression>

#include "db/detail/SqliteApi.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>

namespace vestrel::db {

namespace {

// A function that fails fails the statement with the engine's message, which the engine's connections turn
// back into its error number (EngineErrorForSqliteMessage).
void ResultError(sqlite3_context *context, const QString &text)
{
    const QByteArray message = text.toUtf8();
    sqlite3_result_error(context, message.constData(), static_cast<int>(message.size()));
}

void ResultError(sqlite3_context *context, ErrorNumber number)
{
    ResultError(context, EngineError::MessageFor(number));
}

// A value the function cannot read.
void MismatchError(sqlite3_context *context)
{
    ResultError(context, ErrorNumber::TypeMismatch);
}

// No C++ exception may cross SQLite's C frames: whatever a function throws becomes the statement's error.
template <void (*Function)(sqlite3_context *, int, sqlite3_value **)>
void Guarded(sqlite3_context *context, int argc, sqlite3_value **argv) noexcept
{
    try {
        Function(context, argc, argv);
    } catch (const EngineError &e) {
        ResultError(context, e.Description());
    } catch (const std::overflow_error &) {
        ResultError(context, ErrorNumber::NumericOverflow);
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception &e) {
        ResultError(context, QString::fromUtf8(e.what()));
    } catch (...) {
        ResultError(context, QStringLiteral("Unexpected failure in an SQL function."));
    }
}

QString TextArgument(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void ResultText(sqlite3_context *context, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// Trailing zeros of a fraction carry nothing; a bare point goes with them.
QString WithoutTrailingZeros(QString number)
{
    if (!number.contains(u'.'))
        return number;
    while (number.endsWith(u'0'))
        number.chop(1);
    if (number.endsWith(u'.'))
        number.chop(1);
    return number;
}

// A number as the dialect writes it in text: integers plainly, others in their shortest form (up to 15
// significant digits), never in the machine's locale.
QString NumberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    const qsizetype e = text.indexOf(u'e');
    const QString mantissa = e < 0 ? text : text.left(e);
    const QString exponent = e < 0 ? QString() : text.mid(e).toUpper();
    return WithoutTrailingZeros(mantissa) + exponent;
}

QString DateTimeText(double days)
{
    const DateValue value = DateValue::FromDays(days);
    QString text = FormatDate(value.Date());
    const QTime time = value.Time();
    if (time.msecsSinceStartOfDay() != 0)
        text += u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    return text;
}

// CStr(x [, field type]): the value as text; the field type, which the translator adds when it knows it,
// shows dates as dates, Yes/No as True/False and currency with its own digits.
void CStrFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const int kind = sqlite3_value_type(argv[0]);
    if (kind == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    if (kind == SQLITE_TEXT || kind == SQLITE_BLOB) {
        sqlite3_result_value(context, argv[0]);
        return;
    }
    const double number = sqlite3_value_double(argv[0]);
    const auto type = argc > 1 ? static_cast<FieldType>(sqlite3_value_int(argv[1])) : FieldType::Double;
    switch (type) {
    case FieldType::Date:
        ResultText(context, DateTimeText(number));
        return;
    case FieldType::Boolean:
        ResultText(context, number != 0 ? QStringLiteral("True") : QStringLiteral("False"));
        return;
    case FieldType::Currency:
        // A stored amount beyond the money type's range (written before the field refused it).
        if (const auto amount = Currency::TryFromDouble(number))
            ResultText(context, WithoutTrailingZeros(amount->ToText(4)));
        else
            ResultError(context, ErrorNumber::NumericOverflow);
        return;
    default:
        if (kind == SQLITE_INTEGER)
            ResultText(context, QString::number(sqlite3_value_int64(argv[0])));
        else
            ResultText(context, NumberText(number));
        return;
    }
}

// Date text may carry a time of day after the date ("14/12/2026 10:30", "14/12/2026 2:05:09 PM"); the
// date functions read the date and leave the time.
QString WithoutTime(const QString &text)
{
    static const QRegularExpression time(
        QStringLiteral("^(\\S+)\\s+\\d{1,2}:\\d{2}(:\\d{2})?(\\s*[AaPp][Mm])?\\s*$"));
    const auto match = time.match(text.trimmed());
    return match.hasMatch() ? match.captured(1) : text;
}

// A date argument: a day number as it stands, or text in one of the program's date formats.
bool DateArgument(sqlite3_context *context, sqlite3_value *value, double &days)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        days = sqlite3_value_double(value);
        return true;
    case SQLITE_TEXT:
        if (const auto date = ParseDateText(WithoutTime(TextArgument(value)))) {
            days = DateValue::FromDate(*date).Days();
            return true;
        }
        [[fallthrough]];
    default:
        MismatchError(context);
        return false;
    }
}

// DateValue(x): the date part of a date, or of date text read in the program's formats.
void DateValueFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    double days = 0;
    if (DateArgument(context, argv[0], days))
        sqlite3_result_double(context, DateValue::FromDays(days).DateOnly().Days());
}

// TimeValue(x): the time of day as a fraction of a day, of a date's time or of time text (TimeValueOfText:
// text that is no time gives 1, after every time of a day, and blank text Null); Null stays Null.
void TimeValueFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const QTime time = DateValue::FromDays(sqlite3_value_double(argv[0])).Time();
        if (time.isValid())
            sqlite3_result_double(context, DayFraction(time));
        else
            MismatchError(context);
        return;
    }
    default:
        if (const auto value = TimeValueOfText(TextArgument(argv[0])))
            sqlite3_result_double(context, *value);
        else
            sqlite3_result_null(context);
        return;
    }
}

void YearFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    double days = 0;
    if (DateArgument(context, argv[0], days))
        sqlite3_result_int(context, DateValue::FromDays(days).Date().year());
}

// CurrencySum(x): the sum of money values in exact ten-thousandths; Null when no value is summed.
struct MoneySum
{
    std::int64_t units;
    bool any;
};

void CurrencySumStep(sqlite3_context *context, int, sqlite3_value **argv)
{
    auto *sum = static_cast<MoneySum *>(sqlite3_aggregate_context(context, sizeof(MoneySum)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto amount = Currency::TryFromDouble(sqlite3_value_double(argv[0]));
    if (!amount) {
        ResultError(context, ErrorNumber::NumericOverflow);
        return;
    }
    // Currency's own addition throws on overflow; Guarded reports it.
    sum->units = (Currency::FromUnits(sum->units) + *amount).Units();
    sum->any = true;
}

void CurrencySumFinal(sqlite3_context *context) noexcept
{
    const auto *sum = static_cast<MoneySum *>(sqlite3_aggregate_context(context, 0));
    if (!sum || !sum->any)
        sqlite3_result_null(context);
    else
        sqlite3_result_double(context, Currency::FromUnits(sum->units).ToDouble());
}

// RowDigest(row number, values...): the sum, wrapping, of a 64-bit hash of each row's number and the values
// as stored (their kinds told apart), so the digest does not hang on the order rows are read in and the
// digests of two ranges of rows add up to the digest of both. It runs over thousands of rows at a time: each
// value is folded in with one multiplication, and the row's hash mixed once.
quint64 Mixed(quint64 value)
{
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

quint64 BytesHash(const unsigned char *bytes, int size)
{
    quint64 hash = 0xCBF29CE484222325ULL ^ static_cast<quint64>(size);
    for (int i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ULL;
    return hash;
}

quint64 ValueBits(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return static_cast<quint64>(sqlite3_value_int64(value));
    case SQLITE_FLOAT: {
        const double real = sqlite3_value_double(value);
        quint64 bits = 0;
        std::memcpy(&bits, &real, sizeof bits);
        return bits ^ 0x5555555555555555ULL;
    }
    case SQLITE_TEXT:
        return BytesHash(sqlite3_value_text(value), sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return ~BytesHash(static_cast<const unsigned char *>(sqlite3_value_blob(value)),
                          sqlite3_value_bytes(value));
    default:
        return 0x9E3779B97F4A7C15ULL;
    }
}

void RowDigestStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    quint64 hash = static_cast<quint64>(argc);
    for (int i = 0; i < argc; ++i)
        hash = (((hash << 27) | (hash >> 37)) ^ ValueBits(argv[i])) * 0x9E3779B97F4A7C15ULL;
    *sum += Mixed(hash);
}

void RowDigestFinal(sqlite3_context *context) noexcept
{
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sum ? static_cast<sqlite3_int64>(*sum) : 0);
}

// PassOver(): 0, the rules kept by triggers refuse a row. The engine's own connections register their own,
// which answers 1 while an Execute without FailOnError runs.
void NeverPassOver(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_int(context, 0);
}

void Register(sqlite3 *db, const char *name, int argc,
              void (*function)(sqlite3_context *, int, sqlite3_value **))
{
    sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function, nullptr,
                               nullptr, nullptr);
}

bool Says(const QString &message, const char *text)
{
    return message.contains(QLatin1String(text), Qt::CaseInsensitive);
}

} // namespace

void RegisterSqlExtensions(sqlite3 *db)
{
    RegisterTextCollation(db);
    Register(db, "CStr", 1, &Guarded<CStrFunction>);
    Register(db, "CStr", 2, &Guarded<CStrFunction>);
    Register(db, "DateValue", 1, &Guarded<DateValueFunction>);
    Register(db, "TimeValue", 1, &Guarded<TimeValueFunction>);
    Register(db, "Year", 1, &Guarded<YearFunction>);
    Register(db, "PassOver", 0, &NeverPassOver);
    sqlite3_create_function_v2(db, "CurrencySum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               &Guarded<CurrencySumStep>, &CurrencySumFinal, nullptr);
    sqlite3_create_function_v2(db, "RowDigest", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                               &Guarded<RowDigestStep>, &RowDigestFinal, nullptr);
}

std::optional<ErrorNumber> EngineErrorForSqliteMessage(const QString &message)
{
    for (const ErrorNumber number : {ErrorNumber::TypeMismatch, ErrorNumber::NumericOverflow}) {
        if (message == EngineError::MessageFor(number))
            return number;
    }
    // SQLite's own limits on a statement's depth and size.
    for (const char *limit :
         {"parser stack overflow", "Expression tree is too large", "too many terms in", "too many columns in",
          "too many arguments on function", "too many SQL variables", "too many FROM clause terms"}) {
        if (Says(message, limit))
            return ErrorNumber::TooComplex;
    }
    return std::nullopt;
}

QString QuoteSqlText(const QString &value)
{
    QString quoted = value;
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString QuoteSqlName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.contains(u']') || name.contains(QChar(u'\0')))
        throw EngineError(ErrorNumber::InvalidName);
    return u'[' + name + u']';
}

QString JoinSqlTerms(QStringList terms, QLatin1String op)
{
    constexpr qsizetype Group = 64;
    const QString separator = u' ' + op + u' ';
    // One parenthesised list of terms [from, to), written once into its own text.
    const auto list = [&](qsizetype from, qsizetype to) {
        qsizetype size = 2 + (to - from - 1) * separator.size();
        for (qsizetype i = from; i < to; ++i)
            size += terms[i].size();
        QString out;
        out.reserve(size);
        out += u'(';
        for (qsizetype i = from; i < to; ++i) {
            if (i > from)
                out += separator;
            out += terms[i];
        }
        out += u')';
        return out;
    };
    while (terms.size() > Group) {
        QStringList groups;
        for (qsizetype i = 0; i < terms.size(); i += Group)
            groups << list(i, std::min(i + Group, terms.size()));
        terms = std::move(groups);
    }
    return list(0, terms.size());
}

} // namespace vestrel::db
