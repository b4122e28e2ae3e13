/*
 * Posts donations and keeps the totals that depend on them in step. Each gift moves the Weekly row
 * of its date and fund, the Paid of the family's pledge to that fund (and Year1 in batches), and
 * the family's Total Donations. The panel calls AddDonation, ChangeDonation and DeleteDonation,
 * and the batch form calls PostEntry, ChangeEntry and DeleteEntry. Each opens a transaction, takes
 * any old gift out and puts the new one in through shared helpers, writes the Donations row and
 * commits last. FollowGifts and TakeOutOfWeekly first sum many gifts per key, so each row is
 * written once.
 */
#include "donations/rules/DonationPosting.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "db/QueryDef.h"

#include <map>

namespace vestrel::donations {

namespace {

// A Null money field reads as the default Currency, which the header's rules count as 0, so a sum
// over a field never written starts from there.
db::Currency MoneyOrZero(const db::FieldValue &field)
{
    return field.IsNull() ? db::Currency() : field.ToCurrency();
}

// The Weekly table standing on the row of a date and fund, or with NoMatch() when there is none.
db::Recordset SeekWeekly(const db::Database &parish, const QDate &date, const QString &fund)
{
    // The date is checked before the Seek, so an invalid QDate never becomes a key, and the
    // message is the same one WriteDonation gives.
    if (!date.isValid())
        throw db::EngineError(db::ErrorNumber::InvalidArgument, QStringLiteral("Enter a valid date."));
    db::Recordset weekly = parish.OpenRecordset(QStringLiteral("Weekly"), db::RecordsetType::Table);
    weekly.SetIndex(QStringLiteral("Weekly"));
    // The Weekly index takes a two-part key, date then fund, and both must match; callers test
    // NoMatch() themselves.
    weekly.Seek(QStringLiteral("="), QVariantList{date, fund});
    return weekly;
}

// The family's pledges to a fund, updatable; the values are bound, never pasted into the statement.
db::Recordset FamilyPledge(const db::Database &parish, int familyId, const QString &fund)
{
    // This is an unnamed QueryDef whose PARAMETERS clause lets the fund code and ID go in bound.
    // The Dynaset it opens is what callers Edit or AddNew on.
    db::QueryDef query = parish.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS cFund STRING, nId INTEGER; "
                                  "Select * from Pledges where [Parishioner ID] = nId and Fund = cFund"));
    query.Parameters(QStringLiteral("cFund")) = fund;
    query.Parameters(QStringLiteral("nId")) = familyId;
    return query.OpenRecordset(db::RecordsetType::Dynaset);
}

// Writes the row begun by AddNew or Edit; a failed write leaves no change pending on `rows`.
void WriteDonation(db::Recordset &rows, const Donation &donation)
{
    // On any throw, including the date check before any field is set, a row still in AddNew or
    // Edit mode is cancelled before the rethrow, so `rows` is not left mid-edit.
    try {
        if (!donation.date.isValid())
            throw db::EngineError(db::ErrorNumber::InvalidArgument, QStringLiteral("Enter a valid date."));
        // Every column is set each time, so an Edit rewrites the whole row and not only the
        // changed fields.
        rows.Field("ID") = donation.familyId;
        rows.Field("Envelope") = donation.envelope;
        rows.Field("Donation Date") = donation.date;
        rows.Field("Amount") = donation.amount;
        rows.Field("Fund") = donation.fund;
        rows.Update();
    } catch (...) {
        if (rows.EditMode() != db::EditMode::None)
            rows.CancelUpdate(true);
        throw;
    }
}

// This is the panel's path: the gift counts in Weekly and in pledge Paid, and the caller moves the
// family total. A family without a pledge to the fund is passed over, because MovePledgePaid
// creates none.
void PutIn(const db::Database &parish, const Donation &donation)
{
    AddToWeekly(parish, donation.date, donation.fund, donation.amount);
    MovePledgePaid(parish, donation.familyId, donation.fund, donation.amount);
}

// This mirrors PutIn with the pledge amount negated. TakeFromWeekly negates the amount itself and
// skips a missing Weekly row.
void TakeOut(const db::Database &parish, const Donation &donation)
{
    TakeFromWeekly(parish, donation.date, donation.fund, donation.amount);
    MovePledgePaid(parish, donation.familyId, donation.fund, -donation.amount);
}

