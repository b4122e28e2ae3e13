#include "db/Recordset.h"

#include "db/Constants.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "db/detail/Cells.h"
#include "db/detail/Defs.h"
#include "db/detail/RowIdentity.h"
#include "db/detail/Schema.h"
#include "db/detail/Values.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vestrel::db {

namespace detail {

struct Column
{
    QString name;
    std::optional<FieldType> type; // nullopt: computed
    int size = 0;
    QString field;   // the base table's field, empty when computed
    QByteArray utf8; // the name, for quick lookups by literal
};

// A table's columns as every recordset opened on it has them: made once, not for each of the many opens a
// posting or a look-up makes.
struct TableColumns
{
    std::vector<Column> columns;
    QHash<QString, int> columnByName;
    QString columnList;
};

struct Row
{
    qint64 rowid = 0;
    quint64 epoch = 0;
    bool deleted = false;
};

// The row storage of the last dynaset or snapshot let go, kept for the next one loaded. Forms and lists open
// their recordsets again and again; filling memory the program already holds costs a fraction of the fresh
// pages the system must otherwise hand over for every row of every open. The engine runs on one thread.
struct SpareRows
{
    std::vector<Row> rows;
    CellStore cells;
};

// Larger storage goes back to the system: one very large query should not stay in memory for good.
constexpr size_t MaxSpareCells = size_t{1} << 22;

SpareRows &Spare()
{
    static auto *spare = new SpareRows; // never freed: a recordset may let go of its rows at exit
    return *spare;
}

void GiveBack(std::vector<Row> &rows, CellStore &cells)
{
    SpareRows &spare = Spare();
    const size_t capacity = cells.cells.capacity();
    if (capacity <= spare.cells.cells.capacity() || capacity > MaxSpareCells)
        return;
    rows.clear();
    cells.Clear();
    std::swap(spare.rows, rows);
    std::swap(spare.cells, cells);
}

void TakeSpare(std::vector<Row> &rows, CellStore &cells)
{
    SpareRows &spare = Spare();
    if (cells.cells.capacity() >= spare.cells.cells.capacity())
        return;
    std::swap(spare.rows, rows);
    std::swap(spare.cells, cells);
    rows.clear();
    cells.Clear();
}

// A keyset in row-id order is read in pages of this many rows.
constexpr int PageRows = 1024;
// A keyset in a query's order costs a scan of the table per page when no index serves the order; its pages
// are a grid's screen or so, so the first screen and the last come as fast as a plain read of them.
constexpr int OrderedPageRows = 64;
constexpr int Unresolved = -2; // a current row known by rowid whose place in the keyset is not looked up yet
constexpr int NoRecord = -3;   // after a failed Seek

struct RecordsetState
{
    std::shared_ptr<DatabaseState> database;
    QString name;
    RecordsetType type = RecordsetType::Dynaset;
    bool updatable = false;
    bool open = true;
    QString table; // base table as stored; empty when not updatable and not a table
    QString
        sourceTable; // the one table the rows come from (empty for a union): its changes, FindFirst criteria
    QString sourceKey;                       // sourceTable's key for its data version, folded once
    std::optional<TranslatedSql> translated; // the query, for FindFirst criteria over its result
    std::shared_ptr<QueryDefState> query; // the query definition opened, whose parameters Requery reads again
    std::vector<Column> columns;
    QHash<QString, int> columnByName; // lower-case name -> column
    QString columnList;               // the columns' fields, quoted, when made in advance
    std::vector<std::pair<const char *, int>> columnByLiteral; // names asked for as literals

    // Dynaset and snapshot: the query and its parameter values; rows and their values read at open.
    QString selectSql;
    QString readSql;                    // one row by row id
    QHash<QString, QString> sqlByShape; // statements built once per recordset: seeks, inserts, updates
    std::vector<QVariant> parameters;
    bool hasRowid = false;
    std::vector<Row> rows;
    CellStore cells;

    // Table-type: the keyset in index order, read when first needed; the current row's values. In row-id
    // order (no current index) only its size is read at first, and its rows a page at a time as moves reach
    // them, so a table of any size opens at once; rows deleted through the recordset since keep their places,
    // listed with their row ids.
    QString indexName;
    QStringList indexFields;
    // A dynaset read as moves reach it (RowsAsReached) keeps its rows as a table-type recordset does, in the
    // query's order and selection.
    bool asReached = false;
    std::vector<SqlOrderKey> orderKeys;
    QString where;
    bool keysetValid = false;
    qint64 currentRowid = 0;
    bool currentGone = false;
    bool currentLoaded = false;
    quint64 currentEpoch = 0;
    std::vector<QVariant> current;
    std::unordered_map<qint64, int> positions;
    bool paged = false;
    int pagedSize = 0;
    std::map<int, std::vector<Row>> pages;
    std::vector<std::pair<int, qint64>> deletedHere;
    std::vector<Row> previousRows; // the keyset before it was read again, to find the way on from a lost row
    int previousPos = -1;
    bool positionsValid = false;

    int pos = -1;
    bool noMatch = false;

    quint64 syncedVersion = 0;
    // The file's data version when syncedVersion was last compared: while it stands, no table changed, so a
    // field read skips the table's lookup.
    quint64 checkedFileVersion = 0;
    quint64 rollbackEpoch = 0;
    quint64 localEpoch = 1;

    db::EditMode editMode = db::EditMode::None;
    std::vector<QVariant> buffer;
    std::vector<bool> assigned;
    qint64 lastModified = -1;

    RecordsetState() = default;
    RecordsetState(const RecordsetState &) = delete;
    RecordsetState &operator=(const RecordsetState &) = delete;
    ~RecordsetState() { GiveBack(rows, cells); }

    Connection &Sync();
    // The data version the rows depend on: their table's, or the file's for a union.
    quint64 DataVersion(const Connection &connection) const { return connection.DataVersion(sourceKey); }
    bool IsTable() const { return type == RecordsetType::Table; }
    // Its rows are known by their row ids alone, the current row's values read when asked for: table-type,
    // or a dynaset read as moves reach it.
    bool ByRowid() const { return IsTable() || asReached; }
    int Count() const { return paged ? pagedSize : static_cast<int>(rows.size()); }
    int PageSize() const { return asReached ? OrderedPageRows : PageRows; }
    // The row at a place in the keyset (or among a dynaset's rows), its page read when needed.
    Row &RowAt(int index);
    std::vector<Row> ReadPage(int page);
    // Rows passed over before a place: deleted, or gone when a dynaset's row was read again.
    int DeletedBefore(int index) const;
    // The place of a row in the keyset, found by counting the rows before it; in row-id order, of the first
    // row whose row id is not below this one. -1 when the row is not there to count from.
    int PlaceOf(qint64 rowid);
    QString ColumnList() const;
    // The table-type order: the current index's fields, then the row id ("DESC" on each for a backward seek);
    // for a dynaset read as moves reach it, its query's order, then the row id.
    QString IndexOrder(bool descending = false) const;
    // A keyset read of the rows: "SELECT what FROM table", with the query's selection and the condition
    // given (empty: none).
    QString KeysetSql(const QString &what, const QString &condition) const;
    // Binds the query's parameters from ?1 on, before a read's own (a table has none).
    void BindQuery(Statement &statement) const;
    // A dynaset read as moves reach it: its order's values for a row, and the condition of the rows before
    // or after a row with those values (its parameters from ?first on).
    std::optional<std::vector<QVariant>> OrderValues(qint64 rowid);
    QString Beyond(bool after, int first) const;
    void BindBeyond(Statement &statement, int first, const std::vector<QVariant> &values, qint64 rowid) const;
    // A table-type recordset stands on the row with this id; its values are read when asked for.
    void StandOn(qint64 rowid);

    void Load();             // dynaset/snapshot rows, table-type reset
    void EnsureKeyset();     // table-type
    void Resolve();          // table-type: turn Unresolved into a keyset position
    void Freshen(int index); // dynaset: re-read a row that may have changed
    bool Skip(int index);    // the row at index is to be passed over
    bool HasCurrent() const { return pos == Unresolved || (pos >= 0 && pos < Count()); }
    // The keyset is to be read again; a current row is then looked up by its row id.
    void InvalidateKeyset();
    qint64 CurrentRowid() const;
    // The stored form of a field of the current row (or of the copy buffer while editing).
    QVariant Stored(int column);
    // The same for a dynaset or snapshot row, without a QVariant; nullptr where the value lives elsewhere (a
    // table-type row, the copy buffer) or the column is no field.
    const Cell *CurrentCell(int column);
    void RequireCurrent();
    void MoveTo(int index, int step);
    void MoveToEnd(bool last); // MoveFirst and MoveLast
    // Stands on the row again after the rows were read again; false when it is not among them.
    bool KeepCurrentAfterReload(qint64 rowid);
    int PositionOf(qint64 rowid);
    void OwnWrite(Connection &connection, quint64 versionBefore, bool rowDeleted = false);
    // The current row as it was first read since the cursor came onto it (see ShownRow).
    ShownRow shown;
    std::function<void()> deleteRefused;
    void NoteShown();
    // Compares the row with it inside the write, `written` the fields the write sets; refused, the row's
    // values are read again, so the window shows the row as it now stands once the change is cancelled.
    void CheckShown(Connection &connection, qint64 rowid, const QStringList &written,
                    const QString &changedText = QString());
    // Update's steps: the statement for the fields assigned, then the row added or written over.
    const QString &WriteSql();
    bool IndexFieldAssigned() const;
    void InsertRow(Connection &connection, const QString &sql, const std::vector<QVariant> &values,
                   quint64 versionBefore);
    void RewriteRow(Connection &connection, const QString &sql, const std::vector<QVariant> &values,
                    quint64 versionBefore);
    void ReadCurrent(Connection &connection);
};

QString RecordsetState::ColumnList() const
{
    if (!columnList.isEmpty())
        return columnList;
    QStringList names;
    for (const Column &column : columns)
        names << QuoteName(column.field);
    return names.join(QStringLiteral(", "));
}

QString RecordsetState::IndexOrder(bool descending) const
{
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    QStringList order;
    for (const QString &field : indexFields)
        order << QuoteName(field) + direction;
    for (const SqlOrderKey &key : orderKeys)
        order << key.sql + (key.descending != descending ? QStringLiteral(" DESC") : QString());
    order << QStringLiteral("_rowid_") + direction;
    return order.join(QStringLiteral(", "));
}

QString RecordsetState::KeysetSql(const QString &what, const QString &condition) const
{
    QString sql =
        QStringLiteral("SELECT ") + what + QStringLiteral(" FROM ") + database->Live().Qualified(table);
    QStringList conditions;
    if (!where.isEmpty())
        conditions << u'(' + where + u')';
    if (!condition.isEmpty())
        conditions << u'(' + condition + u')';
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql;
}

void RecordsetState::BindQuery(Statement &statement) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        statement.Bind(static_cast<int>(i) + 1, parameters[i]);
}

