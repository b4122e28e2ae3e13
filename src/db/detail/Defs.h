#pragma once

#include "db/Recordset.h"
#include "db/TableDef.h"
#include "db/detail/Connection.h"
#include "db/detail/State.h"

#include <QVariant>

#include <memory>
#include <vector>

namespace vestrel::db::detail {

// A field definition, either on its own (not yet appended) or bound to a field of a stored table.
struct FieldDefState
{
    FieldMeta meta;
    QString foreignName;
    std::shared_ptr<DatabaseState> database; // set once bound
    QString table;

    // The stored definition when bound (refreshed), else the local one.
    const FieldMeta &Current() const;
};

struct IndexState
{
    IndexMeta meta;
    std::shared_ptr<DatabaseState> database; // set once appended
    QString table;
};

struct TableDefState
{
    QString name;
    std::shared_ptr<DatabaseState> database;
    bool appended = false;
    std::vector<Field> fields;  // before appending
    std::vector<Index> indexes; // appended to the definition before the table itself
};

struct RelationState
{
    RelationMeta meta;
    std::shared_ptr<DatabaseState> database;
    bool appended = false;
    std::vector<Field> fields;
};

struct QueryDefState
{
    QString name; // empty for a temporary query
    QString sql;
    std::shared_ptr<DatabaseState> database;
    bool parsed = false;
    std::vector<SqlParameter> parameters;
    std::vector<QVariant> values;
    std::vector<bool> set;

    void Parse();
};

Field BoundField(const std::shared_ptr<DatabaseState> &database, const QString &table, const FieldMeta &meta);

// Opens a recordset (Recordset.cpp).
Recordset OpenRecordset(const std::shared_ptr<DatabaseState> &database, const QString &source,
                        RecordsetType type, int options, const std::shared_ptr<QueryDefState> &query);
// Runs an action query (Recordset.cpp).
int ExecuteSql(const std::shared_ptr<DatabaseState> &database, const QString &sql, int options,
               const QueryDefState *query);

} // namespace vestrel::db::detail
