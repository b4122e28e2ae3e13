#include "admin/rules/Companions.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "donations/rules/TotalDonations.h"
#include "donations/rules/WeeklyRecount.h"
#include "parish/rules/FamilyStore.h"

#include <QSet>

namespace vestrel::admin {

namespace {

bool Is(const QString &table, const char *name)
{
    return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The recounts report no progress of their own: the caller shows the busy cursor.
class NoGauge : public ui::DataGauge
{
public:
    void Show(const QString &) override {}
    void SetCaption(const QString &) override {}
    void SetFloodPercent(float) override {}
    void Unload() override {}
};

std::optional<db::Database> OpenIfThere(const QString &path)
{
    try {
        return db::DBEngine::Workspaces(0).OpenDatabase(path);
    } catch (const db::EngineError &error) {
        if (datastore::DbCreator::IsMissingFile(error) || error.Is(db::ErrorNumber::InvalidPath))
            return std::nullopt;
        throw;
    }
}

int IntOf(const QVariantMap &row, const char *field)
{
    return row.value(QLatin1String(field)).toInt();
}

bool HasValue(const QVariantMap &row, const char *field)
{
    const QVariant value = row.value(QLatin1String(field));
    return value.isValid() && !value.isNull();
}

// The person of a membership a deleted row stands for: the family (every person), a spouse or a child.
struct Person
{
    int family = 0;
    std::optional<int> person;
};

std::vector<Person> PeopleOf(const QString &table, const std::vector<ChangedRow> &rows)
{
    std::vector<Person> people;
    for (const ChangedRow &row : rows) {
        if (Is(table, "Parishioners"))
            people.push_back({IntOf(row.before, "ID"), std::nullopt});
        else if (Is(table, "Spouse"))
            people.push_back({IntOf(row.before, "ID"), -1});
        else if (Is(table, "Children"))
            people.push_back({IntOf(row.before, "FamilyID"), IntOf(row.before, "ID")});
    }
    return people;
}

// One mass more or fewer to schedule on a stipend; a Null count is taken as none, as the stipend window does.
void MoveUnscheduled(const db::Database &applicant, int stipendId, int by)
{
    applicant.Execute(
        QStringLiteral("Update Stipend Set UnScheduled = 0 Where ID = %1 And UnScheduled Is Null")
            .arg(stipendId),
        db::FailOnError);
    applicant.Execute(QStringLiteral("Update Stipend Set UnScheduled = UnScheduled + %1 Where ID = %2")
                          .arg(by)
                          .arg(stipendId),
                      db::FailOnError);
}

void RecountDonations(const db::Database &parish)
{
    NoGauge gauge;
    donations::RecountTotalDonations(parish, gauge);
    donations::RecountWeekly(parish, gauge);
}

} // namespace

CompanionFiles OpenCompanionFiles(const QString &dataDir)
{
    const QString folder = dataDir + QLatin1Char('/');
    CompanionFiles files;
    files.parish = OpenIfThere(folder + QLatin1String(datastore::kParishDbFile));
    files.ministry = OpenIfThere(folder + QLatin1String(datastore::kMinistryDbFile));
    files.applicant = OpenIfThere(folder + QLatin1String(datastore::kApplicantDbFile));
    return files;
}

QStringList CompanionFields(const QString &table)
{
    if (Is(table, "Parishioners") || Is(table, "Spouse"))
        return {QStringLiteral("ID")};
    if (Is(table, "Children"))
        return {QStringLiteral("FamilyID"), QStringLiteral("ID")};
    if (Is(table, "Ministries"))
        return {QStringLiteral("ID"), QStringLiteral("Name")};
    if (Is(table, "Mass"))
        return {QStringLiteral("Stipend ID")};
    if (Is(table, "Stipend"))
        return {QStringLiteral("ID"), QStringLiteral("Masses")};
    return {};
}

std::vector<ChangedRow> ReadCompanionRows(const db::Database &file, const QString &table,
                                          const QString &condition)
{
    const QStringList fields = CompanionFields(table);
    std::vector<ChangedRow> rows;
    if (fields.isEmpty())
        return rows;
    for (db::Recordset found =
             file.OpenRecordset(SelectOf(fields, table, condition), db::RecordsetType::Snapshot);
         !found.Eof(); found.MoveNext()) {
        ChangedRow row;
        for (int k = 0; k < fields.size(); ++k)
            row.before.insert(fields[k], found.Field(k).Value());
        rows.push_back(row);
    }
    return rows;
}

void ApplyCompanions(const CompanionFiles &files, const db::Database &file, const QString &table,
                     ChangeKind kind, const std::vector<ChangedRow> &rows)
{
    const bool deleting = kind == ChangeKind::Delete;
    if (Is(table, "Donations") || (deleting && Is(table, "Parishioners")))
        RecountDonations(file);
    if (deleting && files.ministry) {
        for (const Person &person : PeopleOf(table, rows)) {
            if (person.person)
                parish::DeleteMemberships(*files.ministry, person.family, *person.person);
            else
                parish::DeleteMemberships(*files.ministry, person.family);
        }
    }
    if (Is(table, "Ministries") && files.ministry) {
        for (const ChangedRow &row : rows) {
            const int id = IntOf(row.before, "ID");
            if (deleting) {
                files.ministry->Execute(QStringLiteral("Delete From Members Where MinistryID = %1").arg(id),
                                        db::FailOnError);
                continue;
            }
            const QVariant name = row.after.value(QStringLiteral("Name"));
            if (name == row.before.value(QStringLiteral("Name")))
                continue;
            db::QueryDef rename = files.ministry->CreateQueryDef(
                {}, QStringLiteral("PARAMETERS pName STRING, pId INTEGER; "
                                   "Update Members Set [Ministry Name] = pName Where MinistryID = pId"));
            rename.Parameters(QStringLiteral("pName")) = name;
            rename.Parameters(QStringLiteral("pId")) = id;
            rename.Execute(db::FailOnError);
        }
    }
    if (Is(table, "Mass") && deleting) {
        for (const ChangedRow &row : rows)
            if (HasValue(row.before, "Stipend ID") && IntOf(row.before, "Stipend ID") != 0)
                MoveUnscheduled(file, IntOf(row.before, "Stipend ID"), 1);
    }
    if (Is(table, "Stipend")) {
        for (const ChangedRow &row : rows) {
            const int id = IntOf(row.before, "ID");
            if (id == 0)
                continue;
            if (deleting) {
                file.Execute(
                    QStringLiteral("Update Mass Set [Stipend ID] = Null Where [Stipend ID] = %1").arg(id),
                    db::FailOnError);
            } else if (row.after.contains(QStringLiteral("Masses"))) {
                const int by = IntOf(row.after, "Masses") - IntOf(row.before, "Masses");
                if (by != 0)
                    MoveUnscheduled(file, id, by);
            }
        }
    }
}

int MembershipsTaken(const CompanionFiles &files, const QString &table, const std::vector<ChangedRow> &rows)
{
    if (Is(table, "Ministries") && files.ministry) {
        QSet<int> ministries;
        for (const ChangedRow &row : rows)
            ministries.insert(IntOf(row.before, "ID"));
        int count = 0;
        for (db::Recordset members = files.ministry->OpenRecordset(
                 QStringLiteral("Select MinistryID From Members"), db::RecordsetType::Snapshot);
             !members.Eof(); members.MoveNext())
            if (!members.Field(0).IsNull() && ministries.contains(members.Field(0).ToInt()))
                ++count;
        return count;
    }
    const std::vector<Person> people = PeopleOf(table, rows);
    if (people.empty() || !files.ministry)
        return 0;
    QSet<int> families;
    QSet<QPair<int, int>> persons;
    for (const Person &person : people) {
        if (person.person)
            persons.insert({person.family, *person.person});
        else
            families.insert(person.family);
    }
    int count = 0;
    for (db::Recordset members = files.ministry->OpenRecordset(
             QStringLiteral("Select FamilyID, ID From Members"), db::RecordsetType::Snapshot);
         !members.Eof(); members.MoveNext()) {
        if (members.Field(0).IsNull())
            continue;
        const int family = members.Field(0).ToInt();
        const int person = members.Field(1).IsNull() ? 0 : members.Field(1).ToInt();
        if (families.contains(family) || persons.contains({family, person}))
            ++count;
    }
    return count;
}

TableCounts DeletionTakes(const CompanionFiles &files, const db::Database &file, const QString &table,
                          const QString &condition, const std::vector<ChangedRow> &rows)
{
    TableCounts counts = CascadeCounts(file, table, condition);
    if (const int members = MembershipsTaken(files, table, rows))
        counts.emplace_back(QStringLiteral("Members"), members);
    return counts;
}

} // namespace vestrel::admin
