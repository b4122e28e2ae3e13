#pragma once

#include "admin/rules/Companions.h"
#include "db/Database.h"
#include "db/Recordset.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// The table browser's writes without its window: a typed cell read for its field, a row written with what
// follows it, and a row deleted with what it takes.
namespace vestrel::admin {

// The Users field whose values never show and are stored only as hashes.
bool IsPasswordField(const QString &table, const QString &field);

// A typed cell: what is stored and what the grid shows, or why it is refused.
struct BrowsedCell
{
    QVariant stored;
    QString shown;
    QString refusal;
    bool Refused() const { return !refusal.isEmpty(); }
};
// `typed` is the text typed, or a bool for a Yes/No field's check box; `row` gives the row's stored values
// by field name. An emptied cell is Null where the field may be. A password is kept only as its hash
// (emptied, Null: the user chooses one at the next login); a family's envelope must be no other family's.
BrowsedCell CheckBrowsedCell(const db::Database &file, const QString &table, const db::Field &field,
                             const QVariant &typed, const std::function<QVariant(const QString &)> &row);

// Writes typed cells (by field name) over the row of `rows` at `bookmark`, with what follows the change, in
// one transaction: all or nothing (db::EngineError, with no change left pending on `rows`). A user is written
// by the users' store, under its rules: their refusal comes back, and nothing is written.
std::optional<QString> WriteBrowsedRow(const CompanionFiles &files, const db::Database &file,
                                       const QString &table, db::Recordset &rows, const QByteArray &bookmark,
                                       const std::map<QString, QVariant> &cells);

// The row a recordset stands on as a person knows it: its table, the fields that tell it from the table's
// other rows, and its name where the table has one ("Spouse: ID 10 (Maeve O'Brien)").
QString BrowsedRowText(const QString &table, const db::Recordset &rows);

// Deleting the row a recordset stands on: refused with why (the rows the program needs, the counted
// Weekly table, the users' last administrator), or asked with its question ("Delete selected record?", the
// row, what it also deletes), made from what the deletion takes as found when asked.
struct BrowsedDeletion
{
    QString refusal;
    QString question;
    std::vector<ChangedRow> rows;
    datastore::AskedRows asked; // what goes with the row; the row itself the engine compares as shown
};
BrowsedDeletion PlanBrowsedDelete(const CompanionFiles &files, const db::Database &file, const QString &table,
                                  const db::Recordset &rows);
// Runs `deleteRow` (the form's data control deletes the row and moves on) with what follows it, in one
// transaction, when what goes with the row is still what the question named (datastore::DeleteAsAsked):
// otherwise nothing is changed and the words say what changed. All or nothing (db::EngineError).
std::optional<QString> DeleteBrowsedRow(const CompanionFiles &files, const db::Database &file,
                                        const QString &table, const BrowsedDeletion &plan,
                                        const std::function<void()> &deleteRow);

} // namespace vestrel::admin
