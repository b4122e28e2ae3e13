/*
 * Helpers shared by the profile and statistics graphs. They turn currency amounts into plain text
 * and into thousands, and label pie slices with shares rounded to add up to 100%. They also size a
 * GraphPlan's vectors, read working years, and copy Statistics or Profile rows into plain structs.
 * The row readers walk a read-only snapshot to its end, leaving null fields as empty optionals.
 */
#include "profiles/rules/GraphPlan.h"

#include "db/EngineError.h"
#include "db/Recordset.h"
#include "profiles/rules/GraphParts.h"

#include <algorithm>
#include <cstdint>

namespace vestrel::profiles {

namespace {

// units / divisor, the remainder taken to the nearest whole and a half to the even quotient.
std::int64_t DivideHalfEven(std::int64_t units, std::int64_t divisor)
{
    // Division truncates toward zero and twice the absolute remainder is weighed against the
    // divisor, so the divisor must be positive: 2500/1000 stays 2 (a half, 2 even), 3500/1000
    // becomes 4, -3500/1000 becomes -4 and 2600/1000 becomes 3.
    std::int64_t quotient = units / divisor;
    const std::int64_t twice = 2 * (units % divisor < 0 ? -(units % divisor) : units % divisor);
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += units < 0 ? -1 : 1;
    return quotient;
}

} // namespace

QString PlainAmount(db::Currency amount)
{
    // Given the four-decimal text, zeros are stripped only back to the point, so "12345.6700"
    // gives "12345.67" and "25.0000" gives "25." and then "25".
    QString text = amount.ToText(4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

std::vector<QString> PieLabels(const std::vector<db::Currency> &totals)
{
    // Shares in tenths of a per cent, exact in ten-thousandths: each positive slice takes the whole part of
    // its share, and the tenths still missing from 100% go to the largest remainders.
    __int128 grand = 0;
    // The grand total is a 128-bit sum so that many large totals cannot overflow; a negative total
    // anywhere turns off the top-up below.
    bool anyNegative = false;
    for (const db::Currency total : totals) {
        grand += total.Units();
        anyNegative = anyNegative || total < db::Currency();
    }
    std::vector<QString> labels(totals.size());
    // A grand total of zero or less leaves every label empty.
    if (grand <= 0)
        return labels;
    std::vector<long long> tenths(totals.size());
    std::vector<std::pair<__int128, size_t>> remainders;
    long long given = 0;
    for (size_t i = 0; i < totals.size(); ++i) {
        if (totals[i] <= db::Currency())
            continue;
        const __int128 scaled = static_cast<__int128>(totals[i].Units()) * 1000;
        // Each positive slice takes the truncated tenths of its share: totals 1, 1, 1 give 333
        // tenths each, 999 in all, with remainder 1 apiece.
        tenths[i] = static_cast<long long>(scaled / grand);
        given += tenths[i];
        remainders.emplace_back(scaled % grand, i);
    }
    if (!anyNegative) {
        // The stable sort keeps equal remainders in slice order, so in that example the missing
        // tenth goes to the first slice (33.4%, 33.3%, 33.3%); no slice gains more than one tenth.
        std::stable_sort(remainders.begin(), remainders.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (size_t k = 0; given < 1000 && k < remainders.size(); ++k, ++given)
            ++tenths[remainders[k].second];
    }
    for (size_t i = 0; i < totals.size(); ++i) {
        // Only a positive total of at least 1% of the grand total (units times 100 not below it)
        // gets a label.
        if (totals[i] <= db::Currency() || static_cast<__int128>(totals[i].Units()) * 100 < grand)
            continue;
        labels[i] = PlainAmount(totals[i]) + QStringLiteral("  (") + QString::number(tenths[i] / 10) +
                    QLatin1Char('.') + QString::number(tenths[i] % 10) + QStringLiteral("%)");
    }
    return labels;
}

db::Currency InThousands(db::Currency amount)
{
    return db::Currency::FromUnits(DivideHalfEven(amount.Units(), 1000));
}

void FinishPie(GraphPlan &plan)
{
    plan.pieLabels = PieLabels(plan.totals);
}

void SizePlan(GraphPlan &plan, int series, int points)
{
    plan.values.assign(size_t(series), std::vector<db::Currency>(size_t(points)));
    plan.labels.assign(size_t(points), QString());
    plan.totals.assign(size_t(points), db::Currency());
}

std::optional<int> WorkingYearNumber(const QString &workingYear)
{
    bool ok = false;
    // Surrounding blanks are ignored; text that is no integer or lies outside -32768 to 32767
    // gives nothing.
    const int year = workingYear.trimmed().toInt(&ok);
    if (!ok || year < -32768 || year > 32767)
        return std::nullopt;
    return year;
}

QString WorkingYearError(const QString &workingYear)
{
    return QStringLiteral("The working year \"%1\" is not a year.").arg(workingYear);
}

std::vector<QString> SixYearLabels(int cy, const QString &workingYear)
{
    std::vector<QString> labels;
    // With cy 2024 the labels are 2019 to 2023, then the working year's text as given.
    for (int year = cy - 5; year < cy; ++year)
        labels.push_back(QString::number(year));
    labels.push_back(workingYear);
    return labels;
}

std::vector<StatisticsGraphRow> ReadStatisticsRows(const db::Database &system, const QString &sql)
{
    std::vector<StatisticsGraphRow> rows;
    db::Recordset statistics = system.OpenRecordset(sql, db::RecordsetType::Snapshot, db::ReadOnly);
    for (; !statistics.Eof(); statistics.MoveNext()) {
        StatisticsGraphRow row;
        row.id = statistics.Field("ID").ToInt();
        row.year = statistics.Field("Year").ToInt();
        row.item = statistics.Field("Item").ToString();
        if (!statistics.Field("Amount").IsNull())
            row.amount = statistics.Field("Amount").ToCurrency();
        rows.push_back(row);
    }
    return rows;
}

std::vector<shared::ProfileRow> ReadProfileRows(const db::Database &system, const QString &sql)
{
    static const char *const counts[] = {"Count 1", "Count 2", "Count 3", "Count 4", "Count 5"};
    const auto amount = [](const db::FieldValue &field) {
        return field.IsNull() ? std::nullopt : std::optional<db::Currency>(field.ToCurrency());
    };
    const auto text = [](const db::FieldValue &field) {
        return field.IsNull() ? std::nullopt : std::optional<QString>(field.ToString());
    };
    std::vector<shared::ProfileRow> rows;
    db::Recordset profile = system.OpenRecordset(sql, db::RecordsetType::Snapshot, db::ReadOnly);
    for (; !profile.Eof(); profile.MoveNext()) {
        shared::ProfileRow row;
        if (!profile.Field("ID").IsNull())
            row.id = profile.Field("ID").ToInt();
        row.group = text(profile.Field("Group"));
        row.from = text(profile.Field("From"));
        row.to = text(profile.Field("To"));
        // Count 1 to Count 5 land in count[0] to count[4]; a null ID leaves id as a default-built
        // row has it.
        for (size_t i = 0; i < 5; ++i)
            row.count[i] = amount(profile.Field(counts[i]));
        row.total = amount(profile.Field("Total"));
        rows.push_back(row);
    }
    return rows;
}

} // namespace vestrel::profiles
