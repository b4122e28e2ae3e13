#pragma once

#include "datastore/AskedRows.h"
#include "db/Database.h"

// What the deletes of families and their people take beside them, as a question names it and its write
// finds it again (datastore::AskedRows).
namespace vestrel::parish {

// The memberships of a family (every person) or of one person of it (0 the head, -1 the spouse, a child's
// ID), as DeleteMemberships finds them.
datastore::RowSource MembershipRows(const db::Database &ministry, int familyId);
datastore::RowSource MembershipRows(const db::Database &ministry, int familyId, int person);

} // namespace vestrel::parish
