#pragma once

#include "db/Currency.h"
#include "db/Database.h"
#include "ui/DataGaugeService.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vestrel::shared {

// One row of the Profile scratch table of the system database. A field left empty is stored as Null; the
// numbers are kept as the table keeps them, exact to four decimals (counts, per cents, averages, money).
struct ProfileRow
{
    std::optional<int> id;
    std::optional<QString> group;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QDate> date;
    std::array<std::optional<db::Currency>, 5> count; // "Count 1" .. "Count 5"
    std::optional<db::Currency> total;

    friend bool operator==(const ProfileRow &, const ProfileRow &) = default;
};

// The one writer of Profile: empties the table and appends the rows, in one transaction, so a failure
// (thrown as db::EngineError) leaves the rows of the last writer as they were.
void WriteProfile(const db::Database &system, const std::vector<ProfileRow> &rows);
// The same for rows made one at a time (a long list need not be held whole), showing on the gauge, when
// given, how far the writing is.
void WriteProfile(const db::Database &system, size_t count, const std::function<ProfileRow(size_t)> &rowAt,
                  ui::DataGauge *gauge = nullptr);

} // namespace vestrel::shared
