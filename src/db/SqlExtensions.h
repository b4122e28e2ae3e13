#pragma once

#include "db/ErrorNumber.h"

#include <QString>
#include <QStringList>

#include <optional>

struct sqlite3;

namespace vestrel::db {

// Registers on a connection what translated SQL relies on: the text collation (TextCollationName) and the
// dialect's functions CStr, DateValue, TimeValue, Year, the helpers the translator emits and PassOver, which
// the data files' triggers call, and RowDigest, the aggregate Recordset::DigestRows reads. Call it once on
// every new connection before running translated SQL.
void RegisterSqlExtensions(sqlite3 *db);

// The engine error a failed statement's SQLite message stands for: a dialect function's own failure
// (TypeMismatch, NumericOverflow) or a statement deeper than SQLite parses (TooComplex); nullopt for any
// other.
std::optional<ErrorNumber> EngineErrorForSqliteMessage(const QString &message);

// Text held inside a condition that stays text (a FindFirst criterion, a stored condition): the value between
// single quotes with every quote doubled, so O'Brien becomes 'O''Brien' and cannot end the literal.
QString QuoteSqlText(const QString &value);
// A table or field name written into SQL: between double quotes with every double quote doubled.
QString QuoteName(const QString &name);

// A field or table name held inside such a condition: the name between brackets, [Last Name]. The dialect
// has no way to write "]" inside brackets, so a name holding one, a null character or only blanks is refused
// with 3125 (not a valid name) rather than end the brackets early.
QString QuoteSqlName(const QString &name);

// What an expression may hold before a translator refuses it as too complex (TooComplex), so that nothing a
// user types can overflow the stack, hang the program or reach SQLite's own limits:
// - nesting (parentheses, NOT, signs, function calls, a change of operation inside a chain) costs stack in
//   the translator and in SQLite's parser, and each level copies the text inside it once more; a chain of one
//   operation is flat and costs one level however long it is;
// - SQLite prepares a statement in time growing with the square of its values and names (about a second at
//   ten thousand).
constexpr int MaxExpressionNesting = 100;
constexpr int MaxExpressionOperands = 4096;

// Terms joined by one associative operator (AND, OR) as one flat parenthesised list, "(a OR b OR c)". SQLite
// parses parentheses only about a hundred deep and expressions a thousand, so a longer list is written as a
// flat list of flat lists, and a thousand OR-ed terms or more still parse.
QString JoinSqlTerms(QStringList terms, QLatin1String op);

} // namespace vestrel::db
