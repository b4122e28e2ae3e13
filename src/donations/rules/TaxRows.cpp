/*
 * Builds the Tax rows that the donation receipts read. WriteTaxRows picks the donors and walks the
 * parish's gifts once in ID order, folding each gift into a TaxRow through AddGift and
 * TaxPosition. SaveRow then writes each row into the emptied Tax table, all inside one
 * transaction. DonorsOutsideEnvelopes and DonationYearCounts answer separate counting questions on
 * the parish file, each with its own queries.
 */
#include "donations/rules/TaxRows.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/QueryDef.h"
#include "db/Recordset.h"

namespace vestrel::donations {

namespace {

// The first bucket of each week of a month in the week layout, and of the other funds.
constexpr int kWeekBase[] = {2, 14, 26, 38, 50};
// Each base is followed by twelve months: 2..13, 14..25, 26..37, 38..49 and 50..61 are the weeks,
// and 62..73 are the other funds, which ends at the last of kTaxPositions.
constexpr int kOtherFundsBase = 62;

bool IsRegularFund(const QVariant &fund)
{
    return !db::IsNull(fund) && fund.toString().trimmed().isEmpty();
}

// Writes one row into the table-type recordset on Tax: the positions the layout fills, the rest as a new
// row leaves them.
void SaveRow(db::Recordset &tax, const TaxRow &row, TaxLayout layout)
{
    // The month layout fills only positions 1..13 (the total and twelve months), so the loop stops
    // before kWeekBase[1]; the week layout fills 1..73.
    const int filled = layout == TaxLayout::Week ? kTaxPositions : kWeekBase[1];
    tax.AddNew();
    tax.Field(0) = row.id;
    for (int p = 1; p < filled; ++p)
        tax.Field(p) = row.amounts[size_t(p)];
    tax.Field("FirstGift") = row.firstGift;
    tax.Field("LastGift") = row.lastGift;
    tax.Update();
}

} // namespace

int TaxPosition(TaxLayout layout, const QDate &date, const QVariant &fund)
{
    const int month = date.month();
    if (layout == TaxLayout::Month)
        return month + 1;
    if (!IsRegularFund(fund))
        return kOtherFundsBase + month - 1;
    // Days past the 28th are clamped into the fifth week. For day 10 of March, (10-1)/7 = 1, so
    // the regular fund lands at 14 + 3 - 1 = 16, and another fund lands at 62 + 3 - 1 = 64.
    const int week = std::min((date.day() - 1) / 7, 4);
    return kWeekBase[week] + month - 1;
}

void AddGift(TaxRow &row, TaxLayout layout, const QVariant &date, const QVariant &fund,
             const QVariant &amount)
{
    if (db::IsNull(amount))
        return;
    const db::Currency value = amount.value<db::Currency>();
    const QDateTime when = date.toDateTime();
    row.amounts[1] += value;
    row.amounts[size_t(TaxPosition(layout, when.date(), fund))] += value;
    // The dates keep the variant Donations gave, not the converted QDateTime; a Null first or last
    // date takes the first gift seen.
    if (db::IsNull(row.firstGift) || when < row.firstGift.toDateTime())
        row.firstGift = date;
    if (db::IsNull(row.lastGift) || when > row.lastGift.toDateTime())
        row.lastGift = date;
}

void WriteTaxRows(const db::Database &system, const db::Database &parish, TaxLayout layout,
                  std::optional<int> familyId, ui::DataGauge *gauge)
{
    QList<int> donors;
    if (familyId) {
        donors << *familyId;
    } else {
        db::Recordset list = parish.OpenRecordset(
            QStringLiteral("Select ID from Parishioners where [Total Donations] > 0 and ID <> 0 Order by ID"),
            db::RecordsetType::Snapshot);
        for (; !list.Eof(); list.MoveNext())
            donors << list.Field("ID").ToInt();
        // The throw comes before the transaction and the delete, so with no donors the old Tax
        // rows stay.
        if (donors.isEmpty())
            throw db::EngineError(db::ErrorNumber::NoCurrentRecord,
                                  QStringLiteral("No family has a positive total of donations."));
    }

    // One walk of the gifts in ID order, merged with the donors' list, instead of a seek per donor.
    // Rows without an ID would sort first and stop the merge.
    QString walk = QStringLiteral("Select ID, [Donation Date], Fund, Amount from Donations where ");
    walk += familyId ? QStringLiteral("ID = %1").arg(*familyId) : QStringLiteral("ID Is Not Null");
    db::Recordset donations =
        parish.OpenRecordset(walk + QStringLiteral(" Order by ID"), db::RecordsetType::Snapshot);

    db::Transaction transaction;
    // A row passed over would stay beside the new ones: a donor twice, or a former donor, on the receipts.
    system.Execute(QStringLiteral("Delete * from Tax"), db::FailOnError);
    db::Recordset tax = system.OpenRecordset(QStringLiteral("Tax"), db::RecordsetType::Table);
    // The merge needs both lists ascending by ID: the donors by their Order by (or the one
    // family), the gifts by the walk's. Gifts whose ID is not in the list, ID 0 among them, are
    // passed over by the skip loop.
    for (qsizetype i = 0; i < donors.size(); ++i) {
        if (gauge)
            gauge->SetFloodPercent(static_cast<float>((i + 1) * 100.0 / double(donors.size())));
        TaxRow row;
        row.id = donors[i];
        for (; !donations.Eof() && donations.Field(0).ToInt() < row.id; donations.MoveNext()) {
        }
        for (; !donations.Eof() && donations.Field(0).ToInt() == row.id; donations.MoveNext())
            AddGift(row, layout, donations.Field(1).Value(), donations.Field(2).Value(),
                    donations.Field(3).Value());
        // A donor without gifts, or whose gifts all lack an amount, still gets a row with zero
        // amounts and empty dates.
        SaveRow(tax, row, layout);
    }
    transaction.Commit();
}

int DonorsOutsideEnvelopes(const db::Database &parish, const QString &start, const QString &finish)
{
    // A blank finish drops both the pTo parameter and its comparison from the query text.
    const bool bounded = !finish.trimmed().isEmpty();
    const QString sql =
        QStringLiteral("PARAMETERS pFrom STRING%1; Select Count(*) as Donors from Parishioners where "
                       "[Total Donations] > 0 and ID <> 0 and (Envelope Is Null or Trim$(Envelope) = '' or "
                       "Envelope < pFrom%2)")
            .arg(bounded ? QStringLiteral(", pTo STRING") : QString(),
                 bounded ? QStringLiteral(" or Envelope > pTo") : QString());
    db::QueryDef query = parish.CreateQueryDef(QString(), sql);
    query.Parameters(QStringLiteral("pFrom")) = start;
    if (bounded)
        query.Parameters(QStringLiteral("pTo")) = finish;
    const db::Recordset count = query.OpenRecordset(db::RecordsetType::Snapshot);
    return count.Field("Donors").ToInt();
}

QList<QPair<int, int>> DonationYearCounts(const db::Database &parish)
{
    // One pass per year that has gifts, however far apart a mistyped date puts them.
    const auto firstGiftAfter = [&parish](const QString &condition) -> std::optional<int> {
        const db::Recordset first = parish.OpenRecordset(
            QStringLiteral("Select Min([Donation Date]) as FirstGift from Donations") + condition,
            db::RecordsetType::Snapshot);
        // Min over no rows gives one row holding Null, which ends the year loop.
        if (first.Eof() || first.Field("FirstGift").IsNull())
            return std::nullopt;
        return first.Field("FirstGift").ToDate().year();
    };
    QList<QPair<int, int>> years;
    for (std::optional<int> year = firstGiftAfter(QString()); year;
         year = firstGiftAfter(QStringLiteral(" where Year([Donation Date]) > %1").arg(*year))) {
        const db::Recordset count = parish.OpenRecordset(
            QStringLiteral("Select Count(*) as Gifts from Donations where Year([Donation Date]) = %1")
                .arg(*year),
            db::RecordsetType::Snapshot);
        years << qMakePair(*year, count.Field("Gifts").ToInt());
    }
    return years;
}

} // namespace vestrel::donations
