/*
 * Holds the rules of the Profiles window that need no widgets. These are the fixed outline of
 * thirty entries, the report formula text set when a profile is chosen or printed, the checks run
 * as the focus enters a range box, and the defaults of the past-year folder boxes. Formula
 * builders read a profile's traits through TraitsOf and branch on its title rule, so the traits
 * table decides what a choice sets. The range checks share IsNumeric and ValueOf, under which an
 * empty or unreadable box compares as 0. Apart from the outline array, built once on first call,
 * the functions keep no state.
 */
#include "profiles/rules/ProfileChoices.h"

#include "db/Currency.h"
#include "report/formula/FormulaText.h"

namespace vestrel::profiles {

namespace {

// Reads the trimmed text as a double. When value is given it gets the number, or 0.0 when the text
// did not parse, so a caller can use the out value without testing the result.
bool IsNumeric(const QString &text, double *value = nullptr)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (value)
        *value = ok ? number : 0.0;
    return ok;
}

// A box's value as the checks compare it: an empty or unreadable box counts 0.
double ValueOf(const QString &text)
{
    double value = 0.0;
    IsNumeric(text, &value);
    return value;
}

QString NumericOnly()
{
    return QStringLiteral("Enter a numeric value only.");
}

} // namespace

// The outline in display order: an indent-2 entry sits under the nearest indent-1 entry above it,
// and headings carry no profile. The demographic entries share one kind and differ only by table,
// and the sacrament ones by sacrament. Their name is empty because ProfileName builds it from the
// table.
const std::array<OutlineEntry, 30> &OutlineEntries()
{
    using K = ProfileKind;
    constexpr std::nullopt_t heading = std::nullopt;
    // Static, so it is built once on first call and the returned reference and its string pointers
    // stay valid for the rest of the run.
    static const std::array<OutlineEntry, 30> entries{{
        {"Statistical Profile", 1, K::Statistics, "", "Overall Statistical Profile"},
        {"Children Profile", 1, heading, "", ""},
        {"Age Profile", 2, K::ChildrensAge, "", "Children's Age Profile"},
        {"Baptism Status Profile", 2, K::BaptismStatus, "", "Children's Baptismal Status Profile"},
        {"Confirmation Status Profile", 2, K::ConfirmationStatus, "",
         "Children's Confirmation Status Profile"},
        {"First Eucharist Status Profile", 2, K::FirstEucharistStatus, "",
         "Children's First Eucharist Status Profile"},
        {"Catechism Status Profile", 2, K::CatechismStatus, "",
         "Children's Catechetical Instructions Status Profile"},
        {"Sex Profile", 2, K::ChildrensSex, "", "Children's Sex Profile"},
        {"Demographic Profile", 2, K::Demographic, "Children", ""},
        {"Collections Profile", 1, heading, "", ""},
        {"Amount Given Profile", 2, K::AmountGiven, "", "Collections Profile by Amount Given"},
        {"Frequency of Giving Profile", 2, K::FrequencyOfGiving, "", "Frequency of Giving Profile"},
        {"Special Fund Profile", 2, K::SpecialFund, "", "Special Fund Profile"},
        {"Monthly Collections", 2, K::MonthlyCollections, "", "Monthly Collections"},
        {"Weekly Collections", 2, K::WeeklyCollections, "", "Weekly Collections"},
        {"Ministries Profile", 1, K::Ministries, "", "Ministries Profile"},
        {"Parishioners Profile", 1, heading, "", ""},
        {"Age Profile", 2, K::ParishionersAge, "", "Parishioners' Age Profile"},
        {"Language Profile", 2, K::Language, "", "Parishioners Language Profile"},
        {"Marital Status Profile", 2, K::MaritalStatus, "", "Marital Status Profile"},
        {"Occupation Profile", 2, K::Occupation, "", "Parishioners Occupation Profile"},
        {"Religion Profile", 2, K::Religion, "", "Religion Profile"},
        {"Demographic Profile", 2, K::Demographic, "Parishioners", ""},
        {"Spouses Demographic Profile", 1, K::Demographic, "Spouse", ""},
        {"Sacraments Demographic Profile", 1, heading, "", ""},
        {"Baptism Profile", 2, K::SacramentDemographic, "Baptism", ""},
        {"Confirmation Profile", 2, K::SacramentDemographic, "Confirmation", ""},
        {"Death Profile", 2, K::SacramentDemographic, "Death", ""},
        {"First Eucharist Profile", 2, K::SacramentDemographic, "First Eucharist", ""},
        {"Marriage Profile", 2, K::SacramentDemographic, "Marriage", ""},
    }};
    return entries;
}

