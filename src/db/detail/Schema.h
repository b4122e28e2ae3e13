#pragma once

#include "db/detail/Connection.h"

#include <vector>

namespace vestrel::db::detail {

// Changes to a file's tables, each applied to SQLite and to the stored definitions together, or not at all.
void CreateTable(Connection &connection, const QString &table, std::vector<FieldMeta> fields);
void DropTable(Connection &connection, const QString &table);
void AddField(Connection &connection, const QString &table, FieldMeta field);
void DropField(Connection &connection, const QString &table, const QString &field);
void SetFieldOrdinal(Connection &connection, const QString &table, const QString &field, int ordinal);
void CreateIndex(Connection &connection, const QString &table, const IndexMeta &index);
void DropIndex(Connection &connection, const QString &table, const QString &index);
void CreateRelation(Connection &connection, const RelationMeta &relation);
void CreateQuery(Connection &connection, const QString &name, const QString &sql);
void SetQuerySql(Connection &connection, const QString &name, const QString &sql);
void DropQuery(Connection &connection, const QString &name);

// The size a field reports: Text its characters, other types their storage size.
int DefaultSize(FieldType type);
// Parses an index field list ("[Donation Date];Fund", "+ID") into names.
QStringList ParseFieldList(const QString &list);

} // namespace vestrel::db::detail
