#include "shared/rules/ProfileTable.h"

#include "db/DBEngine.h"
#include "db/Recordset.h"

namespace vestrel::shared {

namespace {

void SetIfPresent(db::Recordset &profile, const char *field, const std::optional<db::Currency> &value)
{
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
    static const char *const counts[] = {"Count 1", "Count 2", "Count 3", "Count 4", "Count 5"};
    db::Transaction transaction;
    system.Execute(QStringLiteral("Delete * from Profile"), db::FailOnError);
    db::Recordset profile = system.OpenRecordset(QStringLiteral("Profile"), db::RecordsetType::Table);
    for (const ProfileRow &row : rows) {
        profile.AddNew();
        if (row.id)
            profile.Field("ID") = *row.id;
        SetIfPresent(profile, "Group", row.group);
        SetIfPresent(profile, "From", row.from);
        SetIfPresent(profile, "To", row.to);
        if (row.date)
            profile.Field("Date") = *row.date;
        for (size_t i = 0; i < row.count.size(); ++i)
            SetIfPresent(profile, counts[i], row.count[i]);
        SetIfPresent(profile, "Total", row.total);
        profile.Update();
    }
    transaction.Commit();
}

} // namespace vestrel::shared
