#pragma once

#include "db/FieldType.h"
#include "db/SqlDialect.h"
#include "db/SqlExtensions.h"
#include "db/detail/FileLocks.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vestrel::db::detail {

// How long a statement waits for a lock another computer or program holds on a file, and how long an open
// goes on trying before it says the file is in use. A write elsewhere holds the file for milliseconds.
inline constexpr int LockWaitMs = 2000;
inline constexpr int OpenWaitMs = 5000;
// Makes a statement on `db` wait up to `waitMs` for a lock held elsewhere, trying again every few
// milliseconds.
void WaitForLocks(sqlite3 *db, const int &waitMs);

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

struct TableColumns; // what every recordset opened on a table shares (see Recordset.cpp)

struct TableMeta
{
    QString name;
    std::vector<FieldMeta> fields;  // in field order
    std::vector<IndexMeta> indexes; // in creation order
    // Made by the first recordset opened on the table, kept until the definitions are read again.
    mutable std::shared_ptr<const TableColumns> columns;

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

// The SQLite connection that the workspace's files share. Each file is one schema of it: the first file
// opened is "main", the others are attached as "f1", "f2", ... So one COMMIT writes every file a transaction
// touched or none of them: SQLite's super-journal (rollback-journal mode) makes a commit over attached files
// atomic. The super-journal is made beside the main file, which therefore stays attached, unused, until the
// last file closes, even after its own handles are gone.
class Session
{
public:
    // Opens (or creates) the file as the main schema of a new connection. The path is resolved already.
    static std::shared_ptr<Session> Open(const QString &realPath, bool create);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    sqlite3 *Handle() const { return m_db; }
    // Attaches the file under a new schema name; empty when SQLite attaches no more files (its limit).
    QString Attach(const QString &realPath, bool create);
    // The schema of a file still attached though closed, taken up again when it is the same file.
    std::optional<QString> Reclaim(const QString &realPath);
    // A file closed by every handle: detached now, or when the transaction that holds it ends.
    void Release(const QString &schema, const QString &realPath);
    // Detaches the closed files once no transaction holds them.
    void DetachIdle();

    // Whether the workspace transaction has begun on this connection.
    bool began = false;
    // See Connection::PassOverScope.
    bool passOver = false;

private:
    Session() = default;
    struct Idle
    {
        QString schema;
        QString path;
        QByteArray identity;
    };
    sqlite3 *m_db = nullptr;
    int m_nextSchema = 1;
    std::vector<Idle> m_idle;                // attached schemas no handle has open
    QHash<QString, QByteArray> m_identities; // by schema: the file (device and inode) it was attached on
    // By schema: this copy's hold on each file while SQLite has it open, let go once SQLite closed it.
    std::vector<std::pair<QString, FileHold>> m_holds;
};

// One data file of the workspace: its schema on the shared connection (every SQL text names the schema), the
// file's stored definitions read into memory and a cache of prepared statements. Shared by every handle on
// the file.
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
    // A connection of its own on a file, outside the workspace's: for repair and compaction.
    static std::shared_ptr<Connection> OpenAlone(const QString &realPath);

    sqlite3 *Handle() const { return m_session->Handle(); }
    const QString &Path() const { return m_path; }
    // The file's schema, quoted and followed by the dot: "f1".
    const QString &Prefix() const { return m_prefix; }
    // The file's schema in the shared connection ("main", "f1"), unquoted.
    const QString &SchemaName() const { return m_schema; }
    // A table, index or trigger name of this file as SQL names it: "f1"."Weekly".
    QString Qualified(const QString &name) const;

    // A prepared statement from the cache, reset and unbound, to be handed back with Release. When the cached
    // one is in use (a statement run while another of the same text is open), a private one is made: `owned`
    // tells Release to finalize it.
    sqlite3_stmt *Prepare(const QString &sql, bool &owned);
    void Release(sqlite3_stmt *stmt, bool owned);
    // Runs SQL that yields no rows (several statements allowed).
    void Exec(const QString &sql);
    // Throws the engine error for a failed SQLite call.
    [[noreturn]] void Fail(int rc) const;
    // Joins the workspace transaction when one is open, holding the file's write lock from its first
    // statement on; called before every statement. Still locked elsewhere after the wait: 3045.
    void Touch();
    // Takes the file's write lock for the transaction open on it (SQLite's wait serves it), before the write
    // reads what it checks. Still locked elsewhere after the wait: 3045.
    void LockForWriting();

