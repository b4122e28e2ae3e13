#pragma once

#include "db/Currency.h"
#include "db/Recordset.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The writes of a family's pledges to the funds, as the family form's pledges tab makes them. The paid amount
// and the yearly columns also move with the donations (DonationPosting); these write what a user typed.
namespace vestrel::donations {

// A pledge as the tab gives it. A field given as none keeps what is stored (a change that leaves a box as
// shown, money kept to the ten-thousandth); an empty text is stored as Null.
struct Pledge
{
    int familyId = 0;
    std::optional<QString> fund; // one-character code
    std::optional<QString> schedule;
    std::optional<db::Currency> amount;
    std::optional<db::Currency> paid;
    std::optional<QString> note;
};

// `rows` is an updatable recordset on Pledges with no change pending. An error is thrown as db::EngineError
// with nothing written and no change left pending on `rows`.
// A new pledge of the family; the bookmark of its row.
QByteArray AddPledge(db::Recordset &rows, const Pledge &pledge);
// The current row becomes the pledge; its bookmark.
QByteArray ChangePledge(db::Recordset &rows, const Pledge &pledge);
// Deletes the current row.
void DeletePledge(db::Recordset &rows);

} // namespace vestrel::donations
