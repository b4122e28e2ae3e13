#include "db/detail/RowIdentity.h"

#include "db/Constants.h"
#include "db/EngineError.h"
#include "db/KeptFields.h"
#include "db/detail/Connection.h"
#include "db/detail/Schema.h"
#include "db/detail/Values.h"

#include <sqlite3.h>

#include <limits>

namespace vestrel::db {

namespace {

std::vector<KeptField> &Kept()
{
    static std::vector<KeptField> kept;
    return kept;
}

} // namespace

void SetKeptFields(std::vector<KeptField> fields)
{
    Kept() = std::move(fields);
}

namespace {

const KeptField *FindKept(const QString &table, const QString &field)
{
    for (const KeptField &kept : Kept())
        if (kept.table.compare(table, Qt::CaseInsensitive) == 0 &&
            (kept.field.isEmpty() || kept.field.compare(field, Qt::CaseInsensitive) == 0))
            return &kept;
    return nullptr;
}

} // namespace

bool IsKeptField(const QString &table, const QString &field)
{
    return FindKept(table, field) != nullptr;
}

bool IsDerivedField(const QString &table, const QString &field)
{
    const KeptField *kept = FindKept(table, field);
    return kept && kept->derived;
}

} // namespace vestrel::db

namespace vestrel::db::detail {

RowWrite::RowWrite(Connection &connection) : m_connection(connection)
{
    // Joining the workspace's transaction comes first: a savepoint opened outside one would begin its own.
    connection.Touch();
    m_ownTransaction = sqlite3_get_autocommit(connection.Handle()) != 0;
    connection.Exec(QStringLiteral("SAVEPOINT rowwrite"));
    // Outside it the savepoint begins a transaction that takes no lock until it reads: the write lock
    // comes first, so the write waits while another computer writes.
    try {
        connection.LockForWriting();
    } catch (...) {
        Undo();
        throw;
    }
}

RowWrite::~RowWrite()
{
    if (!m_done)
        Undo();
}

void RowWrite::Undo()
{
    // A transaction of its own ends whole: after a commit refused by a reader elsewhere, releasing the
    // savepoint would try that commit again and keep the write lock when it is refused again.
    sqlite3_exec(m_connection.Handle(),
                 m_ownTransaction ? "ROLLBACK" : "ROLLBACK TO rowwrite; RELEASE rowwrite", nullptr, nullptr,
                 nullptr);
}

void RowWrite::Done()
{
    // Outside a transaction the release commits, and a commit refused by a busy file leaves it open for the
    // rollback.
    m_connection.Exec(QStringLiteral("RELEASE rowwrite"));
    m_done = true;
}

void ShownRow::Note(qint64 rowid, const CellStore &cells, size_t first, size_t count)
{
    m_noted = true;
    m_rowid = rowid;
    m_inCells = true;
    m_made.reset();
    m_cells.CopyOf(cells, first, count);
}

void ShownRow::Note(qint64 rowid, const std::vector<QVariant> &values)
{
    m_noted = true;
    m_rowid = rowid;
    m_inCells = false;
    m_made.reset();
    m_values = values;
}

void ShownRow::Begin(qint64 rowid)
{
    m_begun.reset();
    std::optional<RowAsShown> begun;
    if (const RowAsShown *row = Shown(rowid))
        begun = *row;
    m_held.reset();
    m_begun = std::move(begun);
}

void ShownRow::Hold(qint64 rowid)
{
    if (m_held && m_held->rowid == rowid)
        return;
    m_held.reset();
    if (const RowAsShown *row = Shown(rowid))
        m_held = *row;
}

const RowAsShown *ShownRow::For(qint64 rowid)
{
    if (m_written && m_written->rowid == rowid)
        return &*m_written;
    return Shown(rowid);
}

const RowAsShown *ShownRow::Shown(qint64 rowid)
{
    if (m_begun && m_begun->rowid == rowid)
        return &*m_begun;
    if (m_held && m_held->rowid == rowid)
        return &*m_held;
    if (m_refused && m_refused->rowid == rowid)
        return &*m_refused;
    if (!m_noted || m_rowid != rowid)
        return nullptr;
    if (!m_made) {
        RowAsShown row;
        row.rowid = rowid;
        for (qsizetype c = 0; c < m_fields.size(); ++c) {
            if (m_fields[c].isEmpty())
                continue;
            row.fields << m_fields[c];
            const auto at = static_cast<size_t>(c);
            row.values.push_back(m_inCells ? m_cells.Value(at) : m_values[at]);
        }
        m_made = std::move(row);
    }
    return &*m_made;
}

void ShownRow::Check(Connection &connection, const QString &table, qint64 rowid, bool editing,
                     const QStringList &written, const QString &changedText)
{
    const RowAsShown *shown = For(rowid);
    if (!shown)
        return;
    try {
        CheckAsShown(connection, table, *shown, written, changedText);
    } catch (const EngineError &) {
        // A refused delete keeps nothing: no typing waits on it. Nor does a row this transaction wrote: its
        // rollback leaves the retry comparing with the row as shown.
        if (editing && shown != (m_refused ? &*m_refused : nullptr) &&
            shown != (m_written ? &*m_written : nullptr))
            m_refused = *shown;
        throw;
    }
}

void ShownRow::WrittenUncommitted(Connection &connection, const QString &table, qint64 rowid)
{
    const RowAsShown *compared = For(rowid);
    if (!compared) {
        Arrive();
        return;
    }
    RowAsShown written;
    written.rowid = rowid;
    written.fields = compared->fields;
    Arrive();
    QStringList names;
    for (const QString &field : written.fields)
        names << QuoteName(field);
    if (!names.isEmpty()) {
        Statement read(connection, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?1")
                                       .arg(names.join(QStringLiteral(", ")), connection.Qualified(table)));
        read.BindInt64(1, rowid);
        if (!read.Step())
            return;
        for (int c = 0; c < static_cast<int>(names.size()); ++c)
            written.values.push_back(ReadStorage(read.Handle(), c));
    }
    m_written = std::move(written);
}

void ShownRow::Written()
{
    Ended();
    Arrive();
}

void ShownRow::Ended()
{
    m_written.reset();
    m_begun.reset();
    m_held.reset();
    m_refused.reset();
}

void ShownRow::Cancelled(bool keepRefusal)
{
    if (!keepRefusal) {
        m_held.reset();
        m_refused.reset();
    }
    Arrive();
}

void CheckAsShown(Connection &connection, const QString &table, const RowAsShown &shown,
                  const QStringList &written, const QString &changedText)
{
    QStringList names;
    std::vector<size_t> compared;
    for (qsizetype i = 0; i < shown.fields.size(); ++i) {
        const QString &field = shown.fields[i];
        if (IsKeptField(table, field) &&
            (IsDerivedField(table, field) || !written.contains(field, Qt::CaseInsensitive)))
            continue;
        names << QuoteName(field);
        compared.push_back(static_cast<size_t>(i));
    }
    if (names.isEmpty())
        names << QStringLiteral("1");
    Statement read(connection, QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?1")
                                   .arg(names.join(QStringLiteral(", ")), connection.Qualified(table)));
    read.BindInt64(1, shown.rowid);
    if (!read.Step())
        throw EngineError(ErrorNumber::RecordDeleted);
    for (size_t c = 0; c < compared.size(); ++c) {
        if (ReadStorage(read.Handle(), static_cast<int>(c)) != shown.values[compared[c]]) {
            if (changedText.isEmpty())
                throw EngineError(ErrorNumber::RecordChanged);
            throw EngineError(ErrorNumber::RecordChanged, changedText);
        }
    }
}

namespace {

// The highest number given in a table: its highest row, or the number the file keeps when that is higher.
QString HighestRowNumberSql(const Connection &connection, const QString &table, int keyParameter)
{
    return QStringLiteral("max(coalesce((SELECT max(_rowid_) FROM %1), 0), coalesce((SELECT CAST(Value AS "
                          "INTEGER) FROM %2MSysVestrel WHERE Key = ?%3), 0))")
        .arg(connection.Qualified(table), connection.Prefix(), QString::number(keyParameter));
}

} // namespace

QString NextRowNumberSql(const Connection &connection, const QString &table, int keyParameter)
{
    return QStringLiteral("(SELECT %1 + 1)").arg(HighestRowNumberSql(connection, table, keyParameter));
}

void MarkRowGiven(Connection &connection, const QString &table, qint64 rowid)
{
    Statement mark(connection,
                   QStringLiteral("INSERT INTO %1MSysVestrel(Key, Value) VALUES (?1, ?2) ON CONFLICT(Key) "
                                  "DO UPDATE SET Value = max(coalesce(CAST(Value AS INTEGER), 0), ?2)")
                       .arg(connection.Prefix()));
    mark.Bind(1, Connection::RowMarkKey(table));
    mark.BindInt64(2, rowid);
    mark.Step();
}

void RefuseWhenNumbersUsedUp(Connection &connection, const QString &table)
{
    // Past the largest number SQLite's arithmetic turns to a real, which no row number takes: the add fails
    // with words that say nothing of why.
    Statement highest(connection, QStringLiteral("SELECT ") + HighestRowNumberSql(connection, table, 1));
    highest.Bind(1, Connection::RowMarkKey(table));
    if (highest.Step() && highest.Int64(0) == std::numeric_limits<qint64>::max())
        throw EngineError(ErrorNumber::NumericOverflow,
                          QStringLiteral("No record can be added to %1: the file's record numbers for it are "
                                         "used up. Use File > Repair Database, then add the record again.")
                              .arg(table));
}

namespace {

void KeepRowNumbers(Connection &connection, const QString &table, QStringList &kept)
{
    if (kept.contains(table, Qt::CaseInsensitive) || !connection.Table(table))
        return;
    kept << table;
    Statement keep(
        connection,
        QStringLiteral("INSERT INTO %1MSysVestrel(Key, Value) SELECT ?1, m FROM (SELECT max(_rowid_) AS m "
                       "FROM %2) WHERE m > coalesce((SELECT CAST(Value AS INTEGER) FROM %1MSysVestrel "
                       "WHERE Key = ?1), 0) ON CONFLICT(Key) DO UPDATE SET Value = excluded.Value")
            .arg(connection.Prefix(), connection.Qualified(table)));
    keep.Bind(1, Connection::RowMarkKey(table));
    keep.Step();
    // The rows its cascading relations delete with it; any other relation refuses the delete instead.
    for (const RelationMeta &relation : connection.Relations())
        if ((relation.attributes & RelationDeleteCascade) &&
            relation.table.compare(table, Qt::CaseInsensitive) == 0)
            KeepRowNumbers(connection, relation.foreignTable, kept);
}

} // namespace

void KeepRowNumbers(Connection &connection, const QString &table)
{
    QStringList kept;
    KeepRowNumbers(connection, table, kept);
}

} // namespace vestrel::db::detail
