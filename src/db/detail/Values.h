#pragma once

#include "db/Currency.h"
#include "db/FieldType.h"

#include <QVariant>

#include <optional>

struct sqlite3_stmt;

namespace vestrel::db::detail {

// Binds a value in storage form (Null, integer, double or text) to a 1-based parameter; SQLite's result code.
int BindStorage(sqlite3_stmt *stmt, int index, const QVariant &value);
// A column's value in storage form: Null, qlonglong, double or QString.
QVariant ReadStorage(sqlite3_stmt *stmt, int column);
// A stored value as callers see it (see Recordset.h); type is nullopt for a computed column.
QVariant Typed(const QVariant &storage, std::optional<FieldType> type);
// A stored money value; 3349 for one beyond the money type's range (written before the field refused it).
Currency StoredCurrency(double stored);
// A caller's value in the form the column stores (Null, integer, double or text); 3421 when it cannot be.
QVariant StorageValue(const QVariant &value, FieldType type);

} // namespace vestrel::db::detail
