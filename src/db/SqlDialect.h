#pragma once

#include "db/FieldType.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

namespace vestrel::db {

// What the translator needs to know of a database's schema; the engine implements it. Names are matched
// without regard to case.
class SchemaLookup
{
public:
    virtual ~SchemaLookup() = default;

    virtual bool HasTable(const QString &table) const = 0;
    // The type of table.column; nullopt when the table has no such column.
    virtual std::optional<FieldType> ColumnType(const QString &table, const QString &column) const = 0;
    // The table's columns in field order (ordinal position), as stored (their own spelling).
    virtual QStringList Columns(const QString &table) const = 0;
    // Identifies this schema: which file, and which version of its tables. It must change whenever a table or
    // field is created, dropped, renamed or retyped, so a cached translation is never served for another
    // schema (e.g. the file's path plus a counter the engine bumps on every definition change).
    virtual QString SchemaKey() const = 0;
    // The table as the SQL text names it: quoted, and qualified by its schema where the engine attaches
    // files.
    virtual QString TableSql(const QString &table) const;
    // The message for a table the SQL names that the schema lacks.
    virtual QString MissingTableText(const QString &table) const;
};

enum class StatementKind { Select, Delete, Update };

// A declared parameter: PARAMETERS name type, where the type is INTEGER, STRING, or one per field type (BIT
// or YESNO, BYTE, LONG, CURRENCY, SINGLE or IEEESINGLE, DOUBLE or IEEEDOUBLE, DATETIME or DATE, MEMO or
// LONGTEXT), so a value is bound as what its field holds.
struct SqlParameter
{
    enum class Type { Integer, String, Boolean, Byte, Long, Currency, Single, Double, Date, Memo };
    QString name;
    Type type = Type::String;
};

// The field type a parameter's value is stored as (an INTEGER as Long, a STRING as Text).
FieldType ParameterFieldType(SqlParameter::Type type);

// A column of a SELECT's result.
struct SqlResultColumn
{
    QString name;                  // as the result names it (alias, field name, or Expr1000, Expr1001, ...)
    std::optional<FieldType> type; // nullopt where nothing tells (a bare Null)
    QString sourceColumn;          // the table's field for a plain column reference, else empty
};

// A term of a SELECT's ORDER BY.
struct SqlOrderKey
{
    QString sql; // the term as SQLite sorts by it, without its direction
    bool descending = false;
    bool overTable = true; // it reads the table's own fields, not a name of the result's
};

struct TranslatedSql
{
    // SQLite text. Parameters appear as ?1, ?2, ... in the order of `parameters`.
    QString sql;
    std::vector<SqlParameter> parameters;
    StatementKind kind = StatementKind::Select;
    // For a SELECT from one table whose result columns are all plain column references (or *): that table's
    // name as the schema spells it, so the engine can make the dynaset updatable. Empty otherwise.
    QString updatableTable;
    // The table a DELETE or UPDATE changes, or the table of a non-compound SELECT, as written.
    QString table;
    // A SELECT's result columns, in order.
    std::vector<SqlResultColumn> columns;
    // A non-compound SELECT: its WHERE condition (empty when it has none) and its ORDER BY terms.
    QString where;
    std::vector<SqlOrderKey> order;
};

// Translates a statement in the system's SQL dialect (see SqlDialect.cpp for the constructs) to SQLite.
// Throws EngineError: 3075 for a syntax error or a construct the dialect does not know, 3078 for a missing
// table, 3061 for a name that is neither a field nor a declared parameter, 3085 for an unknown function, 3117
// for ORDER BY on a Memo field, 3464 for text that cannot become the field's type, 3360 for an expression
// nested too deep (a chain of one operation, however long, is flat and parses).
// The SQL relies on RegisterSqlExtensions and on every Text and Memo column being declared with the text
// collation (TextCollationName). Translations are cached per (SchemaKey, text); the reference stays valid
// until ClearSqlTranslationCache is called.
const TranslatedSql &TranslateSql(const QString &text, const SchemaLookup &schema);

// Translates a condition in the dialect (a FindFirst criterion such as "[Parishioner ID] = 5 and Fund = 'A'")
// over one table to an SQLite expression. Not cached.
QString TranslateCondition(const QString &condition, const QString &table, const SchemaLookup &schema);
// The same over the rows of a translated SELECT, for "SELECT ... FROM (<source.sql>) WHERE <condition>":
// names are the result's column names (aliases included, "Name" of "Select City as Name ..."), written
// quoted.
QString TranslateCondition(const QString &condition, const TranslatedSql &source, const SchemaLookup &schema);

// Empties the translation cache, ending every reference TranslateSql gave out. Stale entries are never served
// (the key holds SchemaKey), so this only frees memory: call it where no translation is in use. The engine
// calls it when the cache has grown large (it copies every translation it uses).
void ClearSqlTranslationCache();
std::size_t SqlTranslationCacheSize();

} // namespace vestrel::db
