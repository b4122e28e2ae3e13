#include "db/detail/Connection.h"

#include "db/Constants.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "db/detail/State.h"
#include "db/detail/Values.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace vestrel::db::detail {

namespace {

QHash<QString, std::weak_ptr<Connection>> &Registry()
{
    static QHash<QString, std::weak_ptr<Connection>> registry;
    return registry;
}

const char *const DefinitionTables = R"(
CREATE TABLE MSysVestrel(Key TEXT PRIMARY KEY, Value TEXT);
CREATE TABLE MSysFields(TableName TEXT NOT NULL COLLATE NOCASE, FieldName TEXT NOT NULL COLLATE NOCASE,
  Type INTEGER NOT NULL, Size INTEGER NOT NULL, Required INTEGER NOT NULL, AllowZeroLength INTEGER NOT NULL,
  Ordinal INTEGER NOT NULL, Seq INTEGER NOT NULL, PRIMARY KEY(TableName, FieldName));
CREATE TABLE MSysIndexes(TableName TEXT NOT NULL COLLATE NOCASE, IndexName TEXT NOT NULL COLLATE NOCASE,
  Fields TEXT NOT NULL, IsPrimary INTEGER NOT NULL, IsUnique INTEGER NOT NULL, Seq INTEGER NOT NULL,
  PRIMARY KEY(TableName, IndexName));
CREATE TABLE MSysQueries(Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT NOT NULL);
CREATE TABLE MSysRelations(Name TEXT PRIMARY KEY COLLATE NOCASE, TableName TEXT NOT NULL,
  ForeignTable TEXT NOT NULL, FieldName TEXT NOT NULL, ForeignName TEXT NOT NULL, Attributes INTEGER NOT NULL);
)";

// The engine's error number that starts a constraint or trigger message ("3163 Last Name"), when the text
// starts with one the engine knows.
std::optional<ErrorNumber> LeadingNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i].isDigit())
        ++i;
    if (i == 0)
        return std::nullopt;
    const auto number = static_cast<ErrorNumber>(text.left(i).toInt());
    if (EngineError::MessageFor(number).isEmpty())
        return std::nullopt;
    return number;
}

// PassOver(): whether the statement running now passes over rows that break a rule (see the triggers).
void PassOverFunction(sqlite3_context *context, int, sqlite3_value **)
{
    const auto *connection = static_cast<const Connection *>(sqlite3_user_data(context));
    sqlite3_result_int(context, connection->PassingOver() ? 1 : 0);
}

// Throws the engine's error for SQLite's result code and message.
[[noreturn]] void ThrowSqliteError(sqlite3 *db, int rc)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    const QString message =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (extended) {
    case SQLITE_CONSTRAINT_CHECK: {
        const QString name = message.section(QStringLiteral(": "), 1);
        const ErrorNumber number = LeadingNumber(name).value_or(ErrorNumber::ValidationRule);
        const QString field = name.section(u' ', 1);
        // The engine named the field in these two messages.
        if (number == ErrorNumber::NullValue && !field.isEmpty())
            throw EngineError(number, QStringLiteral("Field '%1' can't contain a null value.").arg(field));
        if (number == ErrorNumber::ZeroLengthString && !field.isEmpty())
            throw EngineError(number, QStringLiteral("Field '%1' can't be a zero-length string.").arg(field));
        throw EngineError(number);
    }
    case SQLITE_CONSTRAINT_TRIGGER:
        throw EngineError(LeadingNumber(message).value_or(ErrorNumber::ActionCancelled));
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        throw EngineError(ErrorNumber::DuplicateKey);
    case SQLITE_CONSTRAINT_NOTNULL:
        throw EngineError(ErrorNumber::NullValue);
    default:
        break;
    }
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EngineError(ErrorNumber::TableLocked);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw EngineError(ErrorNumber::UnrecognizedFormat);
    case SQLITE_FULL:
        throw EngineError(ErrorNumber::ResourceExceeded);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        throw EngineError(ErrorNumber::CannotOpenFile);
    case SQLITE_CONSTRAINT:
        throw EngineError(ErrorNumber::ActionCancelled);
    default:
        // The dialect's functions fail with the engine's own message; SQLite's depth limits are ours too.
        if (const auto number = EngineErrorForSqliteMessage(message))
            throw EngineError(*number);
        throw EngineError(ErrorNumber::Reserved, EngineError::MessageFor(ErrorNumber::Reserved).arg(message));
    }
}

