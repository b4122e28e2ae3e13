/*
 * Runs statements against a database with their parameters bound. OpenBound opens a snapshot, and
 * CountOf and SumOf read the first field of its first row. DayNumber converts a date into the
 * integer day count a Date field holds.
 */
#include "profiles/rules/Queries.h"

#include "db/DateValue.h"
#include "db/QueryDef.h"
#include "db/Recordset.h"

namespace vestrel::profiles {

int DayNumber(const QDate &date)
{
    return static_cast<int>(db::DateValue::Epoch().daysTo(date));
}

db::Recordset OpenBound(const db::Database &file, const QString &sql, Bindings bindings)
{
    // With no bindings the statement opens directly, without a query definition.
    if (bindings.size() == 0)
        return file.OpenRecordset(sql, db::RecordsetType::Snapshot);
    db::QueryDef query = file.CreateQueryDef(QString(), sql);
    for (const auto &[name, value] : bindings)
        query.Parameters(QString::fromLatin1(name)) = value;
    return query.OpenRecordset(db::RecordsetType::Snapshot);
}

qint64 CountOf(const db::Database &file, const QString &sql, Bindings bindings)
{
    const db::Recordset rows = OpenBound(file, sql, bindings);
    // An empty result counts as 0.
    return rows.Eof() ? 0 : rows.Field(0).ToLongLong();
}

std::optional<db::Currency> SumOf(const db::Database &file, const QString &sql, Bindings bindings)
{
    const db::Recordset rows = OpenBound(file, sql, bindings);
    // A Null sum, as when no row matched, comes back as nullopt rather than zero.
    if (rows.Eof() || rows.Field(0).IsNull())
        return std::nullopt;
    return rows.Field(0).ToCurrency();
}

} // namespace vestrel::profiles