std::optional<std::vector<QVariant>> RecordsetState::OrderValues(qint64 rowid)
{
    std::vector<QVariant> values;
    if (orderKeys.empty())
        return values;
    QStringList keys;
    for (const SqlOrderKey &key : orderKeys)
        keys << key.sql;
    Statement read(database->Live(),
                   QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?1")
                       .arg(keys.join(QStringLiteral(", ")), database->Live().Qualified(table)));
    read.BindInt64(1, rowid);
    if (!read.Step())
        return std::nullopt;
    for (size_t k = 0; k < orderKeys.size(); ++k)
        values.push_back(ReadStorage(read.Handle(), static_cast<int>(k)));
    return values;
}

// The rows on one side of a row in the order, its values bound from ?first on and its row id after them: a
// row is beyond when the first key that tells them apart puts it there, the row id when none does. Nulls sort
// first, as SQLite sorts them.
QString RecordsetState::Beyond(bool after, int first) const
{
    QString condition = QStringLiteral("_rowid_ %1 ?%2")
                            .arg(after ? QStringLiteral(">") : QStringLiteral("<"))
                            .arg(first + static_cast<int>(orderKeys.size()));
    for (int k = static_cast<int>(orderKeys.size()) - 1; k >= 0; --k) {
        const QString &x = orderKeys[static_cast<size_t>(k)].sql;
        const QString v = QStringLiteral("?%1").arg(first + k);
        const QString beyond = after != orderKeys[static_cast<size_t>(k)].descending
                                   ? QStringLiteral("(%2 IS NULL AND %1 IS NOT NULL) OR %1 > %2").arg(x, v)
                                   : QStringLiteral("%2 IS NOT NULL AND (%1 IS NULL OR %1 < %2)").arg(x, v);
        condition = QStringLiteral("(%1) OR (%2 IS %3 AND (%4))").arg(beyond, x, v, condition);
    }
    return condition;
}

void RecordsetState::BindBeyond(Statement &statement, int first, const std::vector<QVariant> &values,
                                qint64 rowid) const
{
    for (size_t k = 0; k < values.size(); ++k)
        statement.Bind(first + static_cast<int>(k), values[k]);
    statement.BindInt64(first + static_cast<int>(values.size()), rowid);
}

void RecordsetState::StandOn(qint64 rowid)
{
    currentRowid = rowid;
    currentLoaded = false;
    currentGone = false;
    pos = Unresolved;
    previousPos = -1;
}

Connection &RecordsetState::Sync()
{
    if (!open)
        throw EngineError(ErrorNumber::ObjectInvalid);
    Connection &connection = database->Live();
    if (connection.RollbackEpoch() != rollbackEpoch) {
        // After a rollback the rows are read again; the current row stays when it still exists.
        rollbackEpoch = connection.RollbackEpoch();
        syncedVersion = DataVersion(connection);
        ++localEpoch;
        // A change pending here is not undone by another's rollback, unless its row is no longer there.
        const db::EditMode pending = editMode;
        editMode = db::EditMode::None;
        const qint64 rowid = HasCurrent() && (IsTable() || hasRowid) ? CurrentRowid() : 0;
        Load();
        if (KeepCurrentAfterReload(rowid) || pending == db::EditMode::Add)
            editMode = pending;
    } else if (connection.DataVersion() != checkedFileVersion) {
        checkedFileVersion = connection.DataVersion();
        if (DataVersion(connection) != syncedVersion) {
            syncedVersion = DataVersion(connection);
            ++localEpoch;
            if (ByRowid() && keysetValid)
                InvalidateKeyset();
        }
    }
    return connection;
}

void RecordsetState::OwnWrite(Connection &connection, quint64 versionBefore, bool rowDeleted)
{
    // A change made through this recordset does not make the rest of its rows stale.
    const bool wasSynced = syncedVersion == versionBefore;
    connection.DataChanged(table, rowDeleted);
    if (wasSynced)
        syncedVersion = DataVersion(connection);
}

namespace {
std::vector<QVariant> ParameterValues(const TranslatedSql &translated, const QueryDefState *query);
}

void RecordsetState::Load()
{
    Connection &connection = database->Live();
    rows.clear();
    cells.Clear();
    positions.clear();
    positionsValid = false;
    noMatch = false;
    currentLoaded = false;
    currentGone = false;
    if (ByRowid()) {
        // Only the first row is looked up; the keyset is read when a move needs it.
        keysetValid = false;
        paged = false;
        pages.clear();
        deletedHere.clear();
        previousRows.clear();
        previousPos = -1;
        if (asReached) {
            // Its first page is read at once: finding the first row costs as much.
            if (query && translated)
                parameters = ParameterValues(*translated, query.get());
            EnsureKeyset();
            pos = 0;
            if (Count() > 0)
                MoveTo(0, 1);
            return;
        }
        Statement first(connection, QStringLiteral("SELECT _rowid_ FROM %1 ORDER BY %2 LIMIT 1")
                                        .arg(connection.Qualified(table), IndexOrder()));
        if (first.Step()) {
            currentRowid = first.Int64(0);
            pos = Unresolved;
        } else {
            rows.clear();
            keysetValid = true;
            pos = 0;
        }
        return;
    }
    TakeSpare(rows, cells);
    if (query && translated)
        parameters = ParameterValues(*translated, query.get());
    Statement select(connection, selectSql);
    BindQuery(select);
    const int offset = hasRowid ? 1 : 0;
    const int count = static_cast<int>(columns.size());
    while (select.Step()) {
        Row row;
        row.rowid = hasRowid ? select.Int64(0) : static_cast<qint64>(rows.size());
        row.epoch = localEpoch;
        rows.push_back(row);
        for (int c = 0; c < count; ++c)
            cells.Append(select.Handle(), c + offset);
    }
    pos = -1;
    if (!rows.empty())
        pos = 0;
}

void RecordsetState::InvalidateKeyset()
{
    if (pos >= 0 && pos < Count() && !currentGone) {
        previousPos = pos;
        pos = Unresolved;
    }
    keysetValid = false;
    positionsValid = false;
}

void RecordsetState::EnsureKeyset()
{
    if (keysetValid)
        return;
    const bool wasEof = pos >= 0 && pos >= Count();
    Connection &connection = database->Live();
    pages.clear();
    deletedHere.clear();
    paged = asReached || indexFields.isEmpty();
    if (paged) {
        rows.clear();
        previousRows.clear();
        Statement count(connection, KeysetSql(QStringLiteral("count(*)"), QString()));
        BindQuery(count);
        count.Step();
        pagedSize = static_cast<int>(count.Int64(0));
        keysetValid = true;
        if (wasEof)
            pos = Count();
        return;
    }
    Statement keys(
        connection,
        QStringLiteral("SELECT _rowid_ FROM %1 ORDER BY %2").arg(connection.Qualified(table), IndexOrder()));
    previousRows = std::move(rows);
    rows.clear();
    while (keys.Step())
        rows.push_back(Row{keys.Int64(0), localEpoch, false});
    keysetValid = true;
    positionsValid = false;
    if (wasEof)
        pos = Count();
}

Row &RecordsetState::RowAt(int index)
{
    if (!paged)
        return rows[static_cast<size_t>(index)];
    const int page = index / PageSize();
    auto found = pages.find(page);
    if (found == pages.end())
        found = pages.emplace(page, ReadPage(page)).first;
    return found->second[static_cast<size_t>(index % PageSize())];
}

