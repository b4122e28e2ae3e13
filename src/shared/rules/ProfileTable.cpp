/*
 * Replaces the contents of the system database's Profile table. The vector form wraps its rows in
 * an index callback and hands off to the callback form. That form deletes every row and adds one
 * row per index inside a single transaction, writing only the fields a row sets.
 */
#include "shared/rules/ProfileTable.h"

#include "db/DBEngine.h"
#include "db/Recordset.h"

namespace vestrel::shared {

namespace {

void SetIfPresent(db::Recordset &profile, const char *field, const std::optional<db::Currency> &value)
{
    // An empty optional writes nothing, leaving that field unset on the new row.
    if (value)
        profile.Field(field) = *value;
}

void SetIfPresent(db::Recordset &profile, const char *field, const std::optional<QString> &value)
{
    if (value)
        profile.Field(field) = *value;
}

} // namespace

void WriteProfile(const db::Database &system, const std::vector<ProfileRow> &rows)
{
    WriteProfile(system, rows.size(), [&rows](size_t i) { return rows[i]; });
}

void WriteProfile(const db::Database &system, size_t count, const std::function<ProfileRow(size_t)> &rowAt,
                  ui::DataGauge *gauge)
{
    // The field names of row.count, by position: count[0] goes to "Count 1".
    static const char *const counts[] = {"Count 1", "Count 2", "Count 3", "Count 4", "Count 5"};
    db::Transaction transaction;
    // FailOnError makes a failed delete stop here instead of going on to append.
    system.Execute(QStringLiteral("Delete * from Profile"), db::FailOnError);
    db::Recordset profile = system.OpenRecordset(QStringLiteral("Profile"), db::RecordsetType::Table);
    for (size_t i = 0; i < count; ++i) {
        const ProfileRow row = rowAt(i);
        profile.AddNew();
        if (row.id)
            profile.Field("ID") = *row.id;
        SetIfPresent(profile, "Group", row.group);
        SetIfPresent(profile, "From", row.from);
        SetIfPresent(profile, "To", row.to);
        if (row.date)
            profile.Field("Date") = *row.date;
        for (size_t c = 0; c < row.count.size(); ++c)
            SetIfPresent(profile, counts[c], row.count[c]);
        SetIfPresent(profile, "Total", row.total);
        profile.Update();
        // The gauge moves every 1024 rows: of 3000 rows it shows about 34% at row 1024 and 68% at
        // row 2048, then 100 after the commit.
        if (gauge && (i + 1) % 1024 == 0)
            gauge->SetFloodPercent(float(double(i + 1) * 100.0 / double(count)));
    }
    transaction.Commit();
    if (gauge)
        gauge->SetFloodPercent(100);
}

} // namespace vestrel::shared
