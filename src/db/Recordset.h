#pragma once

#include "db/Collection.h"
#include "db/Constants.h"
#include "db/Currency.h"
#include "db/FieldType.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vestrel::db {

namespace detail {
struct RecordsetState;
}

// Field values travel as QVariant:
//   Null                  an invalid QVariant (QVariant()); IsNull() tells
//   Boolean               bool (never Null when read)
//   Integer, Long, Byte   int
//   Currency              vestrel::db::Currency (QVariant::fromValue), exact to four decimals
//   Single, Double        double
//   Date                  QDateTime (day and time of day); QDate, QDateTime or a day number may be written
//   Text, Memo            QString
// Writing converts to the field's type (a number given as text is read as a number; a value that cannot be
// converted is 3421). Text longer than the field is refused (3163), never cut.
bool IsNull(const QVariant &value);
QVariant CurrencyValue(Currency amount);

// The row number a bookmark stands for: bookmarks are row numbers, which the engine never gives twice, so a
// row added after another has the higher number.
qint64 BookmarkRow(const QByteArray &bookmark);

// Rows of a query among a range of row numbers as the file holds them: how many, and a digest of each one's
// number and stored values, summed, so the digests of ranges that meet add up. Two are equal only when the
// rows are (short of a 64-bit collision), which tells a reader whether rows it listed still stand as listed
// without reading them again.
struct RowsDigest
{
    qint64 rows = 0;
    quint64 digest = 0;

    bool operator==(const RowsDigest &other) const = default;
    RowsDigest &operator+=(const RowsDigest &other)
    {
        rows += other.rows;
        digest += other.digest;
        return *this;
    }
};

// One field of a recordset's current row: read it, assign to it between Edit/AddNew and Update. A small proxy
// that is cheap to copy; it follows its recordset's current row.
class FieldValue
{
public:
    QString Name() const;
    FieldType Type() const;
    int Size() const;

    QVariant Value() const;
    operator QVariant() const { return Value(); }
    // The value as the file holds it, before it is read as the field's type: a whole number as qlonglong, a
    // real as double, text as QString, Null as an invalid QVariant. For a check that must not take a value
    // written past the file's own rules (text in a number field) for the number its typed read would give.
    QVariant Stored() const;
    bool IsNull() const;
    // Typed reads; Null reads as the empty text, 0, zero money, an invalid date, false. ToString writes a
    // date as dd/MM/yyyy, money with four decimals and Yes/No as "True"/"False".
    QString ToString() const;
    int ToInt() const;
    qlonglong ToLongLong() const;
    double ToDouble() const;
    bool ToBool() const;
    Currency ToCurrency() const;
    QDate ToDate() const;
    QDateTime ToDateTime() const;

    // Assignments, allowed only while the recordset edits or adds (else 3020).
    FieldValue &operator=(const QVariant &value);
    FieldValue &operator=(const QString &value) { return *this = QVariant(value); }
    FieldValue &operator=(const char *value) { return *this = QVariant(QString::fromUtf8(value)); }
    FieldValue &operator=(int value) { return *this = QVariant(value); }
    FieldValue &operator=(qlonglong value) { return *this = QVariant(value); }
    FieldValue &operator=(double value) { return *this = QVariant(value); }
    FieldValue &operator=(bool value) { return *this = QVariant(value); }
    FieldValue &operator=(const QDate &value) { return *this = QVariant(value); }
    FieldValue &operator=(const QDateTime &value) { return *this = QVariant(value); }
    FieldValue &operator=(Currency value) { return *this = CurrencyValue(value); }
    // Assigns the other field's value to this field, not one proxy to another: a self-assignment writes the
    // field's own value back.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    FieldValue &operator=(const FieldValue &other) { return *this = other.Value(); }
    FieldValue(const FieldValue &) = default;

    FieldValue(std::shared_ptr<detail::RecordsetState> state, int column);
    int ColumnIndex() const { return m_column; }

private:
    std::shared_ptr<detail::RecordsetState> m_state;
    int m_column;
};

// A set of rows opened on a table, a stored query or SQL text, in the engine's three kinds:
// - table-type: the whole table in the order of its current Index(); Seek finds rows on that index; it sees
//   every change made to the table;
// - dynaset: the rows of the query as they were when opened (or requeried), each read again when it changed;
//   rows added through it appear at its end; updatable when the source is one table with plain columns;
// - snapshot: a fixed copy, read-only.
// Copies of a Recordset share one cursor. Using a closed recordset is 3420.
// EOF and BOF are Eof() and Bof() (EOF is a C macro).
class Recordset
{
public:
    Recordset();

