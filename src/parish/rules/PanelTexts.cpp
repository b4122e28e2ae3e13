/*
 * Formats pledge amounts, balances, the delete-pledge question and ministry membership lines as
 * display text. Null field values become empty text for display, or a default Currency before any
 * arithmetic.
 */
#include "parish/rules/PanelTexts.h"

#include "db/Formats.h"

namespace vestrel::parish {

namespace {

const QString kPledgeMoney = QStringLiteral("$#,###,###.00");

db::Currency MoneyOf(const db::FieldValue &field)
{
    // A Null becomes a default Currency so that the subtraction in PledgeBalance always has two
    // operands.
    return field.IsNull() ? db::Currency() : field.ToCurrency();
}

} // namespace

QString PledgeMoney(db::Currency amount)
{
    return db::FormatCurrency(amount, kPledgeMoney);
}

QString PledgeMoney(const db::FieldValue &field)
{
    return field.IsNull() ? QString() : PledgeMoney(field.ToCurrency());
}

QString PledgeBalance(const db::FieldValue &amount, const db::FieldValue &paid)
{
    return amount.IsNull() ? QString() : PledgeMoney(MoneyOf(amount) - MoneyOf(paid));
}

QString DeletePledgeQuestion(const db::FieldValue &amount, const QString &fund)
{
    return QStringLiteral("Delete pledge of ") + db::FormatMoney(MoneyOf(amount)) +
           QStringLiteral(" for fund ") + fund + QLatin1Char('?');
}

QString MembershipEntry(bool inactive, const QString &ministryName)
{
    // Active names get two leading blanks so they line up under the starred inactive ones.
    return (inactive ? QStringLiteral("* ") : QStringLiteral("  ")) + ministryName;
}

} // namespace vestrel::parish