std::vector<Row> RecordsetState::ReadPage(int page)
{
    const int first = page * PageSize();
    int size = std::min(PageSize(), pagedSize - first);
    // The file no longer holds the rows deleted here, and none of them lies in a page not yet read.
    const int offset = first - DeletedBefore(first);
    const int stored = pagedSize - static_cast<int>(deletedHere.size());
    // The query's own parameters come first.
    const int own = asReached ? static_cast<int>(parameters.size()) + 1 : 1;
    // The page goes on from a neighbour already read, else it is counted from the nearer end of the table.
    const auto before = pages.find(page - 1);
    const auto after = pages.find(page + 1);
    const Row *neighbour = nullptr;
    bool backward = false;
    // A row deleted since has no values left to go on from, but in row-id order its row id is enough.
    const auto usable = [this](const Row &row) { return !asReached || !row.deleted; };
    if (before != pages.end() && !before->second.empty() && usable(before->second.back())) {
        neighbour = &before->second.back();
    } else if (after != pages.end() && !after->second.empty() && usable(after->second.front())) {
        neighbour = &after->second.front();
        backward = true;
    }
    std::optional<std::vector<QVariant>> values;
    if (neighbour)
        values = OrderValues(neighbour->rowid);
    const qint64 from = neighbour ? neighbour->rowid : 0;
    if (!values) {
        neighbour = nullptr;
        backward = offset > stored / 2;
    }
    // A short last page is read with the page before it, which a screen at the end shows too.
    const bool withPrevious =
        !neighbour && backward && size < PageSize() && page > 0 && !pages.count(page - 1);
    const int pageSize = size;
    if (withPrevious)
        size += PageSize();
    Connection &connection = database->Live();
    QString sql;
    if (neighbour)
        sql = KeysetSql(QStringLiteral("_rowid_"), Beyond(!backward, own)) +
              QStringLiteral(" ORDER BY %1 LIMIT ?%2")
                  .arg(IndexOrder(backward))
                  .arg(own + 1 + int(values->size()));
    else
        sql = KeysetSql(QStringLiteral("_rowid_"), QString()) +
              QStringLiteral(" ORDER BY %1 LIMIT ?%2 OFFSET ?%3")
                  .arg(IndexOrder(backward))
                  .arg(own + 1)
                  .arg(own);
    Statement read(connection, sql);
    BindQuery(read);
    if (neighbour) {
        BindBeyond(read, own, *values, from);
        read.BindInt64(own + 1 + static_cast<int>(values->size()), size);
    } else {
        read.BindInt64(own, backward ? std::max(0, stored - offset - pageSize) : offset);
        read.BindInt64(own + 1, size);
    }
    std::vector<Row> found;
    found.reserve(static_cast<size_t>(size));
    while (read.Step())
        found.push_back(Row{read.Int64(0), localEpoch, false});
    if (backward)
        std::reverse(found.begin(), found.end());
    // Rows missing from the count are passed over until the keyset is read again.
    while (static_cast<int>(found.size()) < size)
        found.push_back(Row{found.empty() ? from : found.back().rowid, localEpoch, true});
    if (withPrevious) {
        const auto split = found.end() - pageSize;
        pages.emplace(page - 1, std::vector<Row>(found.begin(), split));
        found.erase(found.begin(), split);
    }
    return found;
}

int RecordsetState::DeletedBefore(int index) const
{
    if (paged)
        return static_cast<int>(
            std::lower_bound(deletedHere.begin(), deletedHere.end(), index,
                             [](const auto &deleted, int at) { return deleted.first < at; }) -
            deletedHere.begin());
    int deleted = 0;
    for (int i = 0; i < index; ++i)
        if (rows[static_cast<size_t>(i)].deleted)
            ++deleted;
    return deleted;
}

int RecordsetState::PlaceOf(qint64 rowid)
{
    Connection &connection = database->Live();
    if (!asReached) {
        Statement before(
            connection,
            QStringLiteral("SELECT count(*) FROM %1 WHERE _rowid_ < ?1").arg(connection.Qualified(table)));
        before.BindInt64(1, rowid);
        before.Step();
        const auto deleted = std::lower_bound(deletedHere.begin(), deletedHere.end(), rowid,
                                              [](const auto &row, qint64 id) { return row.second < id; });
        return static_cast<int>(before.Int64(0)) + static_cast<int>(deleted - deletedHere.begin());
    }
    const std::optional<std::vector<QVariant>> values = OrderValues(rowid);
    if (!values)
        return -1;
    const int own = static_cast<int>(parameters.size()) + 1;
    Statement before(connection, KeysetSql(QStringLiteral("count(*)"), Beyond(false, own)));
    BindQuery(before);
    BindBeyond(before, own, *values, rowid);
    before.Step();
    // The rows deleted here keep their places among those counted.
    int place = static_cast<int>(before.Int64(0));
    for (const auto &[at, id] : deletedHere) {
        if (at > place)
            break;
        ++place;
    }
    return place;
}

int RecordsetState::PositionOf(qint64 rowid)
{
    if (paged) {
        // A page already read holds the row, or it lies between pages and is found by counting.
        for (const auto &[page, read] : pages) {
            if (asReached) {
                for (size_t i = 0; i < read.size(); ++i)
                    if (read[i].rowid == rowid)
                        return page * PageSize() + static_cast<int>(i);
                continue;
            }
            if (read.empty() || rowid > read.back().rowid)
                continue;
            if (rowid < read.front().rowid)
                break;
            const auto found = std::lower_bound(read.begin(), read.end(), rowid,
                                                [](const Row &row, qint64 id) { return row.rowid < id; });
            return found != read.end() && found->rowid == rowid
                       ? page * PageSize() + static_cast<int>(found - read.begin())
                       : -1;
        }
        const int place = PlaceOf(rowid);
        return place >= 0 && place < Count() && RowAt(place).rowid == rowid ? place : -1;
    }
    if (!positionsValid) {
        positions.clear();
        positions.reserve(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            positions.emplace(rows[i].rowid, static_cast<int>(i));
        positionsValid = true;
    }
    auto it = positions.find(rowid);
    return it == positions.end() ? -1 : it->second;
}

void RecordsetState::Resolve()
{
    if (pos != Unresolved)
        return;
    EnsureKeyset();
    const int found = PositionOf(currentRowid);
    if (found >= 0) {
        pos = found;
        previousRows.clear();
        previousPos = -1;
        return;
    }
    // The current row is gone: stand on the row that followed it, so the next move goes on from there.
    currentGone = true;
    pos = Count();
    if (paged && previousPos >= 0) {
        // Where it stood: counted, or where it was when its order no longer tells.
        const int place = PlaceOf(currentRowid);
        pos = place >= 0 ? place : std::min(previousPos, Count());
    } else if (previousPos >= 0 && static_cast<size_t>(previousPos) < previousRows.size() &&
               previousRows[static_cast<size_t>(previousPos)].rowid == currentRowid) {
        for (size_t i = static_cast<size_t>(previousPos) + 1; i < previousRows.size(); ++i) {
            const int next = PositionOf(previousRows[i].rowid);
            if (next >= 0) {
                pos = next;
                break;
            }
        }
    }
    previousRows.clear();
    previousPos = -1;
}

qint64 RecordsetState::CurrentRowid() const
{
    if (ByRowid())
        return currentRowid;
    return rows[static_cast<size_t>(pos)].rowid;
}

void RecordsetState::Freshen(int index)
{
    Row &row = rows[static_cast<size_t>(index)];
    if (!hasRowid || row.epoch == localEpoch)
        return;
    Connection &connection = database->Live();
    Statement read(connection, readSql);
    read.BindInt64(1, row.rowid);
    row.epoch = localEpoch;
    if (!read.Step()) {
        row.deleted = true;
        return;
    }
    row.deleted = false;
    const size_t count = columns.size();
    for (size_t c = 0; c < count; ++c)
        cells.Set(static_cast<size_t>(index) * count + c, read.Handle(), static_cast<int>(c));
}

bool RecordsetState::Skip(int index)
{
    if (!ByRowid())
        Freshen(index);
    return RowAt(index).deleted;
}

void RecordsetState::MoveTo(int index, int step)
{
    if (ByRowid())
        EnsureKeyset();
    while (index >= 0 && index < Count() && Skip(index))
        index += step;
    pos = index < 0 ? -1 : std::min(index, Count());
    currentGone = false;
    if (ByRowid() && pos >= 0 && pos < Count()) {
        if (currentRowid != RowAt(pos).rowid)
            currentLoaded = false;
        currentRowid = RowAt(pos).rowid;
    }
}

void RecordsetState::MoveToEnd(bool last)
{
    Sync();
    shown.Arrive();
    editMode = db::EditMode::None;
    if (ByRowid())
        EnsureKeyset();
    if (Count() == 0)
        throw EngineError(ErrorNumber::NoCurrentRecord);
    if (last)
        MoveTo(Count() - 1, -1);
    else
        MoveTo(0, 1);
}

bool RecordsetState::KeepCurrentAfterReload(qint64 rowid)
{
    if (rowid == 0)
        return false;
    if (ByRowid()) {
        StandOn(rowid);
        return true;
    }
    const int found = PositionOf(rowid);
    if (found >= 0)
        pos = found;
    return found >= 0;
}

void RecordsetState::RequireCurrent()
{
    if (pos == NoRecord || pos == -1 || (pos >= 0 && pos >= Count() && !currentGone))
        throw EngineError(ErrorNumber::NoCurrentRecord);
    if (currentGone)
        throw EngineError(ErrorNumber::RecordDeleted);
    if (!ByRowid()) {
        Freshen(pos);
        if (rows[static_cast<size_t>(pos)].deleted)
            throw EngineError(ErrorNumber::RecordDeleted);
        return;
    }
    if (pos >= 0 && RowAt(pos).deleted)
        throw EngineError(ErrorNumber::RecordDeleted);
}

void RecordsetState::NoteShown()
{
    // A row the cursor was put on by reading the rows again (its row gone) is shown afresh.
    if ((shown.Noted() && shown.Rowid() == CurrentRowid()) || !updatable || table.isEmpty())
        return;
    if (ByRowid())
        shown.Note(currentRowid, current);
    else
        shown.Note(CurrentRowid(), cells, static_cast<size_t>(pos) * columns.size(), columns.size());
}

void RecordsetState::CheckShown(Connection &connection, qint64 rowid, const QStringList &written,
                                const QString &changedText)
{
    try {
        shown.Check(connection, table, rowid, editMode != db::EditMode::None, written, changedText);
    } catch (const EngineError &) {
        if (ByRowid())
            currentLoaded = false;
        else if (pos >= 0 && pos < Count())
            rows[static_cast<size_t>(pos)].epoch = 0;
        throw;
    }
}

void RecordsetState::ReadCurrent(Connection &connection)
{
    Statement read(connection, readSql);
    read.BindInt64(1, currentRowid);
    if (!read.Step()) {
        currentGone = true;
        throw EngineError(ErrorNumber::RecordDeleted);
    }
    current.resize(columns.size());
    for (size_t c = 0; c < columns.size(); ++c)
        current[c] = ReadStorage(read.Handle(), static_cast<int>(c));
    currentLoaded = true;
    currentEpoch = localEpoch;
}

// The statement Update runs: an insert or an update of the fields assigned, built once per such shape.
const QString &RecordsetState::WriteSql()
{
    const bool adding = editMode == db::EditMode::Add;
    QString shape = adding ? QStringLiteral("insert ") : QStringLiteral("update ");
    for (size_t c = 0; c < columns.size(); ++c)
        shape += assigned[c] ? u'1' : u'0';
    QString &sql = sqlByShape[shape];
    if (!sql.isEmpty())
        return sql;
    QStringList names;
    QStringList placeholders;
    QStringList sets;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!assigned[c])
            continue;
        names << QuoteName(columns[c].field);
        placeholders << QStringLiteral("?%1").arg(names.size());
        sets << QStringLiteral("%1 = ?%2").arg(names.last(), QString::number(names.size()));
    }
    if (adding) {
        // The row takes the number after both the highest row and the highest number the file has given
        // (its key bound last): see InsertRow.
        const Connection &connection = database->Live();
        const QString target = connection.Qualified(table);
        names.prepend(QStringLiteral("_rowid_"));
        placeholders.prepend(NextRowNumberSql(connection, table, static_cast<int>(names.size())));
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(target, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    } else if (!names.isEmpty())
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?%3")
                  .arg(database->Live().Qualified(table), sets.join(QStringLiteral(", ")),
                       QString::number(names.size() + 1));
    return sql;
}

