#include "report/DataSource.h"

#include "db/DateValue.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "db/TextCollation.h"

#include <QDir>

#include <string>
#include <string_view>

namespace vestrel::report {

ValueKind ValueKindOf(db::FieldType type)
{
    // Boolean, Currency, Date and Text or Memo each have a kind of their own; any other field type
    // falls to Number.
    switch (type) {
    case db::FieldType::Boolean:
        return ValueKind::Boolean;
    case db::FieldType::Currency:
        return ValueKind::Currency;
    case db::FieldType::Date:
        return ValueKind::Date;
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return ValueKind::Text;
    default:
        return ValueKind::Number;
    }
}

namespace {

Value Decode(const db::ResultRow &row, int column, db::FieldType type)
{
    // A null still carries its column's kind, so the Value says which kind of field was empty.
    if (row.IsNull(column))
        return Value::Null(ValueKindOf(type));
    switch (type) {
    case db::FieldType::Boolean:
        return Value::Boolean(row.Integer(column) != 0);
    case db::FieldType::Currency:
        // Stored rounded to four decimals; held exactly from here on. An amount beyond the money type's range
        // (stored before the field refused it) fails the report, not the program.
        try {
            return Value::Money(row.Money(column));
        } catch (const db::EngineError &e) {
            // Only a numeric overflow is turned into a ReportError here; any other engine error is
            // rethrown, and Next wraps it as an unreadable value.
            if (!e.Is(db::ErrorNumber::NumericOverflow))
                throw;
            throw ReportError(
                QStringLiteral("An amount stored in the data file is out of range: %1").arg(e.Description()));
        }
    case db::FieldType::Date:
        // The stored day count is read as a real and passed through db::DateValue before the
        // report keeps it as a day number.
        return Value::Date(db::DateValue::FromDays(row.Real(column)).Days());
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return Value::Text(row.Text(column));
    default:
        return Value::Number(row.Real(column));
    }
}

db::AttachedFiles OpenFiles()
{
    try {
        // A failure to open the connection is turned into a ReportError, so constructing a
        // DataSource throws only report errors.
        return db::AttachedFiles();
    } catch (const db::EngineError &) {
        throw ReportError(QStringLiteral("The report engine could not open its query connection."));
    }
}

} // namespace

DataSource::DataSource() : m_files(OpenFiles()) {}

QString DataSource::Attach(const QString &path)
{
    try {
        return m_files.Attach(path);
    } catch (const db::EngineError &e) {
        const QString file = QDir::toNativeSeparators(path);
        // A missing file and an invalid path both read as "not found"; any other failure carries
        // the engine's description.
        if (e.Is(db::ErrorNumber::CouldNotFindFile) || e.Is(db::ErrorNumber::InvalidPath))
            throw ReportError(QStringLiteral("The data file %1 was not found.").arg(file));
        throw ReportError(
            QStringLiteral("The data file %1 could not be opened: %2").arg(file, e.Description()));
    }
}

std::vector<DataSource::ColumnInfo> DataSource::Columns(const QString &schema, const QString &table) const
{
    try {
        return m_files.Fields(schema, table);
    } catch (const db::EngineError &e) {
        throw ReportError(
            QStringLiteral("The fields of %1 could not be read: %2").arg(table, e.Description()));
    }
}

namespace {

// An engine failure of a query, told as the report's.
[[noreturn]] void QueryFailed(const db::EngineError &e)
{
    const QString message = QStringLiteral("The report query failed: %1").arg(e.Description());
    // QueryTooComplex derives from ReportError, so a caller that catches ReportError still sees
    // it, while a caller able to retry with a simpler query can catch it first.
    if (e.Is(db::ErrorNumber::TooComplex))
        throw QueryTooComplex(message);
    throw ReportError(message);
}

} // namespace

// The text cache gets one slot per column, so Next can index it directly by column number.
DataSource::Rows::Rows(std::unique_ptr<db::AttachedFiles::Cursor> cursor, std::vector<db::FieldType> types)
    : m_cursor(std::move(cursor)), m_types(std::move(types)), m_lastBytes(m_types.size()),
      m_lastText(m_types.size())
{
}

DataSource::Rows::~Rows() = default;

bool DataSource::Rows::Next(std::vector<Value> &values)
{
    try {
        if (!m_cursor->Next())
            return false;
    } catch (const db::EngineError &e) {
        // QueryFailed never returns, so Row() is never reached after a failed step.
        QueryFailed(e);
    }
    const db::ResultRow &result = m_cursor->Row();
    const int count = int(m_types.size());
    values.clear();
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const db::FieldType type = m_types[size_t(i)];
        const bool text = type == db::FieldType::Text || type == db::FieldType::Memo;
        // Non-text columns and null texts are decoded afresh on each row; only a non-null text
        // goes through the cache below.
        if (!text || result.IsNull(i)) {
            try {
                values.push_back(Decode(result, i, type));
            } catch (const db::EngineError &e) {
                throw ReportError(QStringLiteral("A value stored in the data file cannot be read: %1")
                                      .arg(e.Description()));
            }
            continue;
        }
        const QByteArrayView bytes = result.TextBytes(i);
        std::string &last = m_lastBytes[size_t(i)];
        // A slot is refilled when it holds a null Value or when the bytes differ from the same
        // column's bytes in the row before. For example, a family name beside five gifts is
        // decoded once, and the later four Values are copies of the first.
        if (m_lastText[size_t(i)].IsNull() ||
            std::string_view(last) != std::string_view(bytes.data(), size_t(bytes.size()))) {
            // The bytes are copied because a QByteArrayView does not own what it points at.
            last.assign(bytes.data(), size_t(bytes.size()));
            m_lastText[size_t(i)] = Decode(result, i, type);
        }
        values.push_back(m_lastText[size_t(i)]);
    }
    return true;
}

