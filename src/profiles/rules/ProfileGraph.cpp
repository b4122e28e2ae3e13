#include "profiles/rules/GraphParts.h"
#include "profiles/rules/ProfileTitles.h"

#include <algorithm>
#include <stdexcept>

namespace vestrel::profiles {

namespace {

using db::Currency;
using shared::ProfileRow;

// A field that is Null where the graph needs a value: the drawing stops with this text.
struct MissingValue : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

Currency Need(const std::optional<Currency> &value, const char *field)
{
    if (!value)
        throw MissingValue(QStringLiteral("A row of the profile has no value in %1.")
                               .arg(QString::fromLatin1(field))
                               .toStdString());
    return *value;
}

Currency OrZero(const std::optional<Currency> &value)
{
    return value.value_or(Currency());
}

QString Trimmed(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

// "From - To"; a row with one bound only (the parishioners' "Unknown") is labelled by the bound it has.
QString RangeLabel(const ProfileRow &row)
{
    if (row.from && row.to)
        return Trimmed(row.from) + QStringLiteral(" - ") + Trimmed(row.to);
    return row.from ? Trimmed(row.from) : Trimmed(row.to);
}

// Ten named points, the rest added into "Others"; series(row) gives a row's value in each series. A point
// carries its whole name: the chart shows it whole.
template <class Values>
void TenAndOthers(GraphPlan &plan, const std::vector<ProfileRow> &rows, int series, Values values)
{
    const int points = std::min(int(rows.size()), 11);
    SizePlan(plan, series, points);
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t p = std::min<size_t>(r, 10);
        plan.labels[p] = r < 10 ? rows[r].group.value_or(QString()) : QStringLiteral("Others");
        const std::vector<Currency> row = values(rows[r]);
        for (size_t s = 0; s < row.size(); ++s)
            plan.values[s][p] += row[s];
    }
}

// The six points cy - 5 .. cy, each row at the point of its own year (ID); other years are left out.
void SixYears(GraphPlan &plan, const std::vector<ProfileRow> &rows, int cy, const QString &workingYear,
              bool nullIsZero)
{
    SizePlan(plan, 1, 6);
    const std::vector<QString> labels = SixYearLabels(cy, workingYear);
    std::copy(labels.begin(), labels.end(), plan.labels.begin());
    for (const ProfileRow &row : rows) {
        if (!row.id || *row.id < cy - 5 || *row.id > cy)
            continue;
        plan.values[0][size_t(*row.id - (cy - 5))] =
            nullIsZero ? OrZero(row.count[0]) : Need(row.count[0], "Count 1");
    }
}

// Codes 10 and 11: the donors, each counted once, or the amount; over 10000 every value in thousands. A range
// or class without gifts has no amount: it is drawn as 0, as its page shows it. The donors' titles say how
// they were counted, and a pie of them names the whole its slices add up to.
void AmountOrDonors(GraphPlan &plan, const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows,
                    size_t points)
{
    Currency largest;
    Currency whole;
    for (size_t p = 0; p < points && p < rows.size(); ++p) {
        const Currency value = request.donors ? Need(rows[p].count[2], "Count 3") : OrZero(rows[p].total);
        plan.values[0][p] = value;
        largest = std::max(largest, value);
        whole += value;
    }
    const QString scope = ContributionsScopeText(request.scope);
    if (!request.donors) {
        plan.bottomTitle = QStringLiteral("Donations - ") + scope;
    } else {
        const QString counted = QString::fromLatin1(TraitsOf(request.profile).donorsCounted);
        plan.bottomTitle =
            plan.kind == GraphKind::Pie
                ? PlainAmount(whole) + QLatin1Char(' ') + counted + QStringLiteral(" - ") + scope
                : counted.left(1).toUpper() + counted.mid(1) + QStringLiteral(" - ") + scope;
    }
    if (largest > Currency::FromWhole(10000)) {
        // The totals, and so a pie's slices and labels, keep the undivided values.
        plan.totals = plan.values[0];
        for (Currency &value : plan.values[0])
            value = InThousands(value);
        plan.leftTitle = QStringLiteral("$1,000");
    }
}

} // namespace

namespace detail {

void FillAges(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    const bool children = request.profile == ProfileKind::ChildrensAge;
    SizePlan(plan, children ? 3 : 2, int(rows.size()));
    plan.legends = children ? std::vector<QString>{QStringLiteral("Male"), QStringLiteral("Female"),
                                                   QStringLiteral("Unspecified")}
                            : std::vector<QString>{QStringLiteral("Parishioner"), QStringLiteral("Spouse")};
    static const char *const counts[] = {"Count 1", "Count 2", "Count 3"};
    for (size_t p = 0; p < rows.size(); ++p) {
        plan.labels[p] = RangeLabel(rows[p]);
        for (size_t s = 0; s < plan.values.size(); ++s)
            plan.values[s][p] = Need(rows[p].count[s], counts[s]);
    }
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
    plan.bottomTitle = QStringLiteral("Age Range");
}

// The second slice holds the children whose flag is clear: it says so, as the printed page does.
void FillStatus(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    const ProfileTraits &traits = TraitsOf(request.profile);
    SizePlan(plan, 1, 2);
    plan.labels = {QString::fromLatin1(traits.setLabel), QString::fromLatin1(traits.clearLabel)};
    plan.values[0] = {Need(rows[0].count[0], "Count 1"), Need(rows[0].count[1], "Count 2")};
    plan.title = QString::fromLatin1(traits.graphTitle);
}

void FillSex(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    SizePlan(plan, 1, 3);
    plan.labels = {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unspecified")};
    plan.values[0] = {Need(rows[0].count[0], "Count 1"), Need(rows[0].count[1], "Count 2"),
                      Need(rows[0].count[2], "Count 3")};
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
}

void FillDemographic(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy)
{
    SixYears(plan, rows, cy, request.workingYear, false);
    plan.title = request.table + QStringLiteral(" Demographic Profile");
    plan.bottomTitle = request.criterionText;
}

void FillSpecialFund(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy)
{
    // A year without gifts to the fund has no sum: it counts 0 rather than failing the graph.
    SixYears(plan, rows, cy, request.workingYear, true);
    plan.title = request.fundName + QStringLiteral(" Profile");
    plan.bottomTitle = QStringLiteral("Year");
}

void FillAmounts(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    SizePlan(plan, 1, int(rows.size()));
    for (size_t p = 0; p < rows.size(); ++p)
        plan.labels[p] = RangeLabel(rows[p]);
    AmountOrDonors(plan, request, rows, rows.size());
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
}

void FillFrequencies(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    SizePlan(plan, 1, 7);
    plan.labels = {QStringLiteral("Weekly"),    QStringLiteral("BiWeekly"),  QStringLiteral("Monthly"),
                   QStringLiteral("BiMonthly"), QStringLiteral("Quarterly"), QStringLiteral("SemiAnnually"),
                   QStringLiteral("Annually")};
    AmountOrDonors(plan, request, rows, 7);
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
}

void FillMinistries(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy)
{
    if (request.kind == GraphKind::Bar) {
        TenAndOthers(plan, rows, 6, [](const ProfileRow &row) {
            std::vector<Currency> values{OrZero(row.total)};
            for (size_t k = 0; k < 5; ++k)
                values.push_back(OrZero(row.count[k]));
            return values;
        });
        for (int k = 1; k <= 6; ++k)
            plan.legends.push_back(QString::number(cy - k + 1));
        // A past year whose folder was left blank has no figure for any ministry: it takes no bars.
        for (size_t k = 6; k-- > 1;) {
            const bool blank = std::none_of(rows.begin(), rows.end(), [k](const ProfileRow &row) {
                return row.count[k - 1].has_value();
            });
            if (blank) {
                plan.values.erase(plan.values.begin() + std::ptrdiff_t(k));
                plan.legends.erase(plan.legends.begin() + std::ptrdiff_t(k));
            }
        }
        plan.bottomTitle = QStringLiteral("Members");
        plan.style = 7;
        plan.verticalGrid = true;
    } else {
        // One slice a year, the working year first: how many ministries had members that year.
        SizePlan(plan, 1, 6);
        for (int k = 1; k <= 6; ++k)
            plan.labels[size_t(k - 1)] = QString::number(cy - k + 1);
        for (const ProfileRow &row : rows) {
            if (row.total)
                plan.values[0][0] += Currency::FromWhole(1);
            for (size_t k = 1; k < 6; ++k)
                if (row.count[k - 1])
                    plan.values[0][k] += Currency::FromWhole(1);
        }
        plan.bottomTitle = QStringLiteral("Number of Ministries");
    }
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
}

void FillAttribute(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    if (request.kind == GraphKind::Bar) {
        TenAndOthers(plan, rows, 2, [](const ProfileRow &row) {
            return std::vector<Currency>{OrZero(row.count[0]), OrZero(row.count[1])};
        });
        plan.legends = {QStringLiteral("Parishioners"), QStringLiteral("Spouses")};
        plan.bottomTitle = QStringLiteral("Number of Parishioners and Spouses");
        plan.style = 3;
        plan.verticalGrid = true;
    } else {
        TenAndOthers(plan, rows, 1,
                     [](const ProfileRow &row) { return std::vector<Currency>{OrZero(row.total)}; });
    }
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
}

void FillMaritalStatus(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    TenAndOthers(plan, rows, 1,
                 [](const ProfileRow &row) { return std::vector<Currency>{OrZero(row.count[0])}; });
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
    if (request.kind == GraphKind::Bar) {
        plan.bottomTitle = QStringLiteral("Number of Parishioners");
        plan.style = 1;
        plan.verticalGrid = true;
    }
}

void FillCollections(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char initials[] = "JFMAMJJASOND";
    const bool monthly = request.profile == ProfileKind::MonthlyCollections;
    const size_t points = monthly ? 12 : 60;
    SizePlan(plan, 1, int(points));
    for (size_t p = 0; p < points; ++p) {
        if (monthly)
            plan.labels[p] = QString::fromLatin1(months[p]);
        else if (p % 5 == 0)
            plan.labels[p] = QString(QChar::fromLatin1(initials[p / 5]));
        if (p < rows.size()) {
            plan.totals[p] = OrZero(rows[p].total);
            plan.values[0][p] = InThousands(plan.totals[p]);
        }
    }
    // A month's fifth week is often empty: it repeats the fourth rather than dropping to 0.
    if (!monthly)
        for (size_t p = 4; p < points; p += 5)
            if (plan.values[0][p] == Currency())
                plan.values[0][p] = plan.values[0][p - 1];
    plan.title = QString::fromLatin1(TraitsOf(request.profile).graphTitle);
    plan.bottomTitle = ContributionsScopeText(request.scope);
    plan.leftTitle = QStringLiteral("$1,000");
}

} // namespace detail

QString ProfileGraphQuery(ProfileKind profile, GraphKind kind)
{
    const ProfileTraits &traits = TraitsOf(profile);
    return QString::fromLatin1(kind == GraphKind::Bar ? traits.barQuery : traits.pieQuery);
}

GraphOutcome ProfileGraph(const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows)
{
    GraphOutcome outcome;
    if (rows.empty())
        return outcome;
    const std::optional<int> cy = WorkingYearNumber(request.workingYear);
    if (!cy) {
        outcome.error = WorkingYearError(request.workingYear);
        return outcome;
    }
    const ProfileTraits &traits = TraitsOf(request.profile);
    if (!traits.fill)
        return outcome;
    GraphPlan plan;
    plan.kind = request.kind == GraphKind::Bar       ? GraphKind::Bar
                : traits.graphs == Graphs::BarAndPie ? GraphKind::Pie
                                                     : GraphKind::Line;
    try {
        traits.fill(plan, request, rows, *cy);
    } catch (const MissingValue &e) {
        outcome.error = QString::fromStdString(e.what());
        return outcome;
    }
    if (plan.Points() <= 1) {
        outcome.nothing = QStringLiteral("There is nothing to graph.");
        return outcome;
    }
    // Unless a rule kept the undivided values, a point's total is the sum of its series.
    if (std::all_of(plan.totals.begin(), plan.totals.end(), [](Currency t) { return t == Currency(); }))
        for (const std::vector<Currency> &series : plan.values)
            for (size_t p = 0; p < series.size(); ++p)
                plan.totals[p] += series[p];
    if (plan.kind != GraphKind::Bar) {
        plan.verticalGrid = false;
        plan.style = 0;
    }
    if (plan.kind == GraphKind::Pie) {
        // A pie draws the point totals and names its slices by the point labels.
        plan.legends.clear();
        plan.leftTitle.clear();
        plan.values = {plan.totals};
        FinishPie(plan);
        if (plan.Points() == 2 || plan.Points() == 6)
            plan.pulled = plan.Points() - 1;
    }
    return outcome.plan = std::move(plan), outcome;
}

} // namespace vestrel::profiles
