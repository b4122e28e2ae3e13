/*
 * Points a data control at one table sorted by one field, with both names quoted, then refreshes
 * it so the control shows the rows in that order.
 */
#include "admin/BrowseOrder.h"

#include "db/Constants.h"
#include "db/SqlExtensions.h"
#include "ui/DataControl.h"

namespace vestrel::admin {

void ShowSorted(ui::DataControl &data, const QString &table, const QString &field)
{
    data.SetRecordsetType(db::RecordsetType::Dynaset);
    data.SetRecordsetOptions(db::RowsAsReached);
    data.SetRecordSource(QStringLiteral("Select * from ") + db::QuoteSqlName(table) +
                         QStringLiteral(" order by ") + db::QuoteSqlName(field));
    data.Refresh();
}

} // namespace vestrel::admin
