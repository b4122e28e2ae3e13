/*
 * Builds the sets of rows that deleting a family or a child will take, and runs those deletes
 * through the same sets. Each builder seeds a datastore::AskedRows with the main row, found by its
 * ID, and adds the ministry membership rows through stored queries when a ministry database is
 * given. The matching DeleteAsAsked function passes that AskedRows to datastore::DeleteAsAsked
 * with a lambda holding the writes, so the question and the later write work from one set of rows.
 */
#include "parish/rules/FamilyDeletion.h"

#include "datastore/DbCreator.h"
#include "db/Formats.h"
#include "parish/rules/FamilyStore.h"

namespace vestrel::parish {

datastore::RowSource MembershipRows(const db::Database &ministry, int familyId)
{
    // The lambda captures the database handle and the IDs by value, so the RowSource can open the
    // query again after this function has returned.
    return {ministry, QStringLiteral("Members"), [ministry, familyId] {
                db::QueryDef query =
                    datastore::StoredQuery(ministry, QStringLiteral("FindMemberFamilyQuery"));
                // The family ID is bound to nFamId each time the query is opened, so every
                // reopening finds the current memberships of that family.
                query.Parameters(QStringLiteral("nFamId")) = familyId;
                return query.OpenRecordset(db::RecordsetType::Dynaset);
            }};
}

datastore::RowSource MembershipRows(const db::Database &ministry, int familyId, int person)
{
    return {ministry, QStringLiteral("Members"), [ministry, familyId, person] {
                // FindMemberQuery narrows the family's memberships to one person through nId as
                // well as nFamId.
                db::QueryDef query = datastore::StoredQuery(ministry, QStringLiteral("FindMemberQuery"));
                query.Parameters(QStringLiteral("nFamId")) = familyId;
                query.Parameters(QStringLiteral("nId")) = person;
                return query.OpenRecordset(db::RecordsetType::Dynaset);
            }};
}

datastore::AskedRows FamilyDeletion(const db::Database &parish, const std::optional<db::Database> &ministry,
                                    int familyId)
{
    datastore::AskedRows deletion;
    // The filter is built from an int with arg, so it needs no quoting.
    deletion.Take(datastore::RowsWhere(parish, QStringLiteral("Parishioners"),
                                       QStringLiteral("[ID] = %1").arg(familyId)));
    // With no ministry database no memberships are gathered, so only the parish rows are compared
    // when the delete runs.
    if (ministry)
        deletion.TakeCompanions(MembershipRows(*ministry, familyId));
    return deletion;
}

QString GiftsLeavingText(const datastore::AskedRows &deletion)
{
    // Both the count and the sum read the Donations rows the deletion holds; a count of 1 selects
    // the singular word.
    const int count = deletion.Count(QStringLiteral("Donations"));
    if (count == 0)
        return {};
    return QStringLiteral(" %1 %2 (%3) will be removed from the weekly totals.")
        .arg(db::FormatCount(count), count == 1 ? QStringLiteral("donation") : QStringLiteral("donations"),
             db::FormatMoney(deletion.Sum(QStringLiteral("Donations"), QStringLiteral("Amount"))));
}

std::optional<QString> DeleteFamilyAsAsked(const db::Database &parish,
                                           const std::optional<db::Database> &ministry, int familyId,
                                           const datastore::AskedRows &asked,
                                           const std::function<void()> &deleteRow)
{
    // FamiliesLeaving is called before deleteRow, so the gifts and memberships are handled while
    // the family row still exists.
    return datastore::DeleteAsAsked(asked, [&] {
        FamiliesLeaving(parish, ministry, {familyId});
        deleteRow();
    });
}

datastore::AskedRows ChildDeletion(const db::Database &parish, const std::optional<db::Database> &ministry,
                                   int familyId, int childId)
{
    datastore::AskedRows deletion;
    deletion.Take(
        datastore::RowsWhere(parish, QStringLiteral("Children"),
                             QStringLiteral("[FamilyID] = %1 And [ID] = %2").arg(familyId).arg(childId)));
    if (ministry)
        deletion.TakeCompanions(MembershipRows(*ministry, familyId, childId));
    return deletion;
}

std::optional<QString> DeleteChildAsAsked(const std::optional<db::Database> &ministry, int familyId,
                                          int childId, const datastore::AskedRows &asked,
                                          const std::function<void()> &deleteRow)
{
    return datastore::DeleteAsAsked(asked, [&] {
        // No parish database is taken here: the child's row is left entirely to deleteRow, and
        // without a ministry only deleteRow runs.
        if (ministry)
            DeleteMemberships(*ministry, familyId, childId);
        deleteRow();
    });
}

} // namespace vestrel::parish