bool RecordsetState::IndexFieldAssigned() const
{
    for (size_t c = 0; c < columns.size(); ++c)
        if (assigned[c])
            for (const QString &field : indexFields)
                if (field.compare(columns[c].field, Qt::CaseInsensitive) == 0)
                    return true;
    return false;
}

void RecordsetState::InsertRow(Connection &connection, const QString &sql,
                               const std::vector<QVariant> &values, quint64 versionBefore)
{
    // SQLite numbers a new row one past the highest row left, so the number of a deleted last row would go
    // to the next row added, and whatever still knows the deleted record by its number (an edit pending in
    // another window, a bookmark, a grid) would find another record under it. So every row this engine adds
    // takes a number past the highest it has ever given in the table, kept in the file beside the rows, in
    // the same transaction: every handle and every program on the file sees it, and a file of an earlier
    // build, which holds none, starts from its highest row.
    qint64 rowid = 0;
    {
        RowWrite write(connection);
        try {
            Statement insert(connection, sql);
            for (size_t i = 0; i < values.size(); ++i)
                insert.Bind(static_cast<int>(i) + 1, values[i]);
            insert.Bind(static_cast<int>(values.size()) + 1, Connection::RowMarkKey(table));
            insert.Step();
        } catch (const EngineError &) {
            RefuseWhenNumbersUsedUp(connection, table);
            throw;
        }
        rowid = sqlite3_last_insert_rowid(connection.Handle());
        MarkRowGiven(connection, table, rowid);
        write.Done();
    }
    OwnWrite(connection, versionBefore);
    lastModified = rowid;
    if (ByRowid()) {
        InvalidateKeyset();
        return;
    }
    // A new row shows at the end of a dynaset until it is requeried.
    rows.push_back(Row{rowid, 0, false});
    cells.cells.resize(cells.cells.size() + columns.size());
    if (positionsValid)
        positions.emplace(rowid, Count() - 1);
}

void RecordsetState::RewriteRow(Connection &connection, const QString &sql,
                                const std::vector<QVariant> &values, quint64 versionBefore)
{
    const qint64 rowid = CurrentRowid();
    RowWrite write(connection);
    QStringList written;
    for (size_t c = 0; c < columns.size(); ++c)
        if (assigned[c] && !columns[c].field.isEmpty())
            written << columns[c].field;
    CheckShown(connection, rowid, written);
    if (values.empty()) {
        // Nothing to write, but a save that goes on to write beside the row (a family's spouse) must still
        // learn that the row is gone.
        Statement exists(
            connection,
            QStringLiteral("SELECT 1 FROM %1 WHERE _rowid_ = ?1").arg(connection.Qualified(table)));
        exists.BindInt64(1, rowid);
        if (!exists.Step())
            throw EngineError(ErrorNumber::RecordDeleted);
        write.Done();
        lastModified = rowid;
        return;
    }
    const int count = static_cast<int>(values.size());
    {
        Statement update(connection, sql);
        for (int i = 0; i < count; ++i)
            update.Bind(i + 1, values[static_cast<size_t>(i)]);
        update.BindInt64(count + 1, rowid);
        update.Step();
    }
    if (sqlite3_changes(connection.Handle()) == 0)
        throw EngineError(ErrorNumber::RecordDeleted);
    write.Done();
    OwnWrite(connection, versionBefore);
    lastModified = rowid;
    if (!ByRowid()) {
        rows[static_cast<size_t>(pos)].epoch = 0;
        return;
    }
    currentLoaded = false;
    // A row changed through a dynaset read as moves reach it may have moved in its order, or left it.
    if (asReached || IndexFieldAssigned())
        InvalidateKeyset();
}

QVariant RecordsetState::Stored(int column)
{
    Connection &connection = Sync();
    if (column < 0 || column >= static_cast<int>(columns.size()))
        throw EngineError(ErrorNumber::ItemNotFound);
    if (editMode != db::EditMode::None)
        return buffer[static_cast<size_t>(column)];
    RequireCurrent();
    if (ByRowid()) {
        if (!currentLoaded || currentEpoch != localEpoch)
            ReadCurrent(connection);
        NoteShown();
        return current[static_cast<size_t>(column)];
    }
    NoteShown();
    return cells.Value(static_cast<size_t>(pos) * columns.size() + static_cast<size_t>(column));
}

const Cell *RecordsetState::CurrentCell(int column)
{
    Sync();
    if (ByRowid() || editMode != db::EditMode::None || column < 0 ||
        column >= static_cast<int>(columns.size()))
        return nullptr;
    RequireCurrent();
    NoteShown();
    return &cells.cells[static_cast<size_t>(pos) * columns.size() + static_cast<size_t>(column)];
}

namespace {

// A delete refused as a save is, in words of its own.
constexpr char kDeleteChangedText[] =
    "This record was changed or replaced elsewhere after it was shown, so it "
    "was not deleted. Look at it again as it now stands.";

bool StartsWithWord(const QString &text, const char *word)
{
    const QString trimmed = text.trimmed();
    const qsizetype n = static_cast<qsizetype>(std::strlen(word));
    return trimmed.size() >= n && trimmed.left(n).compare(QLatin1String(word), Qt::CaseInsensitive) == 0 &&
           (trimmed.size() == n || !trimmed[n].isLetterOrNumber());
}

std::vector<QVariant> ParameterValues(const TranslatedSql &translated, const QueryDefState *query)
{
    std::vector<QVariant> values;
    for (const SqlParameter &parameter : translated.parameters) {
        bool found = false;
        if (query) {
            for (size_t i = 0; i < query->parameters.size(); ++i) {
                if (query->parameters[i].name.compare(parameter.name, Qt::CaseInsensitive) == 0 &&
                    query->set[i]) {
                    QVariant value = query->values[i];
                    const FieldType type = ParameterFieldType(parameter.type);
                    if (type == FieldType::Text || type == FieldType::Memo) {
                        if (!IsNull(value))
                            value = QVariant(value.toString());
                    } else if (!IsNull(value) || type == FieldType::Boolean) {
                        value = StorageValue(value, type);
                    }
                    values.push_back(value);
                    found = true;
                    break;
                }
            }
        }
        if (!found)
            throw EngineError(ErrorNumber::TooFewParameters);
    }
    return values;
}

void Describe(RecordsetState &state, Connection &connection, const QString &sql,
              const std::vector<SqlResultColumn> &described)
{
    // The result's columns and, where they come straight from the base table, their field definitions.
    const Statement prepared(connection, sql);
    sqlite3_stmt *stmt = prepared.Handle();
    const int offset = state.hasRowid ? 1 : 0;
    const int count = sqlite3_column_count(stmt);
    const TableMeta *base = state.table.isEmpty() ? nullptr : connection.Table(state.table);
    for (int c = offset; c < count; ++c) {
        Column column;
        column.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        // The dialect names computed columns as the engine did (Expr1000, ...) and knows their types.
        const size_t index = static_cast<size_t>(c - offset);
        const bool known = described.size() == static_cast<size_t>(count - offset);
        if (known)
            column.name = described[index].name;
        const char *origin = sqlite3_column_origin_name(stmt, c);
        const char *table = sqlite3_column_table_name(stmt, c);
        if (origin && table) {
            if (const TableMeta *meta = connection.Table(QString::fromUtf8(table))) {
                if (const FieldMeta *field = meta->Field(QString::fromUtf8(origin))) {
                    column.type = field->type;
                    column.size = field->type == FieldType::Text ? field->size : 0;
                    if (meta == base)
                        column.field = field->name;
                }
            }
        }
        if (!column.type && known)
            column.type = described[index].type;
        if (column.field.isEmpty())
            state.updatable = false;
        state.columns.push_back(column);
    }
}

} // namespace