EngineError NotOurFile(const QString &path)
{
    return EngineError(ErrorNumber::UnrecognizedFormat,
                       EngineError::MessageFor(ErrorNumber::UnrecognizedFormat) + QStringLiteral(" (") +
                           path + u')');
}

template <class T> std::vector<const T *> SortedByName(const QHash<QString, T> &items)
{
    std::vector<const T *> sorted;
    for (const T &item : items)
        sorted.push_back(&item);
    std::sort(sorted.begin(), sorted.end(),
              [](const T *a, const T *b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; });
    return sorted;
}

} // namespace

int TableMeta::FieldIndex(const QString &field) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const FieldMeta *TableMeta::Field(const QString &field) const
{
    const int i = FieldIndex(field);
    return i < 0 ? nullptr : &fields[static_cast<size_t>(i)];
}

const IndexMeta *TableMeta::Index(const QString &index) const
{
    for (const IndexMeta &meta : indexes)
        if (meta.name.compare(index, Qt::CaseInsensitive) == 0)
            return &meta;
    return nullptr;
}

Connection::~Connection()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    if (m_db) {
        if (m_inTransaction)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    auto &registry = Registry();
    auto it = registry.find(m_path);
    if (it != registry.end() && it->expired())
        registry.erase(it);
}

std::shared_ptr<Connection> Connection::Find(const QString &realPath)
{
    return Registry().value(realPath).lock();
}

std::shared_ptr<Connection> Connection::Open(const QString &realPath)
{
    if (auto existing = Find(realPath))
        return existing;
    std::shared_ptr<Connection> connection(new Connection);
    connection->OpenFile(realPath, false);
    Registry().insert(realPath, connection);
    connection->Touch();
    return connection;
}

