#pragma once

#include "db/Currency.h"
#include "db/Database.h"
#include "ui/DataGaugeService.h"

#include <QString>

#include <optional>
#include <vector>

namespace vestrel::profiles {

// One of the 24 figures the Statistics table keeps per year.
struct StatisticsRow
{
    int id = 0;
    QString item;
    QString group;
    db::Currency amount;

    friend bool operator==(const StatisticsRow &, const StatisticsRow &) = default;
};

// The working year as a whole number from 1000 to 3000; nullopt for any other text.
std::optional<int> ParseWorkingYear(const QString &text);

// The gauge settings of a rebuild: k = 1 .. 42, shown as k x 100 / 43.
inline constexpr int kStatisticsGaugeSteps = 42;

// Counts the year's 24 figures, items 0 to 23 in order, from the current files of the data folder (never a
// past-year folder) and last year's item 9 in the system database's Statistics. Nothing is written. A
// missing Ministry.mdb counts no ministries; any other missing file or table fails the whole count
// (db::EngineError). The gauge, when given, moves through its 42 settings.
std::vector<StatisticsRow> ComputeYearStatistics(const db::Database &system, const QString &dataFolder,
                                                 int year, ui::DataGauge *gauge = nullptr);

// Replaces the year's rows of Statistics with the given ones and deletes the rows of the years before the
// year less six, in one transaction: on a failure the table stays as it was. Later years are kept.
void StoreYearStatistics(const db::Database &system, int year, const std::vector<StatisticsRow> &rows);

} // namespace vestrel::profiles