namespace {

// A table opened by name: all its fields, read and written by row id.
void OnTable(RecordsetState &state, const Connection &connection, const TableMeta &table, RecordsetType type,
             bool readOnly)
{
    state.type = type == RecordsetType::Default ? RecordsetType::Table : type;
    state.table = table.name;
    state.sourceTable = table.name;
    if (!table.columns) {
        auto made = std::make_shared<TableColumns>();
        for (const FieldMeta &field : table.fields) {
            made->columnByName.insert(field.name.toLower(), static_cast<int>(made->columns.size()));
            made->columns.push_back(Column{field.name, field.type,
                                           field.type == FieldType::Text ? field.size : 0, field.name,
                                           field.name.toUtf8()});
        }
        state.columns = made->columns;
        made->columnList = state.ColumnList();
        table.columns = std::move(made);
    }
    state.columns = table.columns->columns;
    state.columnByName = table.columns->columnByName;
    state.columnList = table.columns->columnList;
    state.updatable = !readOnly && state.type != RecordsetType::Snapshot;
    if (!state.IsTable()) {
        state.hasRowid = state.updatable;
        state.selectSql = QStringLiteral("SELECT %1%2 FROM %3")
                              .arg(state.hasRowid ? QStringLiteral("_rowid_, ") : QString(),
                                   state.ColumnList(), connection.Qualified(table.name));
    }
}

// The SQL a source that is no table stands for: the query definition's, a stored query's, or its own.
QString QueryText(const Connection &connection, const QString &source, const QString &bare,
                  const QueryDefState *query)
{
    if (query)
        return query->sql;
    if (const QueryMeta *stored = connection.Query(bare))
        return stored->sql;
    if (StartsWithWord(source, "SELECT") || StartsWithWord(source, "PARAMETERS"))
        return source;
    throw EngineError(ErrorNumber::TableOrQueryNotFound, connection.MissingTableText(source));
}

// A query: updatable when it reads one table's own fields, its rows then known by row id.
void OnQuery(RecordsetState &state, Connection &connection, const QString &sql, RecordsetType type,
             int options, bool readOnly, const std::shared_ptr<QueryDefState> &query)
{
    state.type = type == RecordsetType::Default ? RecordsetType::Dynaset : type;
    if (state.IsTable())
        throw EngineError(ErrorNumber::InvalidOperation);
    const TranslatedSql &translated = connection.Translate(sql);
    if (translated.kind != StatementKind::Select)
        throw EngineError(ErrorNumber::InvalidOperation);
    state.sourceTable = translated.table;
    state.translated = translated;
    state.parameters = ParameterValues(translated, query.get());
    state.query = query;
    QString select = translated.sql;
    state.updatable = !readOnly && state.type == RecordsetType::Dynaset &&
                      !translated.updatableTable.isEmpty() && StartsWithWord(select, "SELECT") &&
                      !StartsWithWord(select.trimmed().mid(6), "DISTINCT");
    if (state.updatable) {
        state.table = translated.updatableTable;
        state.hasRowid = true;
        const qsizetype at = select.indexOf(QLatin1String("SELECT"), 0, Qt::CaseInsensitive) + 6;
        select.insert(at, QStringLiteral(" _rowid_,"));
    }
    Describe(state, connection, select, translated.columns);
    if (!state.updatable && state.hasRowid) {
        // A computed column makes the dynaset read-only; read it without the row ids.
        state.hasRowid = false;
        state.table.clear();
        state.columns.clear();
        select = translated.sql;
        Describe(state, connection, select, translated.columns);
        state.updatable = false;
    }
    state.selectSql = select;
    // Read as moves reach it: its rows are the table's own, in an order over the table's fields. A row's
    // order values are read alone, so an order that takes a parameter is read whole.
    state.asReached =
        (options & RowsAsReached) && state.hasRowid &&
        std::all_of(translated.order.begin(), translated.order.end(),
                    [](const SqlOrderKey &key) { return key.overTable && !key.sql.contains(u'?'); });
    if (state.asReached) {
        state.orderKeys = translated.order;
        state.where = translated.where;
    }
}

// Column lookups, the one-row read and the data version the rows stand on; then the rows.
void Ready(RecordsetState &state, const Connection &connection)
{
    if (state.columnByName.isEmpty()) { // a table's come made
        for (size_t c = 0; c < state.columns.size(); ++c) {
            state.columnByName.insert(state.columns[c].name.toLower(), static_cast<int>(c));
            state.columns[c].utf8 = state.columns[c].name.toUtf8();
        }
    }
    if (!state.table.isEmpty())
        state.readSql = QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?1")
                            .arg(state.ColumnList(), connection.Qualified(state.table));
    QStringList fields;
    for (const Column &column : state.columns)
        fields << column.field;
    state.shown.SetFields(std::move(fields));
    state.sourceKey = Connection::TableKey(state.sourceTable);
    state.syncedVersion = state.DataVersion(connection);
    state.rollbackEpoch = connection.RollbackEpoch();
    state.Load();
}

} // namespace

Recordset OpenRecordset(const std::shared_ptr<DatabaseState> &database, const QString &source,
                        RecordsetType type, int options, const std::shared_ptr<QueryDefState> &query)
{
    Connection &connection = database->Live();
    auto state = std::make_shared<RecordsetState>();
    state->database = database;
    state->name = source;
    const bool readOnly = (options & ReadOnly) || database->readOnly;
    QString bare = source.trimmed();
    if (bare.startsWith(u'[') && bare.endsWith(u']'))
        bare = bare.mid(1, bare.size() - 2);
    if (const TableMeta *table = query ? nullptr : connection.Table(bare))
        OnTable(*state, connection, *table, type, readOnly);
    else
        OnQuery(*state, connection, QueryText(connection, source, bare, query.get()), type, options, readOnly,
                query);
    Ready(*state, connection);
    return Recordset(state);
}

