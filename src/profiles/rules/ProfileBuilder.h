#pragma once

#include "db/Database.h"
#include "profiles/rules/ProfileKinds.h"
#include "shared/rules/ProfileTable.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace vestrel::profiles {

// Which gifts the collections profiles take: every one, the regular collection (fund blank once trimmed, or
// missing) or the special funds.
enum class GiftScope { All, Regular, Special };

// What the Profiles window holds when a profile is computed.
struct ProfileRequest
{
    ProfileKind profile = ProfileKind::Statistics;
    // The range boxes as typed; a row takes part when both of its boxes hold more than blanks.
    std::array<QString, 5> fromRange;
    std::array<QString, 5> toRange;
    // The past-year folder boxes as typed: box i holds the files of the working year less (i + 1); a blank
    // box means no folder for that year.
    std::array<QString, 5> pastFolders;
    // The demographic profiles: the table counted and the criterion builder's SQL condition.
    QString table;
    QString criterion;
    // The special fund profile: the chosen fund's code.
    QString fund;
    GiftScope scope = GiftScope::All;
    QDate today;
    QString workingYear;
    QString dataFolder;
};

// The gifts in scope that fell in no range of the amount-given profile, and the donors whose average gift
// did, so the page can say what its ranges left out.
struct OutsideRanges
{
    qint64 entries = 0;
    db::Currency amount;
    qint64 donors = 0;

    friend bool operator==(const OutsideRanges &, const OutsideRanges &) = default;
};

// The rows of a profile, or why there are none: an information message (no parish ministries) or an error
// (a past-year folder without its file, a table or criterion the engine refuses). Only built rows are
// printed or drawn. The amount-given and frequency profiles also write, in Count 3, the donors of a row, each
// donor in one row only (the loose collection is no donor), which their graphs draw as "Donors".
struct ProfileOutcome
{
    std::vector<shared::ProfileRow> rows;
    // The amount-given profile only.
    std::optional<OutsideRanges> outside;
    QString information;
    QString error;

    bool Built() const { return information.isEmpty() && error.isEmpty(); }
};

// Computes the rows of a profile from the current files of the data folder and the past-year folders given.
// A profile without rows of its own (the statistics) gives none. Nothing is written.
ProfileOutcome BuildProfile(const ProfileRequest &request);

// Computes the profile and writes its rows into Profile of the system database. An error writes nothing, so
// the table keeps the last profile; the information case leaves the table empty.
ProfileOutcome CreateProTable(const db::Database &system, const ProfileRequest &request);

} // namespace vestrel::profiles
