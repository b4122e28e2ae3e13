#pragma once

#include "shared/rules/Letterhead.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <utility>

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::sacraments {

// The texts the report dialogs of the registers hand to their report control: template and data-file
// paths, the letterhead, the name order, the signature, rite and state, and the one-record selection.
// Church text goes in through the formula quoting helper, so a name such as "St. Mary's" prints as typed.

// The formulas the sacrament report dialogs and the certificate dialog set; every template of the five
// register families declares each of them, so a slot a dialog leaves behind never names an unknown formula.
const QStringList &SacramentFormulaNames();

// The template family of a register: "Confirmation" -> "Confirm"; any other table is its own prefix.
QString TemplatePrefix(const QString &table);

// The letterhead is the one all report dialogs share.
using shared::ChurchAddressText;
using shared::LetterheadFormulas;
using shared::PostalCode;

enum class NameOrder { FirstLast, LastFirst };

// The name formulas of a register: "Name= ..." for every table but Marriage, "Groom= ..." and "Bride= ..."
// for Marriage. Last name first joins the two names with ", " except a marriage's, which takes
// marriageLastFirstJoin (the certificate dialog joins them with a blank).
QStringList NameFormulas(const QString &table, NameOrder order,
                         const QString &marriageLastFirstJoin = QStringLiteral(", "));

// "Signature= " and the pastor's name between the given quotes.
QString SignatureFormula(const QString &pastor, QChar quote);
// "Rite= 'According to the Rite of the <religion> Church'" for Baptism and Marriage; empty for the others.
QString RiteFormula(const QString &table, const QString &religion);
// "State= 'And in conformity with the laws of <state or province>'".
QString StateFormula(const QString &stateOrProvince);

// "{Table.ID} = n": one record of a register.
QString RecordSelection(const QString &table, qint16 id);

} // namespace vestrel::sacraments