int ExecuteSql(const std::shared_ptr<DatabaseState> &database, const QString &sql, int options,
               const QueryDefState *query)
{
    Connection &connection = database->Live();
    const QueryMeta *stored = query ? nullptr : connection.Query(sql.trimmed());
    const TranslatedSql &translated = connection.Translate(stored ? stored->sql : sql);
    if (translated.kind == StatementKind::Select)
        throw EngineError(ErrorNumber::CannotExecuteSelect);
    if (database->readOnly)
        throw EngineError(ErrorNumber::ReadOnly);
    const std::vector<QVariant> parameters = ParameterValues(translated, query);
    QString text = translated.sql;
    if (!(options & FailOnError) && translated.kind == StatementKind::Update) {
        // Rows that would break a rule are passed over; the others change.
        const qsizetype at = text.indexOf(QLatin1String("UPDATE"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            text.insert(at + 6, QStringLiteral(" OR IGNORE"));
    }
    if (translated.kind == StatementKind::Delete)
        KeepRowNumbers(connection, translated.table);
    Statement statement(connection, text);
    for (size_t i = 0; i < parameters.size(); ++i)
        statement.Bind(static_cast<int>(i) + 1, parameters[i]);
    {
        const Connection::PassOverScope passOver(connection, !(options & FailOnError));
        statement.Step();
    }
    connection.DataChanged(translated.table, translated.kind == StatementKind::Delete);
    return sqlite3_changes(connection.Handle());
}

} // namespace detail

using namespace detail;

bool IsNull(const QVariant &value)
{
    return !value.isValid() || value.isNull();
}

QVariant CurrencyValue(Currency amount)
{
    return QVariant::fromValue(amount);
}

qint64 BookmarkRow(const QByteArray &bookmark)
{
    qint64 row = 0;
    std::memcpy(&row, bookmark.constData(), std::min(sizeof row, static_cast<size_t>(bookmark.size())));
    return row;
}

namespace {

// A read of a dynaset's query rows past a row number: its own query over its one table (parameters from ?1),
// the row numbers from ?first on. Only an updatable dynaset read whole has both at hand.
QString RowsOfQuery(const RecordsetState &s, const QString &what, const QString &rows)
{
    if (s.ByRowid() || !s.updatable || !s.hasRowid || !s.translated || s.table.isEmpty())
        throw EngineError(ErrorNumber::InvalidOperation);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(what, s.database->Live().Qualified(s.table));
    if (!s.translated->where.isEmpty())
        sql += u'(' + s.translated->where + QStringLiteral(") AND ");
    return sql + u'(' + rows + u')';
}

} // namespace

// FieldValue

FieldValue::FieldValue(std::shared_ptr<RecordsetState> state, int column)
    : m_state(std::move(state)), m_column(column)
{
}

QString FieldValue::Name() const
{
    return m_state->columns[static_cast<size_t>(m_column)].name;
}
FieldType FieldValue::Type() const
{
    const auto &type = m_state->columns[static_cast<size_t>(m_column)].type;
    return type ? *type : FieldType::Text;
}
int FieldValue::Size() const
{
    const Column &column = m_state->columns[static_cast<size_t>(m_column)];
    if (!column.type)
        return 0;
    return *column.type == FieldType::Text ? column.size : DefaultSize(*column.type);
}
QVariant FieldValue::Value() const
{
    return Typed(m_state->Stored(m_column), m_state->columns[static_cast<size_t>(m_column)].type);
}
QVariant FieldValue::Stored() const
{
    return m_state->Stored(m_column);
}
// The typed reads below take a dynaset's or snapshot's common stored forms straight from its cell, as
// Typed() would type them; every other case goes through Value(). A batch or a list reads thousands of
// fields, and the QVariant round trip was most of their cost.
namespace {

bool IsIntegerType(std::optional<FieldType> type)
{
    return type == FieldType::Integer || type == FieldType::Long || type == FieldType::Byte;
}

bool IsTextType(std::optional<FieldType> type)
{
    return !type || type == FieldType::Text || type == FieldType::Memo;
}

} // namespace

bool FieldValue::IsNull() const
{
    if (const Cell *cell = m_state->CurrentCell(m_column)) {
        const std::optional<FieldType> type = m_state->columns[static_cast<size_t>(m_column)].type;
        if (cell->kind == Cell::Null)
            return type != FieldType::Boolean;
        // Typing these never fails, and never gives Null.
        if (IsTextType(type) || IsIntegerType(type) || type == FieldType::Boolean ||
            type == FieldType::Double || type == FieldType::Single || type == FieldType::Date)
            return false;
        // Money beyond the type's range fails here as its typing does.
        if (type == FieldType::Currency && cell->kind == Cell::Real) {
            StoredCurrency(cell->real);
            return false;
        }
        if (type == FieldType::Currency && cell->kind == Cell::Integer) {
            StoredCurrency(static_cast<double>(cell->integer));
            return false;
        }
    }
    return db::IsNull(Value());
}
QString FieldValue::ToString() const
{
    if (const Cell *cell = m_state->CurrentCell(m_column)) {
        const std::optional<FieldType> type = m_state->columns[static_cast<size_t>(m_column)].type;
        if (cell->kind == Cell::Null && type != FieldType::Boolean)
            return QString();
        if (cell->kind == Cell::Text && IsTextType(type))
            return m_state->cells.Text(*cell);
    }
    const QVariant value = Value();
    if (db::IsNull(value))
        return QString();
    if (value.userType() == qMetaTypeId<Currency>())
        return value.value<Currency>().ToText(4);
    if (value.typeId() == QMetaType::QDateTime)
        return FormatDate(value.toDateTime().date());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}
int FieldValue::ToInt() const
{
    return static_cast<int>(ToLongLong());
}
qlonglong FieldValue::ToLongLong() const
{
    if (const Cell *cell = m_state->CurrentCell(m_column)) {
        const std::optional<FieldType> type = m_state->columns[static_cast<size_t>(m_column)].type;
        if (cell->kind == Cell::Null && type != FieldType::Boolean)
            return 0;
        if (cell->kind == Cell::Integer && IsIntegerType(type))
            return static_cast<int>(cell->integer);
        if (cell->kind == Cell::Integer && !type)
            return cell->integer;
    }
    const QVariant value = Value();
    if (value.userType() == qMetaTypeId<Currency>())
        return value.value<Currency>().Rounded(0).Units() / Currency::Scale;
    return value.toLongLong();
}
double FieldValue::ToDouble() const
{
    const QVariant value = Value();
    if (value.userType() == qMetaTypeId<Currency>())
        return value.value<Currency>().ToDouble();
    return value.toDouble();
}
bool FieldValue::ToBool() const
{
    return Value().toBool();
}
Currency FieldValue::ToCurrency() const
{
    if (const Cell *cell = m_state->CurrentCell(m_column)) {
        const std::optional<FieldType> type = m_state->columns[static_cast<size_t>(m_column)].type;
        if (cell->kind == Cell::Null && type != FieldType::Boolean)
            return Currency();
        if (type == FieldType::Currency && cell->kind == Cell::Real)
            return StoredCurrency(cell->real);
        if (type == FieldType::Currency && cell->kind == Cell::Integer)
            return StoredCurrency(static_cast<double>(cell->integer));
    }
    const QVariant value = Value();
    if (db::IsNull(value))
        return Currency();
    if (value.userType() == qMetaTypeId<Currency>())
        return value.value<Currency>();
    return StoredCurrency(value.toDouble());
}
QDate FieldValue::ToDate() const
{
    if (const Cell *cell = m_state->CurrentCell(m_column)) {
        const std::optional<FieldType> type = m_state->columns[static_cast<size_t>(m_column)].type;
        if (cell->kind == Cell::Null && type != FieldType::Boolean)
            return QDate();
        if (type == FieldType::Date && cell->kind == Cell::Real)
            return DateValue::FromDays(cell->real).Date();
        if (type == FieldType::Date && cell->kind == Cell::Integer)
            return DateValue::FromDays(static_cast<double>(cell->integer)).Date();
    }
    return ToDateTime().date();
}
QDateTime FieldValue::ToDateTime() const
{
    const QVariant value = Value();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay(Qt::UTC);
    return QDateTime();
}

FieldValue &FieldValue::operator=(const QVariant &value)
{
    RecordsetState &state = *m_state;
    state.Sync();
    if (state.editMode == db::EditMode::None)
        throw EngineError(ErrorNumber::UpdateWithoutEdit);
    const Column &column = state.columns[static_cast<size_t>(m_column)];
    const FieldType type = column.type ? *column.type : FieldType::Text;
    // Converted now, so a bad value fails at the assignment.
    state.buffer[static_cast<size_t>(m_column)] = StorageValue(value, type);
    state.assigned[static_cast<size_t>(m_column)] = true;
    return *this;
}

// Recordset

Recordset::Recordset() : m_state(std::make_shared<RecordsetState>())
{
    m_state->open = false;
}
Recordset::Recordset(std::shared_ptr<RecordsetState> state) : m_state(std::move(state)) {}

QString Recordset::Name() const
{
    return m_state->name;
}
RecordsetType Recordset::Type() const
{
    return m_state->type;
}
bool Recordset::Updatable() const
{
    return m_state->updatable;
}
bool Recordset::IsOpen() const
{
    return m_state->open && m_state->database && m_state->database->connection;
}

void Recordset::Close()
{
    if (!m_state->open)
        throw EngineError(ErrorNumber::ObjectInvalid);
    m_state->open = false;
    GiveBack(m_state->rows, m_state->cells);
    m_state->rows.clear();
    m_state->cells.Clear();
    m_state->pages.clear();
    m_state->database.reset();
}

bool Recordset::Eof() const
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (s.pos == NoRecord)
        return true;
    if (s.pos == Unresolved)
        return false;
    if (s.ByRowid())
        s.EnsureKeyset();
    return s.Count() == 0 || s.pos >= s.Count();
}

bool Recordset::Bof() const
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (s.pos == Unresolved)
        return false;
    if (s.ByRowid())
        s.EnsureKeyset();
    return s.Count() == 0 || s.pos == -1;
}

int Recordset::RecordCount() const
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (s.ByRowid())
        s.EnsureKeyset();
    if (s.paged)
        return s.Count() - static_cast<int>(s.deletedHere.size());
    int count = 0;
    for (int i = 0; i < s.Count(); ++i)
        if (!s.Skip(i))
            ++count;
    return count;
}

void Recordset::MoveFirst()
{
    m_state->MoveToEnd(false);
}

void Recordset::MoveLast()
{
    m_state->MoveToEnd(true);
}

void Recordset::MoveNext()
{
    Move(1);
}

void Recordset::MovePrevious()
{
    Move(-1);
}

void Recordset::Move(int rows)
{
    RecordsetState &s = *m_state;
    s.Sync();
    s.shown.Arrive();
    s.editMode = db::EditMode::None;
    if (s.pos == NoRecord)
        throw EngineError(ErrorNumber::NoCurrentRecord);
    if (s.ByRowid()) {
        s.EnsureKeyset();
        s.Resolve();
    }
    if (rows == 0)
        return;
    const int step = rows > 0 ? 1 : -1;
    if ((step > 0 && s.pos >= s.Count() && !s.currentGone) || (step < 0 && s.pos < 0))
        throw EngineError(ErrorNumber::NoCurrentRecord);
    int index = s.pos;
    if (s.currentGone && step > 0)
        index -= 1; // the row that was current is gone; the next one now stands in its place
    s.currentGone = false;
    for (int left = std::abs(rows); left > 0; --left) {
        index += step;
        while (index >= 0 && index < s.Count() && s.Skip(index))
            index += step;
        if (index < 0 || index >= s.Count())
            break;
    }
    s.MoveTo(index, step);
}

int Recordset::AbsolutePosition() const
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (s.ByRowid()) {
        s.EnsureKeyset();
        s.Resolve();
    }
    if (s.pos < 0 || s.pos >= s.Count() || s.currentGone || s.RowAt(s.pos).deleted)
        return -1;
    return s.pos - s.DeletedBefore(s.pos);
}

