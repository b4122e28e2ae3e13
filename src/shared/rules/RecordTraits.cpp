/*
 * Holds the helpers a record frame uses on its table. SqlTableName quotes a table name for SQL,
 * FreeIds and IdFree find record numbers, and AddPlaceholderRow seeds an empty table.
 * RecordTraits' methods fall back to name-order SQL built from the table when a window gives no
 * text of its own.
 */
#include "shared/rules/RecordTraits.h"

#include "db/Recordset.h"

#include <algorithm>
#include <utility>

namespace vestrel::shared {

QString SqlTableName(const QString &table)
{
    // Only a blank brings brackets: "First Eucharist" becomes "[First Eucharist]", while "Baptism"
    // stays as it is.
    return table.contains(QLatin1Char(' ')) ? QLatin1Char('[') + table + QLatin1Char(']') : table;
}

FreeIds::FreeIds(db::Database database, QString table) : m_db(std::move(database)), m_table(std::move(table))
{
}

std::optional<int> FreeIds::Next()
{
    // The highest ID is read once per FreeIds, on the first Next. A table with no rows gives 0, so
    // the first number is 1.
    if (!m_highest) {
        const db::Recordset highest =
            m_db.OpenRecordset(QStringLiteral("Select Max(ID) as MaxNum From ") + SqlTableName(m_table),
                               db::RecordsetType::Snapshot);
        const db::FieldValue value = highest.Field(QStringLiteral("MaxNum"));
        m_highest = value.IsNull() ? 0 : value.ToInt();
        m_readHighest = *m_highest;
    }
    // A highest of 41 gives 42, then 43 on the next call.
    if (*m_highest < kHighestRecordId)
        return ++*m_highest;
    // The scan runs only once the highest reaches 32767, and the held map is built once and
    // reused.
    if (m_held.empty()) {
        // Index 0 has a slot too, so each id is its own index.
        m_held.assign(kHighestRecordId + 1, false);
        for (db::Recordset rows = m_db.OpenRecordset(
                 QStringLiteral("Select ID From %1 Where ID >= 1").arg(SqlTableName(m_table)),
                 db::RecordsetType::Snapshot);
             !rows.Eof(); rows.MoveNext())
            if (const int id = rows.Field(0).ToInt(); id <= kHighestRecordId)
                m_held[size_t(id)] = true;
        // The numbers given above the highest read may not be written yet.
        for (int id = std::max(m_readHighest + 1, 1); id <= kHighestRecordId; ++id)
            m_held[size_t(id)] = true;
    }
    // m_from only moves up, so each free number is given once and the search goes on where it
    // stopped. With 1, 2 and 4 held, the first call gives 3 and the next gives 5.
    for (; m_from <= kHighestRecordId; ++m_from) {
        if (!m_held[size_t(m_from)]) {
            m_held[size_t(m_from)] = true;
            return m_from++;
        }
    }
    return std::nullopt;
}

bool IdFree(const db::Database &database, const QString &table, int id)
{
    // Out-of-range IDs are refused before any query.
    if (id < 1 || id > kHighestRecordId)
        return false;
    // The ID is free when the query yields no row.
    return database
        .OpenRecordset(QStringLiteral("Select ID From %1 Where ID = %2").arg(SqlTableName(table)).arg(id),
                       db::RecordsetType::Snapshot)
        .Eof();
}

QString NoIdLeftText(const QString &table)
{
    return QStringLiteral("No record can be added to the ") + table +
           QStringLiteral(" table: its records have used every ID up to ") + QString::number(kHighestRecordId) +
           QLatin1Char('.');
}

bool AddPlaceholderRow(const db::Database &database, const QString &table)
{
    db::Recordset rows = database.OpenRecordset(table, db::RecordsetType::Table);
    // A table with any row at all is left as it is.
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
    // Any option other than 0 reads the second slot and falls back to dateField.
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
