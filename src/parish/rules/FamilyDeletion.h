#pragma once

#include "datastore/AskedRows.h"
#include "db/Database.h"

#include <QString>

#include <functional>
#include <optional>

// What the deletes of families and their people take beside them, as a question names it and its write
// finds it again (datastore::AskedRows): the memberships any writer's delete takes, and the family window's
// deletes of a family and of a child, whose Yes deletes only what was found when it asked.
namespace vestrel::parish {

// The memberships of a family (every person) or of one person of it (0 the head, -1 the spouse, a child's
// ID), as DeleteMemberships finds them.
datastore::RowSource MembershipRows(const db::Database &ministry, int familyId);
datastore::RowSource MembershipRows(const db::Database &ministry, int familyId, int person);

// Deleting a family: its row, what the relations delete with it (spouse, children, pledges, gifts) and the
// memberships of its people in `ministry` when there is one.
datastore::AskedRows FamilyDeletion(const db::Database &parish, const std::optional<db::Database> &ministry,
                                    int familyId);
// What its question says of the gifts: " 1 donation ($25.00) will be removed from the weekly totals.";
// empty when the family has none.
QString GiftsLeavingText(const datastore::AskedRows &deletion);
// Deletes the family as `asked` found it, in one transaction: its gifts leave the weekly totals and its
// people's memberships go (FamiliesLeaving), then `deleteRow` deletes its row and the relations the rest.
// Anything different from `asked` refuses in words with nothing changed (datastore::DeleteAsAsked).
std::optional<QString> DeleteFamilyAsAsked(const db::Database &parish,
                                           const std::optional<db::Database> &ministry, int familyId,
                                           const datastore::AskedRows &asked,
                                           const std::function<void()> &deleteRow);

// Deleting a child: its row and its memberships.
datastore::AskedRows ChildDeletion(const db::Database &parish, const std::optional<db::Database> &ministry,
                                   int familyId, int childId);
// Deletes the child's memberships and then, through `deleteRow`, the child, as `asked` found them.
std::optional<QString> DeleteChildAsAsked(const std::optional<db::Database> &ministry, int familyId,
                                          int childId, const datastore::AskedRows &asked,
                                          const std::function<void()> &deleteRow);

} // namespace vestrel::parish
