/*
 * Defines the fixed list of one-character fund codes and turns typed text into one of them. It
 * also gives a name to show for a fund, seeds the Funds table with any code it lacks, and renames
 * a fund's row. AddMissingFunds and RenameFund each read and write inside one transaction.
 * RenameFund passes the name the window showed to BeginChange before its Edit.
 */
#include "donations/rules/FundCodes.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Recordset.h"

#include <QSet>

namespace vestrel::donations {

const QStringList &FundCodes()
{
    // Built once on the first call as a function-local static: 1 + 26 + 9 = 36 codes, with no 0.
    static const QStringList codes = [] {
        QStringList list{kRegularFund};
        for (char c = 'A'; c <= 'Z'; ++c)
            list.append(QString(QChar::fromLatin1(c)));
        for (char c = '1'; c <= '9'; ++c)
            list.append(QString(QChar::fromLatin1(c)));
        return list;
    }();
    return codes;
}

QString FundCode(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return kRegularFund;
    // "  b  " trims to "b" and gives "B"; "Building" also gives "B", since only the first
    // character counts.
    return trimmed.left(1).toUpper();
}

QString FundShownName(const QString &name, const QString &code)
{
    // A non-blank name is returned untrimmed; only a blank one falls back to the code.
    if (!name.trimmed().isEmpty())
        return name;
    const QString fund = FundCode(code);
    return fund == kRegularFund ? QStringLiteral("(regular fund, no name)")
                                : QStringLiteral("(fund %1, no name)").arg(fund);
}

int AddMissingFunds(const db::Database &parish)
{
    // The codes are read inside the write that adds them: two computers opening the funds at once add each
    // code once.
    db::Transaction transaction;
    db::Recordset funds = parish.OpenRecordset(QStringLiteral("Funds"), db::RecordsetType::Table);
    QSet<QString> present;
    // Every stored Code goes into the set before any row is appended, so each code is checked
    // against the table as first read.
    for (; !funds.Eof(); funds.MoveNext())
        present.insert(funds.Field("Code").ToString());
    int added = 0;
    for (const QString &code : FundCodes()) {
        if (present.contains(code))
            continue;
        funds.AddNew();
        funds.Field("Code") = code;
        // Each missing code is written on its own with only Code set, in FundCodes() order.
        funds.Update();
        ++added;
    }
    transaction.Commit();
    return added;
}

void RenameFund(const db::Database &parish, const QString &code, const QString &name, const QVariant &shown)
{
    db::Transaction transaction;
    db::Recordset funds = parish.OpenRecordset(QStringLiteral("Funds"), db::RecordsetType::Table);
    funds.SetIndex(QStringLiteral("Fund"));
    funds.Seek(QStringLiteral("="), code);
    // A code with no row throws RecordDeleted before anything is written.
    if (funds.NoMatch())
        throw db::EngineError(db::ErrorNumber::RecordDeleted);
    // The name the window read is passed to BeginChange, keyed by field name, ahead of Edit.
    funds.BeginChange({{QStringLiteral("Name"), shown}});
    funds.Edit();
    funds.Field("Name") = name;
    funds.Update();
    transaction.Commit();
}

} // namespace vestrel::donations
