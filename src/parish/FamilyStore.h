#pragma once

#include "db/Currency.h"
#include "db/Database.h"

#include <QString>

#include <optional>

namespace vestrel::parish {

// The writes of the family record that reach beyond its own rows: identifiers, the weekly batch totals of
// a family's donations and the ministry memberships of its people. Callers run them inside the transaction
// of the change they belong to.

// The next family ID through `MaxIdParQuery`, the next child ID of a family through `MaxIDChildQuery` (each
// query made again when missing); nothing when it would pass 32767.
std::optional<int> NewFamilyId(const db::Database &parish);
std::optional<int> NewChildId(const db::Database &parish, int familyId);

// The Ministry.mdb that holds the memberships: the past year's folder's when a past year is shown and it has
// one, otherwise the data folder's; nothing when there is none (start-up never makes it, so a missing file
// holds no memberships).
std::optional<db::Database> OpenMinistryFile(const QString &pastYearDir, const QString &dataDir);

// Deletes the memberships of a family (every person) or of one person of it (0 the head, -1 the spouse, a
// child's ID) through `FindMemberFamilyQuery` or `FindMemberQuery`.
void DeleteMemberships(const db::Database &ministry, int familyId);
void DeleteMemberships(const db::Database &ministry, int familyId, int person);

// A person joins a ministry once. The refusal of a membership the person (named as DeleteMemberships names
// it) already has, found through `FindMemberQuery`: "Already a member of " & the ministry's name & ".",
// titled "Ministries"; nothing when the person is not yet a member of the ministry.
struct MembershipRefusal
{
    QString text;
    QString title;
};
std::optional<MembershipRefusal> RefuseSecondMembership(const db::Database &ministry, int ministryId,
                                                        const QString &ministryName, int familyId,
                                                        int person);

// Takes each of a family's donations out of the `Weekly` row of its date and fund (total and entries), as
// deleting the donation itself would; a missing row is passed over.
void TakeDonationsOutOfWeekly(const db::Database &parish, int familyId);

// How many donations a family has and their sum: what deleting it takes out of the weekly totals.
struct FamilyGifts
{
    int count = 0;
    db::Currency total;
};
FamilyGifts GiftsOfFamily(const db::Database &parish, int familyId);

} // namespace vestrel::parish
