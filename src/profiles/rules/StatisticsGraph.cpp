/*
 * Plans the statistics graphs from stored Statistics rows. The graph list has 33 entries: ten
 * combined entries (0 to 9), described by the Combined tables, then one entry for each item (10 to
 * 32). StatisticsGraphQuery builds the select statement for an entry and a working year.
 * StatisticsGraph turns the rows that statement returns into a GraphPlan, placing each row by its
 * ID and, in six-year graphs, by its year. The order of GraphComboEntries, the indexes of the two
 * tables and ItemOf must stay in step.
 */
#include "db/EngineError.h"
#include "profiles/rules/GraphParts.h"

#include <algorithm>

namespace vestrel::profiles {

namespace {

using db::Currency;

// One of the ten combined entries (0 to 9): its items in series (or point) order, whether it spans six years,
// the names, titles and bar style, and the tail of its statement.
struct Combined
{
    // Statistics IDs the entry draws. A row's index in this vector is its point in a working-year
    // graph, or its series in a six-year bar.
    std::vector<int> items;
    // True draws the working year and the five before it; false draws the working year alone, one
    // point for each item.
    bool sixYears;
    // Point labels for working-year graphs or legends for six-year bars; empty where only the year
    // labels are shown.
    std::vector<const char *> names;
    const char *title; // "%1" stands for the working year's text
    const char *bottom;
    const char *left;
    // Copied into plan.style; every pie has 0.
    int style;
    // Appended to the Where clause that StatisticsGraphQuery builds, so it starts with " and".
    const char *tail;
};

const Combined *CombinedEntry(int entry, bool bar)
{
    // Indexed by entry, in the same order as the first ten strings of GraphComboEntries.
    static const Combined bars[] = {
        {{1, 2, 3, 4},
         false,
         {"Under 1", "1 to 7", "Over 7", "Prev. Baptized"},
         "%1 Baptisms",
         "Age",
         "",
         0,
         " and ID between 1 and 4 Order by ID"},
        {{0, 5, 6, 7, 8},
         false,
         {"Baptisms", "Confirmations", "Deaths", "First Eucharists", "Marriages"},
         "%1 Sacraments",
         "Sacrament",
         "",
         0,
         " and (ID = 0 or Id between 5 and 8) Order by ID"},
        {{1, 2, 3, 4},
         true,
         {"Under 1 year", "1 to 7 years", "Over 7 years", "Prev. Baptized"},
         "Baptisms Administered",
         "Year",
         "",
         2,
         " and ID between 1 and 4 Order by Year, ID"},
        {{0, 5, 6, 7, 8},
         true,
         {"Baptisms", "Confirmations", "Deaths", "First Eucharists", "Marriages"},
         "Sacraments Administered",
         "Year",
         "",
         2,
         " and (Id = 0 or ID between 5 and 8) Order by Year, ID"},
        {{10, 11},
         true,
         {"Users", "Non-Users"},
         "Envelope Users and Non-Users",
         "Year",
         "Families",
         2,
         " and (Id = 10 or ID = 11 ) Order by Year, ID"},
        {{9, 12},
         true,
         {"Total Families", "New Families"},
         "New Families Compared to Total Families Registered",
         "Year",
         "Families",
         6,
         " and (Id = 9 or ID = 12 ) Order by Year, ID"},
        {{9, 14},
         true,
         {"Total Families", "Families with Children"},
         "Families with Children Compared to Total Families Registered",
         "Year",
         "Families",
         6,
         " and (Id = 9 or ID = 14 ) Order by Year, ID"},
        {{9, 17},
         true,
         {"Total Families", "Families that moved out"},
         "Families that moved out Compared to Total Families Registered",
         "Year",
         "Families",
         6,
         " and (Id = 9 or ID = 17 ) Order by Year, ID"},
        {{19, 20},
         true,
         {"Regular", "special"},
         "Regular and Special Collections",
         "Year",
         "$1,000",
         2,
         " and (Id = 19 or ID = 20 ) Order by Year, ID"},
        {{21, 23},
         true,
         {"Total Collections", "Loose Collections"},
         "Loose Collections compared with Total Collections",
         "Year",
         "$1,000",
         6,
         " and (Id = 21 or ID = 23) Order by Year, ID"},
    };
    // Entries 0 and 1 match the bars. Entry 2 draws only ID 0, one slice a year. Entry 3 reads the
    // five sacrament IDs, which the single series adds into one slice a year. Entries 4 to 9 read
    // the working year alone.
    static const Combined pies[] = {
        bars[0],
        bars[1],
        {{0}, true, {}, "Baptisms Administered", "", "", 0, " and ID = 0 Order by Year"},
        {{0, 5, 6, 7, 8}, true, {}, "Sacraments Administered", "", "", 0, bars[3].tail},
        {{10, 11},
         false,
         {"Users", "Non-Users"},
         "Current Envelope Users VS Non-Users",
         "",
         "",
         0,
         bars[4].tail},
        {{9, 12}, false, {"Total Families", "New Families"}, bars[5].title, "", "", 0, bars[5].tail},
        {{9, 14},
         false,
         {"Total Families", "Families with Children"},
         bars[6].title,
         "",
         "",
         0,
         bars[6].tail},
        {{9, 17},
         false,
         {"Total Families", "Families that moved out"},
         bars[7].title,
         "",
         "",
         0,
         bars[7].tail},
        {{19, 20},
         false,
         {"Regular", "special"},
         "%1 Regular and Special Collections",
         "",
         "",
         0,
         " and (Id = 19 or ID = 20 ) Order by ID"},
        {{21, 23},
         false,
         {"Total Collections", "Loose Collections"},
         "%1 Loose Collections compared with Total Collections",
         "",
         "",
         0,
         " and (Id = 21 or ID = 23 ) Order by ID"},
    };
    // Returns null outside 0 to 9; StatisticsGraphQuery rejects such entries before it gets here.
    if (entry < 0 || entry > 9)
        return nullptr;
    return bar ? &bars[entry] : &pies[entry];
}

// The item an entry from 10 to 32 draws: 10 to 22 items 0 to 12, 23 to 32 items 14 to 23 (13 has none).
int ItemOf(int entry)
{
    return entry <= 22 ? entry - 10 : entry - 9;
}

// Only a title with "%1" takes the working year, so a title without one is returned unchanged and
// QString::arg is never called without a placeholder.
QString Titled(const char *title, const QString &workingYear)
{
    QString text = QString::fromLatin1(title);
    return text.contains(QLatin1String("%1")) ? text.arg(workingYear) : text;
}

} // namespace

QStringList GraphComboEntries(const QString &workingYear)
{
    // Names in entry order, not ID order. ID 13 has no entry, so from index 13 on the name at
    // index i is that of ID i + 1.
    static const char *const items[] = {"Baptisms",
                                        "Under 1 Year Old",
                                        "1 to 7 Years Old",
                                        "Over 7 Years Old",
                                        "Previously Baptized",
                                        "Confirmations",
                                        "Deaths",
                                        "First Eucharists",
                                        "Marriages",
                                        "Number of Families",
                                        "Number of Envelope Users",
                                        "Number of Non-Users of Envelopes",
                                        "Number of New Families",
                                        "Families with Children",
                                        "Number of Children",
                                        "Children per Family",
                                        "Families Moved Out",
                                        "Number of Ministries",
                                        "Regular Collections",
                                        "Special Collections",
                                        "Total Collections",
                                        "Annual Fund Collections",
                                        "Loose Collections"};
    // The first ten strings name combined entries 0 to 9. The first two begin with the working
    // year because they draw that year alone.
    QStringList entries{workingYear + QStringLiteral(" Baptisms"),
                        workingYear + QStringLiteral(" Sacraments"),
                        QStringLiteral("Baptisms"),
                        QStringLiteral("Sacraments"),
                        QStringLiteral("Envelope Users/Non-Users"),
                        QStringLiteral("New Families/Total"),
                        QStringLiteral("Families with Children/Total"),
                        QStringLiteral("Families that moved out/Total"),
                        QStringLiteral("Regular and Special Collections"),
                        QStringLiteral("Loose Collections/Total")};
    // Entries 10 to 32 follow, numbered from 1 for display: entry 10 shows as "Item 1 - Baptisms".
    for (int i = 0; i < 23; ++i)
        entries << QStringLiteral("Item %1 - %2").arg(i + 1).arg(QString::fromLatin1(items[i]));
    return entries;
}

QString StatisticsGraphQuery(int entry, GraphKind kind, const QString &workingYear)
{
    // An unparsable working year or an entry outside 0 to 32 gives an empty statement.
    const std::optional<int> cy = WorkingYearNumber(workingYear);
    if (!cy || entry < 0 || entry > 32)
        return {};
    // With cy as the working year, Year > cy - 6 keeps cy - 5 through cy, which is six years.
    const QString sixYears =
        QStringLiteral("Select * from Statistics Where Year > ") + QString::number(*cy - 6);
    // A single-item entry always spans six years, one row a year.
    if (entry >= 10)
        return sixYears + QStringLiteral(" and ID = ") + QString::number(ItemOf(entry)) +
               QStringLiteral(" Order by Year");
    const Combined *combined = CombinedEntry(entry, kind == GraphKind::Bar);
    const QString head =
        combined->sixYears ? sixYears
                           : QStringLiteral("Select * from Statistics Where Year = ") + QString::number(*cy);
    return head + QString::fromLatin1(combined->tail);
}

GraphOutcome StatisticsGraph(int entry, GraphKind kind, const QString &workingYear,
                             const std::vector<StatisticsGraphRow> &rows)
{
    GraphOutcome outcome;
    const std::optional<int> cy = WorkingYearNumber(workingYear);
    // An unparsable year returns only its error, with no plan.
    if (!cy) {
        outcome.error = WorkingYearError(workingYear);
        return outcome;
    }
    // No rows gives the engine's no-current-record message and no plan.
    if (rows.empty()) {
        outcome.error = db::EngineError::MessageFor(db::ErrorNumber::NoCurrentRecord);
        return outcome;
    }
    const bool bar = kind == GraphKind::Bar;
    GraphPlan plan;
    plan.kind = bar ? GraphKind::Bar : GraphKind::Pie;
    std::vector<int> items;
    bool sixYears = true;
    int series = 1;
    bool collections = false;
    // A single item is one series of six yearly points.
    if (entry >= 10) {
        const int item = ItemOf(entry);
        items = {item};
        SizePlan(plan, 1, 6);
        const QString name = rows.front().item;
        // The title comes from the first row's stored name. Items 1 to 4 are the baptism age rows,
        // whose names are stored indented, so they are trimmed and prefixed: "Baptisms - Under 1
        // year old".
        plan.title = item >= 1 && item <= 4 ? QStringLiteral("Baptisms - ") + name.trimmed() : name;
        plan.bottomTitle = QStringLiteral("Year");
        // Items 19 and up hold money, drawn in thousands.
        collections = item > 18;
        if (collections)
            plan.leftTitle = QStringLiteral("$1,000");
    } else {
        const Combined &combined = *CombinedEntry(entry, bar);
        items = combined.items;
        sixYears = combined.sixYears;
        const int named = int(combined.names.size());
        std::vector<QString> names;
        for (const char *name : combined.names)
            names.push_back(QString::fromLatin1(name));
        // A working-year graph puts each item at a point; a six-year graph each item in a series, except the
        // pie of the sacraments, which adds its five series into one slice a year.
        series = sixYears && bar ? int(items.size()) : 1;
        // The first count matches the series the loop below fills, and the second the points.
        // Entry 3 as a bar is 5 by 6; as a pie it is 1 by 6. Entry 0 is 1 by 4.
        SizePlan(plan, series, sixYears ? 6 : named);
        if (sixYears && bar)
            plan.legends = names;
        else if (!sixYears)
            plan.labels = names;
        plan.title = Titled(combined.title, workingYear);
        plan.bottomTitle = QString::fromLatin1(combined.bottom);
        plan.leftTitle = QString::fromLatin1(combined.left);
        plan.style = combined.style;
        // Entries 8 and 9 are the combined entries that draw collections.
        collections = entry == 8 || entry == 9;
    }
    if (sixYears) {
        const std::vector<QString> labels = SixYearLabels(*cy, workingYear);
        // Writes the year labels over the first six labels, so plan.labels must already hold at
        // least six.
        std::copy(labels.begin(), labels.end(), plan.labels.begin());
    }
    for (const StatisticsGraphRow &row : rows) {
        // Rows with IDs outside the entry's items are skipped.
        const auto at = std::find(items.begin(), items.end(), row.id);
        if (at == items.end())
            continue;
        const size_t position = size_t(at - items.begin());
        size_t point = position;
        size_t s = 0;
        if (sixYears) {
            // Each row at the point of its own year, so a year without a rebuild shifts no other.
            if (row.year < *cy - 5 || row.year > *cy)
                continue;
            // The working year is point 5 and cy - 5 is point 0.
            point = size_t(row.year - (*cy - 5));
            // With a single series, as in a single item or a pie, every item adds into series 0.
            // This is how the sacraments pie sums five items into each year's slice.
            s = int(plan.values.size()) > 1 ? position : 0;
        }
        // One Null amount stops the whole graph with a message that names its item and year.
        if (!row.amount) {
            outcome.error = QStringLiteral("The statistics figure \"%1\" of %2 has no amount.")
                                .arg(row.item.trimmed())
                                .arg(row.year);
            return outcome;
        }
        const Currency amount = *row.amount;
        // Collections values are scaled to thousands, skipping zero amounts; the totals add the
        // unscaled amount.
        plan.values[s][point] += collections && amount != Currency() ? InThousands(amount) : amount;
        plan.totals[point] += amount;
    }
    if (!bar) {
        // A pie has no axes, so no bottom or left title.
        plan.bottomTitle.clear();
        plan.leftTitle.clear();
        FinishPie(plan);
        // A two-slice pie pulls out slice 1. A single-item pie pulls out slice 5, the working
        // year. Other pies keep the plan's setting.
        if (plan.Points() == 2)
            plan.pulled = 1;
        else if (entry >= 10)
            plan.pulled = 5;
    }
    outcome.plan = std::move(plan);
    return outcome;
}

} // namespace vestrel::profiles
