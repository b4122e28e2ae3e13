/*
 * Reads and writes what the donation form needs from the parish file: a batch of gifts for one
 * date and fund, donor look-ups by envelope or ID, the name list, and a family's address.
 * LoadBatch reads the batch's gifts through ReadBatchGifts inside one transaction, names each line
 * from a single Parishioners query, totals the amounts and brings the Weekly row in line with that
 * count and total. ReadBatchGifts records the gifts' mark first, then the highest row number
 * listed and a digest of the rows up to it. ReadGiftsPast later extends that record with rows
 * numbered past it. WriteFamilyAddress writes only the boxes that differ from what was shown,
 * after the row is compared with those shown values.
 */
#include "donations/rules/DonationBatch.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Formats.h"
#include "db/QueryDef.h"
#include "shared/Envelope.h"
#include "shared/FamilyChoice.h"

#include <algorithm>
#include <unordered_map>

namespace vestrel::donations {

namespace {

QString FamilyName(const db::Recordset &family)
{
    return family.Field("Last Name").ToString() + QStringLiteral(", ") +
           family.Field("First Name").ToString();
}

Donor DonorOf(const db::Recordset &family)
{
    Donor donor;
    donor.id = family.Field("ID").ToInt();
    donor.envelope = family.Field("Envelope").ToString();
    donor.name = FamilyName(family);
    donor.address = family.Field("PO Box").ToString();
    const db::FieldValue last = family.Field("Last Donation");
    donor.lastDonation = last.IsNull() ? QStringLiteral("0") : last.ToCurrency().ToText(2);
    return donor;
}

// Seek on the returned recordset searches the index named here, so callers choose ParID for IDs or
// ParEnvel for envelopes.
db::Recordset FamilyTable(const db::Database &parish, const QString &index)
{
    db::Recordset family = parish.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table);
    family.SetIndex(index);
    return family;
}

// A missing family throws NoCurrentRecord, so ReadFamilyAddress never reads fields from an
// unpositioned recordset.
db::Recordset SeekFamily(const db::Database &parish, int familyId)
{
    db::Recordset family = FamilyTable(parish, QStringLiteral("ParID"));
    family.Seek(QStringLiteral("="), familyId);
    if (family.NoMatch())
        throw db::EngineError(db::ErrorNumber::NoCurrentRecord);
    return family;
}

// The name and address of every family, read in one query: a Sunday's batch holds most of the parish, and
// one look-up per row cost a query each.
std::unordered_map<int, FamilyLine> FamilyNames(const db::Database &parish)
{
    // emplace keeps the first row read for an ID if one appears twice.
    std::unordered_map<int, FamilyLine> families;
    for (db::Recordset family = parish.OpenRecordset(
             QStringLiteral("Select ID, [Last Name], [First Name], [PO Box] from Parishioners"),
             db::RecordsetType::Snapshot);
         !family.Eof(); family.MoveNext())
        families.emplace(family.Field("ID").ToInt(),
                         FamilyLine{FamilyName(family), family.Field("PO Box").ToString()});
    return families;
}

} // namespace

// dayOfWeek % 7 turns Sunday's 7 into 0 and leaves Monday to Saturday as 1 to 6. A Wednesday (3)
// therefore steps back 3 days to the Sunday before it.
QDate ThisWeeksSunday(const QDate &today)
{
    // Qt counts Monday 1 to Sunday 7; Sunday is this week's first day.
    return today.addDays(-(today.dayOfWeek() % 7));
}

QDate SundayInPastYear(const QDate &sunday, int pastYear)
{
    // A gap of two years subtracts 730 days, which is 104 weeks and 2 days, so the result falls on
    // a Friday. A past year later than the Sunday's year gives a negative gap and moves the date
    // forward.
    const int years = sunday.year() - pastYear;
    return years == 0 ? sunday : sunday.addDays(-365LL * years);
}

std::optional<Donor> FindDonorByEnvelope(const db::Database &parish, const QString &typed)
{
    db::Recordset family = FamilyTable(parish, QStringLiteral("ParEnvel"));
    // The typed text is formatted to the stored envelope form before the seek, since the index
    // holds envelopes right-aligned.
    family.Seek(QStringLiteral("="), shared::FormatEnvelope(typed));
    if (family.NoMatch())
        return std::nullopt;
    return DonorOf(family);
}

