#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace vestrel::test {

// Small data files for report tests: the program's own data files, made by its creators and filled with
// raw SQLite.

// Makes Parishio.mdb (with its seed rows) in a folder.
void CreateParishFile(const QString &folder);
// Makes Sacramen.mdb (with its placeholder rows) in a folder.
void CreateSacramentFile(const QString &folder);
// Makes VestSys.mdb in a folder, its church row holding the pastor and the form letter's text.
void CreateSystemFile(const QString &folder, const QString &pastor, const QString &letter);

// Adds one row; values by field name, the rest Null. Dates are QDate, money double.
void InsertRow(const QString &path, const QString &table,
               const std::vector<std::pair<QString, QVariant>> &values);

} // namespace vestrel::test
