#pragma once

#include "db/Currency.h"
#include "db/DBEngine.h"
#include "profiles/rules/ProfileBuilder.h"

#include <QString>

#include <optional>
#include <vector>

// The pieces the profile builder's branches share; not for use outside the builder.
namespace vestrel::profiles::detail {

using Rows = std::vector<shared::ProfileRow>;

// A range row that takes part: the boxes as typed and their leading numbers.
struct Range
{
    QString from;
    QString to;
    db::Currency low;
    db::Currency high;
};

// The leading number of a text, as typed ("12 years" is 12); 0 when it starts with none.
db::Currency LeadingNumber(const QString &text);

// Stops a branch with the information message the window shows instead of a profile.
struct NoProfile
{
    QString message;
};

class BuildContext
{
public:
    BuildContext(const ProfileRequest &theRequest, int workingYear) : request(theRequest), year(workingYear)
    {
    }

    std::vector<Range> Ranges() const;
    const ProfileTraits &Traits() const { return TraitsOf(request.profile); }
    bool PastUsed(int i) const { return !request.pastFolders[size_t(i)].trimmed().isEmpty(); }
    // A file of the data folder, and one of past-year folder i (opened read-only). A missing file is an
    // error that names it.
    db::Database OpenCurrent(const QString &fileName) const;
    db::Database OpenPast(int i, const QString &fileName) const;

    const ProfileRequest &request;
    const int year;

private:
    db::Database Open(const QString &folder, const QString &fileName, bool readOnly) const;
};

// A count as the table keeps numbers; a share of a whole in per cent, left empty over a whole of 0.
db::Currency Whole(qint64 count);
std::optional<db::Currency> PerCent(double part, double whole);

// The builders of the profiles, one a profile or a family of alike ones (ProfileTraits::build); each reads
// what its profile's traits say. The amount-given profile also tells what fell in no range.
Rows ChildrenAge(const BuildContext &context, ProfileOutcome &outcome);
Rows ChildrenStatus(const BuildContext &context, ProfileOutcome &outcome);
Rows Demographic(const BuildContext &context, ProfileOutcome &outcome);
Rows Ministries(const BuildContext &context, ProfileOutcome &outcome);
Rows ParishionersAge(const BuildContext &context, ProfileOutcome &outcome);
Rows ParishionersAttribute(const BuildContext &context, ProfileOutcome &outcome);
Rows AmountGiven(const BuildContext &context, ProfileOutcome &outcome);
Rows FrequencyOfGiving(const BuildContext &context, ProfileOutcome &outcome);
Rows SpecialFund(const BuildContext &context, ProfileOutcome &outcome);
Rows MonthlyCollections(const BuildContext &context, ProfileOutcome &outcome);
Rows WeeklyCollections(const BuildContext &context, ProfileOutcome &outcome);

// The Sundays of the working year counted by the frequency classes: those after 1 January up to today, or
// all of them once the year is past.
int SundaysSoFar(int year, const QDate &today);

} // namespace vestrel::profiles::detail