std::optional<Donor> FindDonorById(const db::Database &parish, int familyId)
{
    db::Recordset family = FamilyTable(parish, QStringLiteral("ParID"));
    family.Seek(QStringLiteral("="), familyId);
    if (family.NoMatch())
        return std::nullopt;
    return DonorOf(family);
}

std::vector<DonorEntry> DonorNames(const db::Database &parish)
{
    std::vector<DonorEntry> names;
    db::Recordset family =
        parish.OpenRecordset(QStringLiteral("Select ID, [Last Name], [First Name], Envelope, [Street No], "
                                            "[Street Name], City from Parishioners order by [Last Name], "
                                            "[First Name]"),
                             db::RecordsetType::Snapshot);
    for (; !family.Eof(); family.MoveNext()) {
        const QString name = FamilyName(family);
        // The list pairs the bare name with a text that adds the family's place, because families
        // can share a name.
        names.push_back({name, shared::FamilyChoiceText(name, shared::FamilyPlaceOf(family)),
                         family.Field("ID").ToInt()});
    }
    return names;
}

db::Recordset OpenBatchRows(const db::Database &parish, const QDate &date, const QString &fund)
{
    // An invalid date is refused before it is formatted into the query parameter.
    if (!date.isValid())
        throw db::EngineError(db::ErrorNumber::InvalidArgument, QStringLiteral("Enter a valid date."));
    db::QueryDef query = datastore::StoredQuery(parish, QStringLiteral("DateAndFundQuery"));
    query.Parameters(QStringLiteral("DonDate")) = db::FormatDate(date);
    query.Parameters(QStringLiteral("DonFund")) = fund;
    // Opened as a dynaset so the batch rows stay updatable.
    return query.OpenRecordset(db::RecordsetType::Dynaset);
}

db::TableMark MarkGifts(const db::Database &parish)
{
    return db::MarkTable(parish, QStringLiteral("Donations"));
}

db::RowsDigest DigestBatchRows(const db::Recordset &rows, qint64 after, qint64 upTo)
{
    // The date is the batch's to the day; the fund is matched without regard to case, so it is digested.
    static const QStringList fields{QStringLiteral("ID"), QStringLiteral("Envelope"),
                                    QStringLiteral("Amount"), QStringLiteral("Fund")};
    // Only rows numbered after `after` and up to `upTo` are digested, so the digests of ranges
    // that meet end to end can be added together.
    return rows.DigestRows(after, upTo, fields);
}

BatchGifts ReadBatchGifts(const db::Database &parish, const QDate &date, const QString &fund)
{
    BatchGifts batch;
    // The mark first: a gift changed after it and before the read moves the next mark, so the lines are only
    // ever taken for older than they are, never for newer.
    batch.mark = MarkGifts(parish);
    batch.rows = OpenBatchRows(parish, date, fund);
    for (; !batch.rows.Eof(); batch.rows.MoveNext())
        batch.gifts.push_back({ReadDonation(batch.rows), batch.rows.Bookmark()});
    // The largest row number among all bookmarks is kept, not the last one read, because query
    // order need not follow row numbers. An empty batch leaves last at 0.
    for (const BatchGift &gift : batch.gifts)
        batch.listed.last = std::max(batch.listed.last, db::BookmarkRow(gift.bookmark));
    batch.listed.digest = DigestBatchRows(batch.rows, 0, batch.listed.last);
    return batch;
}

std::vector<BatchGift> ReadGiftsPast(db::Recordset &rows, ListedRows &listed)
{
    std::vector<BatchGift> gifts;
    const qint64 after = listed.last;
    // `after` is saved before the loop because listed.last rises as each new row is read. Each
    // bookmark is made current so ReadDonation reads that row.
    for (const QByteArray &bookmark : rows.TakeRowsPast(after)) {
        rows.SetBookmark(bookmark);
        gifts.push_back({ReadDonation(rows), bookmark});
        listed.last = std::max(listed.last, db::BookmarkRow(bookmark));
    }
    // The digest grows only when new rows came in, which keeps it equal to a digest of rows 0 to
    // listed.last.
    if (!gifts.empty())
        listed.digest += DigestBatchRows(rows, after, listed.last);
    return gifts;
}

