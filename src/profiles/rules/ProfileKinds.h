#pragma once

#include "shared/rules/ProfileTable.h"

#include <optional>
#include <vector>

namespace vestrel::profiles {

struct GraphPlan;
struct ProfileGraphRequest;
struct ProfileOutcome;
namespace detail {
class BuildContext;
}

// The profiles of the Profiles window. Each stands for the code its report templates, its rows in Profile and
// its graphs have always been known by.
enum class ProfileKind {
    Statistics = 2,
    ChildrensAge = 3,
    BaptismStatus = 4,
    ConfirmationStatus = 5,
    FirstEucharistStatus = 6,
    CatechismStatus = 7,
    ChildrensSex = 8,
    Demographic = 9,
    AmountGiven = 10,
    FrequencyOfGiving = 11,
    SpecialFund = 12,
    Ministries = 13,
    ParishionersAge = 14,
    Language = 15,
    Occupation = 16,
    Religion = 17,
    MaritalStatus = 18,
    SacramentDemographic = 19,
    MonthlyCollections = 20,
    WeeklyCollections = 21,
};

inline int CodeOf(ProfileKind kind)
{
    return static_cast<int>(kind);
}

// When a profile's rows are computed: at its choice (they never change with the options), before each print
// or drawing, or never (the statistical profile reads Statistics).
enum class BuildTime { Never, AtChoice, WhenUsed };
// The range boxes a profile offers: none, ages in whole years, or amounts of money.
enum class Ranges { None, Ages, Dollars };
// Its scope options: none, shown at the choice (captioned "Scope" or "Graph Scope"), or shown with the first
// graph.
enum class ScopeBoxes { None, AtChoice, GraphAtChoice, AtFirstGraph };
// The graphs it draws: bar and pie, bar and line, or a line only.
enum class Graphs { BarAndPie, BarAndLine, LineOnly };
// Formula 3 set at the choice: none, the name the window shows, the demographic table's name, or fixed text.
enum class ChoiceTitle { None, ShownName, TableName, Fixed };
// Formula 3 set at each build: none, the contributions scope, the chosen fund, the monthly title, the
// collections scope.
enum class BuildTitle { None, ContributionsScope, FundName, MonthlyTotal, CollectionsScope };
// The formulas of its page beyond the title slots: none, what fell in no range, the ministries' years.
enum class PageFormulas { None, OutsideRanges, MinistryYears };

using ProfileRows = std::vector<shared::ProfileRow>;

// Everything that tells one profile from another: its report, its rows, the options the window offers for it
// and its graph. One row a profile, in the order of the codes.
struct ProfileTraits
{
    ProfileKind kind;
    // The report template, its graph form, and whether the report reads the data folder's parish file (three
    // times) instead of the system database.
    const char *reportTemplate = nullptr;
    const char *graphTemplate = nullptr;
    bool readsParishFile = false;
    // When and how the rows are computed (no builder for the statistics).
    BuildTime buildTime = BuildTime::WhenUsed;
    ProfileRows (*build)(const detail::BuildContext &context, ProfileOutcome &outcome) = nullptr;
    // The report's formulas 3 and 4 at the choice, formula 3 at each build, and its page's own formulas.
    ChoiceTitle choiceTitle = ChoiceTitle::None;
    const char *fixedTitle = nullptr;
    const char *itemTitle = nullptr;
    BuildTitle buildTitle = BuildTitle::None;
    PageFormulas pageFormulas = PageFormulas::None;
    // The options the window shows for it: the range boxes, the scope, the criterion builder on a table of
    // this data file (the demographic profiles), the past-year folder boxes, the named funds, donors or
    // donations beside a narrowed graph frame, and the graphs it draws.
    Ranges ranges = Ranges::None;
    ScopeBoxes scope = ScopeBoxes::None;
    bool criterion = false;
    const char *dataFile = nullptr;
    bool pastYears = false;
    bool fundList = false;
    bool dataAmount = false;
    Graphs graphs = Graphs::BarAndPie;
    // What the builder and the graph take of it: the field counted, the conditions of a status's two columns
    // and the row's group, the graph's title and the names of a status's two slices.
    const char *field = nullptr;
    const char *setCondition = nullptr;
    const char *clearCondition = nullptr;
    const char *group = nullptr;
    const char *graphTitle = nullptr;
    const char *setLabel = nullptr;
    const char *clearLabel = nullptr;
    // What its "Donors" graphs count, each donor once, as their titles name it: a pie of them names the
    // whole its slices add up to.
    const char *donorsCounted = nullptr;
    // The statements that read its rows for a bar graph and for a pie or line, and how the graph is drawn
    // from them (none for the statistics, which draw from Statistics).
    const char *barQuery = "Select * from Profile";
    const char *pieQuery = "Select * from Profile";
    void (*fill)(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows,
                 int cy) = nullptr;
};

const ProfileTraits &TraitsOf(ProfileKind kind);

} // namespace vestrel::profiles
