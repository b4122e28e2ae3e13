#pragma once

#include "db/Currency.h"
#include "db/Database.h"
#include "profiles/rules/ProfileBuilder.h"
#include "profiles/rules/ProfileKinds.h"
#include "shared/rules/ProfileTable.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vestrel::profiles {

// What a profile or statistics graph draws, made without widgets from the rows of Profile or Statistics;
// the chart is built from it afresh for every drawing.

enum class GraphKind { Bar, Pie, Line };

struct GraphPlan
{
    GraphKind kind = GraphKind::Bar;
    // Bars: 0 vertical, 1 horizontal, 2 stacked, 3 horizontal stacked, 6 and 7 clustered (drawn as 0 and 1).
    int style = 0;
    // values[s][p]: series s at point p, exact to four decimals; the legends name the series and are shown
    // when there is more than one.
    std::vector<std::vector<db::Currency>> values;
    std::vector<QString> legends;
    // One per point: its label (a pie's slice name), its undivided total and, for a pie, its percentage.
    std::vector<QString> labels;
    std::vector<db::Currency> totals;
    std::vector<QString> pieLabels;
    // The pie slice pulled out of the pie; -1 for none.
    int pulled = -1;
    QString title;
    QString bottomTitle;
    QString leftTitle;
    // Vertical grid lines (the horizontal bar graphs).
    bool verticalGrid = false;

    int Series() const { return int(values.size()); }
    int Points() const { return int(labels.size()); }
};

// A drawing's result: the graph, or why there is none. Neither a graph nor a message: nothing to say (an
// empty Profile table).
struct GraphOutcome
{
    std::optional<GraphPlan> plan;
    // "There is nothing to graph." (question icon, titled "Graph").
    QString nothing;
    // The error's text (stop icon, titled "Graph Data Error").
    QString error;
};

// The labels of a pie's slices from their totals: a total as plain decimals, two blanks and its share of the
// grand total in per cent to one decimal ("25  (12.5%)"); empty unless the total is above 0 and at least 1%
// of the grand total. The shares are rounded together so that they add up to 100.
std::vector<QString> PieLabels(const std::vector<db::Currency> &totals);
// Divided by 1000, kept to four decimals (a half to even).
db::Currency InThousands(db::Currency amount);

// What the Profiles window holds for a profile graph.
struct ProfileGraphRequest
{
    ProfileKind profile = ProfileKind::Statistics;
    // Bar, or Pie (drawn as a line for the monthly and weekly collections).
    GraphKind kind = GraphKind::Bar;
    QString workingYear;
    bool donors = false;
    GiftScope scope = GiftScope::All;
    // The demographic profiles: the table counted and the criterion's description.
    QString table;
    QString criterionText;
    // The special fund profile: the fund's name.
    QString fundName;
};

// The statement that reads the profile's rows for its graph, in the order the graph takes them.
QString ProfileGraphQuery(ProfileKind profile, GraphKind kind);
// Reads Profile rows by that statement (db::EngineError on a failure).
std::vector<shared::ProfileRow> ReadProfileRows(const db::Database &system, const QString &sql);
// The graph of a profile from its rows in the statement's order.
GraphOutcome ProfileGraph(const ProfileGraphRequest &request, const std::vector<shared::ProfileRow> &rows);

// One row of Statistics as a graph reads it.
struct StatisticsGraphRow
{
    int id = 0;
    int year = 0;
    QString item;
    std::optional<db::Currency> amount;
};

// The 33 entries of the statistics graph list, in their order.
QStringList GraphComboEntries(const QString &workingYear);
// The statement that reads an entry's rows; empty when the working year is no year or the entry unknown.
QString StatisticsGraphQuery(int entry, GraphKind kind, const QString &workingYear);
std::vector<StatisticsGraphRow> ReadStatisticsRows(const db::Database &system, const QString &sql);
// The graph of a statistics entry (0 to 32) from the rows of its statement: each row at the point of its own
// year and the series of its item.
GraphOutcome StatisticsGraph(int entry, GraphKind kind, const QString &workingYear,
                             const std::vector<StatisticsGraphRow> &rows);

} // namespace vestrel::profiles