BatchGifts RereadBatchGifts(const db::Database &parish, const QDate &date, const QString &fund)
{
    // The transaction writes nothing; it makes the mark and the rows read belong to one moment.
    db::Transaction transaction;
    BatchGifts batch = ReadBatchGifts(parish, date, fund);
    transaction.Commit();
    return batch;
}

std::unordered_map<int, FamilyLine> FamilyLines(const db::Database &parish, const std::vector<int> &ids)
{
    // A few families are sought one by one; more are read in one query, as a batch's load reads them.
    constexpr std::size_t kSoughtOneByOne = 32;
    // Forty IDs, for example, go through FamilyNames, which returns every family in the parish
    // rather than only those asked for.
    if (ids.size() > kSoughtOneByOne)
        return FamilyNames(parish);
    std::unordered_map<int, FamilyLine> families;
    // No IDs returns an empty map without opening the table.
    if (ids.empty())
        return families;
    db::Recordset family = FamilyTable(parish, QStringLiteral("ParID"));
    for (const int id : ids) {
        family.Seek(QStringLiteral("="), id);
        // An ID with no family is simply left out of the map.
        if (!family.NoMatch())
            families.emplace(id, FamilyLine{FamilyName(family), family.Field("PO Box").ToString()});
    }
    return families;
}

Batch LoadBatch(const db::Database &parish, const QDate &date, const QString &fund)
{
    Batch batch;
    // The gifts counted are the gifts the Weekly row is set to: read inside the transaction that writes it,
    // which waits while another computer posts, so no gift posted meanwhile is left out of the total.
    db::Transaction transaction;
    BatchGifts gifts = ReadBatchGifts(parish, date, fund);
    batch.mark = gifts.mark;
    batch.listed = gifts.listed;
    batch.rows = std::move(gifts.rows);
    // The names are read inside the same transaction, so they match the gifts.
    const std::unordered_map<int, FamilyLine> families = FamilyNames(parish);
    batch.lines.reserve(gifts.gifts.size());
    for (BatchGift &gift : gifts.gifts) {
        BatchLine line;
        line.entry = std::move(gift.entry);
        line.bookmark = std::move(gift.bookmark);
        const auto family = families.find(line.entry.familyId);
        line.familyFound = family != families.end();
        // A line whose family is missing gets kUnknownFamily and an empty address, yet its amount
        // still counts toward the total.
        if (line.familyFound) {
            line.name = family->second.name;
            line.address = family->second.address;
        } else
            line.name = kUnknownFamily;
        batch.total += line.entry.amount;
        batch.lines.push_back(std::move(line));
    }
    // An empty batch leaves Weekly untouched, so merely looking at a date and fund never creates a
    // Weekly row.
    if (!batch.lines.empty()) {
        db::Recordset weekly = parish.OpenRecordset(QStringLiteral("Weekly"), db::RecordsetType::Table);
        weekly.SetIndex(QStringLiteral("Weekly"));
        // The Weekly index is searched on date and fund together.
        weekly.Seek(QStringLiteral("="), QVariantList{date, fund});
        // A batch opened again unchanged writes nothing, so opening it costs no disk sync.
        const bool current = !weekly.NoMatch() && !weekly.Field("Entries").IsNull() &&
                             !weekly.Field("Total").IsNull() &&
                             weekly.Field("Entries").ToInt() == batch.Count() &&
                             weekly.Field("Total").ToCurrency() == batch.total;
        // Weekly is written when the row is missing, when either field is Null, or when the count
        // or total differs.
        if (!current) {
            if (weekly.NoMatch()) {
                // A new Weekly row takes the date and fund as its keys; an existing row keeps them
                // and is only edited.
                weekly.AddNew();
                weekly.Field("Donation Date") = date;
                weekly.Field("Fund") = fund;
            } else
                weekly.Edit();
            weekly.Field("Entries") = batch.Count();
            weekly.Field("Total") = batch.total;
            weekly.Update();
        }
    }
    // The commit comes before the pledge check, so the pledges are read after the transaction
    // ends.
    transaction.Commit();

    // The fund is passed as a parameter rather than placed in the SQL text.
    db::QueryDef pledges = parish.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS cFund STRING; Select * from Pledges where Fund = cFund"));
    pledges.Parameters(QStringLiteral("cFund")) = fund;
    // A recordset that is at Eof as soon as it opens means the fund has no pledges.
    batch.fundHasPledges = !pledges.OpenRecordset(db::RecordsetType::Snapshot).Eof();
    return batch;
}

