#include "parish/rules/FamilyDeletion.h"

#include "datastore/DbCreator.h"

namespace vestrel::parish {

datastore::RowSource MembershipRows(const db::Database &ministry, int familyId)
{
    return {ministry, QStringLiteral("Members"), [ministry, familyId] {
                db::QueryDef query =
                    datastore::StoredQuery(ministry, QStringLiteral("FindMemberFamilyQuery"));
                query.Parameters(QStringLiteral("nFamId")) = familyId;
                return query.OpenRecordset(db::RecordsetType::Dynaset);
            }};
}

datastore::RowSource MembershipRows(const db::Database &ministry, int familyId, int person)
{
    return {ministry, QStringLiteral("Members"), [ministry, familyId, person] {
                db::QueryDef query = datastore::StoredQuery(ministry, QStringLiteral("FindMemberQuery"));
                query.Parameters(QStringLiteral("nFamId")) = familyId;
                query.Parameters(QStringLiteral("nId")) = person;
                return query.OpenRecordset(db::RecordsetType::Dynaset);
            }};
}

} // namespace vestrel::parish