void Recordset::SetAbsolutePosition(int position)
{
    RecordsetState &s = *m_state;
    s.Sync();
    s.shown.Arrive();
    s.editMode = db::EditMode::None;
    if (s.ByRowid())
        s.EnsureKeyset();
    // Deleted rows keep their places in the keyset until it is read again; they are passed over.
    int index = -1;
    if (s.paged && position >= 0) {
        index = position;
        for (const auto &[place, rowid] : s.deletedHere)
            if (place <= index)
                ++index;
        if (index >= s.Count())
            index = -1;
    } else {
        for (int i = 0, left = position; position >= 0 && i < s.Count(); ++i)
            if (!s.rows[static_cast<size_t>(i)].deleted && left-- == 0) {
                index = i;
                break;
            }
    }
    if (index < 0)
        throw EngineError(ErrorNumber::InvalidArgument);
    s.MoveTo(index, 1);
}

QByteArray Recordset::Bookmark() const
{
    RecordsetState &s = *m_state;
    s.Sync();
    s.RequireCurrent();
    const qint64 rowid = s.CurrentRowid();
    return QByteArray(reinterpret_cast<const char *>(&rowid), sizeof rowid);
}

QByteArray Recordset::Place() const
{
    RecordsetState &s = *m_state;
    s.Sync();
    qint64 rowid = 0;
    if (s.ByRowid()) {
        if (!s.HasCurrent() && !s.currentGone)
            return {};
        rowid = s.currentRowid;
    } else {
        if (s.pos < 0 || s.pos >= s.Count())
            return {};
        rowid = s.rows[static_cast<size_t>(s.pos)].rowid;
    }
    return QByteArray(reinterpret_cast<const char *>(&rowid), sizeof rowid);
}

void Recordset::SetBookmark(const QByteArray &bookmark)
{
    RecordsetState &s = *m_state;
    s.Sync();
    s.shown.Arrive();
    if (bookmark.size() != sizeof(qint64))
        throw EngineError(ErrorNumber::InvalidBookmark);
    qint64 rowid = 0;
    std::memcpy(&rowid, bookmark.constData(), sizeof rowid);
    s.editMode = db::EditMode::None;
    if (s.ByRowid()) {
        s.StandOn(rowid);
        s.ReadCurrent(s.database->Live());
        return;
    }
    const int found = s.hasRowid ? s.PositionOf(rowid) : static_cast<int>(rowid);
    if (found < 0 || found >= s.Count())
        throw EngineError(ErrorNumber::InvalidBookmark);
    s.pos = found;
    s.currentGone = false;
}

QByteArray Recordset::LastModified() const
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (s.lastModified < 0)
        throw EngineError(ErrorNumber::NoCurrentRecord);
    return QByteArray(reinterpret_cast<const char *>(&s.lastModified), sizeof s.lastModified);
}

RowsDigest Recordset::DigestRows(qint64 after, qint64 upTo, const QStringList &fields) const
{
    RecordsetState &s = *m_state;
    Connection &connection = s.Sync();
    QStringList values{QStringLiteral("_rowid_")};
    if (fields.isEmpty()) {
        for (const Column &column : s.columns)
            values << QuoteName(column.field);
    }
    for (const QString &field : fields)
        values << QuoteName(s.columns.at(static_cast<size_t>(Field(field).ColumnIndex())).field);
    const int first = static_cast<int>(s.parameters.size()) + 1;
    Statement read(
        connection,
        RowsOfQuery(s, QStringLiteral("count(*), RowDigest(%1)").arg(values.join(QStringLiteral(", "))),
                    QStringLiteral("_rowid_ > ?%1 AND _rowid_ <= ?%2").arg(first).arg(first + 1)));
    s.BindQuery(read);
    read.BindInt64(first, after);
    read.BindInt64(first + 1, upTo);
    RowsDigest digest;
    if (read.Step()) {
        digest.rows = read.Int64(0);
        digest.digest = static_cast<quint64>(read.Int64(1));
    }
    return digest;
}

std::vector<QByteArray> Recordset::TakeRowsPast(qint64 after)
{
    RecordsetState &s = *m_state;
    Connection &connection = s.Sync();
    const int first = static_cast<int>(s.parameters.size()) + 1;
    Statement read(connection,
                   RowsOfQuery(s, QStringLiteral("_rowid_"), QStringLiteral("_rowid_ > ?%1").arg(first)) +
                       QStringLiteral(" ORDER BY _rowid_"));
    s.BindQuery(read);
    read.BindInt64(first, after);
    std::vector<QByteArray> bookmarks;
    while (read.Step()) {
        const qint64 rowid = read.Int64(0);
        if (s.PositionOf(rowid) < 0) {
            // Read when first reached, as a row added through the dynaset is.
            s.rows.push_back(Row{rowid, 0, false});
            s.cells.cells.resize(s.cells.cells.size() + s.columns.size());
            if (s.positionsValid)
                s.positions.emplace(rowid, s.Count() - 1);
        }
        bookmarks.emplace_back(reinterpret_cast<const char *>(&rowid), sizeof rowid);
    }
    return bookmarks;
}

void Recordset::Requery()
{
    RecordsetState &s = *m_state;
    s.Sync();
    s.shown.Arrive();
    s.editMode = db::EditMode::None;
    s.Load();
}

QString Recordset::Index() const
{
    return m_state->indexName;
}

void Recordset::SetIndex(const QString &name)
{
    RecordsetState &s = *m_state;
    Connection &connection = s.Sync();
    if (!s.IsTable())
        throw EngineError(ErrorNumber::NotSupported);
    QStringList fields;
    QString stored;
    if (!name.isEmpty()) {
        const TableMeta *table = connection.Table(s.table);
        const IndexMeta *index = table ? table->Index(name) : nullptr;
        if (!index)
            throw EngineError(ErrorNumber::IndexNotFound,
                              QStringLiteral("'%1' isn't an index in this table.").arg(name));
        fields = index->fields;
        stored = index->name;
    }
    s.indexName = stored;
    s.indexFields = fields;
    s.sqlByShape.clear();
    s.InvalidateKeyset();
}

void Recordset::Seek(const QString &comparison, const QVariantList &keys)
{
    RecordsetState &s = *m_state;
    Connection &connection = s.Sync();
    s.shown.Arrive();
    if (!s.IsTable())
        throw EngineError(ErrorNumber::NotSupported);
    if (s.indexFields.isEmpty())
        throw EngineError(ErrorNumber::NoCurrentIndex);
    const QString op = comparison.trimmed();
    if (op != u"=" && op != u">=" && op != u">" && op != u"<=" && op != u"<")
        throw EngineError(ErrorNumber::InvalidArgument);
    if (keys.isEmpty() || keys.size() > s.indexFields.size())
        throw EngineError(ErrorNumber::InvalidArgument);
    s.editMode = db::EditMode::None;
    const TableMeta *table = connection.Table(s.table);
    std::vector<QVariant> values;
    for (int i = 0; i < keys.size(); ++i) {
        const FieldMeta *field = table ? table->Field(s.indexFields[i]) : nullptr;
        if (!field)
            throw EngineError(ErrorNumber::ItemNotFound);
        values.push_back(StorageValue(keys[i], field->type));
    }
    const QString shape = QStringLiteral("seek ") + op + u' ' + QString::number(keys.size());
    QString &sql = s.sqlByShape[shape];
    if (sql.isEmpty()) {
        QStringList columns;
        QStringList conditions;
        QStringList placeholders;
        for (int i = 0; i < keys.size(); ++i) {
            const QString column = QuoteName(s.indexFields[i]);
            columns << column;
            placeholders << QStringLiteral("?%1").arg(i + 1);
            conditions << QStringLiteral("%1 IS ?%2").arg(column, QString::number(i + 1));
        }
        QString where;
        bool descending = false;
        if (op == u"=") {
            where = conditions.join(QStringLiteral(" AND "));
        } else {
            where = QStringLiteral("(%1) %2 (%3)")
                        .arg(columns.join(QStringLiteral(", ")), op, placeholders.join(QStringLiteral(", ")));
            descending = op.startsWith(u'<');
        }
        sql = QStringLiteral("SELECT _rowid_, %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                  .arg(s.ColumnList(), connection.Qualified(s.table), where, s.IndexOrder(descending));
    }
    Statement seek(connection, sql);
    for (size_t i = 0; i < values.size(); ++i)
        seek.Bind(static_cast<int>(i) + 1, values[i]);
    if (!seek.Step()) {
        s.noMatch = true;
        s.pos = NoRecord;
        s.currentGone = false;
        return;
    }
    s.noMatch = false;
    s.StandOn(seek.Int64(0));
    s.current.resize(s.columns.size());
    for (size_t c = 0; c < s.columns.size(); ++c)
        s.current[c] = ReadStorage(seek.Handle(), static_cast<int>(c) + 1);
    s.currentLoaded = true;
    s.currentEpoch = s.localEpoch;
}

void Recordset::FindFirst(const QString &criteria)
{
    RecordsetState &s = *m_state;
    Connection &connection = s.Sync();
    s.shown.Arrive();
    s.editMode = db::EditMode::None;
    if (s.ByRowid()) {
        Statement find(connection, s.KeysetSql(QStringLiteral("_rowid_"),
                                               TranslateCondition(criteria, s.table, connection)) +
                                       QStringLiteral(" ORDER BY %1 LIMIT 1").arg(s.IndexOrder()));
        s.BindQuery(find);
        s.noMatch = !find.Step();
        if (!s.noMatch)
            s.StandOn(find.Int64(0));
        return;
    }
    if (s.hasRowid) {
        const QString condition = TranslateCondition(criteria, s.table, connection);
        std::unordered_set<qint64> matches;
        Statement find(
            connection,
            QStringLiteral("SELECT _rowid_ FROM %1 WHERE %2").arg(connection.Qualified(s.table), condition));
        while (find.Step())
            matches.insert(find.Int64(0));
        for (int i = 0; i < s.Count(); ++i) {
            if (matches.count(s.rows[static_cast<size_t>(i)].rowid) && !s.Skip(i)) {
                s.noMatch = false;
                s.pos = i;
                return;
            }
        }
        s.noMatch = true;
        return;
    }
    // A read-only result: test the condition on the rows of the query, in its order.
    QString condition;
    if (s.translated)
        condition = TranslateCondition(criteria, *s.translated, connection);
    else if (!s.sourceTable.isEmpty())
        condition = TranslateCondition(criteria, s.sourceTable, connection);
    else
        throw EngineError(ErrorNumber::NotSupported);
    Statement find(
        connection,
        QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM (%2)").arg(condition, s.selectSql));
    s.BindQuery(find);
    for (int i = 0; find.Step(); ++i) {
        if (find.Int64(0) != 0 && i < s.Count()) {
            s.noMatch = false;
            s.pos = i;
            return;
        }
    }
    s.noMatch = true;
}

bool Recordset::NoMatch() const
{
    return m_state->noMatch;
}

void Recordset::AddNew()
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (!s.updatable)
        throw EngineError(ErrorNumber::ReadOnly);
    s.editMode = db::EditMode::Add;
    s.buffer.assign(s.columns.size(), QVariant());
    for (size_t c = 0; c < s.columns.size(); ++c)
        if (s.columns[c].type == FieldType::Boolean)
            s.buffer[c] = QVariant(qlonglong(0));
    s.assigned.assign(s.columns.size(), false);
}

void Recordset::BeginChange()
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (!s.updatable)
        throw EngineError(ErrorNumber::ReadOnly);
    s.RequireCurrent();
    if (!s.columns.empty())
        s.Stored(0); // the row as it stands is read once it has been shown
    s.shown.Begin(s.CurrentRowid());
}

