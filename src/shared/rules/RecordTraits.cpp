#include "shared/rules/RecordTraits.h"

#include "db/Recordset.h"

namespace vestrel::shared {

QString SqlTableName(const QString &table)
{
    return table.contains(QLatin1Char(' ')) ? QLatin1Char('[') + table + QLatin1Char(']') : table;
}

bool AddPlaceholderRow(const db::Database &database, const QString &table)
{
    db::Recordset rows = database.OpenRecordset(table, db::RecordsetType::Table);
    if (rows.RecordCount() > 0)
        return false;
    rows.AddNew();
    rows.Field(QStringLiteral("ID")) = 0;
    rows.Update();
    return true;
}

QString RecordTraits::RecordSource() const
{
    if (!recordSource.isEmpty())
        return recordSource;
    return QStringLiteral("Select * From ") + SqlTableName(table) +
           QStringLiteral(" Order By [Last Name], [First Name]");
}

QString RecordTraits::NameListSource() const
{
    if (!nameListSource.isEmpty())
        return nameListSource;
    return QStringLiteral("Select [Last Name] + ', ' + [First Name] as Name, ID from ") +
           SqlTableName(table) + QStringLiteral(" Order By [Last Name], [First Name]");
}

QString RecordTraits::SortOption(int option) const
{
    const QString &given = sortOptions[option == 0 ? 0 : 1];
    if (!given.isEmpty())
        return given;
    return option == 0 ? sortField : dateField;
}

QString RecordTraits::Member(int index) const
{
    return fieldArray + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

} // namespace vestrel::shared
