#include "db/DBEngine.h"

#include "db/EngineError.h"
#include "db/HandleHolders.h"
#include "db/SqlExtensions.h"
#include "db/detail/Connection.h"
#include "db/detail/Paths.h"
#include "db/detail/Schema.h"
#include "db/detail/State.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

namespace vestrel::db {

using detail::Connection;
using detail::DatabaseState;
using detail::WorkspaceState;

namespace detail {

WorkspaceState &WorkspaceState::Instance()
{
    static WorkspaceState state;
    return state;
}

void WorkspaceState::Forget(const DatabaseState *state)
{
    std::erase_if(databases, [state](const std::weak_ptr<DatabaseState> &weak) {
        auto locked = weak.lock();
        return !locked || locked.get() == state;
    });
}

DatabaseState::~DatabaseState()
{
    if (connection)
        WorkspaceState::Instance().Forget(this);
}

Connection &DatabaseState::Live() const
{
    if (!connection)
        throw EngineError(ErrorNumber::ObjectInvalid);
    return *connection;
}

void DatabaseState::Close()
{
    if (!connection)
        return;
    connection.reset();
    WorkspaceState::Instance().Forget(this);
}

} // namespace detail

namespace {

Database Register(std::shared_ptr<Connection> connection, const QString &name, bool readOnly)
{
    auto state = std::make_shared<DatabaseState>();
    state->connection = std::move(connection);
    state->name = name;
    state->readOnly = readOnly;
    WorkspaceState &workspace = WorkspaceState::Instance();
    state->holder = HolderScope::Current();
    state->serial = ++workspace.opened;
    workspace.databases.push_back(state);
    return Database(state);
}

} // namespace

QString Workspace::Name() const
{
    return QStringLiteral("#Default Workspace#");
}

Database Workspace::OpenDatabase(const QString &path, bool exclusive, bool readOnly) const
{
    const detail::ResolvedPath resolved = detail::ResolvePath(path);
    if (!resolved.exists)
        throw EngineError(ErrorNumber::CouldNotFindFile,
                          EngineError::MessageFor(ErrorNumber::CouldNotFindFile)
                              .replace(QStringLiteral("file."), QStringLiteral("file '%1'.").arg(path)));
    auto connection = Connection::Open(resolved.path);
    if (exclusive && connection.use_count() > 1)
        throw EngineError(ErrorNumber::FileInUse);
    // Only a handle that cannot write may stand on a file that lost a key or relation: to look at it.
    if (!readOnly && connection->Lost())
        throw EngineError::LostDefinition(resolved.path, *connection->Lost());
    return Register(std::move(connection), path, readOnly);
}

Database Workspace::CreateDatabase(const QString &path, const QString &locale) const
{
    const detail::ResolvedPath resolved = detail::ResolvePath(path);
    if (resolved.exists)
        throw EngineError(ErrorNumber::DatabaseExists);
    return Register(Connection::Create(resolved.path, locale), path, false);
}

Collection<Database> Workspace::Databases() const
{
    std::vector<Database> list;
    for (const auto &weak : WorkspaceState::Instance().databases)
        if (auto state = weak.lock(); state && state->connection)
            list.emplace_back(state);
    return Collection<Database>(std::move(list));
}

void Workspace::BeginTrans() const
{
    WorkspaceState &workspace = WorkspaceState::Instance();
    if (workspace.inTransaction)
        throw EngineError(ErrorNumber::InvalidOperation);
    workspace.inTransaction = true;
}

namespace {

// Ends the workspace transaction and hands over the connections it touched.
std::vector<std::shared_ptr<Connection>> EndWorkspaceTransaction()
{
    WorkspaceState &workspace = WorkspaceState::Instance();
    if (!workspace.inTransaction)
        throw EngineError(ErrorNumber::NoTransaction);
    auto joined = std::move(workspace.joined);
    workspace.joined.clear();
    workspace.inTransaction = false;
    return joined;
}

} // namespace

void Workspace::CommitTrans() const
{
    Connection::EndTransaction(EndWorkspaceTransaction(), true);
}

void Workspace::Rollback() const
{
    Connection::EndTransaction(EndWorkspaceTransaction(), false);
}

bool Workspace::InTransaction() const
{
    return WorkspaceState::Instance().inTransaction;
}

Workspace DBEngine::Workspaces(int index)
{
    if (index != 0)
        throw EngineError(ErrorNumber::ItemNotFound);
    return Workspace();
}

void DBEngine::RepairDatabase(const QString &path)
{
    const detail::ResolvedPath resolved = detail::ResolvePath(path);
    if (!resolved.exists)
        throw EngineError(ErrorNumber::CouldNotFindFile);
    if (Connection::Find(resolved.path))
        throw EngineError(ErrorNumber::FileInUse);
    auto connection = Connection::OpenAlone(resolved.path);
    {
        detail::Statement check(*connection, QStringLiteral("PRAGMA integrity_check"));
        if (check.Step() && check.Text(0) != QLatin1String("ok"))
            throw EngineError(ErrorNumber::UnrecognizedFormat,
                              EngineError::MessageFor(ErrorNumber::UnrecognizedFormat) +
                                  QStringLiteral(" (") + check.Text(0) + u')');
    }
    // What another program's rebuild of a table dropped is made again where the records allow it.
    detail::RemakeLostObjects(*connection);
    detail::ResetRowMarks(*connection);
    connection->Exec(QStringLiteral("REINDEX"));
}

void DBEngine::CompactDatabase(const QString &source, const QString &destination)
{
    const detail::ResolvedPath from = detail::ResolvePath(source);
    if (!from.exists)
        throw EngineError(ErrorNumber::CouldNotFindFile);
    const detail::ResolvedPath to = detail::ResolvePath(destination);
    if (to.exists)
        throw EngineError(ErrorNumber::DatabaseExists);
    if (Connection::Find(from.path))
        throw EngineError(ErrorNumber::FileInUse);
    auto connection = Connection::OpenAlone(from.path);
    try {
        // A copy reads each page once, and VACUUM INTO gives the copy the source's cache size: the large
        // cache of a file the forms work in only cost it allocations (90 ms where 55 ms do for a parish).
        connection->Exec(QStringLiteral("PRAGMA cache_size=-2000"));
        detail::Statement::Run(*connection, QStringLiteral("VACUUM INTO ?1"), {to.path});
    } catch (const EngineError &e) {
        // A copy cut short is no copy: it goes, so that it neither passes for one nor blocks the next.
        QFile::remove(to.path);
        // The disk that refused the copy is the one it was written to.
        throw e.OnDiskOf(to.path);
    }
}

bool DBEngine::IsOpenInProgram(const QString &path)
{
    const detail::ResolvedPath resolved = detail::ResolvePath(path);
    return resolved.exists && Connection::Find(resolved.path);
}

void DBEngine::RefuseWhileOpen(const QString &path)
{
    if (IsOpenInProgram(path))
        throw EngineError(ErrorNumber::FileInUse);
}

namespace {

// A read-only SQLite connection of its own on a file, closed with the object. A file another computer or
// program holds locked is waited for as an open waits, then said to be in use, never "not ours".
class ReadOnlyFile
{
public:
    explicit ReadOnlyFile(const QString &path)
    {
        const detail::ResolvedPath resolved = detail::ResolvePath(path);
        if (!resolved.exists)
            throw EngineError(ErrorNumber::CouldNotFindFile);
        m_path = resolved.path;
        // Held as every file the engine opens, so no other copy's repair or restore replaces it meanwhile.
        m_hold = detail::HoldForOpening(m_path, detail::OpenWaitMs);
        const QByteArray uri = "file:" + QUrl::toPercentEncoding(resolved.path, "/") + "?mode=ro";
        // A constructor that throws runs no destructor: the handle is closed here then.
        const int rc =
            sqlite3_open_v2(uri.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(m_db);
            throw EngineError(ErrorNumber::CannotOpenFile);
        }
        detail::WaitForLocks(m_db, detail::OpenWaitMs);
        RegisterSqlExtensions(m_db);
        try {
            // One read transaction for the object's life: the checks and counts see the file as it was at
            // the first of them, and a writer elsewhere cannot slip in between them.
            if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
                throw EngineError(ErrorNumber::CannotOpenFile);
            if (Text(QStringLiteral("SELECT Value FROM MSysVestrel WHERE Key = 'Format'")).isNull())
                throw NotOurs();
        } catch (...) {
            sqlite3_close_v2(m_db);
            throw;
        }
    }
    ~ReadOnlyFile() { sqlite3_close_v2(m_db); }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    EngineError NotOurs(const QString &detail = QString()) const
    {
        return EngineError(ErrorNumber::UnrecognizedFormat,
                           EngineError::MessageFor(ErrorNumber::UnrecognizedFormat) + QStringLiteral(" (") +
                               m_path + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail) +
                               u')');
    }

