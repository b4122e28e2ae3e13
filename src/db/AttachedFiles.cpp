#include "db/AttachedFiles.h"

#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "db/detail/Connection.h"
#include "db/detail/Paths.h"
#include "db/detail/Values.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

#include <sqlite3.h>

namespace vestrel::db {

namespace {

QString Utf8(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

// A failure SQLite reports: the engine's number where it stands for one (a statement too deep for SQLite's
// parser is TooComplex), else SQLite's own words are the message.
[[noreturn]] void Fail(sqlite3 *db)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    if (const auto number = EngineErrorForSqliteMessage(message))
        throw EngineError(*number);
    throw EngineError(ErrorNumber::Reserved, message);
}

// A statement on the private connection, finalized on scope exit.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql, const QVariantList &parameters = {}) : m_db(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            Fail(db);
        for (int i = 0; i < parameters.size(); ++i)
            if (detail::BindStorage(m_stmt, i + 1, parameters[i]) != SQLITE_OK)
                Fail(db);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // true for a row, false when done.
    bool Step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            Fail(m_db);
        return rc == SQLITE_ROW;
    }
    QString Text(int column) const
    {
        return Utf8(sqlite3_column_text(m_stmt, column), sqlite3_column_bytes(m_stmt, column));
    }
    sqlite3_stmt *Handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// The field type a column was declared with, where the file keeps no richer description.
FieldType TypeFromDeclaration(const QString &declared)
{
    const QString d = declared.toUpper();
    if (d.contains(QLatin1String("CURRENCY")) || d.contains(QLatin1String("MONEY")))
        return FieldType::Currency;
    if (d.contains(QLatin1String("DATE")) || d.contains(QLatin1String("TIME")))
        return FieldType::Date;
    if (d.contains(QLatin1String("BOOL")) || d.contains(QLatin1String("YESNO")) ||
        d.contains(QLatin1String("BIT")))
        return FieldType::Boolean;
    if (d.contains(QLatin1String("MEMO")))
        return FieldType::Memo;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return FieldType::Text;
    if (d.contains(QLatin1String("LONG")))
        return FieldType::Long;
    if (d.contains(QLatin1String("INT")))
        return FieldType::Integer;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("DOUB")) ||
        d.contains(QLatin1String("FLOA")))
        return FieldType::Double;
    return FieldType::Text;
}

} // namespace

bool ResultRow::IsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 ResultRow::Integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double ResultRow::Real(int column) const
{
    // Text that is no number (written past the file's checks) is no 0 either.
    if (sqlite3_column_type(m_stmt, column) == SQLITE_TEXT ||
        sqlite3_column_type(m_stmt, column) == SQLITE_BLOB) {
        bool ok = false;
        const double number = Text(column).trimmed().toDouble(&ok);
        if (!ok)
            throw EngineError(ErrorNumber::ConversionError);
        return number;
    }
    return sqlite3_column_double(m_stmt, column);
}

Currency ResultRow::Money(int column) const
{
    return detail::StoredCurrency(Real(column));
}

QString ResultRow::Text(int column) const
{
    return Utf8(sqlite3_column_text(m_stmt, column), sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView ResultRow::TextBytes(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

AttachedFiles::AttachedFiles()
{
    // Used on the engine's one thread: SQLite's locking on every call (each column a report reads) buys
    // nothing.
    const int rc = sqlite3_open_v2(":memory:", &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw EngineError(ErrorNumber::CannotOpenFile);
    }
    // Literal text in double quotes would be read as a column name.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    // A form's write in progress holds a file only briefly; wait for it rather than fail the query.
    sqlite3_busy_timeout(m_db, 5000);
    // Text compares and sorts as everywhere else in the engine.
    RegisterSqlExtensions(m_db);
}

AttachedFiles::~AttachedFiles()
{
    sqlite3_close(m_db);
}

QString AttachedFiles::Attach(const QString &path)
{
    const detail::ResolvedPath resolved = detail::ResolvePath(path);
    if (!resolved.exists)
        throw EngineError(ErrorNumber::CouldNotFindFile);
    for (const auto &[attached, schema] : m_attached)
        if (attached == resolved.path)
            return schema;
    // Held as every file the engine opens, so no other copy's repair or restore replaces it meanwhile.
    detail::FileHold hold = detail::HoldForOpening(resolved.path, detail::OpenWaitMs);
    QString schema = QStringLiteral("f%1").arg(m_attached.size());
    // The path goes in as a URI so the file is opened read-only; it is bound, never pasted into SQL.
    const QByteArray uri = QByteArrayLiteral("file:") + QUrl::toPercentEncoding(resolved.path, "/") +
                           QByteArrayLiteral("?mode=ro");
    try {
        Statement(m_db, QStringLiteral("ATTACH DATABASE ?1 AS ") + schema, {QString::fromUtf8(uri)}).Step();
    } catch (const EngineError &e) {
        throw EngineError(ErrorNumber::CannotOpenFile, e.Description());
    }
    m_attached.emplace_back(resolved.path, schema);
    m_holds.push_back(std::move(hold));
    return schema;
}

std::vector<AttachedFiles::FieldInfo> AttachedFiles::Fields(const QString &schema, const QString &table) const
{
    // Only a schema this view attached is named in the SQL text.
    if (std::none_of(m_attached.begin(), m_attached.end(),
                     [&](const auto &attached) { return attached.second == schema; }))
        throw EngineError(ErrorNumber::ItemNotFound);
    // The data files describe their fields in MSysFields (REAL alone cannot tell money from a date).
    QHash<QString, FieldType> described;
    Statement has(
        m_db, QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = 'MSysFields'")
                  .arg(schema));
    if (has.Step()) {
        Statement fields(
            m_db,
            QStringLiteral("SELECT FieldName, Type FROM %1.MSysFields WHERE TableName = ?1 COLLATE NOCASE")
                .arg(schema),
            {table});
        while (fields.Step())
            described.insert(fields.Text(0).toLower(), FieldType(sqlite3_column_int(fields.Handle(), 1)));
    }
    std::vector<FieldInfo> out;
    Statement info(m_db, QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"), {table, schema});
    while (info.Step()) {
        FieldInfo field;
        field.name = info.Text(0);
        const auto known = described.constFind(field.name.toLower());
        field.type = known != described.constEnd() ? known.value() : TypeFromDeclaration(info.Text(1));
        out.push_back(field);
    }
    return out;
}

void AttachedFiles::Query(const QString &sql, const QVariantList &parameters,
                          const std::function<void(const ResultRow &)> &row) const
{
    Statement query(m_db, sql, parameters);
    const ResultRow current(query.Handle());
    while (query.Step())
        row(current);
}

struct AttachedFiles::Cursor::State
{
    State(sqlite3 *db, const QString &sql, const QVariantList &parameters) : query(db, sql, parameters) {}
    Statement query;
};

AttachedFiles::Cursor::Cursor(std::unique_ptr<State> state)
    : m_state(std::move(state)), m_row(m_state->query.Handle())
{
}

AttachedFiles::Cursor::~Cursor() = default;

bool AttachedFiles::Cursor::Next()
{
    return m_state->query.Step();
}

std::unique_ptr<AttachedFiles::Cursor> AttachedFiles::Open(const QString &sql,
                                                           const QVariantList &parameters) const
{
    return std::unique_ptr<Cursor>(new Cursor(std::make_unique<Cursor::State>(m_db, sql, parameters)));
}

} // namespace vestrel::db
