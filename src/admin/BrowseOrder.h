#pragma once

#include <QString>

namespace vestrel::ui {
class DataControl;
}

namespace vestrel::admin {

// Shows a table's rows in a field's order, as the table browser's sort does: the data control's record source
// becomes "Select * from [table] order by [field]", a dynaset that reads its rows as the grid reaches them, so
// a table of any size sorts without reading every row. Throws db::EngineError as Refresh does (3117 for a
// memo field).
void ShowSorted(ui::DataControl &data, const QString &table, const QString &field);

} // namespace vestrel::admin