const QStringList &AddressFields()
{
    // This order fixes the order of the panel's boxes, of FamilyAddress::values and of the typed
    // texts that WriteFamilyAddress compares.
    static const QStringList fields{
        QStringLiteral("Street No"),   QStringLiteral("Street Name"), QStringLiteral("Apt No"),
        QStringLiteral("PO Box"),      QStringLiteral("City"),        QStringLiteral("Province"),
        QStringLiteral("Postal Code"), QStringLiteral("Telephone"),   QStringLiteral("Work Phone")};
    return fields;
}

QStringList FamilyAddress::Texts() const
{
    QStringList texts;
    // A Null value becomes an empty text, so it compares equal to an untouched empty box.
    for (const QVariant &value : values)
        texts.append(db::IsNull(value) ? QString() : value.toString());
    return texts;
}

FamilyAddress ReadFamilyAddress(const db::Database &parish, int familyId)
{
    const db::Recordset family = SeekFamily(parish, familyId);
    FamilyAddress address;
    address.familyId = familyId;
    // One stored value is kept per field, in AddressFields order.
    for (const QString &field : AddressFields())
        address.values.push_back(family.Field(field).Value());
    return address;
}

void WriteFamilyAddress(const db::Database &parish, const FamilyAddress &shown, const QStringList &typed)
{
    // Only the boxes the secretary changed are written, so a field changed on another computer and not here
    // is never set back; a box left empty over a field that held nothing stays Null.
    std::vector<std::pair<QString, QVariant>> asShown{{QStringLiteral("ID"), shown.familyId}};
    std::vector<std::pair<QString, QVariant>> changed;
    const QStringList texts = shown.Texts();
    for (int i = 0; i < AddressFields().size(); ++i) {
        asShown.emplace_back(AddressFields()[i], shown.values.at(static_cast<size_t>(i)));
        // typed.value(i) gives an empty text for a missing index. A box showing "Apt 2" and typed
        // as "Apt 3" is written. A Null field shown empty and left empty is not written, so it
        // stays Null.
        const QString text = typed.value(i);
        if (text != texts.value(i))
            changed.emplace_back(AddressFields()[i], text.isEmpty() ? QVariant() : QVariant(text));
    }
    // With nothing changed, no transaction is opened.
    if (changed.empty())
        return;
    const QString changedElsewhere =
        QStringLiteral("This family's address was changed elsewhere after it was shown, so nothing was "
                       "saved. Cancel, then click the address again to see it as it now stands.");
    db::Transaction transaction;
    db::Recordset family = FamilyTable(parish, QStringLiteral("ParID"));
    family.Seek(QStringLiteral("="), shown.familyId);
    // A family deleted since it was shown gets the same changed-elsewhere message.
    if (family.NoMatch())
        throw db::EngineError(db::ErrorNumber::RecordChanged, changedElsewhere);
    family.BeginChange(asShown);
    family.Edit();
    try {
        for (const auto &[field, value] : changed)
            family.Field(field) = value;
        family.Update();
    } catch (const db::EngineError &error) {
        family.CancelUpdate();
        if (error.Is(db::ErrorNumber::RecordChanged) || error.Is(db::ErrorNumber::RecordDeleted))
            throw db::EngineError(db::ErrorNumber::RecordChanged, changedElsewhere);
        throw;
    }
    transaction.Commit();
}

} // namespace vestrel::donations
