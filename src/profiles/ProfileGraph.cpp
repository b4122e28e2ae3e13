/*
 * Turns the rows of the Profile table into a graph spec by profile code. ProfileGraphQuery gives
 * the query, and with it the row order that several codes rely on. ProfileGraph checks the working
 * year and picks the graph kind: bar when asked, a line for the collection codes, otherwise a pie.
 * It then calls Fill, whose steps throw MissingValue when a needed field is Null; ProfileGraph
 * catches that as the outcome's error. After filling, it sums any totals still unset and reshapes
 * a pie into one series of those totals with its labels.
 */
#include "profiles/GraphParts.h"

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
    // Caught in ProfileGraph, which turns the text into the outcome's error.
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
    // A row with neither bound gets an empty label.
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
    // Reached for All and for any other value.
    return QStringLiteral("Includes Regular and Special Contributions");
}

// Ten named points, the rest added into "Others"; series(row) gives a row's value in each series.
template <class Values>
void TenAndOthers(GraphSpec &spec, const std::vector<ProfileRow> &rows, int series, Values values)
{
    // Rows 0..9 each get their own point, and every later row is added into point 10. With 14 rows
    // there are 11 points, and point 10 sums rows 10 to 13.
    const int points = std::min(int(rows.size()), 11);
    SizeSpec(spec, series, points);
    for (size_t r = 0; r < rows.size(); ++r) {
        const size_t p = std::min<size_t>(r, 10);
        spec.labels[p] =
            r < 10 ? (rows[r].group ? rows[r].group->left(10) : QString()) : QStringLiteral("Others");
        const std::vector<Currency> row = values(rows[r]);
        // A value list longer than the series count would index past spec.values.
        for (size_t s = 0; s < row.size(); ++s)
            spec.values[s][p] += row[s];
    }
}

// The six points cy - 5 .. cy, each row at the point of its own year (ID); other years are left out.
void SixYears(GraphSpec &spec, const std::vector<ProfileRow> &rows, int cy, const QString &workingYear,
              bool nullIsZero)
{
    SizeSpec(spec, 1, 6);
    const std::vector<QString> labels = SixYearLabels(cy, workingYear);
    std::copy(labels.begin(), labels.end(), spec.labels.begin());
    for (const ProfileRow &row : rows) {
        // The row's ID is its year, and rows without an ID are skipped.
        if (!row.id || *row.id < cy - 5 || *row.id > cy)
            continue;
        // With cy = 100, a row for year 97 lands at point 2. The labels put the working year text
        // at point 5.
        spec.values[0][size_t(*row.id - (cy - 5))] =
            nullIsZero ? OrZero(row.count[0]) : Need(row.count[0], "Count 1");
    }
}

// Codes 10 and 11: the count or the amount; over 10000 every value in thousands.
void AmountOrDonors(GraphSpec &spec, const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows,
                    size_t points)
{
    Currency largest;
    // Also bounded by the rows, so code 11's seven points keep their initial values when fewer
    // rows come.
    for (size_t p = 0; p < points && p < rows.size(); ++p) {
        const Currency value =
            request.donors ? Need(rows[p].count[0], "Count 1") : Need(rows[p].total, "Total");
        spec.values[0][p] = value;
        largest = std::max(largest, value);
    }
    spec.bottomTitle = (request.donors ? QStringLiteral("Donors - ") : QStringLiteral("Donations - ")) +
                       ScopeText(request.scope);
    // The threshold is 10,000 whole units. The left title is only set when the values are divided.
    if (largest > Currency::FromWhole(10000)) {
        // The totals, and so a pie's slices and labels, keep the undivided values.
        spec.totals = spec.values[0];
        for (Currency &value : spec.values[0])
            value = InThousands(value);
        spec.leftTitle = QStringLiteral("$1,000");
    }
}

