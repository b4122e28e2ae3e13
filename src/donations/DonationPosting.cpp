/*
 * Posts a donation row together with its effects on three other tables: the Weekly totals for its
 * date and fund, the Paid of the family's pledge in that fund, and the family's Total Donations in
 * Parishioners. AddDonation, ChangeDonation and DeleteDonation each open a db::Transaction, take
 * the old row's effects out through TakeOut, put the new ones in through PutIn and
 * MoveTotalDonations, and write or delete the row on the caller's recordset. Commit is reached
 * only when no step threw. ChangeDonation and DeleteDonation read the row the recordset stands on,
 * so the caller must position it first.
 */
#include "donations/DonationPosting.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/QueryDef.h"

namespace vestrel::donations {

namespace {

// A null field reads as the default Currency, so the sums below still work on an empty Total, Paid
// or Amount.
db::Currency MoneyOrZero(const db::FieldValue &field)
{
    return field.IsNull() ? db::Currency() : field.ToCurrency();
}

// The Weekly table standing on the row of a date and fund, or with NoMatch() when there is none.
db::Recordset SeekWeekly(const db::Database &parish, const QDate &date, const QString &fund)
{
    // Checked before the table is opened, so an invalid date throws InvalidArgument with the same
    // text WriteDonation uses.
    if (!date.isValid())
        throw db::EngineError(db::ErrorNumber::InvalidArgument, QStringLiteral("Enter a valid date."));
    db::Recordset weekly = parish.OpenRecordset(QStringLiteral("Weekly"), db::RecordsetType::Table);
    weekly.SetIndex(QStringLiteral("Weekly"));
    // The two keys go in the order date, then fund; Seek finds at most the one row of that pair.
    weekly.Seek(QStringLiteral("="), QVariantList{date, fund});
    return weekly;
}

// Writes the row begun by AddNew or Edit; a failed write leaves no change pending on `rows`.
void WriteDonation(db::Recordset &rows, const Donation &donation)
{
    try {
        // The date is checked inside the try, after the caller's AddNew or Edit has begun, so a
        // bad date also reaches the CancelUpdate below.
        if (!donation.date.isValid())
            throw db::EngineError(db::ErrorNumber::InvalidArgument, QStringLiteral("Enter a valid date."));
        rows.Field("ID") = donation.familyId;
        rows.Field("Envelope") = donation.envelope;
        rows.Field("Donation Date") = donation.date;
        rows.Field("Amount") = donation.amount;
        rows.Field("Fund") = donation.fund;
        rows.Update();
    } catch (...) {
        // Cancelled only when an add or edit is pending, then rethrown so the caller's transaction
        // is never committed.
        if (rows.EditMode() != db::EditMode::None)
            rows.CancelUpdate();
        throw;
    }
}

void PutIn(const db::Database &parish, const Donation &donation)
{
    AddToWeekly(parish, donation.date, donation.fund, donation.amount);
    // The result is ignored: a gift to a fund the family has not pledged changes only Weekly.
    MovePledgePaid(parish, donation.familyId, donation.fund, donation.amount);
}

void TakeOut(const db::Database &parish, const Donation &donation)
{
    TakeFromWeekly(parish, donation.date, donation.fund, donation.amount);
    // The mirror of PutIn, with the amount negated so the pledge's Paid goes back down.
    MovePledgePaid(parish, donation.familyId, donation.fund, -donation.amount);
}

} // namespace

Donation ReadDonation(const db::Recordset &row)
{
    Donation donation;
    donation.familyId = row.Field("ID").ToInt();
    donation.envelope = row.Field("Envelope").ToString();
    donation.date = row.Field("Donation Date").ToDate();
    donation.amount = MoneyOrZero(row.Field("Amount"));
    // A null Fund reads as kRegularFund, so such a row is taken out of the regular fund's Weekly
    // row and pledge.
    donation.fund = row.Field("Fund").IsNull() ? kRegularFund : row.Field("Fund").ToString();
    return donation;
}

void AddToWeekly(const db::Database &parish, const QDate &date, const QString &fund, db::Currency amount)
{
    db::Recordset weekly = SeekWeekly(parish, date, fund);
    // The first gift of a date and fund starts the row at one entry; later gifts add to it, e.g.
    // Total 50 with Entries 2 plus 20 becomes 70 with Entries 3.
    if (weekly.NoMatch()) {
        weekly.AddNew();
        weekly.Field("Donation Date") = date;
        weekly.Field("Fund") = fund;
        weekly.Field("Total") = amount;
        weekly.Field("Entries") = 1;
    } else {
        // Read before Edit, from the row Seek found.
        const db::Currency total = MoneyOrZero(weekly.Field("Total")) + amount;
        const int entries = weekly.Field("Entries").ToInt() + 1;
        weekly.Edit();
        weekly.Field("Total") = total;
        weekly.Field("Entries") = entries;
    }
    // One Update ends either the AddNew or the Edit branch.
    weekly.Update();
}

void TakeFromWeekly(const db::Database &parish, const QDate &date, const QString &fund, db::Currency amount)
{
    db::Recordset weekly = SeekWeekly(parish, date, fund);
    // With no Weekly row there is nothing to take from, and no error is raised; a row brought to
    // zero entries is kept.
    if (weekly.NoMatch())
        return;
    const db::Currency total = MoneyOrZero(weekly.Field("Total")) - amount;
    const int entries = weekly.Field("Entries").ToInt() - 1;
    weekly.Edit();
    weekly.Field("Total") = total;
    weekly.Field("Entries") = entries;
    weekly.Update();
}

bool MovePledgePaid(const db::Database &parish, int familyId, const QString &fund, db::Currency amount)
{
    // Family and fund go in as query parameters; only the first matching pledge row is changed.
    db::QueryDef query = parish.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS pId INTEGER, pFund STRING; "
                                  "Select * from Pledges where [Parishioner ID] = pId and Fund = pFund"));
    query.Parameters(QStringLiteral("pId")) = familyId;
    query.Parameters(QStringLiteral("pFund")) = fund;
    db::Recordset pledge = query.OpenRecordset(db::RecordsetType::Dynaset);
    // No pledge in that fund: false, and nothing is written.
    if (pledge.Eof())
        return false;
    const db::Currency paid = MoneyOrZero(pledge.Field("Paid")) + amount;
    pledge.Edit();
    pledge.Field("Paid") = paid;
    pledge.Update();
    return true;
}

