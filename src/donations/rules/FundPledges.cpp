/*
 * Lists the funds that hold pledges, with names looked up in Funds, and deletes every pledge of
 * one fund. The listing and the delete both go through PledgesOf, one parameterised query over
 * Pledges by fund code with a leading clause chosen by the caller. The rows asked about and the
 * rows deleted are therefore picked by the same condition. The delete runs inside
 * datastore::DeleteAsAsked, whose result is kept as the refusal.
 */
#include "donations/rules/FundPledges.h"

#include "db/Constants.h"
#include "db/QueryDef.h"
#include "db/Recordset.h"

namespace vestrel::donations {

std::vector<std::pair<QString, QString>> FundsWithPledges(const db::Database &parish)
{
    std::vector<std::pair<QString, QString>> funds;
    db::Recordset codes = parish.OpenRecordset(QStringLiteral("Select distinct Fund as FCode from Pledges"),
                                               db::RecordsetType::Snapshot);
    db::Recordset names = parish.OpenRecordset(QStringLiteral("Funds"), db::RecordsetType::Table);
    names.SetIndex(QStringLiteral("Fund"));
    // Each distinct code is looked up with one Seek on the same open Funds table.
    for (; !codes.Eof(); codes.MoveNext()) {
        const QString code = codes.Field("FCode").ToString();
        names.Seek(QStringLiteral("="), code);
        if (!names.NoMatch())
            funds.emplace_back(names.Field("Name").ToString(), code);
    }
    return funds;
}

namespace {

db::QueryDef PledgesOf(const db::Database &parish, const QString &code, const QString &verb)
{
    // Only the fund code is bound; `verb` is pasted in, and the callers here pass the literals
    // Select * and Delete *.
    db::QueryDef query =
        parish.CreateQueryDef(QString(), QStringLiteral("PARAMETERS cFund STRING; ") + verb +
                                             QStringLiteral(" from Pledges where Fund = cFund"));
    query.Parameters(QStringLiteral("cFund")) = code;
    return query;
}

} // namespace

datastore::AskedRows FundPledgeRows(const db::Database &parish, const QString &code)
{
    datastore::AskedRows pledges;
    // The lambda captures parish and code by value, so the query can be built again whenever
    // AskedRows opens it.
    pledges.Take({parish, QStringLiteral("Pledges"), [parish, code] {
                      return PledgesOf(parish, code, QStringLiteral("Select *"))
                          .OpenRecordset(db::RecordsetType::Dynaset);
                  }});
    return pledges;
}

FundPledgesDeleted DeleteFundPledges(const db::Database &parish, const QString &code,
                                     const datastore::AskedRows &asked)
{
    FundPledgesDeleted done;
    done.refusal = datastore::DeleteAsAsked(asked, [&] {
        PledgesOf(parish, code, QStringLiteral("Delete *")).Execute(db::FailOnError);
        // RecordsAffected is read straight after Execute, so it counts the rows this delete
        // removed.
        done.deleted = parish.RecordsAffected();
    });
    return done;
}

} // namespace vestrel::donations
