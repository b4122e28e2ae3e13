#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace vestrel::test {

// Small data files for tests: the program's own data files, made by its creators and filled with raw
// SQLite, so a test's fixture never depends on the code it tests.

// Makes Parishio.mdb (with its seed rows) in a folder.
void CreateParishFile(const QString &folder);
// Makes Sacramen.mdb (with its placeholder rows) in a folder.
void CreateSacramentFile(const QString &folder);
// Makes Applican.mdb (with its placeholder rows) in a folder.
void CreateApplicantFile(const QString &folder);
// Makes Lookup.mdb in a folder (its church row made from empty church defaults).
void CreateLookupFile(const QString &folder);
// Makes Ministry.mdb (with its placeholder rows) in a folder.
void CreateMinistryFile(const QString &folder);
// Makes VestSys.mdb in a folder, its church row holding the pastor and the form letter's text.
void CreateSystemFile(const QString &folder, const QString &pastor, const QString &letter);

// Adds one row; values by field name, the rest Null. Dates are QDate, money double.
void InsertRow(const QString &path, const QString &table,
               const std::vector<std::pair<QString, QVariant>> &values);

// The rows of a query run with raw SQLite (values bound in order): Null as an invalid QVariant, whole
// numbers as qlonglong, dates and money as double (dates are day numbers from 30 Dec 1899), text as QString.
std::vector<QVariantList> QueryRows(const QString &path, const QString &sql,
                                    const std::vector<QVariant> &values = {});

// Another program's row put in the place of one, as raw SQLite numbers rows as it is told: the row of that
// number deleted and one added under the same number, `field` holding `value` and the rest as it was.
void PutRowInPlace(const QString &path, const QString &table, const QVariant &rowid, const QString &field,
                   const QVariant &value);

// Makes the rows of a table that `condition` (over OLD) picks refuse an UPDATE or DELETE as a rule of the
// file does: an Execute without FailOnError passes them over, any other write fails with 3200.
void RefuseRows(const QString &path, const QString &table, const QString &event, const QString &condition);

// Runs SQL in the standard sqlite3 shell on a file, with the program folder's extension loaded as the README
// says: another tool's view of the data files. Its exit status (-1 when the shell is missing or did not
// finish), with what it wrote to each stream.
int RunSqliteShell(const QString &path, const QString &sql, QString &output, QString &errors);

} // namespace vestrel::test
