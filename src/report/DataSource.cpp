#include "report/DataSource.h"

#include <QDir>
#include <QHash>
#include <QUrl>

#include <sqlite3.h>

#include "db/Currency.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "db/TextCollation.h"
#include "db/detail/Paths.h"

namespace vestrel::report {

namespace {

QString Utf8(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw ReportError(QStringLiteral("The report query could not be prepared: %1")
                                  .arg(QString::fromUtf8(sqlite3_errmsg(db))));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_stmt; }

    void Bind(const QVariantList &parameters)
    {
        for (int i = 0; i < parameters.size(); ++i) {
            const QVariant &p = parameters[i];
            int rc = SQLITE_OK;
            switch (p.typeId()) {
            case QMetaType::UnknownType:
                rc = sqlite3_bind_null(m_stmt, i + 1);
                break;
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, i + 1, p.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i + 1, p.toDouble());
                break;
            default: {
                if (p.isNull()) {
                    rc = sqlite3_bind_null(m_stmt, i + 1);
                    break;
                }
                const QByteArray text = p.toString().toUtf8();
                rc = sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
            }
            if (rc != SQLITE_OK)
                throw ReportError(QStringLiteral("A value of the report query could not be bound."));
        }
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace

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

Value Decode(sqlite3_stmt *stmt, int column, db::FieldType type)
{
    const int storage = sqlite3_column_type(stmt, column);
    if (storage == SQLITE_NULL)
        return Value::Null(ValueKindOf(type));
    switch (type) {
    case db::FieldType::Boolean:
        return Value::Boolean(sqlite3_column_int64(stmt, column) != 0);
    case db::FieldType::Currency:
        // Stored rounded to four decimals; held exactly from here on.
        return Value::Currency(db::Currency::FromDouble(sqlite3_column_double(stmt, column)).Units());
    case db::FieldType::Date:
        return Value::Date(db::DateValue::FromDays(sqlite3_column_double(stmt, column)).Days());
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return Value::Text(Utf8(sqlite3_column_text(stmt, column), sqlite3_column_bytes(stmt, column)));
    default:
        return Value::Number(sqlite3_column_double(stmt, column));
    }
}

// The field type a column was declared with, where the file keeps no richer description.
db::FieldType TypeFromDeclaration(const QString &declared)
{
    const QString d = declared.toUpper();
    if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
        return db::FieldType::Currency;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return db::FieldType::Date;
    if (d.contains(QLatin1String("BOOL")) || d.contains(QLatin1String("YESNO")) ||
        d.contains(QLatin1String("BIT")))
        return db::FieldType::Boolean;
    if (d.contains(QLatin1String("MEMO")))
        return db::FieldType::Memo;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return db::FieldType::Text;
    if (d.contains(QLatin1String("LONG")))
        return db::FieldType::Long;
    if (d.contains(QLatin1String("INT")))
        return db::FieldType::Integer;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("DOUB")) ||
        d.contains(QLatin1String("FLOA")))
        return db::FieldType::Double;
    return db::FieldType::Text;
}

} // namespace

QString QuoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString ResolveDataFile(const QString &path)
{
    if (path.trimmed().isEmpty())
        return {};
    try {
        const db::detail::ResolvedPath resolved = db::detail::ResolvePath(path.trimmed());
        return resolved.exists ? resolved.path : QString();
    } catch (const db::EngineError &) {
        return {}; // no such folder
    }
}

DataSource::DataSource()
{
    const int rc = sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw ReportError(QStringLiteral("The report engine could not open its query connection."));
    }
    // Literal text in double quotes would be read as a column name.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A form's write in progress holds the file only briefly; wait for it rather than fail the report.
    sqlite3_busy_timeout(m_db, 5000);
    // Text compares and sorts as in the data layer.
    db::RegisterSqlExtensions(m_db);
}

DataSource::~DataSource()
{
    sqlite3_close(m_db);
}

QString DataSource::Attach(const QString &path)
{
    const QString file = ResolveDataFile(path);
    if (file.isEmpty())
        throw ReportError(
            QStringLiteral("The data file %1 was not found.").arg(QDir::toNativeSeparators(path)));
    for (const auto &[attached, schema] : m_attached)
        if (attached == file)
            return schema;
    const QString schema = QStringLiteral("f%1").arg(m_attached.size());
    // The path goes in as a URI so the file is opened read-only; it is bound, never pasted into SQL.
    QByteArray uri =
        QByteArrayLiteral("file:") + QUrl::toPercentEncoding(file, "/") + QByteArrayLiteral("?mode=ro");
    Statement attach(m_db, QStringLiteral("ATTACH DATABASE ?1 AS ") + schema);
    attach.Bind({QString::fromUtf8(uri)});
    if (sqlite3_step(attach.get()) != SQLITE_DONE)
        throw ReportError(QStringLiteral("The data file %1 could not be opened: %2")
                              .arg(QDir::toNativeSeparators(file), QString::fromUtf8(sqlite3_errmsg(m_db))));
    m_attached.emplace_back(file, schema);
    return schema;
}

std::vector<DataSource::ColumnInfo> DataSource::Columns(const QString &schema, const QString &table)
{
    // The data files describe their fields in MSysFields (REAL alone cannot tell money from a date); a file
    // without it falls back on the declared column types.
    QHash<QString, db::FieldType> described;
    {
        Statement has(m_db, QStringLiteral(
                                "SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = 'MSysFields'")
                                .arg(schema));
        if (sqlite3_step(has.get()) == SQLITE_ROW) {
            Statement fields(
                m_db, QStringLiteral(
                          "SELECT FieldName, Type FROM %1.MSysFields WHERE TableName = ?1 COLLATE NOCASE")
                          .arg(schema));
            fields.Bind({table});
            while (sqlite3_step(fields.get()) == SQLITE_ROW)
                described.insert(
                    Utf8(sqlite3_column_text(fields.get(), 0), sqlite3_column_bytes(fields.get(), 0))
                        .toLower(),
                    db::FieldType(sqlite3_column_int(fields.get(), 1)));
        }
    }
    std::vector<ColumnInfo> out;
    Statement info(m_db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"));
    info.Bind({table, schema});
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        ColumnInfo c;
        c.name = Utf8(sqlite3_column_text(info.get(), 0), sqlite3_column_bytes(info.get(), 0));
        const auto known = described.constFind(c.name.toLower());
        c.type = known != described.constEnd()
                     ? known.value()
                     : TypeFromDeclaration(
                           Utf8(sqlite3_column_text(info.get(), 1), sqlite3_column_bytes(info.get(), 1)));
        out.push_back(c);
    }
    return out;
}

void DataSource::Query(const QString &sql, const QVariantList &parameters,
                       const std::vector<db::FieldType> &types,
                       const std::function<void(std::vector<Value> &&)> &row)
{
    Statement query(m_db, sql);
    query.Bind(parameters);
    const int count = int(types.size());
    for (;;) {
        const int rc = sqlite3_step(query.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw ReportError(
                QStringLiteral("The report query failed: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        std::vector<Value> values;
        values.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            values.push_back(Decode(query.get(), i, types[size_t(i)]));
        row(std::move(values));
    }
}

QString DataSource::TextCollation()
{
    return QString::fromLatin1(db::TextCollationName);
}

} // namespace vestrel::report
