/*
 * Family-record writes outside the family's own rows, each over a database handle the caller
 * opens. New IDs come from the stored highest-ID queries through NextId. Memberships are found
 * through stored queries in the ministry file and deleted row by row. A family's donations are
 * read either to take them out of the Weekly totals or to count and sum them.
 */
#include "parish/FamilyStore.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/Currency.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "parish/FamilyRules.h"

namespace vestrel::parish {

using datastore::StoredQuery;

namespace {

// The recordset is taken by value and each row it walks to is deleted, until the end.
void DeleteAll(db::Recordset rows)
{
    for (; !rows.Eof(); rows.MoveNext())
        rows.Delete();
}

} // namespace

std::optional<int> NewFamilyId(const db::Database &parish)
{
    const db::Recordset highest =
        StoredQuery(parish, QStringLiteral("MaxIdParQuery")).OpenRecordset(db::RecordsetType::Snapshot);
    // An empty result is passed to NextId as a null QVariant instead of reading a field from no
    // row.
    return NextId(highest.Eof() ? QVariant() : highest.Field(QStringLiteral("nID")).Value());
}

std::optional<int> NewChildId(const db::Database &parish, int familyId)
{
    db::QueryDef query = StoredQuery(parish, QStringLiteral("MaxIDChildQuery"));
    // The query's parameter limits the highest ID to this family's children.
    query.Parameters(QStringLiteral("nFamId")) = familyId;
    const db::Recordset highest = query.OpenRecordset(db::RecordsetType::Snapshot);
    return NextId(highest.Eof() ? QVariant() : highest.Field(QStringLiteral("nID")).Value());
}

std::optional<db::Database> OpenMinistryFile(const QString &pastYearDir, const QString &dataDir)
{
    const QString fileName = QString::fromLatin1(datastore::kMinistryDbFile);
    QStringList folders;
    // An empty past-year folder leaves only the data folder to try. When both are given and the
    // past year's folder has no file, the data folder's file is opened instead.
    if (!pastYearDir.isEmpty())
        folders << pastYearDir;
    folders << dataDir;
    for (const QString &folder : folders) {
        try {
            return db::DBEngine::Workspaces(0).OpenDatabase(folder + QLatin1Char('/') + fileName);
        } catch (const db::EngineError &error) {
            // Only a missing file or an invalid path moves on to the next folder; any other error
            // propagates. If both folders fail this way, the result is nothing.
            if (!datastore::DbCreator::IsMissingFile(error) && !error.Is(db::ErrorNumber::InvalidPath))
                throw;
        }
    }
    return std::nullopt;
}

void DeleteMemberships(const db::Database &ministry, int familyId)
{
    db::QueryDef query = StoredQuery(ministry, QStringLiteral("FindMemberFamilyQuery"));
    query.Parameters(QStringLiteral("nFamId")) = familyId;
    // A Dynaset is opened so that its rows can be deleted.
    DeleteAll(query.OpenRecordset(db::RecordsetType::Dynaset));
}

namespace {

// The memberships of one person of a family, through `FindMemberQuery`.
db::Recordset MembershipsOf(const db::Database &ministry, int familyId, int person, db::RecordsetType type)
{
    db::QueryDef query = StoredQuery(ministry, QStringLiteral("FindMemberQuery"));
    query.Parameters(QStringLiteral("nFamId")) = familyId;
    query.Parameters(QStringLiteral("nId")) = person;
    return query.OpenRecordset(type);
}

} // namespace

void DeleteMemberships(const db::Database &ministry, int familyId, int person)
{
    DeleteAll(MembershipsOf(ministry, familyId, person, db::RecordsetType::Dynaset));
}

std::optional<MembershipRefusal> RefuseSecondMembership(const db::Database &ministry, int ministryId,
                                                        const QString &ministryName, int familyId, int person)
{
    // A Snapshot is enough, since the memberships are only read. The first row whose MinistryID
    // matches gives the refusal.
    for (db::Recordset memberships = MembershipsOf(ministry, familyId, person, db::RecordsetType::Snapshot);
         !memberships.Eof(); memberships.MoveNext()) {
        if (memberships.Field(QStringLiteral("MinistryID")).ToInt() == ministryId)
            return MembershipRefusal{QStringLiteral("Already a member of ") + ministryName + QLatin1Char('.'),
                                     QStringLiteral("Ministries")};
    }
    return std::nullopt;
}

void TakeDonationsOutOfWeekly(const db::Database &parish, int familyId)
{
    db::Recordset donations = parish.OpenRecordset(
        QStringLiteral("Select [Donation Date], Amount, Fund from Donations where ID = %1").arg(familyId),
        db::RecordsetType::Snapshot);
    // A family with no donations never opens the Weekly table.
    if (donations.Eof())
        return;
    db::Recordset weekly = parish.OpenRecordset(QStringLiteral("Weekly"), db::RecordsetType::Table);
    // Seek finds the Weekly row by the index over the donation's date and fund.
    weekly.SetIndex(QStringLiteral("Weekly"));
    for (; !donations.Eof(); donations.MoveNext()) {
        weekly.Seek(QStringLiteral("="), {donations.Field(QStringLiteral("Donation Date")).Value(),
                                          donations.Field(QStringLiteral("Fund")).Value()});
        if (weekly.NoMatch())
            continue;
        weekly.Edit();
        // For example, a Total of 100 with 4 Entries, less a donation of 25, becomes 75 with 3
        // Entries.
        weekly[QStringLiteral("Total")] = weekly[QStringLiteral("Total")].ToCurrency() -
                                          donations.Field(QStringLiteral("Amount")).ToCurrency();
        weekly[QStringLiteral("Entries")] = weekly[QStringLiteral("Entries")].ToInt() - 1;
        weekly.Update();
    }
}

FamilyGifts GiftsOfFamily(const db::Database &parish, int familyId)
{
    db::Recordset donations =
        parish.OpenRecordset(QStringLiteral("Select Amount from Donations where ID = %1").arg(familyId),
                             db::RecordsetType::Snapshot);
    FamilyGifts gifts;
    for (; !donations.Eof(); donations.MoveNext()) {
        ++gifts.count;
        const db::FieldValue amount = donations.Field(QStringLiteral("Amount"));
        // A donation with a Null amount still counts but adds nothing to the total.
        if (!amount.IsNull())
            gifts.total = gifts.total + amount.ToCurrency();
    }
    return gifts;
}

} // namespace vestrel::parish