QString ProfileName(const OutlineEntry &entry)
{
    // For example, the "Spouses Demographic Profile" entry's kind titles by table name, so it
    // yields "Spouse Demographic Profile". A heading has no profile and falls through to its name,
    // which is empty for every heading.
    if (entry.profile && TraitsOf(*entry.profile).choiceTitle == ChoiceTitle::TableName)
        return QString::fromLatin1(entry.table) + QStringLiteral(" Demographic Profile");
    return QString::fromLatin1(entry.name);
}

QString ChoiceTitleFormula(ProfileKind profile, const QString &name, const QString &table)
{
    const ProfileTraits &traits = TraitsOf(profile);
    // ShownName quotes the shown name in double quotes, and TableName quotes the built name with
    // QuoteFormulaText's default quote. Fixed returns the stored text whole, e.g. "Title=
    // 'Parishioners Language Profile'". None yields an empty string, meaning no formula is set at
    // the choice.
    switch (traits.choiceTitle) {
    case ChoiceTitle::ShownName:
        return QStringLiteral("Title= ") + report::QuoteFormulaText(name, u'"');
    case ChoiceTitle::TableName:
        return QStringLiteral("Title = ") +
               report::QuoteFormulaText(table + QStringLiteral(" Demographic Profile"));
    case ChoiceTitle::Fixed:
        return QString::fromLatin1(traits.fixedTitle);
    case ChoiceTitle::None:
        break;
    }
    return {};
}

QString ChoiceItemFormula(ProfileKind profile)
{
    return QString::fromLatin1(TraitsOf(profile).itemTitle);
}

QString CriterionSubTitle(const QString &description)
{
    return QStringLiteral("SubTitle = ") + report::QuoteFormulaText(description.trimmed(), u'"');
}

QString StatisticsTitleFormula()
{
    return QStringLiteral("Title= 'Overall Statistical Profile'");
}

std::vector<QString> OutsideRangesFormulas(const OutsideRanges &outside)
{
    // The amount is written with four decimals and the two counts as plain integers.
    return {QStringLiteral("NoRangeEntries= ") + QString::number(outside.entries),
            QStringLiteral("NoRangeAmount= ") + outside.amount.ToText(4),
            QStringLiteral("NoRangeDonors= ") + QString::number(outside.donors)};
}

QString MinistryYearsFormula(int currentYear)
{
    return QStringLiteral("WorkingYear= ") + QString::number(currentYear);
}

std::optional<QString> CheckRowAbove(const QString &fromAbove, const QString &toAbove)
{
    // The To of the row above must be numeric if filled and not below its From. An empty To counts
    // 0, so From "5" with To "" gives "Enter a value greater than or equal to 5". Both empty
    // passes.
    if (!toAbove.isEmpty() && !IsNumeric(toAbove))
        return NumericOnly();
    if (ValueOf(fromAbove) > ValueOf(toAbove))
        return QStringLiteral("Enter a value greater than or equal to ") + fromAbove;
    return std::nullopt;
}

std::optional<QString> CheckFrom(const QString &from, const std::optional<QString> &toAbove)
{
    if (!from.isEmpty() && !IsNumeric(from))
        return NumericOnly();
    // An empty From passes. Otherwise it must lie strictly above the To of the row above, so with
    // toAbove "17" a From of "17" is refused and "18" passes.
    if (toAbove && !from.isEmpty() && !(ValueOf(from) > ValueOf(*toAbove)))
        return QStringLiteral("Enter a value greater than ") + *toAbove;
    return std::nullopt;
}

QString NextFrom(const QString &to, RangeUnit unit)
{
    double value = 0.0;
    if (!IsNumeric(to, &value))
        return {};
    // With 'g' and 15 significant digits a whole number prints without a decimal point, so "17"
    // becomes "18".
    if (unit == RangeUnit::Years)
        return QString::number(value + 1, 'g', 15);
    // Money steps by a cent, reckoned exactly: 49.99 is followed by 50.00.
    const std::optional<db::Currency> amount = db::Currency::FromText(to.trimmed());
    const db::Currency cent = db::Currency::FromUnits(db::Currency::Scale / 100);
    return ((amount ? *amount : db::Currency::FromDouble(value)) + cent).ToText(2);
}

int PastYear(const QString &workingYear, int todayYear, int i)
{
    bool ok = false;
    const int year = workingYear.trimmed().toInt(&ok);
    // With working year Y, i = 0 gives Y - 1 and i = 4 gives Y - 5. An unparsable working year
    // counts back from todayYear instead.
    return (ok ? year : todayYear) - (i + 1);
}

QString DefaultPastFolder(const QString &dataFolder, int year)
{
    // Joins with a forward slash and does not check that the folder exists.
    return dataFolder + QLatin1Char('/') + QString::number(year);
}

} // namespace vestrel::profiles
