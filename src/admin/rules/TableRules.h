#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The rules the table browser and the bulk delete and edit dialogs share: which files and tables they
// offer, which fields and rows they leave alone (as the stores that own the tables state them), what a
// deletion takes with it and how a typed value is read for a field. None of them touches a widget.
namespace vestrel::admin {

// The six files, in list order; index 0 lies in the program folder, the rest in the data folder.
inline constexpr int kSystemFileIndex = 0;
QStringList BrowseFileItems();
// The bulk dialogs list the lookup file in lower case.
QStringList BulkFileItems();
// Where a listed file lies: the system file's folder for index 0, else the data folder; the file as it is
// spelt there, in whatever letter case.
QString DataFilePath(int index, const QString &item, const QString &systemDir, const QString &dataDir);

// The tables the browser offers for a file, in its fixed order; `System` only at access level -1.
QStringList BrowseTables(int fileIndex, int accessLevel);
// The tables the bulk dialogs offer: the file's tables in TableDefs() order, less the engine's own ("MSys",
// case compared), `System` (any case), `Users` (logins change one at a time) and `Weekly` (a count).
QStringList BulkTables(const db::Database &file);

// Why a field cannot be changed here, or nothing when it can: the keys that identify or link records, the
// counts kept from other tables, and the whole of `Weekly`.
std::optional<QString> ProtectedField(const db::Database &file, const QString &table, const QString &field);

// The rows the program needs (the loose family, the placeholders, the built-in ministries, the church row):
// a condition in the system's dialect, empty when the table has none.
QString KeptRows(const QString &table);
// The other rows: a condition in the system's dialect (a row with a Null key is no kept row), empty when the
// table keeps none.
QString NotKeptRows(const QString &table);
// Whether one row is such a row; `field` gives the row's values by name.
bool IsKeptRow(const QString &table, const std::function<QVariant(const QString &)> &field);
// Why one row cannot be deleted, in the words of the store that keeps it; nothing for another row.
std::optional<QString> KeptRowRefusal(const QString &table,
                                      const std::function<QVariant(const QString &)> &field);
// What the bulk question says when the selection held kept rows ("The loose family is kept.").
QString KeptRowsNote(const QString &table);

// "Select [A], [B] From [Table] Where condition" in the system's dialect; no Where for an empty condition.
QString SelectOf(const QStringList &fields, const QString &table, const QString &condition);

// Tables, each with a count of its rows (what a deletion takes with it: datastore::AskedRows::Taken).
using TableCounts = std::vector<std::pair<QString, int>>;
// "1 Spouse, 3 Children and 4 Members records"; empty when there are none.
QString CountsText(const TableCounts &counts);

// A value typed for a field: what is stored, or why it is refused ("Level takes a whole number from 0 to
// 6."). An empty text is the empty text where the field allows it, else Null where the field may be
// Null (emptyAsNull) or refused.
struct CellValue
{
    QVariant value;
    QString refusal;
    bool Refused() const { return !refusal.isEmpty(); }
};
CellValue ReadCellValue(const QString &table, const db::Field &field, const QString &text, bool emptyAsNull);

} // namespace vestrel::admin