// The family's row in Parishioners; no family with that ID is 3021.
db::Recordset SeekFamily(const db::Database &parish, int familyId)
{
    db::Recordset family = parish.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table);
    family.SetIndex(QStringLiteral("ParID"));
    family.Seek(QStringLiteral("="), familyId);
    // A missing family is thrown as an EngineError, so the caller's transaction never reaches
    // Commit.
    if (family.NoMatch())
        throw db::EngineError(db::ErrorNumber::NoCurrentRecord,
                              QStringLiteral("Failed to locate Parishioners Record!"));
    return family;
}

// A posting raises the total (a Null total counting as 0) and sets the last gift; a reversal lowers it
// and leaves a Null total Null and the last gift as it was.
void MoveFamily(const db::Database &parish, int familyId, db::Currency amount, bool posting)
{
    db::Recordset family = SeekFamily(parish, familyId);
    const db::FieldValue total = family.Field("Total Donations");
    // A reversal never turns a Null total into a negative one; returning here leaves every field
    // as it was.
    if (!posting && total.IsNull())
        return;
    // A posting of 25.00 on a Null total writes 25.00, and on 100.00 it writes 125.00. A reversal
    // arrives already negated, so 125.00 + (-25.00) gives 100.00.
    const db::Currency moved = MoneyOrZero(total) + amount;
    family.Edit();
    family.Field("Total Donations") = moved;
    // Only a posting sets Last Donation; a reversal leaves it unchanged.
    if (posting)
        family.Field("Last Donation") = amount;
    family.Update();
}

// The family's pledge to the batch's fund: a posting adds to Paid and Year1 (a Null counting as 0) or, with
// `makePledge`, makes the pledge; a reversal takes back from Paid and sets a Null Year1 to 0, and passes over
// a missing pledge.
void MoveBatchPledge(const db::Database &parish, int familyId, const QString &fund, db::Currency amount,
                     bool posting, bool makePledge = true)
{
    db::Recordset pledge = FamilyPledge(parish, familyId, fund);
    // With no pledge, a posting creates one of Amount 0 whose Paid and Year1 already hold this
    // gift, unless makePledge is false. A reversal has nothing to take back and writes nothing.
    if (pledge.Eof()) {
        if (!posting || !makePledge)
            return;
        pledge.AddNew();
        pledge.Field("Parishioner ID") = familyId;
        pledge.Field("Fund") = fund;
        pledge.Field("Amount") = db::Currency();
        pledge.Field("Paid") = amount;
        pledge.Field("Year1") = amount;
        pledge.Update();
        return;
    }
    const db::Currency paid = MoneyOrZero(pledge.Field("Paid")) + amount;
    const db::FieldValue year1 = pledge.Field("Year1");
    // On a reversal over a Null Year1, the default Currency is written rather than a negative sum.
    // Otherwise, Year1 of 40.00 with a reversal of 10.00 (amount -10.00) gives 30.00.
    const db::Currency year = posting || !year1.IsNull() ? MoneyOrZero(year1) + amount : db::Currency();
    pledge.Edit();
    pledge.Field("Paid") = paid;
    pledge.Field("Year1") = year;
    pledge.Update();
}

// The Weekly row as written, so the caller need not read it again.
WeeklyTotals PostInBatch(const db::Database &parish, const Donation &entry, bool fundHasPledges,
                         bool makePledge = true)
{
    // The order inside the caller's transaction is family total and Last Donation, then the pledge
    // (only for a fund with pledges at load), then Weekly. The Weekly row as written is returned.
    MoveFamily(parish, entry.familyId, entry.amount, true);
    if (fundHasPledges)
        MoveBatchPledge(parish, entry.familyId, entry.fund, entry.amount, true, makePledge);
    return AddToWeekly(parish, entry.date, entry.fund, entry.amount);
}

// MoveFamily gets the negated amount with posting false, so a Null family total stays Null.
// MoveBatchPledge, also called with posting false, never creates a pledge.
void ReverseInBatch(const db::Database &parish, const Donation &old, bool fundHasPledges)
{
    MoveFamily(parish, old.familyId, -old.amount, false);
    TakeFromWeekly(parish, old.date, old.fund, old.amount);
    if (fundHasPledges)
        MoveBatchPledge(parish, old.familyId, old.fund, -old.amount, false);
}

