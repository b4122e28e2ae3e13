#include "db/DBEngine.h"
#include "shared/SortOrderDialog.h"

namespace vestrel::shared {

QList<FieldInfo> ReadTableFields(const QString &sacFile, const QString &sTable)
{
    // The handles close when they go out of scope, so the file is not held open after the list is filled.
    const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(sacFile);
    const db::TableDef table = database.TableDefs().Item(sTable);
    QList<FieldInfo> fields;
    for (const db::Field &field : table.Fields())
        fields.append({field.Name(), field.Type()});
    return fields;
}

} // namespace vestrel::shared
