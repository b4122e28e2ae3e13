#pragma once

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace vestrel::donations {

// The code of the regular Sunday collection: one blank, as the funds table stores it.
inline const QString kRegularFund = QStringLiteral(" ");

// The 36 fund codes in the order the funds dialog shows them: the regular fund, A to Z, 1 to 9.
const QStringList &FundCodes();

// The fund a typed or picked text names: its first character upper-cased; an empty or blank text is the
// regular fund, so that fund has one code wherever it is posted from.
QString FundCode(const QString &text);

// A fund as a list or a question names it: its name, or by its code while it has none (a fund whose name was
// emptied still holds gifts and pledges, and a blank line cannot be told from another).
QString FundShownName(const QString &name, const QString &code);

// Appends to Funds every one of the 36 codes it lacks (no name), in the dialog's order, in one write that
// reads what it holds; the number added. No transaction may be open.
int AddMissingFunds(const db::Database &parish);

// Names the fund of `code`, over the name the window showed (`shown`, as read): a fund renamed elsewhere
// meanwhile is refused (3197), one deleted 3167, with nothing written. No transaction may be open.
void RenameFund(const db::Database &parish, const QString &code, const QString &name, const QVariant &shown);

} // namespace vestrel::donations