// A date and fund with no Weekly row read as zero entries and the default total.
WeeklyTotals WeeklyAfter(const db::Database &parish, const QDate &date, const QString &fund)
{
    return ReadWeekly(parish, date, fund).value_or(WeeklyTotals{});
}

} // namespace

// Builds a gift from a field reader, such as a row not reached through a recordset, with the same
// Null rules as ReadDonation.
Donation DonationOf(const std::function<QVariant(const QString &field)> &field)
{
    const QVariant amount = field(QStringLiteral("Amount"));
    const QVariant fund = field(QStringLiteral("Fund"));
    Donation donation;
    donation.familyId = field(QStringLiteral("ID")).toInt();
    donation.envelope = field(QStringLiteral("Envelope")).toString();
    donation.date = field(QStringLiteral("Donation Date")).toDate();
    // A Currency already held in the variant is taken as is. Any other non-Null value goes through
    // double, so 12.5 becomes 12.50. A Null amount keeps the default.
    if (amount.userType() == qMetaTypeId<db::Currency>())
        donation.amount = amount.value<db::Currency>();
    else if (!db::IsNull(amount))
        donation.amount = db::Currency::FromDouble(amount.toDouble());
    // A Null fund becomes kRegularFund, so this gift compares equal to one read by ReadDonation.
    donation.fund = db::IsNull(fund) ? kRegularFund : fund.toString();
    return donation;
}

Donation ReadDonation(const db::Recordset &row)
{
    Donation donation;
    donation.familyId = row.Field("ID").ToInt();
    donation.envelope = row.Field("Envelope").ToString();
    donation.date = row.Field("Donation Date").ToDate();
    // A Null amount reads as the default Currency and a Null fund as the regular fund, the same
    // rules DonationOf applies.
    donation.amount = MoneyOrZero(row.Field("Amount"));
    donation.fund = row.Field("Fund").IsNull() ? kRegularFund : row.Field("Fund").ToString();
    return donation;
}

void RequireGiftAsShown(const db::Recordset &row, const Donation &shown)
{
    const Donation now = ReadDonation(row);
    // All five fields are compared, envelope included, and the fund case-sensitively. Any
    // difference throws RecordChanged before anything is written.
    if (now.familyId != shown.familyId || now.envelope != shown.envelope || now.date != shown.date ||
        now.amount != shown.amount || now.fund != shown.fund)
        throw db::EngineError(
            db::ErrorNumber::RecordChanged,
            QStringLiteral("This gift was changed or replaced elsewhere since the batch was "
                           "listed, so nothing was written. The batch now lists it as it stands."));
}

namespace {

// The Weekly row of a date and fund moves by an amount and a number of entries; a missing row is made when
// gifts come (`make`) and passed over when they leave. The row as written.
WeeklyTotals MoveWeekly(const db::Database &parish, const QDate &date, const QString &fund,
                        db::Currency amount, int entries, bool make)
{
    db::Recordset weekly = SeekWeekly(parish, date, fund);
    // The totals start as the move itself, which is what a new row holds: one entry and the gift's
    // amount.
    WeeklyTotals totals{entries, amount};
    if (weekly.NoMatch()) {
        // Taking out of a missing row writes nothing and returns empty totals instead of creating
        // a row with a negative count.
        if (!make)
            return {};
        weekly.AddNew();
        weekly.Field("Donation Date") = date;
        weekly.Field("Fund") = fund;
    } else {
        // A row of 3 entries totalling 60.00, losing a 15.00 gift (amount -15.00, entries -1),
        // becomes 2 entries and 45.00.
        totals = {weekly.Field("Entries").ToInt() + entries, MoneyOrZero(weekly.Field("Total")) + amount};
        weekly.Edit();
    }
    weekly.Field("Total") = totals.total;
    weekly.Field("Entries") = totals.entries;
    weekly.Update();
    return totals;
}

// Many gifts move each Weekly row, pledge and family once, by their sum.
struct WeeklyKey
{
    // The date is kept as its Julian day number, which QDate::fromJulianDay turns back into the
    // same date.
    qint64 day;
    QString fund;
    bool operator<(const WeeklyKey &other) const
    {
        // Orders by day, then by fund with QString's case-sensitive comparison, so std::map
        // gathers gifts of one date and fund under one key.
        return day != other.day ? day < other.day : fund < other.fund;
    }
};

void MoveWeeklyRows(const db::Database &parish, const std::vector<Donation> &gifts, int sign)
{
    std::map<WeeklyKey, std::pair<db::Currency, int>> moves;
    for (const Donation &gift : gifts) {
        // The first use of a key value-initialises the pair: the default Currency and 0 entries.
        auto &[amount, entries] = moves[{gift.date.toJulianDay(), gift.fund}];
        amount = amount + gift.amount;
        ++entries;
    }
    // A sign of +1 adds and may create rows; -1 negates the amount and count and skips missing
    // rows. Gifts of 10.00 and 5.00 on one date and fund with sign -1 move that row by -15.00 and
    // -2 entries.
    for (const auto &[key, move] : moves)
        MoveWeekly(parish, QDate::fromJulianDay(key.day), key.fund, sign > 0 ? move.first : -move.first,
                   sign * move.second, sign > 0);
}

} // namespace

