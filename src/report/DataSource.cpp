#include "report/DataSource.h"

#include "db/DateValue.h"
#include "db/EngineError.h"
#include "db/TextCollation.h"

#include <QDir>

#include <string>
#include <string_view>

namespace vestrel::report {

ValueKind ValueKindOf(db::FieldType type)
{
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
            throw ReportError(
                QStringLiteral("An amount stored in the data file is out of range: %1").arg(e.Description()));
        }
    case db::FieldType::Date:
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

void DataSource::Query(const QString &sql, const QVariantList &parameters,
                       const std::vector<db::FieldType> &types,
                       const std::function<void(std::vector<Value> &&)> &row) const
{
    const int count = int(types.size());
    // Neighbouring rows often repeat a text (a family's name beside each of its gifts): they share one copy
    // of it instead of each decoding its own.
    std::vector<std::string> lastBytes(static_cast<size_t>(count));
    std::vector<Value> lastText(static_cast<size_t>(count));
    try {
        m_files.Query(sql, parameters, [&](const db::ResultRow &result) {
            std::vector<Value> values;
            values.reserve(size_t(count));
            for (int i = 0; i < count; ++i) {
                const db::FieldType type = types[size_t(i)];
                const bool text = type == db::FieldType::Text || type == db::FieldType::Memo;
                if (!text || result.IsNull(i)) {
                    values.push_back(Decode(result, i, type));
                    continue;
                }
                const QByteArrayView bytes = result.TextBytes(i);
                std::string &last = lastBytes[size_t(i)];
                if (lastText[size_t(i)].IsNull() ||
                    std::string_view(last) != std::string_view(bytes.data(), size_t(bytes.size()))) {
                    last.assign(bytes.data(), size_t(bytes.size()));
                    lastText[size_t(i)] = Decode(result, i, type);
                }
                values.push_back(lastText[size_t(i)]);
            }
            row(std::move(values));
        });
    } catch (const db::EngineError &e) {
        const QString message = QStringLiteral("The report query failed: %1").arg(e.Description());
        if (e.Is(db::ErrorNumber::TooComplex))
            throw QueryTooComplex(message);
        throw ReportError(message);
    }
}

QString DataSource::TextCollation()
{
    return QString::fromLatin1(db::TextCollationName);
}

} // namespace vestrel::report