    QString Name() const;
    RecordsetType Type() const;
    bool Updatable() const;
    void Close();
    bool IsOpen() const;

    // Position.
    bool Eof() const;
    bool Bof() const;
    // Exact number of rows not deleted.
    int RecordCount() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);
    // The current row's place among the rows not deleted, from 0 (-1 when there is no current row), and a
    // move to a place: a grid reaches any row without walking to it. Rows deleted elsewhere and not yet met
    // count until a move meets them.
    int AbsolutePosition() const;
    void SetAbsolutePosition(int position);
    QByteArray Bookmark() const;
    void SetBookmark(const QByteArray &bookmark);
    // The bookmark of the row the cursor stands on, even one deleted meanwhile (Bookmark is 3167 then), so
    // whoever moves the cursor and puts it back brings it onto that lost row and no other; empty when there
    // is no current row.
    QByteArray Place() const;
    // The bookmark of the row last added or changed through this recordset.
    QByteArray LastModified() const;
    void Requery();

    // An updatable dynaset over one table's rows, read whole at open (3219 for any other): its query's rows
    // as the file holds them now whose row numbers lie after `after` up to `upTo`, their `fields` digested
    // (the fields the query's condition leaves open; every field when none are named).
    RowsDigest DigestRows(qint64 after, qint64 upTo, const QStringList &fields = {}) const;
    // The same dynaset takes in its query's rows numbered past `after` that it does not hold (rows another
    // program added since it was read), at its end as it holds a row added through it, each read when first
    // reached; the bookmarks of all its query's rows past `after`, in row-number order.
    std::vector<QByteArray> TakeRowsPast(qint64 after);

    // Table-type only: the current index by name ("" for none: table order); the current row is kept.
    QString Index() const;
    void SetIndex(const QString &name);
    // Finds the first row (in index order) whose index fields compare with the keys: "=", ">=", ">", "<=",
    // "<". Found: it becomes current; not found: NoMatch() is true and there is no current row.
    void Seek(const QString &comparison, const QVariantList &keys);
    void Seek(const QString &comparison, const QVariant &key) { Seek(comparison, QVariantList{key}); }
    // FindFirst: the first row meeting a condition in the system's SQL dialect ("[Parishioner ID] = 5 and
    // Fund = 'A'"); not found leaves the current row as it was and sets NoMatch().
    void FindFirst(const QString &criteria);
    bool NoMatch() const;

    // Changing rows.
    void AddNew();
    // A change or delete goes only onto the row as it was first read since the cursor came onto it (what a
    // window shows): it compares the row with that inside its own write, and writes nothing, 3167 or 3197,
    // when another record took its place or the row changed meanwhile (fields the program keeps from other
    // rows aside). Edit holds the row as shown until the change is written (committed, inside a transaction)
    // or cancelled: an Edit of the same row after any refused save (the file locked elsewhere, a full disk, a
    // rule, a write or commit rolled back) compares with it still, after moving away and back and reading the
    // rows again too; CancelUpdate starts afresh. Reading the rows again never changes what was shown.
    // BeginChange holds the row as it was shown before Edit, where the user starts typing long before the row
    // is written (a grid) or is asked before a delete, through moves, until the row is written or deleted or
    // the next BeginChange; with values, the row as a window showed it from a list of its own (field name and
    // value as assigned), only those fields compared.
    void BeginChange();
    void BeginChange(const std::vector<std::pair<QString, QVariant>> &shown);
    void Edit();
    void Update(); // writes only the fields that were assigned
    // Ends the pending change; the next change compares the row as it is shown again. A writer that only
    // clears up after a refused save keeps the refusal, so the form's retry is refused alike.
    void CancelUpdate(bool keepRefusal = false);
    void Delete(); // the row stays current but is gone: touching it is 3167, moves pass over it
    // Called when a Delete is refused because the row no longer holds what was shown (3197), once nothing of
    // the delete is left written, whoever asked for it: what shows the row then shows it as it now stands.
    void WhenDeleteRefused(std::function<void()> refused);
    db::EditMode EditMode() const;

    // Fields of the current row, by name (case-insensitive; 3265 when missing) or position.
    FieldValue Field(const QString &name) const;
    FieldValue Field(const char *name) const;
    FieldValue Field(int index) const;
    FieldValue operator[](const QString &name) const { return Field(name); }
    FieldValue operator[](const char *name) const { return Field(name); }
    Collection<FieldValue> Fields() const;

    explicit Recordset(std::shared_ptr<detail::RecordsetState> state);
    const std::shared_ptr<detail::RecordsetState> &State() const { return m_state; }

private:
    std::shared_ptr<detail::RecordsetState> m_state;
};

} // namespace vestrel::db
