/*
 * Builds the report title formulas (formula 3) of the collections profiles. Each function returns
 * "Title= " followed by quoted text chosen from a gift scope, a fixed monthly caption or a fund's
 * name; ContributionsScopeText also gives the bare sentence for use outside a formula.
 */
#include "profiles/rules/ProfileTitles.h"

#include "report/formula/FormulaText.h"

namespace vestrel::profiles {

QString ContributionsScopeText(GiftScope scope)
{
    // Regular and Special return their own sentence; All breaks out to the combined sentence
    // below, which also serves any other value.
    switch (scope) {
    case GiftScope::Regular:
        return QStringLiteral("Includes Regular Contributions Only");
    case GiftScope::Special:
        return QStringLiteral("Includes Special Contributions Only");
    case GiftScope::All:
        break;
    }
    return QStringLiteral("Includes Regular and Special Contributions");
}

QString ContributionsScopeTitle(GiftScope scope)
{
    // The fixed sentences hold no quote characters, so plain single quotes wrap them.
    return QStringLiteral("Title= '") + ContributionsScopeText(scope) + QLatin1Char('\'');
}

QString CollectionsScopeTitle(GiftScope scope)
{
    switch (scope) {
    case GiftScope::Regular:
        return QStringLiteral("Title= 'Includes Regular Collections Only'");
    case GiftScope::Special:
        return QStringLiteral("Title= 'Includes Special Collections Only'");
    case GiftScope::All:
        break;
    }
    return QStringLiteral("Title= 'Includes Regular and Special Collections'");
}

QString MonthlyCollectionsTitle()
{
    return QStringLiteral("Title= 'Total Monthly Contributions'");
}

QString SpecialFundTitle(const QString &fundName)
{
    // The fund name comes from the data, so it goes through QuoteFormulaText with a double-quote
    // delimiter; a fund named Building gives the quoted text Building Profile.
    return QStringLiteral("Title= ") + report::QuoteFormulaText(fundName + QStringLiteral(" Profile"), u'"');
}

} // namespace vestrel::profiles
