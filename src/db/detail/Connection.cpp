#include "db/detail/Connection.h"

#include "db/Constants.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "db/detail/Schema.h"
#include "db/detail/State.h"
#include "db/detail/Values.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include <QDeadlineTimer>

#include <sys/stat.h>

namespace vestrel::db::detail {

namespace {

// The most each open file's page cache may grow to.
constexpr int PageCacheKiB = 32 * 1024;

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
    const auto *session = static_cast<const Session *>(sqlite3_user_data(context));
    sqlite3_result_int(context, session->passOver ? 1 : 0);
}

// A write the disk refused: not a fault of the file, and the one thing the user can mend.
bool IsWriteFailure(int extended)
{
    switch (extended) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
    case SQLITE_IOERR_DELETE:
        return true;
    default:
        return false;
    }
}

// Whether this copy may write into `path` (a file or a folder), as the file layer of the connection tells.
bool MayWrite(sqlite3 *db, const QString &path)
{
    sqlite3_vfs *vfs = nullptr;
    if (!db || sqlite3_file_control(db, nullptr, SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs)
        vfs = sqlite3_vfs_find(nullptr);
    int writable = 1;
    if (!vfs || vfs->xAccess(vfs, QFile::encodeName(path).constData(), SQLITE_ACCESS_READWRITE, &writable) !=
                    SQLITE_OK)
        return true;
    return writable != 0;
}

// The words for a write to a file opened for writing (else SQLite says it is read-only) that the file, or
// its folder, refused because this copy may not write there (not a disk that failed); nothing when both may
// be written. `fileToo` false: only the folder is asked about (a file beside it could not be made).
std::optional<EngineError> NotWritable(sqlite3 *db, const QString &path, bool fileToo)
{
    if (path.isEmpty())
        return std::nullopt;
    if (!MayWrite(db, path))
        return fileToo ? std::optional<EngineError>(EngineError::FileNotWritable(path)) : std::nullopt;
    if (!MayWrite(db, QFileInfo(path).absolutePath()))
        return EngineError::FolderNotWritable(path);
    return std::nullopt;
}

// Throws the engine's error for SQLite's result code and message; `path` names the file written, for a disk
// that is full or cannot be written.
[[noreturn]] void ThrowSqliteError(sqlite3 *db, int rc, const QString &path)
{
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    if ((rc & 0xff) == SQLITE_FULL)
        throw EngineError::DiskFull(path);
    if (IsWriteFailure(extended)) {
        if (const auto refused = NotWritable(db, path, true))
            throw *refused;
        throw EngineError::DiskNotWritten(path);
    }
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
        // Another computer or program held the file for longer than the wait: in use, to be tried again.
        throw EngineError::HeldElsewhere(path);
    case SQLITE_LOCKED:
        throw EngineError(ErrorNumber::TableLocked);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw EngineError(ErrorNumber::UnrecognizedFormat);
    case SQLITE_READONLY:
        // A file renamed over this one: this connection still has the old one, which nothing reads.
        if (extended == SQLITE_READONLY_DBMOVED)
            throw EngineError::ReplacedMeanwhile(path);
        // The file may be written, its folder not: no journal could be made beside it.
        if (extended == SQLITE_READONLY_DIRECTORY && !path.isEmpty())
            throw EngineError::FolderNotWritable(path);
        [[fallthrough]];
    case SQLITE_PERM:
        // A file or folder this computer may only read (a read-only disk, or another user's folder).
        if (!path.isEmpty())
            throw EngineError::NotWritableHere(path);
        throw EngineError(ErrorNumber::CannotOpenFile);
    case SQLITE_CANTOPEN:
        // A file that could not be made beside an open one (its journal), where the system refuses it for
        // another reason than the folder's permissions.
        if (const auto refused = NotWritable(db, path, false))
            throw *refused;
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
    return EngineError::DamagedFile(path);
}

// A damaged page or header, as SQLite says it ("database disk image is malformed", "file is not a database").
bool IsDamage(int rc)
{
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// The table SQLite names in "no such table: f1.Funds", with the schema it was qualified by ("" for none);
// empty when the message is another.
std::pair<QString, QString> MissingTable(const QString &message)
{
    const QString lead = QStringLiteral("no such table: ");
    if (!message.startsWith(lead))
        return {};
    const QString name = message.mid(lead.size());
    const qsizetype dot = name.indexOf(u'.');
    if (dot > 0)
        return {name.left(dot), name.mid(dot + 1)};
    return {QString(), name};
}

// The field SQLite names in "no such column: Total Donations" (or "Parishioners.Total Donations"), with the
// table it was qualified by ("" for none); empty when the message is another.
std::pair<QString, QString> MissingColumn(const QString &message)
{
    const QString lead = QStringLiteral("no such column: ");
    if (!message.startsWith(lead))
        return {};
    const QString name = message.mid(lead.size());
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        return {name.left(dot).section(u'.', -1), name.mid(dot + 1)};
    return {QString(), name};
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

namespace {

// The file's device and inode: a file replaced by rename under the same path is another file.
QByteArray FileIdentity(const QString &realPath)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(realPath).constData(), &info) != 0)
        return {};
    return QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(info.st_ino));
}

