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
    for (; !codes.Eof(); codes.MoveNext()) {
        const QString code = codes.Field("FCode").ToString();
        names.Seek(QStringLiteral("="), code);
        if (!names.NoMatch())
            funds.emplace_back(names.Field("Name").ToString(), code);
    }
    return funds;
}

int DeleteFundPledges(const db::Database &parish, const QString &code)
{
    db::QueryDef query = parish.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS cFund STRING; Delete * from Pledges where Fund = cFund"));
    query.Parameters(QStringLiteral("cFund")) = code;
    query.Execute(db::FailOnError);
    return parish.RecordsAffected();
}

} // namespace vestrel::donations