std::unique_ptr<DataSource::Rows> DataSource::Open(const QString &sql, const QVariantList &parameters,
                                                   std::vector<db::FieldType> types) const
{
    try {
        // Rows takes ownership of the cursor; a failure to prepare the query goes through
        // QueryFailed, so Open throws as Query does.
        return std::make_unique<Rows>(m_files.Open(sql, parameters), std::move(types));
    } catch (const db::EngineError &e) {
        QueryFailed(e);
    }
}

void DataSource::Query(const QString &sql, const QVariantList &parameters,
                       const std::vector<db::FieldType> &types,
                       const std::function<void(std::vector<Value> &&)> &row) const
{
    const std::unique_ptr<Rows> rows = Open(sql, parameters, types);
    std::vector<Value> values;
    // One vector serves every row: it is moved into the callback, and Next's clear() returns the
    // moved-from vector to an empty state before it is refilled.
    while (rows->Next(values))
        row(std::move(values));
}

bool DataSource::IsRowKey(const QString &schema, const QString &table, const QString &field) const
{
    bool unique = false;
    try {
        // The parameters are ?1 table, ?2 schema, ?3 field. The query keeps the unique indexes
        // that have exactly one column, where that column is the field compared without regard to
        // case; any row returned means such an index exists.
        m_files.Query(
            QStringLiteral("SELECT 1 FROM pragma_index_list(?1, ?2) AS l, pragma_index_info(l.name, ?2) "
                           "AS i WHERE l.\"unique\" GROUP BY l.name HAVING count(*) = 1 AND "
                           "max(i.name) = ?3 COLLATE NOCASE"),
            {table, schema, field}, [&unique](const db::ResultRow &) { unique = true; });
        if (!unique)
            return false;
        bool blank = false;
        // The schema is inserted as given, while the table and field are quoted. A unique index in
        // SQLite allows several NULLs, so a single null row rules the field out as a key.
        m_files.Query(QStringLiteral("SELECT 1 FROM %1.%2 WHERE %3 IS NULL LIMIT 1")
                          .arg(schema, db::QuoteName(table), db::QuoteName(field)),
                      {}, [&blank](const db::ResultRow &) { blank = true; });
        return !blank;
    } catch (const db::EngineError &) {
        return false; // the rows are then taken as they may be
    }
}

QString DataSource::TextCollation()
{
    return QString::fromLatin1(db::TextCollationName);
}

} // namespace vestrel::report