    // The first column of the first row; a null QString when there is none or the statement fails. A file
    // still locked elsewhere after the wait throws that it is in use.
    QString Text(const QString &sql) const
    {
        sqlite3_stmt *stmt = nullptr;
        QString value;
        int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            value = text ? QString::fromUtf8(text) : QStringLiteral("");
        }
        sqlite3_finalize(stmt);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            throw EngineError::InUseElsewhere(m_path);
        return value;
    }

    std::vector<qint64> Count(const QStringList &tables) const
    {
        std::vector<qint64> counts;
        for (const QString &table : tables) {
            const QString count = Text(QStringLiteral("SELECT count(*) FROM ") + QuoteName(table));
            if (count.isNull())
                throw EngineError(ErrorNumber::TableOrQueryNotFound,
                                  QStringLiteral("Couldn't find table '%1' in %2.").arg(table, m_path));
            counts.push_back(count.toLongLong());
        }
        return counts;
    }

private:
    sqlite3 *m_db = nullptr;
    QString m_path;
    detail::FileHold m_hold; // let go after the destructor closed the file
};

} // namespace

std::vector<qint64> DBEngine::CheckDatabase(const QString &path, const QStringList &tables)
{
    const ReadOnlyFile file(path);
    // Every page and record is read and the row counts are the caller's to compare; the index-against-table
    // cross-check of a full integrity check is left out: it tripled the time, and the copies checked here
    // were written by VACUUM INTO, whose indexes are built afresh from the rows.
    const QString check = file.Text(QStringLiteral("PRAGMA quick_check"));
    if (check != QLatin1String("ok"))
        throw file.NotOurs(check.isNull() ? QStringLiteral("unreadable") : check);
    return file.Count(tables);
}

std::vector<qint64> DBEngine::CountRows(const QString &path, const QStringList &tables)
{
    return ReadOnlyFile(path).Count(tables);
}

Transaction::Transaction(Workspace workspace) : m_workspace(workspace)
{
    m_workspace.BeginTrans();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_workspace.Rollback();
        } catch (const std::exception &e) {
            // A destructor cannot throw (the transaction may have been ended through the workspace already):
            // the failure goes to the error output instead of vanishing.
            qWarning("Rolling back a transaction failed: %s", e.what());
        }
    }
}

void Transaction::Commit()
{
    m_open = false;
    m_workspace.CommitTrans();
}

void Transaction::Rollback()
{
    m_open = false;
    m_workspace.Rollback();
}

} // namespace vestrel::db
