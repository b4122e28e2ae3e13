#pragma once

#include "db/Database.h"

#include <QString>

#include <utility>
#include <vector>

namespace vestrel::donations {

// The funds that have pledges, as a fund's name (empty when Null) and its one-character code, in the order
// the distinct codes come; a code without a Funds row is left out.
std::vector<std::pair<QString, QString>> FundsWithPledges(const db::Database &parish);

// Deletes every pledge to a fund, all or nothing; the number deleted.
int DeleteFundPledges(const db::Database &parish, const QString &code);

} // namespace vestrel::donations
