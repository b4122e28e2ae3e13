/*
 * Looks up the declared layouts by name and builds the Churches row from the church defaults. Each
 * finder walks its list in declaration order, compares names without regard to letter case, and
 * returns a pointer into the static spec, or nullptr when nothing matches.
 */
#include "datastore/Schema.h"

namespace vestrel::datastore {

const FieldSpec *TableSpec::Field(const QString &fieldName) const
{
    for (const auto &f : fields) {
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const TableSpec *DatabaseSpec::Table(const QString &tableName) const
{
    for (const auto &t : tables) {
        if (t.name.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

const QuerySpec *DatabaseSpec::Query(const QString &queryName) const
{
    for (const auto &q : queries) {
        if (q.name.compare(queryName, Qt::CaseInsensitive) == 0)
            return &q;
    }
    return nullptr;
}

const QuerySpec *FindStoredQuery(const QString &queryName)
{
    // Only these five schemas are searched, in this order, so a name declared in two of them
    // resolves to the earlier one; SystemSchema is never searched.
    for (auto schema : {ParishSchema, SacramentSchema, ApplicantSchema, LookupSchema, MinistrySchema}) {
        if (const QuerySpec *q = schema().Query(queryName))
            return q;
    }
    return nullptr;
}

SeedRow NewLookupChurchRow(const ChurchAddress &church)
{
    // With city "Town", prov "PR" and zip "A1", Church City gets "Town, PR" and Church Province
    // gets "A1".
    return {{QStringLiteral("Name"), church.name},
            {QStringLiteral("Church Address"), church.street},
            {QStringLiteral("Church City"), church.city + QStringLiteral(", ") + church.prov},
            {QStringLiteral("Church Province"), church.zip}};
}

SeedRow UpgradeChurchRow(const ChurchAddress &church)
{
    // With the same defaults, Church City gets "Town" and Church Province gets "PR, A1".
    return {{QStringLiteral("Name"), church.name},
            {QStringLiteral("Church Address"), church.street},
            {QStringLiteral("Church City"), church.city},
            {QStringLiteral("Church Province"), church.prov + QStringLiteral(", ") + church.zip}};
}

} // namespace vestrel::datastore