db::Currency MoveTotalDonations(const db::Database &parish, int familyId, db::Currency amount)
{
    db::QueryDef query = parish.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS pId INTEGER; "
                                  "Select [Total Donations], ID from Parishioners where ID = pId"));
    query.Parameters(QStringLiteral("pId")) = familyId;
    db::Recordset family = query.OpenRecordset(db::RecordsetType::Dynaset);
    // Unlike a missing pledge, a missing family throws, which stops the whole posting before it
    // commits.
    if (family.Eof())
        throw db::EngineError(db::ErrorNumber::NoCurrentRecord);
    const db::Currency total = MoneyOrZero(family.Field("Total Donations")) + amount;
    family.Edit();
    family.Field("Total Donations") = total;
    family.Update();
    return total;
}

db::Currency AddDonation(const db::Database &parish, db::Recordset &rows, const Donation &donation)
{
    db::Transaction transaction;
    PutIn(parish, donation);
    const db::Currency total = MoveTotalDonations(parish, donation.familyId, donation.amount);
    // AddNew comes after the totals, so a failure in them throws before the recordset enters add
    // mode.
    rows.AddNew();
    WriteDonation(rows, donation);
    transaction.Commit();
    return total;
}

db::Currency ChangeDonation(const db::Database &parish, db::Recordset &rows, const Donation &donation)
{
    // Read before the transaction and before Edit, while the row still holds the old values that
    // TakeOut must reverse.
    const Donation old = ReadDonation(rows);
    db::Transaction transaction;
    TakeOut(parish, old);
    PutIn(parish, donation);
    // Subtracting from the old family and adding to the new one also covers a change of family;
    // for the same family at 100 with 30 changed to 45, the total goes 100 to 70 to 115, and 115
    // is returned.
    MoveTotalDonations(parish, old.familyId, -old.amount);
    const db::Currency total = MoveTotalDonations(parish, donation.familyId, donation.amount);
    rows.Edit();
    WriteDonation(rows, donation);
    transaction.Commit();
    return total;
}

db::Currency DeleteDonation(const db::Database &parish, db::Recordset &rows)
{
    const Donation old = ReadDonation(rows);
    db::Transaction transaction;
    TakeOut(parish, old);
    const db::Currency total = MoveTotalDonations(parish, old.familyId, -old.amount);
    // The row is deleted only after its effects are taken out, so a failure there leaves the row
    // in place.
    rows.Delete();
    transaction.Commit();
    return total;
}

} // namespace vestrel::donations