std::shared_ptr<Connection> Connection::Create(const QString &realPath, const QString &locale)
{
    std::shared_ptr<Connection> connection(new Connection);
    connection->OpenFile(realPath, true);
    // The definition tables are made in a transaction of their own, before the file can join a workspace
    // transaction: a rollback must not leave a file without them, which could never be opened again.
    const QString header =
        QStringLiteral("BEGIN; %1 INSERT INTO MSysVestrel(Key, Value) VALUES ('Format', '1'), "
                       "('Locale', %2); COMMIT;")
            .arg(QString::fromLatin1(DefinitionTables), QuoteSqlText(locale));
    const int rc = sqlite3_exec(connection->m_db, header.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        connection->Fail(rc); // closing the connection rolls the header back
    Registry().insert(realPath, connection);
    connection->Touch();
    return connection;
}

void Connection::OpenFile(const QString &realPath, bool create)
{
    m_path = realPath;
    const QByteArray path = realPath.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(path.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        if (!create && QFileInfo::exists(realPath))
            throw EngineError(ErrorNumber::CannotOpenFile);
        throw EngineError(create ? ErrorNumber::InvalidPath : ErrorNumber::CouldNotFindFile);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(m_db, 2000);
    RegisterSqlExtensions(m_db);
    sqlite3_create_function_v2(m_db, "PassOver", 0, SQLITE_UTF8, this, &PassOverFunction, nullptr, nullptr,
                               nullptr);
    rc = sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA foreign_keys=OFF;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !create) {
        const int code = sqlite3_errcode(m_db);
        sqlite3_close(m_db);
        m_db = nullptr;
        if (code == SQLITE_NOTADB)
            throw NotOurFile(realPath);
        throw EngineError(ErrorNumber::CannotOpenFile);
    }
    if (!create) {
        sqlite3_stmt *check = nullptr;
        rc = sqlite3_prepare_v2(m_db, "SELECT Value FROM MSysVestrel WHERE Key = 'Format'", -1, &check,
                                nullptr);
        const bool ours = rc == SQLITE_OK && sqlite3_step(check) == SQLITE_ROW;
        sqlite3_finalize(check);
        if (!ours) {
            sqlite3_close(m_db);
            m_db = nullptr;
            throw NotOurFile(realPath);
        }
        ReloadDefinitions();
    }
}

sqlite3_stmt *Connection::Prepare(const QString &sql, bool &owned)
{
    auto it = m_statements.constFind(sql);
    const bool busy = it != m_statements.constEnd() && m_inUse.contains(*it);
    owned = busy;
    if (it != m_statements.constEnd() && !busy) {
        m_inUse.insert(*it);
        return *it;
    }
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), static_cast<int>(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
    if (busy)
        return stmt;
    // Ad hoc texts should not pile up without bound.
    if (m_statements.size() >= 400) {
        for (auto entry = m_statements.begin(); entry != m_statements.end();) {
            if (m_inUse.contains(entry.value())) {
                ++entry;
                continue;
            }
            sqlite3_finalize(entry.value());
            entry = m_statements.erase(entry);
        }
    }
    m_statements.insert(sql, stmt);
    m_inUse.insert(stmt);
    return stmt;
}

void Connection::Release(sqlite3_stmt *stmt, bool owned)
{
    if (owned) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    m_inUse.remove(stmt);
}

void Connection::Exec(const QString &sql)
{
    Touch();
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(m_db, text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
}

void Connection::Fail(int rc) const
{
    ThrowSqliteError(m_db, rc);
}

void Connection::Touch()
{
    WorkspaceState &workspace = WorkspaceState::Instance();
    if (!workspace.inTransaction || m_inTransaction)
        return;
    const int rc = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
    m_inTransaction = true;
    workspace.joined.push_back(shared_from_this());
}

void Connection::EndTransaction(bool commit)
{
    if (!m_inTransaction)
        return;
    const int rc = sqlite3_exec(m_db, commit ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && commit)
        Fail(rc);
    m_inTransaction = false;
    if (!commit) {
        ++m_rollbackEpoch;
        ++m_dataVersion;
        ReloadDefinitions();
    }
}

quint64 Connection::DataVersion(const QString &tableKey) const
{
    if (tableKey.isEmpty())
        return m_dataVersion;
    return m_tableVersions.value(tableKey, 0);
}

void Connection::DataChanged(const QString &table)
{
    ++m_dataVersion;
    // Deleting a parent row deletes its dependants where the relation cascades.
    QStringList changed{TableKey(table)};
    for (qsizetype i = 0; i < changed.size(); ++i) {
        m_tableVersions.insert(changed[i], m_dataVersion);
        for (const RelationMeta &relation : m_relations) {
            if (!(relation.attributes & RelationDeleteCascade) ||
                relation.table.compare(changed[i], Qt::CaseInsensitive) != 0)
                continue;
            const QString child = TableKey(relation.foreignTable);
            if (!changed.contains(child))
                changed << child;
        }
    }
}

void Connection::ReloadDefinitions()
{
    m_tables.clear();
    m_queries.clear();
    m_relations.clear();
    ++m_schemaVersion;
    {
        Statement fields(*this,
                         QStringLiteral("SELECT TableName, FieldName, Type, Size, Required, AllowZeroLength, "
                                        "Ordinal, Seq FROM MSysFields ORDER BY TableName, Ordinal, Seq"));
        while (fields.Step()) {
            const QString table = fields.Text(0);
            TableMeta &meta = m_tables[table.toLower()];
            if (meta.name.isEmpty())
                meta.name = table;
            FieldMeta field;
            field.name = fields.Text(1);
            field.type = static_cast<FieldType>(fields.Int64(2));
            field.size = static_cast<int>(fields.Int64(3));
            field.required = fields.Int64(4) != 0;
            field.allowZeroLength = fields.Int64(5) != 0;
            field.ordinal = static_cast<int>(fields.Int64(6));
            field.seq = static_cast<int>(fields.Int64(7));
            meta.fields.push_back(field);
        }
    }
    {
        Statement indexes(*this, QStringLiteral("SELECT TableName, IndexName, Fields, IsPrimary, IsUnique "
                                                "FROM MSysIndexes ORDER BY Seq"));
        while (indexes.Step()) {
            auto it = m_tables.find(indexes.Text(0).toLower());
            if (it == m_tables.end())
                continue;
            IndexMeta index;
            index.name = indexes.Text(1);
            index.fields = indexes.Text(2).split(u';');
            index.primary = indexes.Int64(3) != 0;
            index.unique = indexes.Int64(4) != 0;
            it->indexes.push_back(index);
        }
    }
    {
        Statement queries(*this, QStringLiteral("SELECT Name, SQL FROM MSysQueries"));
        while (queries.Step())
            m_queries.insert(queries.Text(0).toLower(), QueryMeta{queries.Text(0), queries.Text(1)});
    }
    {
        Statement relations(*this,
                            QStringLiteral("SELECT Name, TableName, ForeignTable, FieldName, ForeignName, "
                                           "Attributes FROM MSysRelations ORDER BY rowid"));
        while (relations.Step())
            m_relations.push_back(RelationMeta{relations.Text(0), relations.Text(1), relations.Text(2),
                                               relations.Text(3), relations.Text(4),
                                               static_cast<int>(relations.Int64(5))});
    }
}

const TableMeta *Connection::Table(const QString &name) const
{
    auto it = m_tables.constFind(name.toLower());
    return it == m_tables.constEnd() ? nullptr : &*it;
}

std::vector<const TableMeta *> Connection::Tables() const
{
    return SortedByName(m_tables);
}

const QueryMeta *Connection::Query(const QString &name) const
{
    auto it = m_queries.constFind(name.toLower());
    return it == m_queries.constEnd() ? nullptr : &*it;
}

std::vector<const QueryMeta *> Connection::Queries() const
{
    return SortedByName(m_queries);
}

TranslatedSql Connection::Translate(const QString &text)
{
    // Texts built with values, and every definition change or rollback, add translations that are never
    // asked for again: start afresh now and then. Translations are copied out, so none is held.
    if (SqlTranslationCacheSize() >= 4000)
        ClearSqlTranslationCache();
    return TranslateSql(text, *this);
}

bool Connection::HasTable(const QString &table) const
{
    return Table(table) != nullptr;
}

std::optional<FieldType> Connection::ColumnType(const QString &table, const QString &column) const
{
    const TableMeta *meta = Table(table);
    const FieldMeta *field = meta ? meta->Field(column) : nullptr;
    if (!field)
        return std::nullopt;
    return field->type;
}

QStringList Connection::Columns(const QString &table) const
{
    QStringList columns;
    if (const TableMeta *meta = Table(table))
        for (const FieldMeta &field : meta->fields)
            columns << field.name;
    return columns;
}

quint64 Connection::NextInstance()
{
    static quint64 last = 0;
    return ++last;
}

QString Connection::SchemaKey() const
{
    return m_path + u'#' + QString::number(m_schemaVersion) + u'#' + QString::number(m_instance);
}

Statement::Statement(Connection &connection, const QString &sql)
    : m_connection(connection), m_stmt(connection.Prepare(sql, m_owned))
{
    try {
        connection.Touch();
    } catch (...) {
        connection.Release(m_stmt, m_owned);
        throw;
    }
}

Statement::~Statement()
{
    m_connection.Release(m_stmt, m_owned);
}

void Statement::Run(Connection &connection, const QString &sql, const QVariantList &values)
{
    Statement statement(connection, sql);
    for (qsizetype i = 0; i < values.size(); ++i)
        statement.Bind(static_cast<int>(i) + 1, values[i]);
    statement.Step();
}

void Statement::Bind(int index, const QVariant &value)
{
    const int rc = BindStorage(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_connection.Fail(rc);
}

void Statement::BindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

bool Statement::Step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_connection.Fail(rc);
}

qint64 Statement::Int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QString Statement::Text(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
}

} // namespace vestrel::db::detail

namespace vestrel::db {

QString QuoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace vestrel::db
