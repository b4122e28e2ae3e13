#pragma once

#include "db/Currency.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TableMark.h"
#include "donations/rules/DonationPosting.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// The batch the donation form works on (every Donations row of one date and one fund) and the donor
// lookups of its entry line, without widgets.
namespace vestrel::donations {

// This week's Sunday: today less its weekday (Sunday counted 1) plus one, so a Sunday gives itself.
QDate ThisWeeksSunday(const QDate &today);

// A date box's date one or more years back: the Sunday less 365 days for each year between its year and
// the past year (so one year back falls on a Saturday); the Sunday itself when the years agree.
QDate SundayInPastYear(const QDate &sunday, int pastYear);

// A family as the entry line shows it.
struct Donor
{
    int id = 0;
    QString envelope;     // as stored, with its leading blanks
    QString name;         // "Last, First"
    QString address;      // the mailing line (PO Box), empty when Null
    QString lastDonation; // the last gift as plain text, "0" when Null
};

// The first family with the envelope a user typed (trimmed, right-aligned to six, upper-cased).
std::optional<Donor> FindDonorByEnvelope(const db::Database &parish, const QString &typed);
std::optional<Donor> FindDonorById(const db::Database &parish, int familyId);
// One entry of the name list: the name a typed name is matched against ("Last, First"), the text the list
// shows (the name with the family's envelope, street and city, as families can share a name) and the family.
struct DonorEntry
{
    QString name;
    QString shown;
    int id = 0;
};
// Every family for the name list, in name order.
std::vector<DonorEntry> DonorNames(const db::Database &parish);

// One row of the batch grid.
struct BatchLine
{
    Donation entry;
    QString name;    // "Last, First"; a family that is missing is named as unknown
    QString address; // the family's PO Box
    bool familyFound = true;
    QByteArray bookmark; // of its row in the batch's rows
};

// The lines of a batch as its rows stood when the lines were read or last posted to: the row number of the
// last gift listed and the digest of the batch's rows up to it (db::Recordset::DigestRows). While the digest
// of those rows is the same, no gift listed changed, left the batch or came into it among the lines, and the
// lines need only the gifts numbered past them.
struct ListedRows
{
    qint64 last = 0;
    db::RowsDigest digest;
};

// The digest of a batch's rows (`rows`, as OpenBatchRows opens them) numbered after `after` up to `upTo`: of
// every field a line shows that the batch's date and fund leave open.
db::RowsDigest DigestBatchRows(const db::Recordset &rows, qint64 after, qint64 upTo);

struct Batch
{
    db::Recordset rows; // BatchRows: updatable, in the order of `lines`
    std::vector<BatchLine> lines;
    db::Currency total; // of every row, also those whose family is missing
    bool fundHasPledges = false;
    // The gifts' mark (MarkGifts) as the lines were read.
    db::TableMark mark;
    ListedRows listed;
    int Count() const { return static_cast<int>(lines.size()); }
};

// The mark of the file's gifts (db::TableMark of Donations): taken inside the transaction that read a batch's
// lines or posted to them, and again inside a later posting before it writes, the two are equal only when no
// gift of the file changed between them, so the lines still hold the batch.
db::TableMark MarkGifts(const db::Database &parish);

// The name a row whose family is missing is listed under.
inline const QString kUnknownFamily = QStringLiteral("(unknown family)");

// Loads the batch of a date and fund through DateAndFundQuery, in one transaction with the write it leads
// to: when it has rows, the Weekly row of the date and fund is set to their count and total (made when
// missing); an empty batch leaves Weekly as it is. FundHasPledges reads the fund's pledges as they are now (a
// missing Pledges table is 3078, for the caller to make it and load again). Must not run inside a
// transaction.
Batch LoadBatch(const db::Database &parish, const QDate &date, const QString &fund);

// The batch rows of a date and fund, updatable (the stored query, made again when the file lacks it).
db::Recordset OpenBatchRows(const db::Database &parish, const QDate &date, const QString &fund);

// A batch's gifts as the file holds them: its rows (OpenBatchRows) and, in their order, the gift each row
// holds and its bookmark there, with the gifts' mark taken before they were read. Read inside the caller's
// transaction when there is one, so a posting can list the batch as it left it, the other computer's gifts
// included.
struct BatchGift
{
    Donation entry;
    QByteArray bookmark;
};
struct BatchGifts
{
    db::Recordset rows;
    std::vector<BatchGift> gifts;
    db::TableMark mark;
    ListedRows listed;
};
BatchGifts ReadBatchGifts(const db::Database &parish, const QDate &date, const QString &fund);
// The batch's gifts numbered past the lines of `listed`, in row-number order, read inside the caller's
// transaction through `rows` (the batch rows the lines were read or posted through), which takes them in so a
// line of theirs can be chosen; `listed` then also holds them.
std::vector<BatchGift> ReadGiftsPast(db::Recordset &rows, ListedRows &listed);
// The same, read in a transaction of its own that writes nothing, so the gifts and their mark are of one
// moment. Must not run inside a transaction.
BatchGifts RereadBatchGifts(const db::Database &parish, const QDate &date, const QString &fund);

// The name ("Last, First") and mailing line of the families asked for, by ID; a family the file does not
// hold is left out.
struct FamilyLine
{
    QString name;
    QString address;
};
std::unordered_map<int, FamilyLine> FamilyLines(const db::Database &parish, const std::vector<int> &ids);

// The family fields of the change-of-address panel, in the order of its boxes.
const QStringList &AddressFields();
// A family's address as the panel showed it: the stored values of AddressFields (Null an invalid QVariant).
struct FamilyAddress
{
    int familyId = 0;
    std::vector<QVariant> values;
    // The texts of the boxes (a Null field as an empty text).
    QStringList Texts() const;
};
// No family with that ID is 3021.
FamilyAddress ReadFamilyAddress(const db::Database &parish, int familyId);
// Writes the boxes typed otherwise than `shown` showed them, in one transaction: all of them or, on an
// error, none; an emptied box is Null, and nothing changed writes nothing. The family's row is compared
// with `shown` inside that transaction: a family changed or deleted elsewhere meanwhile is 3197 in plain
// words, nothing written.
void WriteFamilyAddress(const db::Database &parish, const FamilyAddress &shown, const QStringList &typed);

} // namespace vestrel::donations