    // While set, the rules kept by triggers (key Null, relations) pass over the row they would refuse instead
    // of failing the statement: Execute without FailOnError.
    class PassOverScope
    {
    public:
        explicit PassOverScope(Connection &connection, bool passOver)
            : m_session(*connection.m_session), m_before(m_session.passOver)
        {
            m_session.passOver = passOver;
        }
        ~PassOverScope() { m_session.passOver = m_before; }
        PassOverScope(const PassOverScope &) = delete;
        PassOverScope &operator=(const PassOverScope &) = delete;

    private:
        Session &m_session;
        bool m_before;
    };

    // Bumped on every change of data, so recordsets know to read their rows again: for the whole file, or
    // for one table (its own writes and the rows its cascading relations delete), asked for by the table's
    // key. Recordsets ask on every field read, so they fold the name to its key once.
    static QString TableKey(const QString &table) { return table.toLower(); }
    // The key of MSysVestrel under which the file keeps the highest row number given in a table.
    static QString RowMarkKey(const QString &table) { return QStringLiteral("LastRow ") + TableKey(table); }
    quint64 DataVersion(const QString &tableKey = QString()) const;
    void DataChanged(const QString &table, bool rowsDeleted);
    // Bumped on every rollback: recordsets then requery.
    quint64 RollbackEpoch() const { return m_rollbackEpoch; }

    // Stored definitions.
    const TableMeta *Table(const QString &name) const;
    std::vector<const TableMeta *> Tables() const; // alphabetical, case-insensitive
    const QueryMeta *Query(const QString &name) const;
    std::vector<const QueryMeta *> Queries() const;
    const std::vector<RelationMeta> &Relations() const { return m_relations; }
    void ReloadDefinitions();
    // A unique index or relation the file defines but lost when it was opened (LostObject); nothing when
    // every one was in place.
    const std::optional<QString> &Lost() const { return m_lost; }

    // Translation of dialect SQL over this file's tables (cached).
    TranslatedSql Translate(const QString &text);

    // SchemaLookup
    bool HasTable(const QString &table) const override;
    std::optional<FieldType> ColumnType(const QString &table, const QString &column) const override;
    QStringList Columns(const QString &table) const override;
    QString SchemaKey() const override;
    QString TableSql(const QString &table) const override { return Qualified(table); }
    QString MissingTableText(const QString &table) const override;

    // Ends the workspace transaction on the files it joined: one COMMIT (or ROLLBACK) per shared connection.
    // A failed commit rolls every file back and throws.
    static void EndTransaction(const std::vector<std::shared_ptr<Connection>> &joined, bool commit);
    bool InTransaction() const { return m_inTransaction; }
    // Which workspace transaction this file joined last: a new number each time it joins one.
    quint64 TransactionSerial() const { return m_transactionSerial; }
    // Called once the workspace transaction open on this file ends, with whether its writes here were
    // committed. Must not throw.
    void AtTransactionEnd(std::function<void(bool committed)> ended);

private:
    Connection() = default;
    void Join(const QString &realPath);
    // For SQLite's "no such column" message: the words for the first table of this file whose definition
    // holds the field while its table lacks it; empty when none does.
    QString TableLacking(const QString &message) const;
    // The journal settings, the check that the file is ours and its definitions, waiting while the file is
    // locked elsewhere; ReadSetup is one try, ReadDefinitions its reads.
    void Setup();
    void ReadSetup();
    void ReadDefinitions();

    std::shared_ptr<Session> m_session;
    QString m_schema;
    QByteArray m_schemaUtf8;
    QString m_prefix;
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
    quint64 m_transactionSerial = 0;
    std::vector<std::function<void(bool)>> m_atTransactionEnd;
    QHash<QString, TableMeta> m_tables; // by lower-case name
    QHash<QString, QueryMeta> m_queries;
    std::vector<RelationMeta> m_relations;
    std::optional<QString> m_lost;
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