// A file name as an SQLite URI, so opening never creates a file it should not ("rw") and "?" or "#" in a
// folder name mean nothing.
QByteArray FileUri(const QString &realPath, bool create)
{
    return "file:" + QUrl::toPercentEncoding(realPath, "/") + (create ? "?mode=rwc" : "?mode=rw");
}

void ExecOrThrow(sqlite3 *db, const QString &sql, const QString &path)
{
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqliteError(db, rc, path);
}

bool IsLocked(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// A read or write refused because the file was held locked, elsewhere or by a statement still open here.
bool IsLocked(const EngineError &e)
{
    return e.Is(ErrorNumber::FileAlreadyInUse) || e.Is(ErrorNumber::TableLocked);
}

// Runs the reads that open a file again while another computer or program holds it locked (each already
// waits out a lock as long as a statement does), until the open's wait is over; then the file is in use,
// never damaged.
template <class Fn> auto WhileLockedElsewhere(const QString &path, Fn &&read)
{
    const QDeadlineTimer deadline(OpenWaitMs);
    for (;;) {
        try {
            return read();
        } catch (const EngineError &e) {
            if (!IsLocked(e))
                throw;
            if (deadline.hasExpired())
                throw EngineError::InUseElsewhere(path);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

namespace {

// SQLite's own wait sleeps longer and longer between tries, up to 100 ms at a time. A program elsewhere that
// writes in a loop leaves the file free only for moments between its commits, which such sleeps miss time
// and again; short, even sleeps find them.
int WaitStep(void *waitMs, int tries)
{
    constexpr int StepMs = 2;
    if (tries * StepMs >= *static_cast<const int *>(waitMs))
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(StepMs));
    return 1;
}

} // namespace

void WaitForLocks(sqlite3 *db, const int &waitMs)
{
    sqlite3_busy_handler(db, &WaitStep, const_cast<int *>(&waitMs));
}

std::shared_ptr<Session> Session::Open(const QString &realPath, bool create)
{
    std::shared_ptr<Session> session(new Session);
    // Held before SQLite opens it, so no other copy's repair, restore or year end replaces it meanwhile; a
    // file made here is held once it is there.
    FileHold hold = create ? FileHold() : HoldForOpening(realPath, OpenWaitMs);
    sqlite3 *&db = session->m_db;
    // The engine runs on one thread: SQLite's per-call locking of the connection buys nothing.
    const int rc = sqlite3_open_v2(
        FileUri(realPath, create).constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
        if (!create && QFileInfo::exists(realPath))
            throw EngineError(ErrorNumber::CannotOpenFile);
        throw EngineError(create ? ErrorNumber::InvalidPath : ErrorNumber::CouldNotFindFile);
    }
    if (create) {
        HoldResult result = HoldResult::Held;
        int error = 0;
        hold = FileHold::Take(realPath, false, result, error);
    }
    session->m_holds.emplace_back(QStringLiteral("main"), std::move(hold));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    WaitForLocks(db, LockWaitMs);
    RegisterSqlExtensions(db);
    sqlite3_create_function_v2(db, "PassOver", 0, SQLITE_UTF8, session.get(), &PassOverFunction, nullptr,
                               nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    session->m_identities.insert(QStringLiteral("main"), FileIdentity(realPath));
    return session;
}

Session::~Session()
{
    if (m_db) {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
}

QString Session::Attach(const QString &realPath, bool create)
{
    // One try: the caller waits while another copy has the file to itself, as while it is locked.
    HoldResult result = HoldResult::Held;
    int error = 0;
    FileHold hold = create ? FileHold() : FileHold::Take(realPath, false, result, error);
    if (result == HoldResult::HeldElsewhere)
        throw EngineError::HeldElsewhere(realPath);
    QString schema = QStringLiteral("f%1").arg(m_nextSchema++);
    sqlite3_stmt *attach = nullptr;
    int rc =
        sqlite3_prepare_v2(m_db, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(schema).toUtf8().constData(),
                           -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray uri = FileUri(realPath, create);
        sqlite3_bind_text(attach, 1, uri.constData(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(attach);
    }
    sqlite3_finalize(attach);
    if (rc == SQLITE_DONE) {
        m_identities.insert(schema, FileIdentity(realPath));
        if (create)
            hold = FileHold::Take(realPath, false, result, error);
        m_holds.emplace_back(schema, std::move(hold));
        return schema;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    if ((rc & 0xff) == SQLITE_ERROR && message.startsWith(QLatin1String("too many attached")))
        return QString();
    if (IsDamage(rc))
        throw NotOurFile(realPath);
    if ((rc & 0xff) == SQLITE_CANTOPEN && !QFileInfo::exists(realPath))
        throw EngineError(create ? ErrorNumber::InvalidPath : ErrorNumber::CouldNotFindFile);
    ThrowSqliteError(m_db, rc, realPath);
}

std::optional<QString> Session::Reclaim(const QString &realPath)
{
    const QByteArray identity = FileIdentity(realPath);
    for (auto it = m_idle.begin(); it != m_idle.end(); ++it) {
        if (it->path != realPath)
            continue;
        if (it->identity != identity)
            return std::nullopt; // replaced meanwhile: the new file is attached afresh
        const QString schema = it->schema;
        m_idle.erase(it);
        return schema;
    }
    return std::nullopt;
}

void Session::Release(const QString &schema, const QString &realPath)
{
    m_idle.push_back(Idle{schema, realPath, m_identities.value(schema)});
    DetachIdle();
}

void Session::DetachIdle()
{
    // A schema the transaction wrote to is detached once the transaction is over.
    if (!sqlite3_get_autocommit(m_db))
        return;
    std::erase_if(m_idle, [this](const Idle &idle) {
        if (idle.schema == QLatin1String("main"))
            return false;
        const QString sql = QStringLiteral("DETACH DATABASE %1").arg(idle.schema);
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
        m_identities.remove(idle.schema);
        std::erase_if(m_holds, [&](const auto &held) { return held.first == idle.schema; });
        return true;
    });
}

Connection::~Connection()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    if (m_session)
        m_session->Release(m_schema, m_path);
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
    connection->Join(realPath);
    Registry().insert(realPath, connection);
    connection->Touch();
    return connection;
}

std::shared_ptr<Connection> Connection::OpenAlone(const QString &realPath)
{
    std::shared_ptr<Connection> connection(new Connection);
    connection->m_path = realPath;
    connection->m_session = Session::Open(realPath, false);
    connection->m_schema = QStringLiteral("main");
    connection->Setup();
    return connection;
}

std::shared_ptr<Connection> Connection::Create(const QString &realPath, const QString &locale)
{
    // The definition tables are made on a connection of their own and committed before the file joins the
    // workspace: a rollback must not leave a file without them, which could never be opened again.
    {
        const std::shared_ptr<Session> maker = Session::Open(realPath, true);
        const QString header =
            QStringLiteral("BEGIN; %1 INSERT INTO MSysVestrel(Key, Value) VALUES ('Format', '1'), "
                           "('Locale', %2); COMMIT;")
                .arg(QString::fromLatin1(DefinitionTables), QuoteSqlText(locale));
        try {
            ExecOrThrow(maker->Handle(), header, realPath);
        } catch (...) {
            QFile::remove(realPath);
            throw;
        }
    }
    return Open(realPath);
}

// Takes the file into the workspace's shared connection: as its main file when there is none, under the
// schema it still has when it was closed and is the same file, else attached.
void Connection::Join(const QString &realPath)
{
    m_path = realPath;
    WorkspaceState &workspace = WorkspaceState::Instance();
    std::shared_ptr<Session> session = workspace.session.lock();
    if (!session) {
        session = Session::Open(realPath, false);
        workspace.session = session;
        m_session = session;
        m_schema = QStringLiteral("main");
    } else if (const auto schema = session->Reclaim(realPath)) {
        m_session = session;
        m_schema = *schema;
    } else {
        m_schema = WhileLockedElsewhere(realPath, [&] { return session->Attach(realPath, false); });
        m_session = session;
        if (m_schema.isEmpty()) {
            // SQLite attaches only so many files: this one gets a connection of its own, committed after
            // the shared one.
            m_session = Session::Open(realPath, false);
            m_schema = QStringLiteral("main");
        }
    }
    Setup();
}

// The file's journal settings, the check that it is ours, and its definitions.
void Connection::Setup()
{
    m_prefix = QuoteName(m_schema) + u'.';
    m_schemaUtf8 = m_schema.toUtf8();
    // A failure here leaves the schema to the destructor, which detaches it.
    WhileLockedElsewhere(m_path, [this] { ReadSetup(); });
}

void Connection::ReadSetup()
{
    sqlite3 *db = Handle();
    try {
        // SQLite refuses to change a file's safety level inside a transaction: a file attached then keeps the
        // defaults, which are these.
        if (sqlite3_get_autocommit(db))
            ExecOrThrow(
                db, QStringLiteral("PRAGMA %1journal_mode=DELETE; PRAGMA %1synchronous=FULL;").arg(m_prefix),
                m_path);
    } catch (const EngineError &e) {
        // A damaged file is no file in use elsewhere: it is named, with the cure.
        if (e.Is(ErrorNumber::UnrecognizedFormat))
            throw NotOurFile(m_path);
        if (IsLocked(e))
            throw;
        throw EngineError(ErrorNumber::CannotOpenFile);
    }
    // A page cache that holds a parish file's working set: a batch's gifts lie spread over a year's, and
    // SQLite's default of 2 MB read them from the file again on every open. Pages are taken only as read.
    sqlite3_exec(
        db, QStringLiteral("PRAGMA %1cache_size=%2").arg(m_prefix).arg(-PageCacheKiB).toUtf8().constData(),
        nullptr, nullptr, nullptr);
    // The reads hold the file from the first to the last: a program elsewhere that writes in a loop leaves
    // it free only between its commits, and an open that needed such a moment for every read would wait
    // out its time.
    const bool alone = sqlite3_get_autocommit(db) && !WorkspaceState::Instance().inTransaction;
    // Opened inside the workspace's transaction, which writes: the file joins it, its write lock taken
    // before the reads (see Touch). A file without the engine's tables is named by the reads below.
    if (!alone) {
        try {
            Touch();
        } catch (const EngineError &e) {
            if (IsLocked(e))
                throw;
        }
    }
    if (alone)
        ExecOrThrow(db, QStringLiteral("BEGIN"), m_path);
    try {
        ReadDefinitions();
        if (alone)
            ExecOrThrow(db, QStringLiteral("COMMIT"), m_path);
    } catch (...) {
        if (alone)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void Connection::ReadDefinitions()
{
    sqlite3 *db = Handle();
    sqlite3_stmt *check = nullptr;
    int rc = sqlite3_prepare_v2(db,
                                QStringLiteral("SELECT Value FROM %1MSysVestrel WHERE Key = 'Format'")
                                    .arg(m_prefix)
                                    .toUtf8()
                                    .constData(),
                                -1, &check, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(check);
    sqlite3_finalize(check);
    // A file held locked elsewhere was not read: it is in use, not foreign.
    if (IsLocked(rc))
        throw EngineError(ErrorNumber::TableLocked);
    if (rc != SQLITE_ROW)
        throw NotOurFile(m_path);
    ReloadDefinitions();
    m_lost = LostObject(*this);
}

QString Connection::Qualified(const QString &name) const
{
    return m_prefix + QuoteName(name);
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
    const int rc = sqlite3_prepare_v3(Handle(), text.constData(), static_cast<int>(text.size()),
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
    const int rc = sqlite3_exec(Handle(), text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
}

void Connection::Fail(int rc) const
{
    if (IsDamage(rc))
        throw NotOurFile(m_path);
    // A table the file's definitions name but SQLite lacks (dropped by another program): said in plain words.
    const auto [schema, table] = MissingTable(QString::fromUtf8(sqlite3_errmsg(Handle())));
    if (!table.isEmpty())
        throw EngineError(ErrorNumber::TableOrQueryNotFound,
                          schema.isEmpty() || schema == m_schema
                              ? EngineError::NoTableText(m_path, table)
                              : EngineError::MessageFor(ErrorNumber::TableOrQueryNotFound));
    // A field the definitions name but the table lacks (another program rebuilt the table): the file, the
    // table and the field, not the engine's words.
    const QString lacking = TableLacking(QString::fromUtf8(sqlite3_errmsg(Handle())));
    if (!lacking.isEmpty())
        throw EngineError(ErrorNumber::Reserved, lacking);
    ThrowSqliteError(Handle(), rc, m_path);
}

QString Connection::TableLacking(const QString &message) const
{
    const auto [qualifier, field] = MissingColumn(message);
    if (field.isEmpty())
        return {};
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(Handle(), "SELECT 1 FROM pragma_table_info(?1, ?2) WHERE name = ?3 COLLATE NOCASE",
                           -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return {};
    }
    const QByteArray schema = m_schema.toUtf8();
    const QByteArray column = field.toUtf8();
    QString found;
    for (const TableMeta *table : Tables()) {
        if (!table->Field(field) ||
            (!qualifier.isEmpty() && table->name.compare(qualifier, Qt::CaseInsensitive)))
            continue;
        const QByteArray name = table->name.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, schema.constData(), int(schema.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, column.constData(), int(column.size()), SQLITE_TRANSIENT);
        const bool present = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_reset(stmt);
        if (!present) {
            found = EngineError::NoFieldText(m_path, table->name, table->Field(field)->name);
            break;
        }
    }
    sqlite3_finalize(stmt);
    return found;
}

QString Connection::MissingTableText(const QString &table) const
{
    return EngineError::NoTableText(m_path, table);
}

void Connection::Touch()
{
    WorkspaceState &workspace = WorkspaceState::Instance();
    if (!workspace.inTransaction)
        return;
    if (!m_inTransaction) {
        // Deferred: the files of the shared connection the transaction never touches stay free.
        if (!m_session->began) {
            const int rc = sqlite3_exec(Handle(), "BEGIN", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                Fail(rc);
            m_session->began = true;
        }
        m_inTransaction = true;
        ++m_transactionSerial;
        workspace.joined.push_back(shared_from_this());
    }
    // The workspace's transactions write.
    LockForWriting();
}

void Connection::LockForWriting()
{
    if (sqlite3_txn_state(Handle(), m_schemaUtf8.constData()) == SQLITE_TXN_WRITE)
        return;
    // A read lock that must become the write lock is refused at once, without SQLite's wait: another
    // computer writing meanwhile would refuse the save. A write that changes nothing takes the lock first,
    // waiting as a statement waits.
    const QByteArray sql = QStringLiteral("DELETE FROM %1MSysVestrel WHERE 0").arg(m_prefix).toUtf8();
    const int rc = sqlite3_exec(Handle(), sql.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(rc);
}

void Connection::EndTransaction(const std::vector<std::shared_ptr<Connection>> &joined, bool commit)
{
    // The shared connection first; one of its own for a file SQLite could not attach comes after it.
    std::vector<std::shared_ptr<Session>> sessions;
    for (const auto &connection : joined)
        if (std::find(sessions.begin(), sessions.end(), connection->m_session) == sessions.end())
            sessions.push_back(connection->m_session);
    std::exception_ptr failure;
    std::vector<Session *> rolledBack;
    for (const auto &session : sessions) {
        if (!session->began)
            continue;
        session->began = false;
        sqlite3 *db = session->Handle();
        if (commit && !failure) {
            const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                continue;
            // A commit writes every file the transaction touched; the first of them is named.
            const auto written = std::find_if(joined.begin(), joined.end(), [&](const auto &connection) {
                return connection->m_session == session;
            });
            try {
                ThrowSqliteError(db, rc, (*written)->m_path);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // A failed COMMIT may have rolled back already; otherwise the transaction is still open.
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        rolledBack.push_back(session.get());
    }
    for (const auto &connection : joined) {
        connection->m_inTransaction = false;
        const bool committed =
            std::find(rolledBack.begin(), rolledBack.end(), connection->m_session.get()) == rolledBack.end();
        for (const auto &ended : std::exchange(connection->m_atTransactionEnd, {}))
            ended(committed);
        if (committed)
            continue;
        ++connection->m_rollbackEpoch;
        ++connection->m_dataVersion;
        connection->ReloadDefinitions();
    }
    for (const auto &session : sessions)
        session->DetachIdle();
    if (failure)
        std::rethrow_exception(failure);
}

void Connection::AtTransactionEnd(std::function<void(bool committed)> ended)
{
    m_atTransactionEnd.push_back(std::move(ended));
}

quint64 Connection::DataVersion(const QString &tableKey) const
{
    if (tableKey.isEmpty())
        return m_dataVersion;
    return m_tableVersions.value(tableKey, 0);
}

void Connection::DataChanged(const QString &table, bool rowsDeleted)
{
    ++m_dataVersion;
    QStringList changed{TableKey(table)};
    // Only deleting a parent row reaches its dependants (where the relation cascades): an insert or an
    // update changes its own table alone, since a parent key with dependants cannot change. Marking more
    // would make every recordset on a dependant table read its rows again after each write.
    if (!rowsDeleted) {
        m_tableVersions.insert(changed[0], m_dataVersion);
        return;
    }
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
                                        "Ordinal, Seq FROM %1MSysFields ORDER BY TableName, Ordinal, Seq")
                             .arg(m_prefix));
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
                                                "FROM %1MSysIndexes ORDER BY Seq")
                                     .arg(m_prefix));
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
        Statement queries(*this, QStringLiteral("SELECT Name, SQL FROM %1MSysQueries").arg(m_prefix));
        while (queries.Step())
            m_queries.insert(queries.Text(0).toLower(), QueryMeta{queries.Text(0), queries.Text(1)});
    }
    {
        Statement relations(*this,
                            QStringLiteral("SELECT Name, TableName, ForeignTable, FieldName, ForeignName, "
                                           "Attributes FROM %1MSysRelations ORDER BY rowid")
                                .arg(m_prefix));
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
