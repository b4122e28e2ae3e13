#pragma once

#include "admin/rules/TableRules.h"
#include "datastore/AskedRows.h"
#include "db/Database.h"
#include "db/Recordset.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vestrel::admin {

// The files whose rows follow a change made in the browser or a bulk dialog besides the changed file itself,
// opened by the caller: the parish file and Ministry.mdb (none when it was never made: it then holds no
// memberships).
struct CompanionFiles
{
    std::optional<db::Database> parish;
    std::optional<db::Database> ministry;
};
// Opens what exists of them in the data folder.
CompanionFiles OpenCompanionFiles(const QString &dataDir);

// One row changed or deleted: the fields its companions need (CompanionFields), before and after.
struct ChangedRow
{
    QVariantMap before;
    QVariantMap after; // empty for a deletion
};
enum class ChangeKind { Delete, Update };

// The fields of a table whose rows other tables follow; empty when none do.
QStringList CompanionFields(const QString &table);
// Those fields of the rows meeting `condition` (empty: every row).
std::vector<ChangedRow> ReadCompanionRows(const db::Database &file, const QString &table,
                                          const QString &condition);

// Runs `write`, the change of the rows themselves, with what follows it in other rows, inside the caller's
// transaction. What follows is the owning module's rule, as its own window keeps it: a family's gifts leave
// the weekly totals and its people's memberships go (parish), a changed or deleted gift moves its weekly
// row, pledge and family total (donations), a deleted spouse or child takes its memberships, a renamed or
// deleted ministry its members (ministries), a deleted mass gives its stipend an unscheduled mass back, a
// deleted stipend unlinks its masses and a changed mass count moves the unscheduled ones (stipends). `file`
// is the changed file; its own cascading relations run with `write`.
void ApplyCompanions(const CompanionFiles &files, const db::Database &file, const QString &table,
                     ChangeKind kind, const std::vector<ChangedRow> &rows,
                     const std::function<void()> &write);

// Takes into `asked` the memberships a deletion of those rows takes with it, as the owning stores find them.
void TakeMemberships(const CompanionFiles &files, const db::Database &file, const QString &table,
                     const std::vector<ChangedRow> &rows, datastore::AskedRows &asked);

// The users' rows are written by the users window's store, which these rules may not link: the program gives
// its calls once at start. Without them no user is changed or deleted here.
struct UserStoreCalls
{
    // Writes typed cells (by field name) over the user `rows` stands on, unless the users' rules refuse the
    // change: then nothing is written and the refusal's words come back.
    std::function<std::optional<QString>(const db::Database &system, db::Recordset &rows,
                                         const std::map<QString, QVariant> &cells)>
        write;
    // Why the user `rows` stands on may not be deleted; nothing when it may.
    std::function<std::optional<QString>(const db::Database &system, const db::Recordset &rows)>
        deleteRefusal;
};
void SetUserStoreCalls(UserStoreCalls calls);
// The Users table, whose rows go through those calls.
bool IsUsersTable(const QString &table);
// The calls' answers, or the refusal when none were given.
std::optional<QString> WriteUserRow(const db::Database &system, db::Recordset &rows,
                                    const std::map<QString, QVariant> &cells);
std::optional<QString> UserDeleteRefusal(const db::Database &system, const db::Recordset &rows);

} // namespace vestrel::admin
