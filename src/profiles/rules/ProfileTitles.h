#pragma once

#include "profiles/rules/ProfileBuilder.h"

#include <QString>

namespace vestrel::profiles {

// The title formulas (report formula 3) of the collections profiles.

// The amount and frequency profiles: which contributions the scope takes, as a sentence (the graphs' bottom
// title) and as the title formula.
QString ContributionsScopeText(GiftScope scope);
QString ContributionsScopeTitle(GiftScope scope);
// The weekly collections profile: which collections the scope takes.
QString CollectionsScopeTitle(GiftScope scope);
// The monthly collections profile.
QString MonthlyCollectionsTitle();
// The special fund profile: the fund's name as the fund list shows it, quoted as formula text.
QString SpecialFundTitle(const QString &fundName);

} // namespace vestrel::profiles
