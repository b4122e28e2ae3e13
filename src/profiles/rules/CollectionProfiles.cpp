#include "db/Recordset.h"
#include "profiles/rules/BuilderParts.h"
#include "profiles/rules/Queries.h"

#include <algorithm>
#include <map>

namespace vestrel::profiles::detail {

namespace {

const QString kParish = QStringLiteral("Parishio.mdb");

// The family the loose collection is posted to: its gifts count, but it is no donor.
constexpr int kLooseCollections = 0;

// The gifts of a scope, as a condition on Donations.
QString DonationScope(GiftScope scope)
{
    switch (scope) {
    case GiftScope::Regular:
        return QStringLiteral(" where (IsNull(Fund) or Trim$(Fund) = '')");
    case GiftScope::Special:
        return QStringLiteral(" where not IsNull(Fund) and Trim$(Fund) <> ''");
    case GiftScope::All:
        break;
    }
    return QString();
}

// A weekly total's fund in a scope: regular when the code is empty once trimmed, or missing.
bool InScope(GiftScope scope, const db::FieldValue &fund)
{
    const bool regular = fund.IsNull() || fund.ToString().trimmed().isEmpty();
    return scope == GiftScope::All || regular == (scope == GiftScope::Regular);
}

// Every donation, whatever its fund: the whole the per cents of codes 10 and 11 share.
struct AllGiving
{
    qint64 entries = 0;
    db::Currency sum;
};

AllGiving ReadAllGiving(const db::Database &parish)
{
    const db::Recordset all =
        OpenBound(parish, QStringLiteral("Select Count(*) as Kount, Sum(Amount) as Total from Donations"));
    return {all.Field(0).ToLongLong(), all.Field(1).ToCurrency()};
}

// A donor's gifts: how many, and their sum.
struct Giving
{
    qint64 entries = 0;
    db::Currency sum;
};

double Units(db::Currency amount)
{
    return static_cast<double>(amount.Units());
}

// Fills the count, average and shares of a row of entries and their sum.
void SetGivingShares(shared::ProfileRow &row, qint64 entries, db::Currency sum, const AllGiving &all)
{
    row.count[0] = Whole(entries);
    if (entries > 0)
        row.count[1] = sum / entries;
    row.count[3] = PerCent(double(entries), double(all.entries));
    row.count[4] = PerCent(Units(sum), Units(all.sum));
}

struct WeeklyTotal
{
    QDate date;
    db::Currency total;
};

// The weekly totals of a scope, in date order.
std::vector<WeeklyTotal> ReadWeekly(const BuildContext &context)
{
    const db::Database parish = context.OpenCurrent(kParish);
    std::vector<WeeklyTotal> totals;
    for (db::Recordset rows =
             OpenBound(parish, QStringLiteral("Select [Donation Date], Fund, Total from Weekly "
                                              "Order by [Donation Date]"));
         !rows.Eof(); rows.MoveNext()) {
        if (InScope(context.request.scope, rows.Field(1)) && !rows.Field(2).IsNull())
            totals.push_back({rows.Field(0).ToDate(), rows.Field(2).ToCurrency()});
    }
    return totals;
}

} // namespace

Rows AmountGiven(const BuildContext &context, ProfileOutcome &outcome)
{
    OutsideRanges &outside = outcome.outside.emplace();
    const db::Database parish = context.OpenCurrent(kParish);
    const AllGiving all = ReadAllGiving(parish);
    const std::vector<Range> ranges = context.Ranges();
    std::vector<qint64> entries(ranges.size());
    std::vector<db::Currency> sums(ranges.size());
    std::map<int, Giving> donors;
    // One read of the gifts in scope, each amount compared exactly with the bounds as typed; a gift that
    // falls between two ranges is counted as outside them rather than lost.
    for (db::Recordset gifts = OpenBound(parish, QStringLiteral("Select ID, Amount from Donations") +
                                                     DonationScope(context.request.scope));
         !gifts.Eof(); gifts.MoveNext()) {
        if (gifts.Field(1).IsNull())
            continue;
        const int id = gifts.Field(0).ToInt();
        const db::Currency amount = gifts.Field(1).ToCurrency();
        if (id != kLooseCollections) {
            Giving &giving = donors[id];
            ++giving.entries;
            giving.sum += amount;
        }
        bool ranged = false;
        for (size_t i = 0; i < ranges.size(); ++i) {
            if (amount >= ranges[i].low && amount <= ranges[i].high) {
                ++entries[i];
                sums[i] += amount;
                ranged = true;
            }
        }
        if (!ranged) {
            ++outside.entries;
            outside.amount += amount;
        }
    }
    // A donor's gifts may fall in several ranges: he is counted once, in the first range that holds his
    // average gift to the cent, so the donors of the ranges add up to the donors there are.
    std::vector<qint64> rangeDonors(ranges.size());
    for (const auto &[id, giving] : donors) {
        const db::Currency average = (giving.sum / giving.entries).Rounded(2);
        const auto holds = [&average](const Range &range) {
            return average >= range.low && average <= range.high;
        };
        const auto range = std::find_if(ranges.begin(), ranges.end(), holds);
        if (range == ranges.end())
            ++outside.donors;
        else
            ++rangeDonors[size_t(range - ranges.begin())];
    }
    Rows rows;
    for (size_t i = 0; i < ranges.size(); ++i) {
        shared::ProfileRow row;
        row.from = ranges[i].from;
        row.to = ranges[i].to;
        if (entries[i] > 0)
            row.total = sums[i];
        SetGivingShares(row, entries[i], sums[i], all);
        row.count[2] = Whole(rangeDonors[i]);
        rows.push_back(row);
    }
    return rows;
}

int SundaysSoFar(int year, const QDate &today)
{
    if (today.year() < year)
        return 0;
    const QDate last = today.year() > year ? QDate(year, 12, 31) : today;
    const QDate first(year, 1, 1);
    // The first Sunday after 1 January (Qt counts Monday 1 to Sunday 7).
    const int toSunday = 7 - first.dayOfWeek();
    const QDate sunday = first.addDays(toSunday == 0 ? 7 : toSunday);
    if (sunday > last)
        return 0;
    return static_cast<int>(sunday.daysTo(last) / 7 + 1);
}

Rows FrequencyOfGiving(const BuildContext &context, ProfileOutcome &)
{
    static const char *const classes[] = {"Weekly",    "BiWeekly",     "Monthly", "BiMonthly",
                                          "Quarterly", "SemiAnnually", "Annually"};
    static const int factors[] = {41, 20, 10, 6, 4, 2};
    const db::Database parish = context.OpenCurrent(kParish);
    const AllGiving all = ReadAllGiving(parish);
    const int sundays = SundaysSoFar(context.year, context.request.today);
    float thresholds[6];
    for (int c = 0; c < 6; ++c)
        thresholds[c] = static_cast<float>(sundays / 52.0 * factors[c]);

    qint64 entries[7] = {};
    qint64 donors[7] = {};
    db::Currency sums[7];
    bool touched[7] = {};
    const auto place = [&](int id, qint64 count, db::Currency sum) {
        int c = 0;
        while (c < 6 && !(static_cast<float>(count) >= thresholds[c]))
            ++c;
        entries[c] += count;
        sums[c] += sum;
        if (id != kLooseCollections)
            ++donors[c];
        touched[c] = true;
    };
    // One read of the gifts in scope in the file's own order, each donor's entries and sum gathered as the
    // rows pass: read in donor order, every gift was looked up again from the donor index.
    std::map<int, Giving> givers;
    for (db::Recordset gifts = OpenBound(parish, QStringLiteral("Select ID, Amount from Donations") +
                                                     DonationScope(context.request.scope));
         !gifts.Eof(); gifts.MoveNext()) {
        Giving &giving = givers[gifts.Field(0).ToInt()];
        ++giving.entries;
        giving.sum += gifts.Field(1).ToCurrency();
    }
    if (givers.empty())
        return {};
    for (const auto &[id, giving] : givers)
        place(id, giving.entries, giving.sum);

    Rows rows;
    for (int c = 0; c < 7; ++c) {
        shared::ProfileRow row;
        row.from = QString::number(c + 1);
        row.group = QString::fromLatin1(classes[c]);
        row.count[0] = Whole(0);
        row.count[1] = Whole(0);
        row.total = sums[c];
        if (touched[c])
            SetGivingShares(row, entries[c], sums[c], all);
        row.count[2] = Whole(donors[c]);
        rows.push_back(row);
    }
    return rows;
}

Rows SpecialFund(const BuildContext &context, ProfileOutcome &)
{
    const QString sql = QStringLiteral(
        "PARAMETERS pFund STRING; Select Sum(Amount) as TotAmount from Donations Where Fund = pFund");
    const auto sumIn = [&](const db::Database &parish) {
        return SumOf(parish, sql, {{"pFund", context.request.fund}});
    };
    Rows rows;
    const std::optional<db::Currency> current = sumIn(context.OpenCurrent(kParish));
    shared::ProfileRow first;
    first.id = context.year;
    first.count[0] = current;
    rows.push_back(first);
    db::Currency previous = current.value_or(db::Currency());
    for (int b = 1; b <= 5; ++b) {
        if (!context.PastUsed(b - 1))
            continue;
        const std::optional<db::Currency> sum = sumIn(context.OpenPast(b - 1, kParish));
        shared::ProfileRow row;
        row.id = context.year - b;
        row.count[0] = sum;
        row.count[1] = sum ? *sum - previous : db::Currency();
        previous = sum.value_or(db::Currency());
        rows.push_back(row);
    }
    return rows;
}

Rows MonthlyCollections(const BuildContext &context, ProfileOutcome &)
{
    std::map<int, db::Currency> months;
    for (const WeeklyTotal &week : ReadWeekly(context))
        months[week.date.month()] += week.total;
    Rows rows;
    for (int m = 1; m <= 12; ++m) {
        shared::ProfileRow row;
        row.id = m;
        if (const auto it = months.find(m); it != months.end())
            row.total = it->second;
        rows.push_back(row);
    }
    return rows;
}

Rows WeeklyCollections(const BuildContext &context, ProfileOutcome &)
{
    static const char *const months[] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
    static const char letters[] = "ABCDEFGHJKLM";
    // Each total goes to the slot of its month and day, whatever order the year's dates come in.
    db::Currency weekSlots[60];
    for (const WeeklyTotal &week : ReadWeekly(context)) {
        const int day = week.date.day();
        const int weekOfMonth = day / 7 + (day % 7 != 0 ? 1 : 0);
        weekSlots[(week.date.month() - 1) * 5 + weekOfMonth - 1] += week.total;
    }
    Rows rows;
    for (int s = 1; s <= 60; ++s) {
        shared::ProfileRow row;
        row.id = s;
        row.from = QString::fromLatin1(months[(s - 1) / 5]);
        row.to = QString(QChar::fromLatin1(letters[(s - 1) / 5]));
        row.count[0] = Whole((s - 1) % 5 + 1);
        row.total = weekSlots[s - 1];
        rows.push_back(row);
    }
    return rows;
}

} // namespace vestrel::profiles::detail
