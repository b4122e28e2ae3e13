#include "donations/rules/TotalDonations.h"

#include "db/DBEngine.h"
#include "db/Recordset.h"

#include <QHash>

namespace vestrel::donations {

void RebuildTotalDonations(const db::Database &parish, ui::DataGauge &gauge)
{
    db::Transaction transaction;
    RecountTotalDonations(parish, gauge);
    transaction.Commit();
}

void RecountTotalDonations(const db::Database &parish, ui::DataGauge &gauge)
{
    // One read of every gift, then one write per family: a seek per family would cost a parish of
    // thousands of families minutes.
    QHash<int, db::Currency> sums;
    {
        db::Recordset gifts = parish.OpenRecordset(QStringLiteral("Select ID, Amount from Donations"),
                                                   db::RecordsetType::Snapshot);
        // Read by position: two field lookups by name per gift would cost more than the sums.
        for (; !gifts.Eof(); gifts.MoveNext()) {
            const db::FieldValue amount = gifts.Field(1);
            if (!amount.IsNull())
                sums[gifts.Field(0).ToInt()] += amount.ToCurrency();
        }
    }
    db::Recordset families = parish.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table);
    int count = 0;
    if (!families.Eof()) {
        families.MoveLast();
        count = families.RecordCount();
        families.MoveFirst();
    }
    for (int k = 1; !families.Eof(); ++k, families.MoveNext()) {
        gauge.SetFloodPercent(static_cast<float>(k * 100.0 / (count + 1)));
        const db::Currency total = sums.value(families.Field("ID").ToInt());
        families.Edit();
        families.Field("Total Donations") = total;
        families.Update();
    }
}

datastore::DerivedField TotalDonationsField()
{
    return {QStringLiteral("Parishioners"), QStringLiteral("Total Donations"),
            QStringLiteral("Total Donations is counted from Donations: File > Update Parishioners Total Donations.")};
}

} // namespace vestrel::donations
