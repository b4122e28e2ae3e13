#pragma once

#include "db/Currency.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "donations/rules/FundCodes.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

// Posting donations: one gift of one family, on one date, to one fund, and the totals that move with it
// (the Weekly row of its date and fund, the paid amount of the family's pledge to the fund, the family's
// Total Donations). Names and codes reach the database only as bound values.
namespace vestrel::donations {

// One donation entry as it is written to Donations.
struct Donation
{
    int familyId = 0;
    QString envelope; // the stored six-character form
    QDate date;
    db::Currency amount;
    QString fund = kRegularFund; // one character

    bool operator==(const Donation &other) const = default;
};

// The Donations row a recordset stands on.
Donation ReadDonation(const db::Recordset &row);

// The row a gift chosen from a list is corrected or deleted on must still hold that gift: another program may
// have put another gift under its number since the list was read (3197 when it did, 3167 when it is gone).
// The engine holds the row from this reading to the write.
void RequireGiftAsShown(const db::Recordset &row, const Donation &shown);

// The gift a row of Donations holds, its fields given by name (a Null fund is the regular fund, a Null amount
// none), for rows read other than through a recordset standing on them.
Donation DonationOf(const std::function<QVariant(const QString &field)> &field);

// A Weekly row's count and total.
struct WeeklyTotals
{
    int entries = 0;
    db::Currency total;
};

// The Weekly row of a date and fund gains an amount and one entry; a missing row is made. The row as
// written.
WeeklyTotals AddToWeekly(const db::Database &parish, const QDate &date, const QString &fund,
                         db::Currency amount);
// The Weekly row of a date and fund loses an amount and one entry; a missing row is passed over.
void TakeFromWeekly(const db::Database &parish, const QDate &date, const QString &fund, db::Currency amount);
// Paid of the family's first pledge to the fund moves by an amount (a Null Paid counting as 0); a family
// without a pledge to the fund gets none. True when there was a pledge.
bool MovePledgePaid(const db::Database &parish, int familyId, const QString &fund, db::Currency amount);
// The family's Total Donations moves by an amount (a Null total counting as 0); the new total. No family
// with that ID is 3021.
db::Currency MoveTotalDonations(const db::Database &parish, int familyId, db::Currency amount);

// Gifts written other than through the donation windows (the table browser, bulk edit), inside the writer's
// transaction once its rows are written: every gift that left Donations or was changed from (`left`) is taken
// out and every one that came or was changed to (`came`) is put in, as the family's donation panel moves
// them: the Weekly row of its date and fund, the Paid of its family's pledge to the fund and its family's
// Total Donations. All that left go out before any that came goes in.
void FollowGifts(const db::Database &parish, const std::vector<Donation> &left,
                 const std::vector<Donation> &came);
// The gifts of families being deleted leave the Weekly rows of their dates and funds (their pledges and
// totals go with the families); a missing row is passed over.
void TakeOutOfWeekly(const db::Database &parish, const std::vector<Donation> &gifts);

// The family record's donation panel. Each runs in one transaction of the default workspace: every total
// moves with the donation or, on an error (thrown as db::EngineError), nothing has changed. `rows` is an
// updatable recordset on Donations; after an error it may hold stale rows, so the caller reads it again.
// Each returns the family's new Total Donations.
//
// A new donation: added to `rows`, Weekly, the pledge's Paid and the family's total.
db::Currency AddDonation(const db::Database &parish, db::Recordset &rows, const Donation &donation);
// The current row of `rows` becomes `donation`: its old amount is first taken out of its old Weekly row,
// its old fund's pledge and the family's total.
db::Currency ChangeDonation(const db::Database &parish, db::Recordset &rows, const Donation &donation);
// The current row of `rows` is taken out of the totals and deleted.
db::Currency DeleteDonation(const db::Database &parish, db::Recordset &rows);
// What the panel asks before it deletes a donation: its date, amount and fund, one to a line.
QString DeleteQuestion(const Donation &donation);

// The donation form's batch of one date and one fund. Its fund "has pledges" when it had any at the batch
// load; then a gift also moves Year1 of the family's pledge to the fund, and a family without one is given
// a pledge of 0 that the gift has paid. Each runs in one transaction of the default workspace: the Donations
// row, the family's total (and on posting its last gift), the pledge and the Weekly row move together or, on
// an error (thrown as db::EngineError), not at all. Each returns the batch's Weekly row afterwards.

// The Weekly row of a date and fund; nothing when there is none.
std::optional<WeeklyTotals> ReadWeekly(const db::Database &parish, const QDate &date, const QString &fund);

// What a caller reads inside a posting's transaction, each step when given: `begun` before any row is
// written (the file as the posting finds it), `written` once every row is written (the file as the posting
// leaves it). What either throws undoes the posting.
struct PostingSteps
{
    std::function<void()> begun;
    std::function<void()> written;
};

// A new entry, added to `rows`; the family's Last Donation becomes its amount.
WeeklyTotals PostEntry(const db::Database &parish, db::Recordset &rows, const Donation &entry,
                       bool fundHasPledges, const PostingSteps &steps = {});
// The current row of `rows` becomes `entry`: its old amount is first taken back out of its family's total
// (a Null total stays Null), its Weekly row and the pledge, then `entry` is posted over the same row. A
// change that keeps the gift's family and fund makes no pledge for it (a family without one keeps none); an
// `entry` equal to the row writes nothing at all.
WeeklyTotals ChangeEntry(const db::Database &parish, db::Recordset &rows, const Donation &entry,
                         bool fundHasPledges, const PostingSteps &steps = {});
// The current row of `rows` is taken back out of the totals and deleted; Last Donation stays.
WeeklyTotals DeleteEntry(const db::Database &parish, db::Recordset &rows, bool fundHasPledges);

} // namespace vestrel::donations
