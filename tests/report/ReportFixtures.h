#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace vestrel::test {

// Small data files for report tests: real data files of the db layer, filled with raw SQLite.
struct FixtureTable {
    QString name;
    QStringList fields; // "Name:Type", Type one of Boolean Integer Currency Date Text Memo
};

// The tables the proof templates read, with every field of the data model.
const std::vector<FixtureTable> &ParishTables();    // Parishioners, Spouse, Children, Donations
const std::vector<FixtureTable> &SystemTables();    // System
const std::vector<FixtureTable> &SacramentTables(); // Baptism

// Creates a data file holding the given tables (no rows); every text field takes the empty text.
void CreateFixtureFile(const QString &path, const std::vector<FixtureTable> &tables);
// Adds one row; values by field name, the rest Null. Dates are QDate, money double.
void InsertRow(const QString &path, const QString &table, const std::vector<std::pair<QString, QVariant>> &values);
// Runs SQL on a file (for bulk fixtures).
void ExecSql(const QString &path, const QString &sql);

} // namespace vestrel::test
