#pragma once

#include "admin/rules/TableRules.h"
#include "db/Database.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace vestrel::admin {

// The files whose rows follow a change made in the browser or a bulk dialog, opened by the caller: the
// parish file (family totals, weekly totals), Ministry.mdb (none when it was never made: it then holds no
// memberships) and the applicant file (masses and stipends).
struct CompanionFiles
{
    std::optional<db::Database> parish;
    std::optional<db::Database> ministry;
    std::optional<db::Database> applicant;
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

// The rows that follow a change, written inside the caller's transaction as the program keeps them
// elsewhere: a family's total and the weekly totals after any change of Donations (a family's cascade too),
// the memberships of deleted families, spouses and children, the members of a renamed or deleted ministry,
// the unscheduled masses of a stipend whose mass is deleted or whose Masses changed, and the masses of a
// deleted stipend. `file` is the changed file; the row's own cascades have run already.
void ApplyCompanions(const CompanionFiles &files, const db::Database &file, const QString &table,
                     ChangeKind kind, const std::vector<ChangedRow> &rows);

// The memberships a deletion of those rows takes with it (counted in Ministry.mdb); 0 when none do.
int MembershipsTaken(const CompanionFiles &files, const QString &table, const std::vector<ChangedRow> &rows);

// The whole of what a deletion takes: the cascades in the file, then the memberships.
TableCounts DeletionTakes(const CompanionFiles &files, const db::Database &file, const QString &table,
                          const QString &condition, const std::vector<ChangedRow> &rows);

} // namespace vestrel::admin
