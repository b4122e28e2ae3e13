/*
 * Reads profile and statistics rows from the system database and provides the number helpers that
 * graph building needs: half-even rounding, amount and pie-label text, and the working year check.
 * ReadProfileRows keeps each Null field as an empty optional, so later drawing can name the field
 * it lacks. SizePlan zero-fills a plan before values are added into it. FinishPie must run after a
 * plan's totals are final, because it builds one label per total from their grand sum.
 */
#include "profiles/GraphPlan.h"

#include "db/EngineError.h"
#include "db/Recordset.h"
#include "profiles/GraphParts.h"

#include <cstdint>

namespace vestrel::profiles {

namespace {

// units / divisor, the remainder taken to the nearest whole and a half to the even quotient.
std::int64_t DivideHalfEven(std::int64_t units, std::int64_t divisor)
{
    // Division truncates toward zero, and twice the size of the remainder decides the rounding for
    // a positive divisor. 2500/1000 ties and stays at the even 2, 3500/1000 goes to 4, and
    // -3500/1000 goes to -4.
    std::int64_t quotient = units / divisor;
    const std::int64_t twice = 2 * (units % divisor < 0 ? -(units % divisor) : units % divisor);
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += units < 0 ? -1 : 1;
    return quotient;
}

} // namespace

QString PlainAmount(db::Currency amount)
{
    // Four decimals, then trailing zeros and a bare point are cut. "12.5000" becomes "12.5" and
    // "12.0000" becomes "12".
    QString text = amount.ToText(4);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

QString PieLabel(db::Currency total, db::Currency grandTotal)
{
    // A zero or negative slice gets no label, and so does a slice of a pie with no positive whole.
    if (total <= db::Currency() || grandTotal <= db::Currency())
        return {};
    // Exact in ten-thousandths: total / grand >= 1% and the whole per cent, without a double between.
    const __int128 hundredfold = static_cast<__int128>(total.Units()) * 100;
    // Slices under 1% stay unlabelled. The 128-bit product keeps Units() * 100 from overflowing.
    if (hundredfold < grandTotal.Units())
        return {};
    // Integer division truncates, so 2 of 3 shows "66%", and a slice of 12.5 in 50 reads "12.5
    // (25%)".
    const auto perCent = static_cast<long long>(hundredfold / grandTotal.Units());
    return PlainAmount(total) + QStringLiteral("  (") + QString::number(perCent) + QStringLiteral("%)");
}

db::Currency InThousands(db::Currency amount)
{
    // Stays at the same scale, only a thousandth of the size, so 12,500 becomes 12.5.
    return db::Currency::FromUnits(DivideHalfEven(amount.Units(), 1000));
}

db::Currency WholeThousands(db::Currency amount)
{
    // Rounds to whole units first and then truncates the thousands: 12,800 gives 12, not 13.
    const std::int64_t whole = DivideHalfEven(amount.Units(), db::Currency::Scale);
    return db::Currency::FromWhole(whole / 1000);
}

void FinishPie(GraphPlan &plan)
{
    db::Currency grand;
    for (const db::Currency total : plan.totals)
        grand += total;
    // Labels are rebuilt from scratch, one for each total and in the same order.
    plan.pieLabels.clear();
    for (const db::Currency total : plan.totals)
        plan.pieLabels.push_back(PieLabel(total, grand));
}

void SizePlan(GraphPlan &plan, int series, int points)
{
    // Assign replaces any earlier contents, so every cell starts at zero and every label starts
    // empty.
    plan.values.assign(size_t(series), std::vector<db::Currency>(size_t(points)));
    plan.labels.assign(size_t(points), QString());
    plan.totals.assign(size_t(points), db::Currency());
}

std::optional<int> WorkingYearNumber(const QString &workingYear)
{
    bool ok = false;
    const int year = workingYear.trimmed().toInt(&ok);
    // Text that is not a number, or a number outside the signed 16-bit range, is not a year.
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
    // The five years before cy, oldest first. The last label is the working year text as given,
    // not cy.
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
        // A Null amount leaves the row's default amount in place.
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
        // Each Null field stays an empty optional. "Count 1".."Count 5" go to count[0]..count[4].
        if (!profile.Field("ID").IsNull())
            row.id = profile.Field("ID").ToInt();
        row.group = text(profile.Field("Group"));
        row.from = text(profile.Field("From"));
        row.to = text(profile.Field("To"));
        for (size_t i = 0; i < 5; ++i)
            row.count[i] = amount(profile.Field(counts[i]));
        row.total = amount(profile.Field("Total"));
        rows.push_back(row);
    }
    return rows;
}

} // namespace vestrel::profiles
