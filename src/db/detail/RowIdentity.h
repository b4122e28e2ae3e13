#pragma once

#include "db/detail/Cells.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// Which record a row number stands for: the numbers the engine gives, kept in the file, and the check that a
// change or delete goes only onto the row as it was shown, made in the write's own transaction.
namespace vestrel::db::detail {

class Connection;

// A row as a window showed it: its number and the stored values of the table's fields it showed.
struct RowAsShown
{
    qint64 rowid = 0;
    QStringList fields;
    std::vector<QVariant> values; // stored form, one for each field
};

// A row's write and what it checks first, as one: a savepoint of its own, inside the caller's transaction
// when one is open. Rolled back unless Done.
class RowWrite
{
public:
    explicit RowWrite(Connection &connection);
    ~RowWrite();
    RowWrite(const RowWrite &) = delete;
    RowWrite &operator=(const RowWrite &) = delete;
    void Done();

private:
    void Undo();

    Connection &m_connection;
    bool m_ownTransaction = false; // the savepoint began the file's transaction
    bool m_done = false;
};

// The row a recordset's cursor shows, which is what a window shows: a change or delete compares the row with
// it inside its own write, so nothing goes onto another record put in its place meanwhile. Its values are
// copied at the first read after the cursor came onto it, so no reading of the rows again (after another
// write, a rollback, a requery) can put other values in their place.
class ShownRow
{
public:
    // The field of each column of the recordset, empty for a computed one.
    void SetFields(QStringList fields) { m_fields = std::move(fields); }

    // The cursor came onto a row (the same one again included): nothing of it is shown yet.
    void Arrive()
    {
        m_noted = false;
        m_made.reset();
    }
    bool Noted() const { return m_noted; }
    qint64 Rowid() const { return m_rowid; }
    // The first read since arriving: the row's values as read, from a dynaset's cells (`count` of them from
    // `first` on) or as a row read alone.
    void Note(qint64 rowid, const CellStore &cells, size_t first, size_t count);
    void Note(qint64 rowid, const std::vector<QVariant> &values);

    // A change begun on the row: the row it goes onto is kept through moves until it is written or deleted
    // or the next change begins. Without values, the row as shown (or as a refused write compared it).
    void Begin(qint64 rowid);
    void Begin(RowAsShown row)
    {
        m_held.reset();
        m_begun = std::move(row);
    }
    // An edit of the row begins: the row as shown is held for it, through refused saves, rollbacks, reading
    // the rows again and moves, until the change is written or cancelled. An edit of the same row again (the
    // form's retry) goes on with what was held.
    void Hold(qint64 rowid);
    // The row a write onto `rowid` compares with, if any: as this transaction wrote it, else as shown.
    const RowAsShown *For(qint64 rowid);
    // Compares the row with it inside the write (see CheckAsShown), `written` the fields the write sets. A
    // refused change (`editing`) keeps what it compared with: the form's retry, after it reads the row again,
    // is refused alike until it is cancelled, also after moving away and back.
    void Check(Connection &connection, const QString &table, qint64 rowid, bool editing,
               const QStringList &written, const QString &changedText = QString());
    // The row was written or deleted: nothing is kept for it.
    void Written();
    // The row was written inside a transaction still open: it is shown afresh, and the next write of it in
    // that transaction compares with it as written (its fields compared read again), this transaction's own
    // write being no other computer's change. What the change compared with stays held until the transaction
    // commits (Ended), as a rollback (RolledBack) leaves the change unwritten.
    void WrittenUncommitted(Connection &connection, const QString &table, qint64 rowid);
    // The transaction that wrote the change committed.
    void Ended();
    // It rolled back: what it wrote is no more, and a retry compares with the row as shown again.
    void RolledBack() { m_written.reset(); }
    // The change was cancelled; `keepRefusal` when its typing is still there.
    void Cancelled(bool keepRefusal);
    // The transaction serial whose end will call Ended (or RolledBack) for this row, so it is asked for once.
    quint64 &EndAsked() { return m_endAsked; }

private:
    // The row as shown, leaving aside what this transaction wrote: the begun change's, the held edit's, a
    // refused write's, the one shown.
    const RowAsShown *Shown(qint64 rowid);

    QStringList m_fields;
    bool m_noted = false;
    qint64 m_rowid = 0;
    bool m_inCells = false;
    CellStore m_cells;
    std::vector<QVariant> m_values;
    std::optional<RowAsShown> m_made; // the noted row as the comparison takes it, made when first asked
    std::optional<RowAsShown> m_begun;
    std::optional<RowAsShown> m_held;
    std::optional<RowAsShown> m_refused;
    std::optional<RowAsShown> m_written; // as this recordset wrote it in the transaction still open
    quint64 m_endAsked = 0;
};

// Throws 3167 when the row is gone and 3197 (with `changedText` when given) when it holds other values than
// shown. Fields the program keeps up to date from other rows are not compared, so another copy's gift raising
// a family's totals is no change of the record, unless the write sets one (`written`) that is not derived: a
// typed Paid written over another copy's gift would lose it.
void CheckAsShown(Connection &connection, const QString &table, const RowAsShown &shown,
                  const QStringList &written, const QString &changedText = QString());

// The number a new row of the table takes, past both its highest row and the highest number the file has
// given, as a SQL expression; the key is bound at `keyParameter`.
QString NextRowNumberSql(const Connection &connection, const QString &table, int keyParameter);
// Keeps the number a new row took as given.
void MarkRowGiven(Connection &connection, const QString &table, qint64 rowid);
// An add that failed: when the table's numbers are used up, the error that says what to do instead.
void RefuseWhenNumbersUsedUp(Connection &connection, const QString &table);
// Before rows are deleted: the highest row number of the table, and of the tables its relations delete
// rows of with it, is kept as given.
void KeepRowNumbers(Connection &connection, const QString &table);

} // namespace vestrel::db::detail
