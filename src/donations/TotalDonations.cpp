/*
 * Recomputes each family's Total Donations in Parishioners by summing the Amount of its Donations
 * rows, inside one transaction, and moves the gauge forward once per family.
 */
#include "donations/TotalDonations.h"

#include "db/DBEngine.h"
#include "db/Recordset.h"

namespace vestrel::donations {

void RebuildTotalDonations(const db::Database &parish, ui::DataGauge &gauge)
{
    db::Recordset families = parish.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table);
    int count = 0;
    if (!families.Eof()) {
        // MoveLast comes before RecordCount so the count covers the whole table; MoveFirst then
        // starts the loop from the top.
        families.MoveLast();
        count = families.RecordCount();
        families.MoveFirst();
    }
    db::Recordset donations = parish.OpenRecordset(QStringLiteral("Donations"), db::RecordsetType::Table);
    donations.SetIndex(QStringLiteral("DonID"));

    db::Transaction transaction;
    for (int k = 1; !families.Eof(); ++k, families.MoveNext()) {
        // Dividing by count + 1 keeps the gauge under 100 and avoids dividing by zero: with 4
        // families it shows 20, 40, 60 and 80.
        gauge.SetFloodPercent(static_cast<float>(k * 100.0 / (count + 1)));
        const int id = families.Field("ID").ToInt();
        db::Currency total;
        // Seeks the first row of the family on the DonID index and walks on while the ID matches,
        // so it relies on that index ordering by ID; null amounts are skipped.
        donations.Seek(QStringLiteral("="), id);
        if (!donations.NoMatch()) {
            for (; !donations.Eof() && donations.Field("ID").ToInt() == id; donations.MoveNext()) {
                const db::FieldValue amount = donations.Field("Amount");
                if (!amount.IsNull())
                    total += amount.ToCurrency();
            }
        }
        // Written for every family, so one without gifts gets the default Currency.
        families.Edit();
        families.Field("Total Donations") = total;
        families.Update();
    }
    transaction.Commit();
}

} // namespace vestrel::donations