WeeklyTotals AddToWeekly(const db::Database &parish, const QDate &date, const QString &fund,
                         db::Currency amount)
{
    return MoveWeekly(parish, date, fund, amount, 1, true);
}

void TakeFromWeekly(const db::Database &parish, const QDate &date, const QString &fund, db::Currency amount)
{
    // The amount is negated here, so callers pass the gift's own positive amount.
    MoveWeekly(parish, date, fund, -amount, -1, false);
}

void TakeOutOfWeekly(const db::Database &parish, const std::vector<Donation> &gifts)
{
    MoveWeeklyRows(parish, gifts, -1);
}

void FollowGifts(const db::Database &parish, const std::vector<Donation> &left,
                 const std::vector<Donation> &came)
{
    // Leaving gifts go out first, passing over rows that are missing, before arriving gifts go in
    // and may create rows.
    MoveWeeklyRows(parish, left, -1);
    MoveWeeklyRows(parish, came, +1);
    std::map<std::pair<int, QString>, db::Currency> pledges;
    std::map<int, db::Currency> families;
    for (const Donation &gift : left) {
        // Sums are netted per key, so a gift changed only in envelope gives -x then +x for its
        // pledge and family.
        pledges[{gift.familyId, gift.fund}] = pledges[{gift.familyId, gift.fund}] - gift.amount;
        families[gift.familyId] = families[gift.familyId] - gift.amount;
    }
    for (const Donation &gift : came) {
        pledges[{gift.familyId, gift.fund}] = pledges[{gift.familyId, gift.fund}] + gift.amount;
        families[gift.familyId] = families[gift.familyId] + gift.amount;
    }
    // A sum of nothing still writes: a Null Paid or total becomes 0, as one gift out and in again makes it.
    for (const auto &[key, amount] : pledges)
        MovePledgePaid(parish, key.first, key.second, amount);
    // MoveTotalDonations throws for an ID missing from Parishioners, which abandons the writer's
    // whole transaction; a missing pledge is only passed over.
    for (const auto &[familyId, amount] : families)
        MoveTotalDonations(parish, familyId, amount);
}

bool MovePledgePaid(const db::Database &parish, int familyId, const QString &fund, db::Currency amount)
{
    // Only the dynaset's current row, the first returned, is moved, even when the family has
    // several pledges to the fund.
    db::Recordset pledge = FamilyPledge(parish, familyId, fund);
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
    // No matching ID throws NoCurrentRecord with no text of its own.
    if (family.Eof())
        throw db::EngineError(db::ErrorNumber::NoCurrentRecord);
    // A Null total of a family receiving 20.00 becomes 20.00; a total of 50.00 losing 20.00
    // becomes 30.00.
    const db::Currency total = MoneyOrZero(family.Field("Total Donations")) + amount;
    family.Edit();
    family.Field("Total Donations") = total;
    family.Update();
    return total;
}

