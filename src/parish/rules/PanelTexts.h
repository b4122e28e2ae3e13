#pragma once

#include "db/Currency.h"
#include "db/Recordset.h"

#include <QString>

// The texts the family form's pledges tab and ministry panel show, kept apart from their widgets.
namespace vestrel::parish {

// A pledge's money as its boxes and grid show it ($#,###,###.00); empty for Null.
QString PledgeMoney(db::Currency amount);
QString PledgeMoney(const db::FieldValue &field);
// What is still owed on a pledge, amount less paid (a Null paid counting as 0); empty when the amount is
// Null.
QString PledgeBalance(const db::FieldValue &amount, const db::FieldValue &paid);
// What the pledges tab asks before it deletes a pledge (a Null amount reads as $0.00).
QString DeletePledgeQuestion(const db::FieldValue &amount, const QString &fund);

// A membership as the ministry panel lists it: an inactive one marked with a star.
QString MembershipEntry(bool inactive, const QString &ministryName);

} // namespace vestrel::parish
