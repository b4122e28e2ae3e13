/*
 * Rebuilds Weekly from Donations. RecountWeekly reads every gift once and groups the gifts in a
 * std::map by stored date and fund code. It then empties Weekly and writes one row per group in
 * the map's order: earliest date first, and funds by code within a date. WeeklyFields marks the
 * whole table as derived.
 */
#include "donations/rules/WeeklyRecount.h"

#include "db/Currency.h"
#include "db/Recordset.h"
#include "donations/rules/FundCodes.h"

#include <QDateTime>

#include <map>
#include <utility>

namespace vestrel::donations {

namespace {

// One group's running sums; entries counts every gift, including one whose amount is Null.
struct WeeklySum
{
    QVariant date; // as the engine gave it, so a stored time of day is kept
    db::Currency total;
    int entries = 0;
};

} // namespace

void RecountWeekly(const db::Database &parish, ui::DataGauge &gauge)
{
    // Summed in memory as exact currency, keyed by the stored date and the fund code.
    std::map<std::pair<QDateTime, QString>, WeeklySum> sums;
    db::Recordset donations = parish.OpenRecordset(
        QStringLiteral("Select [Donation Date], Amount, Fund from Donations"), db::RecordsetType::Snapshot);
    int total = 0;
    if (!donations.Eof()) {
        donations.MoveLast();
        total = donations.RecordCount();
        donations.MoveFirst();
    }
    int shown = -1;
    for (int k = 1; !donations.Eof(); ++k, donations.MoveNext()) {
        // The gauge is redrawn only when the whole percent changes, so it is redrawn at most 101
        // times, whatever the number of gifts.
        const int percent = k * 100 / total;
        if (percent != shown) {
            gauge.SetFloodPercent(static_cast<float>(percent));
            shown = percent;
        }
        const db::FieldValue date = donations.Field("Donation Date");
        const db::FieldValue fund = donations.Field("Fund");
        // A Null fund reaches FundCode as an empty text, so it shares the group of an empty fund.
        WeeklySum &sum = sums[{date.ToDateTime(), FundCode(fund.IsNull() ? QString() : fund.ToString())}];
        if (sum.entries == 0)
            sum.date = date.Value();
        const db::FieldValue amount = donations.Field("Amount");
        if (!amount.IsNull())
            sum.total += amount.ToCurrency();
        ++sum.entries;
    }
    donations.Close();

    // The delete comes only after the whole read, so a failure while reading leaves Weekly as it
    // was.
    parish.Execute(QStringLiteral("Delete From Weekly"), db::FailOnError);
    db::Recordset weekly = parish.OpenRecordset(QStringLiteral("Weekly"), db::RecordsetType::Table);
    for (const auto &[key, sum] : sums) {
        weekly.AddNew();
        weekly.Field("Donation Date") = sum.date;
        weekly.Field("Fund") = key.second;
        weekly.Field("Total") = sum.total;
        weekly.Field("Entries") = sum.entries;
        weekly.Update();
    }
}

datastore::DerivedField WeeklyFields()
{
    return {QStringLiteral("Weekly"), QString(),
            QStringLiteral("Weekly is counted from Donations: File > Rebuild Weekly Table.")};
}

} // namespace vestrel::donations
