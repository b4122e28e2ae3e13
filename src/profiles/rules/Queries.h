#pragma once

#include "db/Currency.h"
#include "db/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <utility>

namespace vestrel::profiles {

// A value bound to a declared parameter of the statement ("PARAMETERS pYear INTEGER; ..."): whatever comes
// from a box, a setting or a date reaches SQL this way, never as text of the statement.
using Binding = std::pair<const char *, QVariant>;
using Bindings = std::initializer_list<Binding>;

// The day number a Date field holds for a date, as an INTEGER parameter.
int DayNumber(const QDate &date);

// Opens a statement of the system's dialect as a snapshot, its parameters bound.
db::Recordset OpenBound(const db::Database &file, const QString &sql, Bindings bindings = {});

// The first column of the first row of an aggregate: a count (Null counting as 0), or a money sum (Null
// when nothing was summed).
qint64 CountOf(const db::Database &file, const QString &sql, Bindings bindings = {});
std::optional<db::Currency> SumOf(const db::Database &file, const QString &sql, Bindings bindings = {});

} // namespace vestrel::profiles
