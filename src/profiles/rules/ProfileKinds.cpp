/*
 * Builds the per-profile traits that the profile rules read through TraitsOf. For each kind these
 * are the report and graph templates, when and how its data is built, its title rule, range boxes,
 * queries and graph fill function. Three helpers supply the fields shared by a family of kinds:
 * children's status flags, parishioner attributes and demographic tables. MakeTraits lists twenty
 * entries, built once into a static array. TraitsOf indexes that array by a kind's code less the
 * Statistics code, so the list order must follow the kinds' codes from Statistics upward with no
 * gaps.
 */
#include "profiles/rules/ProfileKinds.h"

#include "profiles/rules/BuilderParts.h"
#include "profiles/rules/GraphParts.h"

#include <array>

namespace vestrel::profiles {

namespace {

using namespace detail;
using K = ProfileKind;

// Queries on the built Profile table, largest Total first or by ID. The graph fill functions take
// rows by position, so the query decides which row becomes which point.
constexpr const char *kByTotal = "Select * from Profile order by Total DESC";
constexpr const char *kById = "Select * from Profile order by ID";

// Children's flag profiles share the Profil4 and Graph4 templates, are built by ChildrenStatus
// when chosen and are titled by their shown name. setCondition and clearCondition pick out the two
// counts, and setLabel and clearLabel name them as FillStatus's two slices.
ProfileTraits Status(K kind, const char *setCondition, const char *clearCondition, const char *group,
                     const char *graphTitle, const char *setLabel, const char *clearLabel)
{
    return {.kind = kind,
            .reportTemplate = "Profil4",
            .graphTemplate = "Graph4",
            .buildTime = BuildTime::AtChoice,
            .build = ChildrenStatus,
            .choiceTitle = ChoiceTitle::ShownName,
            .setCondition = setCondition,
            .clearCondition = clearCondition,
            .group = group,
            .graphTitle = graphTitle,
            .setLabel = setLabel,
            .clearLabel = clearLabel,
            .fill = FillStatus};
}

// Language, occupation and religion profiles. fixedTitle and itemTitle are whole formula text,
// returned as they stand by ChoiceTitleFormula and ChoiceItemFormula. Both graphs read rows
// largest Total first, so TenAndOthers names the ten largest and adds the rest into Others.
ProfileTraits Attribute(K kind, const char *field, const char *title, const char *item,
                        const char *graphTitle)
{
    return {.kind = kind,
            .reportTemplate = "Profil15",
            .graphTemplate = "Graph15",
            .buildTime = BuildTime::AtChoice,
            .build = ParishionersAttribute,
            .choiceTitle = ChoiceTitle::Fixed,
            .fixedTitle = title,
            .itemTitle = item,
            .field = field,
            .graphTitle = graphTitle,
            .barQuery = kByTotal,
            .pieQuery = kByTotal,
            .fill = FillAttribute};
}

// Demographic profiles differ only in kind and in the data file they name: "Parishio.mdb" for the
// parish tables, "Sacramen.mdb" for sacraments. Each is titled by its table name, takes a
// criterion, uses the past-year folders and draws six years through FillDemographic.
ProfileTraits Demographic(K kind, const char *dataFile)
{
    return {.kind = kind,
            .reportTemplate = "ProfilDe",
            .graphTemplate = "GraphDe",
            .build = detail::Demographic,
            .choiceTitle = ChoiceTitle::TableName,
            .criterion = true,
            .dataFile = dataFile,
            .pastYears = true,
            .fill = FillDemographic};
}

std::array<ProfileTraits, 20> MakeTraits()
{
    // Position is the lookup key. The entry at index n is served for the kind whose code is n
    // above Statistics', so an entry inserted or moved here changes which traits every later kind
    // receives. Statistics names no build function or fill, so ProfileGraph returns an empty
    // outcome for it unless the member defaults supply one.
    std::array<ProfileTraits, 20> traits{{
        {.kind = K::Statistics,
         .reportTemplate = "Profil2",
         .graphTemplate = "Graph2",
         .buildTime = BuildTime::Never},
        {.kind = K::ChildrensAge,
         .reportTemplate = "Profil3",
         .graphTemplate = "Graph3",
         .build = ChildrenAge,
         .ranges = Ranges::Ages,
         .graphTitle = "Children's Age Profile",
         .fill = FillAges},
        Status(K::BaptismStatus, "Baptized = True", "Baptized = False", "Baptized",
               "Children's Baptism Status Profile", "Baptized", "Not baptized"),
        Status(K::ConfirmationStatus, "Confirmed = True", "Confirmed = False", "Confirmed",
               "Children's Confirmation Status Profile", "Confirmed", "Not confirmed"),
        Status(K::FirstEucharistStatus, "[First Eucharist] = True", "[First Eucharist] = False",
               "First Eucharist", "Children's First Eucharist Status Profile", "Rec'd. 1st Eucharist",
               "No 1st Eucharist"),
        Status(K::CatechismStatus, "Catechism = True", "Catechism = False", "Catechism",
               "Children's Catechism Status Profile", "Rec'd. Catechism", "No catechism"),
        {.kind = K::ChildrensSex,
         .reportTemplate = "Profil8",
         .graphTemplate = "Graph8",
         .buildTime = BuildTime::AtChoice,
         .build = ChildrenStatus,
         .choiceTitle = ChoiceTitle::ShownName,
         .setCondition = "Sex = 'M'",
         .clearCondition = "Sex = 'F'",
         .group = "Sex",
         .graphTitle = "Children's Sex Status Profile",
         .fill = FillSex},
        Demographic(K::Demographic, "Parishio.mdb"),
        {.kind = K::AmountGiven,
         .reportTemplate = "Profil10",
         .graphTemplate = "Graph10",
         .build = AmountGiven,
         .buildTitle = BuildTitle::ContributionsScope,
         .pageFormulas = PageFormulas::OutsideRanges,
         .ranges = Ranges::Dollars,
         .scope = ScopeBoxes::AtChoice,
         .dataAmount = true,
         .graphTitle = "Collections Profile by Amount Given",
         .donorsCounted = "donors by average gift",
         .fill = FillAmounts},
        {.kind = K::FrequencyOfGiving,
         .reportTemplate = "Profil11",
         .graphTemplate = "Graph11",
         .build = FrequencyOfGiving,
         .buildTitle = BuildTitle::ContributionsScope,
         .scope = ScopeBoxes::AtChoice,
         .dataAmount = true,
         .graphTitle = "Collections Profile by Frequency of  Giving",
         .donorsCounted = "donors",
         .fill = FillFrequencies},
        {.kind = K::SpecialFund,
         .reportTemplate = "Profil12",
         .graphTemplate = "Graph12",
         .build = SpecialFund,
         .buildTitle = BuildTitle::FundName,
         .pastYears = true,
         .fundList = true,
         .fill = FillSpecialFund},
        {.kind = K::Ministries,
         .reportTemplate = "Profil13",
         .graphTemplate = "Graph13",
         .build = detail::Ministries,
         .pageFormulas = PageFormulas::MinistryYears,
         .pastYears = true,
         .graphTitle = "Ministries Profile",
         .barQuery = kByTotal,
         .fill = FillMinistries},
        {.kind = K::ParishionersAge,
         .reportTemplate = "Profil14",
         .graphTemplate = "Graph14",
         .build = ParishionersAge,
         .ranges = Ranges::Ages,
         .graphTitle = "Parishioners Age Profile",
         .fill = FillAges},
        Attribute(K::Language, "Language", "Title= 'Parishioners Language Profile'", "ItemTitle= 'Language'",
                  "Language Profile"),
        Attribute(K::Occupation, "Occupation", "Title= 'Parishioners Occupation Profile'",
                  "ItemTitle= 'Occupation'", "Occupation Profile"),
        Attribute(K::Religion, "Religion", "Title= 'Parishioners Religion Profile'", "ItemTitle= 'Religion'",
                  "Religion Profile"),
        {.kind = K::MaritalStatus,
         .reportTemplate = "Profil18",
         .graphTemplate = "Graph18",
         .buildTime = BuildTime::AtChoice,
         .build = ParishionersAttribute,
         .field = "Marital Status",
         .graphTitle = "Marital Status Profile",
         .barQuery = "Select * from Profile order by [Count 1] DESC",
         .pieQuery = "Select * from Profile order by [Count 1] DESC",
         .fill = FillMaritalStatus},
        Demographic(K::SacramentDemographic, "Sacramen.mdb"),
        {.kind = K::MonthlyCollections,
         .reportTemplate = "DonRep9",
         .graphTemplate = "Graph20",
         .readsParishFile = true,
         .build = MonthlyCollections,
         .buildTitle = BuildTitle::MonthlyTotal,
         .scope = ScopeBoxes::AtFirstGraph,
         .graphs = Graphs::BarAndLine,
         .graphTitle = "Monthly Collections Profile",
         .barQuery = kById,
         .pieQuery = kById,
         .fill = FillCollections},
        {.kind = K::WeeklyCollections,
         .reportTemplate = "Profil21",
         .graphTemplate = "Graph21",
         .build = WeeklyCollections,
         .buildTitle = BuildTitle::CollectionsScope,
         .scope = ScopeBoxes::GraphAtChoice,
         .graphs = Graphs::LineOnly,
         .graphTitle = "Weekly Collections Profile",
         .barQuery = kById,
         .pieQuery = kById,
         .fill = FillCollections},
    }};
    return traits;
}

} // namespace

const ProfileTraits &TraitsOf(ProfileKind kind)
{
    // A function-local static, initialised once on first use, so every caller shares one array and
    // the references handed out stay valid.
    static const std::array<ProfileTraits, 20> traits = MakeTraits();
    // For example, a kind whose code is two above Statistics' reads index 2, the baptism status
    // entry as listed.
    return traits[size_t(CodeOf(kind) - CodeOf(ProfileKind::Statistics))];
}

} // namespace vestrel::profiles