void Fill(GraphSpec &spec, const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows, int cy)
{
    const bool bar = request.kind == GraphKind::Bar;
    switch (request.code) {
    case 3:
    case 14: {
        const bool children = request.code == 3;
        // One point per row and one series per count column: three for children, two for
        // parishioners.
        SizeSpec(spec, children ? 3 : 2, int(rows.size()));
        spec.legends = children
                           ? std::vector<QString>{QStringLiteral("Male"), QStringLiteral("Female"),
                                                  QStringLiteral("Unspecified")}
                           : std::vector<QString>{QStringLiteral("Parishioner"), QStringLiteral("Spouse")};
        for (size_t p = 0; p < rows.size(); ++p) {
            spec.labels[p] = RangeLabel(rows[p]);
            for (size_t s = 0; s < spec.values.size(); ++s)
                spec.values[s][p] = Need(rows[p].count[s], s == 0   ? "Count 1"
                                                           : s == 1 ? "Count 2"
                                                                    : "Count 3");
        }
        spec.title =
            children ? QStringLiteral("Children's Age Profile") : QStringLiteral("Parishioners Age Profile");
        spec.bottomTitle = QStringLiteral("Age Range");
        break;
    }
    case 4:
    case 5:
    case 6:
    case 7: {
        static const char *const words[][2] = {{"Baptism", "Baptized"},
                                               {"Confirmation", "Confirmed"},
                                               {"First Eucharist", "Rec'd. 1st Eucharist"},
                                               {"Catechism", "Rec'd. Catechism"}};
        // Codes 4..7 index the word pairs in order.
        const auto &word = words[request.code - 4];
        SizeSpec(spec, 1, 2);
        spec.labels = {QString::fromLatin1(word[1]), QStringLiteral("Unknown")};
        // Only the first row is read: count 1 is the status and count 2 is unknown.
        spec.values[0] = {Need(rows[0].count[0], "Count 1"), Need(rows[0].count[1], "Count 2")};
        spec.title =
            QStringLiteral("Children's ") + QString::fromLatin1(word[0]) + QStringLiteral(" Status Profile");
        break;
    }
    case 8:
        SizeSpec(spec, 1, 3);
        spec.labels = {QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Unspecified")};
        spec.values[0] = {Need(rows[0].count[0], "Count 1"), Need(rows[0].count[1], "Count 2"),
                          Need(rows[0].count[2], "Count 3")};
        spec.title = QStringLiteral("Children's Sex Status Profile");
        break;
    case 9:
    case 19:
        // Strict: a Null count in one of the six years fails the graph.
        SixYears(spec, rows, cy, request.workingYear, false);
        spec.title = request.table + QStringLiteral(" Demographic Profile");
        spec.bottomTitle = request.criterionText;
        break;
    case 12:
        // A year without gifts to the fund has no sum: it counts 0 rather than failing the graph.
        SixYears(spec, rows, cy, request.workingYear, true);
        spec.title = request.fundName + QStringLiteral(" Profile");
        spec.bottomTitle = QStringLiteral("Year");
        break;
    case 10:
        SizeSpec(spec, 1, int(rows.size()));
        for (size_t p = 0; p < rows.size(); ++p)
            spec.labels[p] = RangeLabel(rows[p]);
        AmountOrDonors(spec, request, rows, rows.size());
        spec.title = QStringLiteral("Collections Profile by Amount Given");
        break;
    case 11:
        SizeSpec(spec, 1, 7);
        // The seven labels are matched by position to the first seven rows.
        spec.labels = {QStringLiteral("Weekly"),    QStringLiteral("BiWeekly"),
                       QStringLiteral("Monthly"),   QStringLiteral("BiMonthly"),
                       QStringLiteral("Quarterly"), QStringLiteral("SemiAnnually"),
                       QStringLiteral("Annually")};
        AmountOrDonors(spec, request, rows, 7);
        spec.title = QStringLiteral("Collections Profile by Frequency of  Giving");
        break;
    case 13:
        if (bar) {
            // Six series per ministry: the total is the working year and counts 1..5 are the five
            // years before it. The legends below follow that order, from cy down to cy - 5.
            TenAndOthers(spec, rows, 6, [](const ProfileRow &row) {
                std::vector<Currency> values{OrZero(row.total)};
                for (size_t k = 0; k < 5; ++k)
                    values.push_back(OrZero(row.count[k]));
                return values;
            });
            for (int k = 1; k <= 6; ++k)
                spec.legends.push_back(QString::number(cy - k + 1));
            spec.bottomTitle = QStringLiteral("Members");
            spec.style = 7;
            spec.verticalGrid = true;
        } else {
            // One slice a year, the working year first: how many ministries had members that year.
            SizeSpec(spec, 1, 6);
            for (int k = 1; k <= 6; ++k)
                spec.labels[size_t(k - 1)] = QString::number(cy - k + 1);
            for (const ProfileRow &row : rows) {
                // A ministry counts once in each year where its field is not Null, even when the
                // value is zero.
                if (row.total)
                    spec.values[0][0] += Currency::FromWhole(1);
                for (size_t k = 1; k < 6; ++k)
                    if (row.count[k - 1])
                        spec.values[0][k] += Currency::FromWhole(1);
            }
            spec.bottomTitle = QStringLiteral("Number of Ministries");
        }
        spec.title = QStringLiteral("Ministries Profile");
        break;
    case 15:
    case 16:
    case 17: {
        // Codes 15..17 index these titles in order.
        static const char *const titles[] = {"Language Profile", "Occupation Profile", "Religion Profile"};
        if (bar) {
            TenAndOthers(spec, rows, 2, [](const ProfileRow &row) {
                return std::vector<Currency>{OrZero(row.count[0]), OrZero(row.count[1])};
            });
            spec.legends = {QStringLiteral("Parishioners"), QStringLiteral("Spouses")};
            spec.bottomTitle = QStringLiteral("Number of Parishioners and Spouses");
            spec.style = 3;
            spec.verticalGrid = true;
        } else {
            TenAndOthers(spec, rows, 1,
                         [](const ProfileRow &row) { return std::vector<Currency>{OrZero(row.total)}; });
        }
        spec.title = QString::fromLatin1(titles[request.code - 15]);
        break;
    }
    case 18:
        TenAndOthers(spec, rows, 1,
                     [](const ProfileRow &row) { return std::vector<Currency>{OrZero(row.count[0])}; });
        spec.title = QStringLiteral("Marital Status Profile");
        if (bar) {
            spec.bottomTitle = QStringLiteral("Number of Parishioners");
            spec.style = 1;
            spec.verticalGrid = true;
        }
        break;
    case 20:
    case 21: {
        static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        static const char initials[] = "JFMAMJJASOND";
        const bool monthly = request.code == 20;
        // Sixty points are twelve months of five weeks. In the weekly case only each month's first
        // week gets a label, its initial.
        const size_t points = monthly ? 12 : 60;
        SizeSpec(spec, 1, int(points));
        for (size_t p = 0; p < points; ++p) {
            if (monthly)
                spec.labels[p] = QString::fromLatin1(months[p]);
            else if (p % 5 == 0)
                spec.labels[p] = QString(QChar::fromLatin1(initials[p / 5]));
            if (p < rows.size()) {
                // Totals keep the exact amount, while the plotted value is rounded to whole
                // thousands.
                spec.totals[p] = OrZero(rows[p].total);
                spec.values[0][p] = WholeThousands(spec.totals[p]);
            }
        }
        // A month's fifth week is often empty: it repeats the fourth rather than dropping to 0.
        if (!monthly)
            for (size_t p = 4; p < points; p += 5)
                if (spec.values[0][p] == Currency())
                    spec.values[0][p] = spec.values[0][p - 1];
        spec.title = monthly ? QStringLiteral("Monthly Collections Profile")
                             : QStringLiteral("Weekly Collections Profile");
        spec.bottomTitle = ScopeText(request.scope);
        spec.leftTitle = QStringLiteral("$1,000");
        break;
    }
    default:
        // An unknown code leaves the spec unfilled.
        break;
    }
}

} // namespace

