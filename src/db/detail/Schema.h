#pragma once

#include "db/detail/Connection.h"

#include <functional>
#include <optional>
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

// An index or trigger SQLite keeps for a definition: its name and the statement that makes it.
struct SchemaObject
{
    QString name;
    QString sql;
    bool index = false; // else a trigger
    // What an index means, as it is compared with the one a file holds: its table, whether its keys are
    // unique, its fields in order.
    QString table{};
    bool unique = false;
    QStringList columns{};
};
// Whether a trigger SQLite holds is the one the engine made, token for token as SQLite reads them: spacing,
// comments, the letter case of keywords and names and the quoting of names aside, with SQLite's own second
// spellings of a token ("==", "<>") and of nothing ("FOR EACH ROW"). A quoted name is never a keyword, text
// in single quotes never a name. Nothing else passes, not even a bracket that groups nothing: whether
// another text means the same is not decided here.
bool SameTrigger(const QString &held, const QString &made);
// How a statement names an object: qualified by the file's schema when it is made; SQLite keeps the text
// with the bare name.
using ObjectName = std::function<QString(const QString &)>;
// The objects that carry a definition: an index (and a primary key's Null checks), a relation's triggers.
std::vector<SchemaObject> IndexObjects(const TableMeta &meta, const IndexMeta &index,
                                       const ObjectName &named);
std::vector<SchemaObject> RelationObjects(const RelationMeta &relation, const ObjectName &named);
// The first unique index or relation the file defines whose objects SQLite does not hold as the engine made
// them (another program's rebuild of a table drops them), in words: "the key ParID of its table
// Parishioners"; nothing when every one is in place.
std::optional<QString> LostObject(Connection &connection);
// Makes the lost ones again (a repair), all or none: refused (thrown) when the rows break them, naming the
// table and the rule (two rows with one key, a Null key, rows without their parent).
void RemakeLostObjects(Connection &connection);
// Sets every kept highest row number back to its table's highest row (a repair): a number another program
// pushed out of reach would stop every later add. The number of a table that is empty or gone is dropped.
void ResetRowMarks(Connection &connection);

// The size a field reports: Text its characters, other types their storage size.
int DefaultSize(FieldType type);
// Parses an index field list ("[Donation Date];Fund", "+ID") into names.
QStringList ParseFieldList(const QString &list);

} // namespace vestrel::db::detail
