#pragma once

#include "db/FieldType.h"
#include "ui/DataGaugeService.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vestrel::db {
class Database;
}

// What the parishioner report dialog reads and writes of the data files beyond its report control.
namespace vestrel::parish::parreport {

// The fields of a table in the table's order, with their types. Throws db::EngineError.
std::vector<std::pair<QString, db::FieldType>> TableFields(const db::Database &database,
                                                           const QString &table);

// The non-empty values of one of the lookup queries (GroupLookup, JobLookup, ...) of a parish file, the
// query made again from its declared text when the file lacks it. Throws db::EngineError.
QStringList LookupValues(const db::Database &parish, const QString &queryName);

// Empties Profile of the system database and writes into it, one row each in "Count 1", the envelope numbers
// from start to finish that no family of the parish file uses. A start or finish that is not a number lists
// nothing. Shows how far the writing is on the gauge, when given. Returns the count written; throws
// db::EngineError.
int ListUnusedEnvelopes(const QString &systemDbPath, const QString &parishDbPath, const QString &start,
                        const QString &finish, ui::DataGauge *gauge = nullptr);

} // namespace vestrel::parish::parreport
