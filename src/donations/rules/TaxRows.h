#pragma once

#include "db/Currency.h"
#include "db/Database.h"
#include "ui/DataGaugeService.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace vestrel::donations {

// How a receipt spreads a family's gifts over the year: weeks of the regular fund plus other funds by
// month, or all funds by month.
enum class TaxLayout { Week, Month };

// A Tax row by position: 0 the family, 1 the total, 2..73 the buckets (positions 14..73 stay empty in the
// month layout), then the dates of the family's first and last gift (empty without gifts).
inline constexpr int kTaxPositions = 74;
struct TaxRow
{
    int id = 0;
    std::array<db::Currency, kTaxPositions> amounts{}; // amounts[0] unused, [1] DonTotal
    QVariant firstGift, lastGift;                      // as the Donations rows hold them
};

// The position a gift lands in. Week layout: the regular fund (blank after trimming) by day 1-7, 8-14,
// 15-21, 22-28 and 29-31 of its month; any other fund, Null included, by month alone. Month layout: its
// month, whatever the fund.
int TaxPosition(TaxLayout layout, const QDate &date, const QVariant &fund);

// Adds one gift to a row: its total, its bucket and the span of dates. A gift without an amount adds nothing.
void AddGift(TaxRow &row, TaxLayout layout, const QVariant &date, const QVariant &fund,
             const QVariant &amount);

// Empties the system database's Tax and writes one row per donor of the parish file, in one transaction
// (db::EngineError on any failure, the old rows then kept): every family with a positive Total Donations
// but the loose collections (ID 0), or exactly the given family whatever its total. The gauge, when given,
// moves once per donor.
void WriteTaxRows(const db::Database &system, const db::Database &parish, TaxLayout layout,
                  std::optional<int> familyId, ui::DataGauge *gauge = nullptr);

// How many donors the all-donor receipts would list (a positive Total Donations, not the loose collections)
// have an envelope outside a range of stored envelopes (six characters, right-aligned); a Null or blank
// envelope lies outside every range, and an empty `finish` sets no upper bound.
int DonorsOutsideEnvelopes(const db::Database &parish, const QString &start, const QString &finish);

// Each calendar year of the parish file's Donations with its number of rows, earliest first.
QList<QPair<int, int>> DonationYearCounts(const db::Database &parish);

} // namespace vestrel::donations