db::Currency AddDonation(const db::Database &parish, db::Recordset &rows, const Donation &donation)
{
    // The totals move before the Donations row is added. A throw from any step, including
    // WriteDonation's date check, comes before Commit.
    db::Transaction transaction;
    PutIn(parish, donation);
    // MoveTotalDonations, not MoveFamily, is used here, so the panel never touches Last Donation.
    const db::Currency total = MoveTotalDonations(parish, donation.familyId, donation.amount);
    rows.AddNew();
    WriteDonation(rows, donation);
    transaction.Commit();
    return total;
}

db::Currency ChangeDonation(const db::Database &parish, db::Recordset &rows, const Donation &donation)
{
    // The old gift is read before the transaction opens, so it can be taken out in full even when
    // `donation` changes every field.
    const Donation old = ReadDonation(rows);
    db::Transaction transaction;
    TakeOut(parish, old);
    PutIn(parish, donation);
    // The old and new families are moved separately, so a change of family moves both. A
    // same-family change from 20.00 to 30.00 nets as -20.00 then +30.00.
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
    // The row is deleted only after its totals are taken out, all inside the one transaction.
    rows.Delete();
    transaction.Commit();
    return total;
}

QString DeleteQuestion(const Donation &donation)
{
    return QStringLiteral("Delete Date: ") + db::FormatDate(donation.date) +
           QStringLiteral("\n       Amount: ") + db::FormatMoney(donation.amount) +
           QStringLiteral("\n           Fund: ") + donation.fund;
}

std::optional<WeeklyTotals> ReadWeekly(const db::Database &parish, const QDate &date, const QString &fund)
{
    db::Recordset weekly = SeekWeekly(parish, date, fund);
    // A missing row is nullopt, which callers can tell apart from a row holding zero entries.
    if (weekly.NoMatch())
        return std::nullopt;
    return WeeklyTotals{weekly.Field("Entries").ToInt(), MoneyOrZero(weekly.Field("Total"))};
}

WeeklyTotals PostEntry(const db::Database &parish, db::Recordset &rows, const Donation &entry,
                       bool fundHasPledges, const PostingSteps &steps)
{
    db::Transaction transaction;
    // `begun` runs inside the transaction before any row is written, and `written` after the
    // pledge, family and Weekly moves but before Commit. A throw from either leaves the
    // transaction uncommitted.
    if (steps.begun)
        steps.begun();
    // Unlike AddDonation, the Donations row is written before the totals move.
    rows.AddNew();
    WriteDonation(rows, entry);
    const WeeklyTotals totals = PostInBatch(parish, entry, fundHasPledges);
    if (steps.written)
        steps.written();
    transaction.Commit();
    return totals;
}

WeeklyTotals ChangeEntry(const db::Database &parish, db::Recordset &rows, const Donation &entry,
                         bool fundHasPledges, const PostingSteps &steps)
{
    const Donation old = ReadDonation(rows);
    // A gift looked at and left as it was is no correction: its family's last gift and its pledge stay.
    if (old == entry)
        return ReadWeekly(parish, old.date, old.fund).value_or(WeeklyTotals{});
    // The pledge a gift is posted to was made, or not, when the gift was first posted to its family and fund;
    // a correction that keeps both makes none.
    const bool sameDonor =
        old.familyId == entry.familyId && old.fund.compare(entry.fund, Qt::CaseInsensitive) == 0;
    db::Transaction transaction;
    if (steps.begun)
        steps.begun();
    // The old gift is reversed before the row is rewritten. With sameDonor, PostInBatch gets
    // makePledge false, so a family whose old gift found no pledge is not given one now.
    ReverseInBatch(parish, old, fundHasPledges);
    rows.Edit();
    WriteDonation(rows, entry);
    const WeeklyTotals totals = PostInBatch(parish, entry, fundHasPledges, !sameDonor);
    if (steps.written)
        steps.written();
    transaction.Commit();
    return totals;
}

WeeklyTotals DeleteEntry(const db::Database &parish, db::Recordset &rows, bool fundHasPledges)
{
    const Donation old = ReadDonation(rows);
    db::Transaction transaction;
    ReverseInBatch(parish, old, fundHasPledges);
    // Deletes after the reversal; the returned Weekly row is read again after Commit.
    rows.Delete();
    transaction.Commit();
    return WeeklyAfter(parish, old.date, old.fund);
}

} // namespace vestrel::donations
