#pragma once

#include "db/FieldType.h"
#include "db/SqlDialect.h"
#include "db/SqlExtensions.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vestrel::db::detail {

struct FieldMeta
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
    bool required = false;
    bool allowZeroLength = false;
    int ordinal = 0;
    int seq = 0; // creation order, breaks ties between equal ordinals
};

struct IndexMeta
{
    QString name;
    QStringList fields;
    bool primary = false;
    bool unique = false;
};

struct TableMeta
{
    QString name;
    std::vector<FieldMeta> fields;  // in field order
    std::vector<IndexMeta> indexes; // in creation order

    int FieldIndex(const QString &field) const;
    const FieldMeta *Field(const QString &field) const;
    const IndexMeta *Index(const QString &index) const;
};

struct QueryMeta
{
    QString name;
    QString sql;
};

struct RelationMeta
{
    QString name;
    QString table;
    QString foreignTable;
    QString field;
    QString foreignField;
    int attributes = 0;
};

// One SQLite connection on one data file, shared by every handle on it, with the file's stored definitions
// read into memory and a cache of prepared statements.
class Connection : public SchemaLookup, public std::enable_shared_from_this<Connection>
{
public:
    ~Connection() override;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The connection on an existing file (shared when one is open already). The path is resolved already.
    static std::shared_ptr<Connection> Open(const QString &realPath);
    // A new file with the empty definition tables.
    static std::shared_ptr<Connection> Create(const QString &realPath, const QString &locale);
    // The open connection on a file, if any.
    static std::shared_ptr<Connection> Find(const QString &realPath);

    sqlite3 *Handle() const { return m_db; }
    const QString &Path() const { return m_path; }

    // A prepared statement from the cache, reset and unbound, to be handed back with Release. When the cached
    // one is in use (a statement run while another of the same text is open), a private one is made: `owned`
    // tells Release to finalize it.
    sqlite3_stmt *Prepare(const QString &sql, bool &owned);
    void Release(sqlite3_stmt *stmt, bool owned);
    // Runs SQL that yields no rows (several statements allowed).
    void Exec(const QString &sql);
    // Throws the engine error for a failed SQLite call.
    [[noreturn]] void Fail(int rc) const;
    // Joins the workspace transaction when one is open; called before every statement.
    void Touch();

    // While set, the rules kept by triggers (key Null, relations) pass over the row they would refuse instead
    // of failing the statement: Execute without FailOnError.
    class PassOverScope
    {
    public:
        explicit PassOverScope(Connection &connection, bool passOver)
            : m_connection(connection), m_before(connection.m_passOver)
        {
            connection.m_passOver = passOver;
        }
        ~PassOverScope() { m_connection.m_passOver = m_before; }
        PassOverScope(const PassOverScope &) = delete;
        PassOverScope &operator=(const PassOverScope &) = delete;

    private:
        Connection &m_connection;
        bool m_before;
    };
    bool PassingOver() const { return m_passOver; }

    // Bumped on every change of data, so recordsets know to read their rows again: for the whole file, or
    // for one table (its own writes and the rows its cascading relations delete), asked for by the table's
    // key. Recordsets ask on every field read, so they fold the name to its key once.
    static QString TableKey(const QString &table) { return table.toLower(); }
    quint64 DataVersion(const QString &tableKey = QString()) const;
    void DataChanged(const QString &table);
    // Bumped on every rollback: recordsets then requery.
    quint64 RollbackEpoch() const { return m_rollbackEpoch; }

    // Stored definitions.
    const TableMeta *Table(const QString &name) const;
    std::vector<const TableMeta *> Tables() const; // alphabetical, case-insensitive
    const QueryMeta *Query(const QString &name) const;
    std::vector<const QueryMeta *> Queries() const;
    const std::vector<RelationMeta> &Relations() const { return m_relations; }
    void ReloadDefinitions();

    // Translation of dialect SQL over this file's tables (cached).
    TranslatedSql Translate(const QString &text);

    // SchemaLookup
    bool HasTable(const QString &table) const override;
    std::optional<FieldType> ColumnType(const QString &table, const QString &column) const override;
    QStringList Columns(const QString &table) const override;
    QString SchemaKey() const override;

    // Called by the workspace when its transaction ends.
    void EndTransaction(bool commit);
    bool InTransaction() const { return m_inTransaction; }

private:
    Connection() = default;
    void OpenFile(const QString &realPath, bool create);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, sqlite3_stmt *> m_statements;
    QSet<sqlite3_stmt *> m_inUse;
    quint64 m_dataVersion = 1;
    QHash<QString, quint64> m_tableVersions; // by lower-case name
    quint64 m_rollbackEpoch = 0;
    quint64 m_schemaVersion = 0;
    // Unique for the life of the process, so a file reopened after a restore never meets
    // translations cached for an earlier connection that happened to live at the same address.
    quint64 m_instance = NextInstance();
    static quint64 NextInstance();
    bool m_inTransaction = false;
    bool m_passOver = false;
    QHash<QString, TableMeta> m_tables; // by lower-case name
    QHash<QString, QueryMeta> m_queries;
    std::vector<RelationMeta> m_relations;
};

// RAII use of a cached statement: binds, steps, resets on scope exit.
class Statement
{
public:
    Statement(Connection &connection, const QString &sql);
    ~Statement();
    // Runs a statement that yields no rows, with its values bound in order.
    static void Run(Connection &connection, const QString &sql, const QVariantList &values);
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void Bind(int index, const QVariant &value); // 1-based; value already in storage form
    void BindInt64(int index, qint64 value);
    // true for a row, false when done; errors throw the engine's error.
    bool Step();
    qint64 Int64(int column) const;
    QString Text(int column) const;
    sqlite3_stmt *Handle() const { return m_stmt; }

private:
    Connection &m_connection;
    bool m_owned = false;
    sqlite3_stmt *m_stmt;
};

} // namespace vestrel::db::detail
