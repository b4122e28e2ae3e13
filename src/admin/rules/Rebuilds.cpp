/*
 * Offers two rebuilds of derived data, each run inside one db::Transaction that is committed only
 * after all its writes succeed. RebuildWeekly hands the whole recount to donations::RecountWeekly.
 * RefillPickList first reads every name from the parish file through the union query that
 * PickListOf picks for the list number. Only then does it empty the matching Lookup table and
 * write the names back one row at a time, moving the gauge as it goes.
 */
#include "admin/rules/Rebuilds.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/Recordset.h"
#include "donations/rules/WeeklyRecount.h"

#include <QStringList>

namespace vestrel::admin {

void RebuildWeekly(const db::Database &parish, ui::DataGauge &gauge)
{
    // Commit is reached only if RecountWeekly returns without throwing; an error leaves the
    // transaction uncommitted.
    db::Transaction transaction;
    donations::RecountWeekly(parish, gauge);
    transaction.Commit();
}

// The table name is both the Lookup table to refill and the gauge caption; each query's own Order
// by sorts the names, which the duplicate check in RefillPickList depends on.
PickList PickListOf(int list)
{
    switch (list) {
    case 1:
        return {QStringLiteral("First Name"),
                QStringLiteral("Select [First Name] from Parishioners Union Select [First Name] from Spouse "
                               "Union Select [First Name] from Children Order by [First Name]")};
    case 2:
        return {QStringLiteral("Last Name"),
                QStringLiteral("Select [Last Name] from Parishioners Union Select [Last Name] from Spouse "
                               "Union Select [Last Name] from Children Order by [Last Name]")};
    case 3:
        return {QStringLiteral("Religion"),
                QStringLiteral("Select Religion from Parishioners Union Select Religion from Spouse "
                               "Order by Religion")};
    default:
        // Any list number outside 1 to 3 throws here, before either file is opened.
        throw db::EngineError(db::ErrorNumber::InvalidArgument);
    }
}

void RefillPickList(const db::Database &parish, const db::Database &lookup, int list, ui::DataGauge &gauge)
{
    const PickList pick = PickListOf(list);
    // Every name is read before anything is changed.
    QStringList names;
    {
        db::Recordset rows = parish.OpenRecordset(pick.sources, db::RecordsetType::Snapshot);
        for (; !rows.Eof(); rows.MoveNext()) {
            const db::FieldValue value = rows.Field(0);
            // A Null becomes the empty text, so a Null followed by an empty name counts as one
            // entry.
            const QString name = value.IsNull() ? QString(QLatin1String("")) : value.ToString();
            // The union keeps a Null beside an empty name, and names the collation sorts apart but that
            // differ only in letter case.
            if (!names.isEmpty() && names.last().compare(name, Qt::CaseInsensitive) == 0)
                continue;
            // Only the previous kept name is compared, so "smith" right after "Smith" is dropped
            // and the first spelling stays.
            names << name;
        }
    }
    gauge.SetCaption(pick.table);
    const qsizetype total = names.size();
    db::Transaction transaction;
    lookup.Execute(QStringLiteral("Delete From [%1]").arg(pick.table), db::FailOnError);
    db::Recordset table = lookup.OpenRecordset(pick.table, db::RecordsetType::Table);
    // The guard keeps an empty source from dividing by zero; with no names the table is only
    // emptied.
    if (total > 0)
        gauge.SetFloodPercent(static_cast<float>(100.0 / static_cast<double>(total)));
    qsizetype counter = 0;
    for (const QString &name : names) {
        ++counter;
        // With 4 names the gauge reads 25, 50, 75 and then 100.
        gauge.SetFloodPercent(static_cast<float>(counter * 100.0 / static_cast<double>(total)));
        table.AddNew();
        table.Field("Name") = name;
        table.Update();
    }
    transaction.Commit();
}

} // namespace vestrel::admin
