#pragma once

#include "datastore/AskedRows.h"
#include "db/Database.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace vestrel::donations {

// The funds that have pledges, as a fund's name (empty when Null) and its one-character code, in the order
// the distinct codes come; a code without a Funds row is left out.
std::vector<std::pair<QString, QString>> FundsWithPledges(const db::Database &parish);

// Every pledge to a fund, as Delete Fund Pledges asks about them and finds them again inside its delete.
datastore::AskedRows FundPledgeRows(const db::Database &parish, const QString &code);

// Deletes every pledge to a fund as `asked` found them, all or nothing, and gives the number deleted; a
// pledge added, changed or removed since (another computer, another program) changes nothing and the words
// say what changed (datastore::DeleteAsAsked).
struct FundPledgesDeleted
{
    int deleted = 0;
    std::optional<QString> refusal;
};
FundPledgesDeleted DeleteFundPledges(const db::Database &parish, const QString &code,
                                     const datastore::AskedRows &asked);

} // namespace vestrel::donations
