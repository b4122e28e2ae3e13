#include "profiles/rules/GraphParts.h"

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

QString ScopeText(GiftScope scope)
{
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

// Codes 10 and 11: the distinct donors or the amount; over 10000 every value in thousands. A range or class
// without gifts has no amount: it is drawn as 0, as its page shows it.
void AmountOrDonors(GraphPlan &plan, const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows,
                    size_t points)
{
    Currency largest;
    for (size_t p = 0; p < points && p < rows.size(); ++p) {
        const Currency value = request.donors ? Need(rows[p].count[2], "Count 3") : OrZero(rows[p].total);
        plan.values[0][p] = value;
        largest = std::max(largest, value);
    }
    plan.bottomTitle = (request.donors ? QStringLiteral("Donors - ") : QStringLiteral("Donations - ")) +
                       ScopeText(request.scope);
    if (largest > Currency::FromWhole(10000)) {
        // The totals, and so a pie's slices and labels, keep the undivided values.
        plan.totals = plan.values[0];
        for (Currency &value : plan.values[0])
            value = InThousands(value);
        plan.leftTitle = QStringLiteral("$1,000");
    }
}

void Fill(GraphPlan &plan, const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows, int cy)
{
    const bool bar = request.kind == GraphKind::Bar;
    switch (request.code) {
    case 3:
    case 14: {
        const bool children = request.code == 3;
        SizePlan(plan, children ? 3 : 2, int(rows.size()));
        plan.legends = children
                           ? std::vector<QString>{QStringLiteral("Male"), QStringLiteral("Female"),
                                                  QStringLiteral("Unspecified")}
                           : std::vector<QString>{QStringLiteral("Parishioner"), QStringLiteral("Spouse")};
        for (size_t p = 0; p < rows.size(); ++p) {
            plan.labels[p] = RangeLabel(rows[p]);
            for (size_t s = 0; s < plan.values.size(); ++s)
                plan.values[s][p] = Need(rows[p].count[s], s == 0   ? "Count 1"
                                                           : s == 1 ? "Count 2"
                                                                    : "Count 3");
        }
        plan.title =
            children ? QStringLiteral("Children's Age Profile") : QStringLiteral("Parishioners Age Profile");
        plan.bottomTitle = QStringLiteral("Age Range");
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
        // The second slice holds the children whose flag is clear: it says so, as the printed page does.
        static const char *const words[][3] = {
            {"Baptism", "Baptized", "Not baptized"},
            {"Confirmation", "Confirmed", "Not confirmed"},
            {"First Eucharist", "Rec'd. 1st Eucharist", "No 1st Eucharist"},
            {"Catechism", "Rec'd. Catechism", "No catechism"}};
        const auto &word = words[request.code - 4];
        SizePlan(plan, 1, 2);
        plan.labels = {QString::fromLatin1(word[1]), QString::fromLatin1(word[2])};
        plan.values[0] = {Need(rows[0].count[0], "Count 1"), Need(rows[0].count[1], "Count 2")};
        plan.title =
            QStringLiteral("Children's ") + QString::fromLatin1(word[0]) + QStringLiteral(" Status Profile");
        break;
    }
    case 8:
        SizePlan(plan, 1, 3);
        plan.labels = {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unspecified")};
        plan.values[0] = {Need(rows[0].count[0], "Count 1"), Need(rows[0].count[1], "Count 2"),
                          Need(rows[0].count[2], "Count 3")};
        plan.title = QStringLiteral("Children's Sex Status Profile");
        break;
    case 9:
    case 19:
        SixYears(plan, rows, cy, request.workingYear, false);
        plan.title = request.table + QStringLiteral(" Demographic Profile");
        plan.bottomTitle = request.criterionText;
        break;
    case 12:
        // A year without gifts to the fund has no sum: it counts 0 rather than failing the graph.
        SixYears(plan, rows, cy, request.workingYear, true);
        plan.title = request.fundName + QStringLiteral(" Profile");
        plan.bottomTitle = QStringLiteral("Year");
        break;
    case 10:
        SizePlan(plan, 1, int(rows.size()));
        for (size_t p = 0; p < rows.size(); ++p)
            plan.labels[p] = RangeLabel(rows[p]);
        AmountOrDonors(plan, request, rows, rows.size());
        plan.title = QStringLiteral("Collections Profile by Amount Given");
        break;
    case 11:
        SizePlan(plan, 1, 7);
        plan.labels = {QStringLiteral("Weekly"),    QStringLiteral("BiWeekly"),
                       QStringLiteral("Monthly"),   QStringLiteral("BiMonthly"),
                       QStringLiteral("Quarterly"), QStringLiteral("SemiAnnually"),
                       QStringLiteral("Annually")};
        AmountOrDonors(plan, request, rows, 7);
        plan.title = QStringLiteral("Collections Profile by Frequency of  Giving");
        break;
    case 13:
        if (bar) {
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
        plan.title = QStringLiteral("Ministries Profile");
        break;
    case 15:
    case 16:
    case 17: {
        static const char *const titles[] = {"Language Profile", "Occupation Profile", "Religion Profile"};
        if (bar) {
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
        plan.title = QString::fromLatin1(titles[request.code - 15]);
        break;
    }
    case 18:
        TenAndOthers(plan, rows, 1,
                     [](const ProfileRow &row) { return std::vector<Currency>{OrZero(row.count[0])}; });
        plan.title = QStringLiteral("Marital Status Profile");
        if (bar) {
            plan.bottomTitle = QStringLiteral("Number of Parishioners");
            plan.style = 1;
            plan.verticalGrid = true;
        }
        break;
    case 20:
    case 21: {
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        static const char initials[] = "JFMAMJJASOND";
        const bool monthly = request.code == 20;
        const size_t points = monthly ? 12 : 60;
        SizePlan(plan, 1, int(points));
        for (size_t p = 0; p < points; ++p) {
            if (monthly)
                plan.labels[p] = QString::fromLatin1(months[p]);
            else if (p % 5 == 0)
                plan.labels[p] = QString(QChar::fromLatin1(initials[p / 5]));
            if (p < rows.size()) {
                plan.totals[p] = OrZero(rows[p].total);
                plan.values[0][p] = WholeThousands(plan.totals[p]);
            }
        }
        // A month's fifth week is often empty: it repeats the fourth rather than dropping to 0.
        if (!monthly)
            for (size_t p = 4; p < points; p += 5)
                if (plan.values[0][p] == Currency())
                    plan.values[0][p] = plan.values[0][p - 1];
        plan.title = monthly ? QStringLiteral("Monthly Collections Profile")
                             : QStringLiteral("Weekly Collections Profile");
        plan.bottomTitle = ScopeText(request.scope);
        plan.leftTitle = QStringLiteral("$1,000");
        break;
    }
    default:
        break;
    }
}

} // namespace

QString ProfileGraphQuery(int code, GraphKind kind)
{
    switch (code) {
    case 13:
        if (kind == GraphKind::Bar)
            return QStringLiteral("Select * from Profile order by Total DESC");
        break;
    case 15:
    case 16:
    case 17:
        return QStringLiteral("Select * from Profile order by Total DESC");
    case 18:
        return QStringLiteral("Select * from Profile order by [Count 1] DESC");
    case 20:
    case 21:
        return QStringLiteral("Select * from Profile order by ID");
    default:
        break;
    }
    return QStringLiteral("Select * from Profile");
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
    const bool collections = request.code == 20 || request.code == 21;
    GraphPlan plan;
    plan.kind = request.kind == GraphKind::Bar ? GraphKind::Bar
                : collections                  ? GraphKind::Line
                                               : GraphKind::Pie;
    try {
        Fill(plan, request, rows, *cy);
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