void Recordset::BeginChange(const std::vector<std::pair<QString, QVariant>> &shown)
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (!s.updatable)
        throw EngineError(ErrorNumber::ReadOnly);
    s.RequireCurrent();
    RowAsShown row;
    row.rowid = s.CurrentRowid();
    for (const auto &[name, value] : shown) {
        const int column = Field(name).ColumnIndex();
        const Column &field = s.columns[static_cast<size_t>(column)];
        if (field.field.isEmpty())
            throw EngineError(ErrorNumber::InvalidOperation);
        row.fields << field.field;
        row.values.push_back(IsNull(value) ? QVariant()
                                           : StorageValue(value, field.type ? *field.type : FieldType::Text));
    }
    s.shown.Begin(std::move(row));
}

void Recordset::Edit()
{
    RecordsetState &s = *m_state;
    s.Sync();
    if (!s.updatable)
        throw EngineError(ErrorNumber::ReadOnly);
    s.editMode = db::EditMode::None;
    // The values shown are what the buffer starts from and what the save compares the row with.
    std::vector<QVariant> values(s.columns.size());
    for (size_t c = 0; c < s.columns.size(); ++c)
        values[c] = s.Stored(static_cast<int>(c));
    s.buffer = std::move(values);
    s.assigned.assign(s.columns.size(), false);
    s.editMode = db::EditMode::InProgress;
    s.shown.Hold(s.CurrentRowid());
}

void Recordset::Update()
{
    RecordsetState &s = *m_state;
    Connection &connection = s.Sync();
    if (s.editMode == db::EditMode::None)
        throw EngineError(ErrorNumber::UpdateWithoutEdit);
    const quint64 versionBefore = s.DataVersion(connection);
    std::vector<QVariant> values;
    for (size_t c = 0; c < s.columns.size(); ++c)
        if (s.assigned[c])
            values.push_back(s.buffer[c]);
    const QString &sql = s.WriteSql();
    if (s.editMode == db::EditMode::Add)
        s.InsertRow(connection, sql, values, versionBefore);
    else
        s.RewriteRow(connection, sql, values, versionBefore);
    s.editMode = db::EditMode::None;
    if (!connection.InTransaction()) {
        s.shown.Written();
        return;
    }
    // The next write of the row in this transaction compares with it as written here. A transaction that
    // rolls back (a later step of the save refused, or its commit) leaves the change unwritten: the form's
    // retry still compares with the row as it was shown.
    s.shown.WrittenUncommitted(connection, s.table, s.lastModified);
    if (std::exchange(s.shown.EndAsked(), connection.TransactionSerial()) != connection.TransactionSerial())
        connection.AtTransactionEnd([state = std::weak_ptr<RecordsetState>(m_state)](bool committed) {
            const std::shared_ptr<RecordsetState> ended = state.lock();
            if (!ended)
                return;
            if (committed)
                ended->shown.Ended();
            else
                ended->shown.RolledBack();
        });
}

void Recordset::CancelUpdate(bool keepRefusal)
{
    RecordsetState &s = *m_state;
    s.Sync();
    s.editMode = db::EditMode::None;
    // The form shows the row again as it now stands; a begun change keeps its row as the typing it guards
    // is still there.
    s.shown.Cancelled(keepRefusal);
}

void Recordset::Delete()
{
    RecordsetState &s = *m_state;
    Connection &connection = s.Sync();
    if (!s.updatable)
        throw EngineError(ErrorNumber::ReadOnly);
    s.editMode = db::EditMode::None;
    s.RequireCurrent();
    // Its place in the keyset is needed, so the next move goes on from there.
    if (s.ByRowid()) {
        s.Resolve();
        if (s.currentGone)
            throw EngineError(ErrorNumber::RecordDeleted); // deleted elsewhere; the row now in its place is
                                                           // not the one to delete
    }
    const quint64 versionBefore = s.DataVersion(connection);
    const qint64 rowid = s.CurrentRowid();
    try {
        RowWrite write(connection);
        // A delete goes only onto the row as it was shown (the question asked named it).
        s.CheckShown(connection, rowid, {}, QString::fromLatin1(kDeleteChangedText));
        KeepRowNumbers(connection, s.table);
        Statement remove(
            connection,
            QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?1").arg(connection.Qualified(s.table)));
        remove.BindInt64(1, rowid);
        remove.Step();
        if (sqlite3_changes(connection.Handle()) == 0)
            throw EngineError(ErrorNumber::RecordDeleted);
        write.Done();
    } catch (const EngineError &error) {
        if (error.Is(ErrorNumber::RecordChanged) && s.deleteRefused)
            s.deleteRefused();
        throw;
    }
    s.shown.Written();
    s.OwnWrite(connection, versionBefore, true);
    if (s.pos >= 0 && s.pos < s.Count()) {
        s.RowAt(s.pos).deleted = true;
        if (s.paged)
            s.deletedHere.insert(
                std::lower_bound(s.deletedHere.begin(), s.deletedHere.end(), s.pos,
                                 [](const auto &deleted, int at) { return deleted.first < at; }),
                {s.pos, rowid});
    } else
        s.currentGone = true;
    s.currentLoaded = false;
}

void Recordset::WhenDeleteRefused(std::function<void()> refused)
{
    m_state->deleteRefused = std::move(refused);
}

db::EditMode Recordset::EditMode() const
{
    return m_state->editMode;
}

FieldValue Recordset::Field(const QString &name) const
{
    if (!m_state->open)
        throw EngineError(ErrorNumber::ObjectInvalid);
    auto it = m_state->columnByName.constFind(name.toLower());
    if (it == m_state->columnByName.constEnd())
        throw EngineError(ErrorNumber::ItemNotFound,
                          QStringLiteral("Item '%1' not found in this collection.").arg(name));
    return FieldValue(m_state, *it);
}

FieldValue Recordset::Field(const char *name) const
{
    if (!m_state->open)
        throw EngineError(ErrorNumber::ObjectInvalid);
    // Module code names fields with literals: remember where each one points.
    for (const auto &[literal, column] : m_state->columnByLiteral)
        if (literal == name &&
            qstricmp(name, m_state->columns[static_cast<size_t>(column)].utf8.constData()) == 0)
            return FieldValue(m_state, column);
    FieldValue field = Field(QString::fromUtf8(name));
    if (m_state->columnByLiteral.size() < 64)
        m_state->columnByLiteral.emplace_back(name, field.ColumnIndex());
    return field;
}

FieldValue Recordset::Field(int index) const
{
    if (!m_state->open)
        throw EngineError(ErrorNumber::ObjectInvalid);
    if (index < 0 || index >= static_cast<int>(m_state->columns.size()))
        throw EngineError(ErrorNumber::ItemNotFound);
    return FieldValue(m_state, index);
}

Collection<FieldValue> Recordset::Fields() const
{
    if (!m_state->open)
        throw EngineError(ErrorNumber::ObjectInvalid);
    std::vector<FieldValue> fields;
    for (size_t c = 0; c < m_state->columns.size(); ++c)
        fields.emplace_back(m_state, static_cast<int>(c));
    return Collection<FieldValue>(std::move(fields));
}

} // namespace vestrel::db