QString ProfileGraphQuery(int code, GraphKind kind)
{
    switch (code) {
    case 13:
        // Ordered by total, so TenAndOthers names the largest ten and sums the rest. A code-13 pie
        // counts every row and needs no order.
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
        // ID order places each row at its own month or week.
        return QStringLiteral("Select * from Profile order by ID");
    default:
        break;
    }
    return QStringLiteral("Select * from Profile");
}

GraphOutcome ProfileGraph(const ProfileGraphRequest &request, const std::vector<ProfileRow> &rows)
{
    GraphOutcome outcome;
    // No rows gives an outcome with neither an error nor a nothing message.
    if (rows.empty())
        return outcome;
    const std::optional<int> cy = WorkingYearNumber(request.workingYear);
    if (!cy) {
        outcome.error = WorkingYearError(request.workingYear);
        return outcome;
    }
    const bool collections = request.code == 20 || request.code == 21;
    GraphSpec spec;
    spec.kind = request.kind == GraphKind::Bar ? GraphKind::Bar
                : collections                  ? GraphKind::Line
                                               : GraphKind::Pie;
    try {
        Fill(spec, request, rows, *cy);
    } catch (const MissingValue &e) {
        outcome.error = QString::fromStdString(e.what());
        return outcome;
    }
    // A single point, or none, is not drawn.
    if (spec.Points() <= 1) {
        outcome.nothing = QStringLiteral("There is nothing to graph.");
        return outcome;
    }
    // Unless a rule kept the undivided values, a point's total is the sum of its series.
    if (std::all_of(spec.totals.begin(), spec.totals.end(), [](Currency t) { return t == Currency(); }))
        for (const std::vector<Currency> &series : spec.values)
            for (size_t p = 0; p < series.size(); ++p)
                spec.totals[p] += series[p];
    // Grid and style apply only to bars.
    if (spec.kind != GraphKind::Bar) {
        spec.verticalGrid = false;
        spec.style = 0;
    }
    if (spec.kind == GraphKind::Pie) {
        // A pie draws the point totals and names its slices by the point labels.
        spec.legends.clear();
        spec.leftTitle.clear();
        // The pie's single series is the totals, so the slices use undivided amounts even when the
        // bars would show thousands.
        spec.values = {spec.totals};
        FinishPie(spec);
        // With 2 or 6 points the last slice is pulled out.
        if (spec.Points() == 2 || spec.Points() == 6)
            spec.pulled = spec.Points() - 1;
    }
    // Stores the spec, then returns the outcome that holds it.
    return outcome.spec = std::move(spec), outcome;
}

} // namespace vestrel::profiles
