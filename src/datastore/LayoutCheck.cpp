#include "datastore/LayoutCheck.h"

#include "datastore/DbCreator.h"

namespace vestrel::datastore {

namespace {

// What the start-up upgrade adds to the files of older releases: a whole table (no field) or one field.
struct Added
{
    DataFile file;
    const char *table;
    const char *field;
};

constexpr Added kAddedByUpgrade[] = {
    {DataFile::Lookup, "Churches", nullptr},
    {DataFile::Applicant, "Stipend", nullptr},
    {DataFile::Applicant, "Mass", "Stipend ID"},
    {DataFile::Applicant, "Baptism", "Reference"},
    {DataFile::Applicant, "Confirmation", "Reference"},
    {DataFile::Applicant, "Confirmation", "Birth Date"},
    {DataFile::Applicant, "First Eucharist", "Birth Date"},
    {DataFile::Applicant, "First Eucharist", "Birth Place"},
    {DataFile::Applicant, "Marriage", "Groom Reference"},
    {DataFile::Applicant, "Marriage", "Bride Reference"},
    {DataFile::Applicant, "Marriage", "gBirth Date"},
    {DataFile::Applicant, "Marriage", "bBirth Date"},
    {DataFile::Sacrament, "Baptism", "Reference"},
    {DataFile::Sacrament, "Confirmation", "Reference"},
    {DataFile::Sacrament, "Confirmation", "Birth Date"},
    {DataFile::Sacrament, "First Eucharist", "Birth Date"},
    {DataFile::Sacrament, "First Eucharist", "Birth Place"},
    {DataFile::Sacrament, "Marriage", "Groom Reference"},
    {DataFile::Sacrament, "Marriage", "Bride Reference"},
    {DataFile::Sacrament, "Marriage", "gBirth Date"},
    {DataFile::Sacrament, "Marriage", "bBirth Date"},
    {DataFile::Parish, "Pledges", nullptr},
    {DataFile::Parish, "Pledges", "Schedule"},
    {DataFile::Parish, "Pledges", "Year1"},
    {DataFile::Parish, "Pledges", "Year2"},
    {DataFile::Parish, "Pledges", "Year3"},
    {DataFile::Parish, "Pledges", "Year4"},
    {DataFile::Parish, "Pledges", "Year5"},
    {DataFile::Parish, "Pledges", "Year6"},
    {DataFile::Parish, "Parishioners", "UserTag"},
    {DataFile::Parish, "Parishioners", "Year"},
};

} // namespace

bool AddedByUpgrade(DataFile file, const QString &table, const QString &field)
{
    for (const Added &added : kAddedByUpgrade) {
        if (added.file != file || table.compare(QLatin1String(added.table), Qt::CaseInsensitive) != 0)
            continue;
        if (!added.field || field.compare(QLatin1String(added.field), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QString> LayoutMismatch(const db::Database &database, DataFile file)
{
    const auto tables = database.TableDefs();
    for (const TableSpec &table : SchemaOf(file).tables) {
        if (!tables.Contains(table.name)) {
            if (AddedByUpgrade(file, table.name))
                continue;
            return QStringLiteral("it has no table %1").arg(table.name);
        }
        const auto fields = tables.Item(table.name).Fields();
        for (const FieldSpec &field : table.fields) {
            if (!fields.Contains(field.name)) {
                if (AddedByUpgrade(file, table.name, field.name))
                    continue;
                return QStringLiteral("the table %1 has no field %2").arg(table.name, field.name);
            }
            if (fields.Item(field.name).Type() != field.type)
                return QStringLiteral("the field %1 of the table %2 holds another kind of value")
                    .arg(field.name, table.name);
        }
    }
    return std::nullopt;
}

} // namespace vestrel::datastore
