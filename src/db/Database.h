#pragma once

#include "db/Collection.h"
#include "db/Constants.h"
#include "db/QueryDef.h"
#include "db/Recordset.h"
#include "db/Relation.h"
#include "db/TableDef.h"

#include <QString>

#include <memory>
#include <optional>

namespace vestrel::db {

namespace detail {
struct DatabaseState;
}

// One open handle on a data file. Every handle on the same file shares one connection, so changes made
// through one are seen at once through the others. Copies of a Database share the handle; the handle closes
// with Close() or when its last copy (and the last recordset opened from it) goes away. Using a closed handle
// is 3420.
class Database
{
public:
    Database();

    // The path the file was opened with.
    QString Name() const;
    void Close();
    bool IsOpen() const;

    // A table name opens a table-type recordset by default, a stored query or SQL text a dynaset.
    Recordset OpenRecordset(const QString &source, RecordsetType type = RecordsetType::Default,
                            int options = NoOptions) const;
    // Runs an action query (DELETE, UPDATE, ...) in the system's SQL dialect. Without FailOnError, rows that
    // cannot be changed are passed over and the rest are changed; with it, the statement is all or nothing.
    void Execute(const QString &sql, int options = NoOptions) const;
    // Rows changed by the last Execute.
    int RecordsAffected() const;
    // Inside a workspace transaction: joins it holding the file's write lock from now on, waiting for it as a
    // write waits (3045 when it is still locked elsewhere after the wait); outside one, nothing. A job that
    // writes several files takes their locks first, in one order, so two jobs never each hold a file the
    // other waits for.
    void LockForWriting() const;

    TableDef CreateTableDef(const QString &name) const;
    // Tables in alphabetical order without regard to case; Append creates the table, Delete drops it.
    Collection<TableDef> TableDefs() const;

    // Creates and stores a query at once (3012 when the name is taken); the text is kept as written.
    // Without a name: a temporary query, not stored.
    QueryDef CreateQueryDef(const QString &name, const QString &sql) const;
    Collection<QueryDef> QueryDefs() const;

    Relation CreateRelation(const QString &name, const QString &table, const QString &foreignTable,
                            int attributes = 0) const;
    Collection<Relation> Relations() const;
    // A unique index or relation the file defines but SQLite no longer holds as the engine made it, in
    // words; nothing when every one is in place. Such a file opens for reading only.
    std::optional<QString> LostDefinition() const;

    explicit Database(std::shared_ptr<detail::DatabaseState> state);
    const std::shared_ptr<detail::DatabaseState> &State() const { return m_state; }

private:
    std::shared_ptr<detail::DatabaseState> m_state;
};

} // namespace vestrel::db
