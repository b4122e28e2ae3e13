/*
 * Keeps one fixed table of followers, one for each table whose rows other rows depend on; each
 * names the fields to read and the module calls to run before a deletion, after a deletion, after
 * an update, and to find a deleted row's memberships. ReadCompanionRows reads those fields for the
 * rows a condition selects. ApplyCompanions then runs the before-delete call, the caller's write
 * and the after call, in that order. TakeMemberships adds what deletions would take to the asked
 * rows. The users' calls are held in one static set; until SetUserStoreCalls gives them, both user
 * entry points answer with a refusal.
 */
#include "admin/rules/Companions.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/DonationPosting.h"
#include "ministries/rules/MinistryStore.h"
#include "ministries/rules/StipendBook.h"
#include "parish/rules/FamilyDeletion.h"
#include "parish/rules/FamilyStore.h"

namespace vestrel::admin {

namespace {

using Rows = std::vector<ChangedRow>;

// A file that is missing or whose path is invalid gives nothing, so a companion file that was
// never made is simply absent; any other engine error propagates to the caller.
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

QVariant Value(const QVariantMap &row, const char *field)
{
    return row.value(QLatin1String(field));
}

int IntOf(const QVariantMap &row, const char *field)
{
    return Value(row, field).toInt();
}

// A null field gives no value, unlike IntOf, which turns a null into 0; the stipend rules receive
// this so an unlinked mass is not taken for stipend 0.
std::optional<int> IntOrNone(const QVariantMap &row, const char *field)
{
    const QVariant value = Value(row, field);
    if (db::IsNull(value))
        return std::nullopt;
    return value.toInt();
}

// Builds one donation per row from the chosen side, before or after, through the member pointer; a
// field that side lacks reads as an invalid QVariant, as every field of a deletion's empty after
// map does.
std::vector<donations::Donation> Gifts(const Rows &rows, QVariantMap ChangedRow::*side)
{
    std::vector<donations::Donation> gifts;
    for (const ChangedRow &row : rows)
        gifts.push_back(
            donations::DonationOf([&](const QString &field) { return (row.*side).value(field); }));
    return gifts;
}

// What follows a change of one table: before its rows are deleted, after they are, after they changed, and
// the memberships one deleted row takes (none without a ministry file). Each calls the owning module's rule.
struct Follower
{
    // Matched against the changed table without regard to case.
    const char *table;
    // The fields ReadCompanionRows puts into each row's before map; they are all the calls below
    // can read.
    QStringList fields;
    // Each call pointer is null where nothing follows that step.
    void (*beforeDelete)(const CompanionFiles &, const db::Database &, const Rows &);
    void (*deleted)(const CompanionFiles &, const db::Database &, const Rows &);
    void (*changed)(const CompanionFiles &, const db::Database &, const Rows &);
    // Null where a deletion takes no memberships; a call may also answer nothing, as the people's
    // calls do without a ministry file.
    std::optional<datastore::RowSource> (*memberships)(const CompanionFiles &, const db::Database &,
                                                       const ChangedRow &);
};

const std::vector<Follower> &Followers()
{
    // Built once, on the first call, and shared by every lookup after.
    static const std::vector<Follower> followers = {
        {"Parishioners",
         {QStringLiteral("ID")},
         [](const CompanionFiles &files, const db::Database &file, const Rows &rows) {
             // Runs before the write, while the families' rows still stand in the file.
             std::vector<int> families;
             for (const ChangedRow &row : rows)
                 families.push_back(IntOf(row.before, "ID"));
             parish::FamiliesLeaving(file, files.ministry, families);
         },
         nullptr,
         nullptr,
         [](const CompanionFiles &files, const db::Database &,
            const ChangedRow &row) -> std::optional<datastore::RowSource> {
             if (!files.ministry)
                 return std::nullopt;
             return parish::MembershipRows(*files.ministry, IntOf(row.before, "ID"));
         }},
        {"Spouse",
         {QStringLiteral("ID")},
         nullptr,
         [](const CompanionFiles &files, const db::Database &, const Rows &rows) {
             // Without a ministry file there are no memberships, so nothing is deleted.
             if (files.ministry)
                 for (const ChangedRow &row : rows)
                     parish::DeleteMemberships(*files.ministry, IntOf(row.before, "ID"), -1);
         },
         nullptr,
         [](const CompanionFiles &files, const db::Database &,
            const ChangedRow &row) -> std::optional<datastore::RowSource> {
             if (!files.ministry)
                 return std::nullopt;
             return parish::MembershipRows(*files.ministry, IntOf(row.before, "ID"), -1);
         }},
        {"Children",
         {QStringLiteral("FamilyID"), QStringLiteral("ID")},
         nullptr,
         [](const CompanionFiles &files, const db::Database &, const Rows &rows) {
             if (files.ministry)
                 for (const ChangedRow &row : rows)
                     parish::DeleteMemberships(*files.ministry, IntOf(row.before, "FamilyID"),
                                               IntOf(row.before, "ID"));
         },
         nullptr,
         [](const CompanionFiles &files, const db::Database &,
            const ChangedRow &row) -> std::optional<datastore::RowSource> {
             if (!files.ministry)
                 return std::nullopt;
             return parish::MembershipRows(*files.ministry, IntOf(row.before, "FamilyID"),
                                           IntOf(row.before, "ID"));
         }},
        {"Donations",
         {QStringLiteral("ID"), QStringLiteral("Envelope"), QStringLiteral("Donation Date"),
          QStringLiteral("Amount"), QStringLiteral("Fund")},
         nullptr,
         [](const CompanionFiles &, const db::Database &file, const Rows &rows) {
             // A deletion passes the gifts as they were and none after; the update below passes
             // both sides.
             donations::FollowGifts(file, Gifts(rows, &ChangedRow::before), {});
         },
         [](const CompanionFiles &, const db::Database &file, const Rows &rows) {
             donations::FollowGifts(file, Gifts(rows, &ChangedRow::before), Gifts(rows, &ChangedRow::after));
         },
         nullptr},
        {"Ministries",
         {QStringLiteral("ID"), QStringLiteral("Name")},
         nullptr,
         [](const CompanionFiles &, const db::Database &file, const Rows &rows) {
             for (const ChangedRow &row : rows)
                 ministries::MinistryStore(file).MinistryDeleted(IntOf(row.before, "ID"));
         },
         [](const CompanionFiles &, const db::Database &file, const Rows &rows) {
             // Only a row whose Name differs is reported as renamed; an update of other fields
             // leaves the members alone.
             for (const ChangedRow &row : rows)
                 if (Value(row.after, "Name") != Value(row.before, "Name"))
                     ministries::MinistryStore(file).MinistryRenamed(IntOf(row.before, "ID"),
                                                                     Value(row.after, "Name").toString());
         },
         [](const CompanionFiles &, const db::Database &file,
            const ChangedRow &row) -> std::optional<datastore::RowSource> {
             return ministries::MinistryStore(file).MemberRows(IntOf(row.before, "ID"));
         }},
        {"Mass",
         {QStringLiteral("Stipend ID")},
         nullptr,
         [](const CompanionFiles &, const db::Database &file, const Rows &rows) {
             // A mass with a null Stipend ID is passed on as having none.
             for (const ChangedRow &row : rows)
                 ministries::StipendBook(file).MassDeleted(IntOrNone(row.before, "Stipend ID"));
         },
         nullptr,
         nullptr},
        {"Stipend",
         {QStringLiteral("ID"), QStringLiteral("Masses")},
         nullptr,
         [](const CompanionFiles &, const db::Database &file, const Rows &rows) {
             for (const ChangedRow &row : rows)
                 ministries::StipendBook(file).StipendDeleted(IntOf(row.before, "ID"));
         },
         [](const CompanionFiles &, const db::Database &file, const Rows &rows) {
             for (const ChangedRow &row : rows)
                 ministries::StipendBook(file).MassesChanged(IntOf(row.before, "ID"),
                                                             IntOrNone(row.before, "Masses"),
                                                             IntOrNone(row.after, "Masses"));
         },
         nullptr},
    };
    return followers;
}

const Follower *FollowerOf(const QString &table)
{
    // A linear scan; a table with no follower gives nullptr, and its changes run with nothing
    // following them.
    for (const Follower &follower : Followers())
        if (table.compare(QLatin1String(follower.table), Qt::CaseInsensitive) == 0)
            return &follower;
    return nullptr;
}

} // namespace

CompanionFiles OpenCompanionFiles(const QString &dataDir)
{
    // Each file is opened only when it is there, so either may stay empty.
    const QString folder = dataDir + QLatin1Char('/');
    CompanionFiles files;
    files.parish = OpenIfThere(folder + QLatin1String(datastore::kParishDbFile));
    files.ministry = OpenIfThere(folder + QLatin1String(datastore::kMinistryDbFile));
    return files;
}

QStringList CompanionFields(const QString &table)
{
    const Follower *follower = FollowerOf(table);
    return follower ? follower->fields : QStringList();
}

std::vector<ChangedRow> ReadCompanionRows(const db::Database &file, const QString &table,
                                          const QString &condition)
{
    const QStringList fields = CompanionFields(table);
    std::vector<ChangedRow> rows;
    // A table that nothing follows runs no query and gives no rows.
    if (fields.isEmpty())
        return rows;
    // The i-th field of the recordset is stored under fields[i], so the select must list the
    // fields in that order.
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
                     ChangeKind kind, const std::vector<ChangedRow> &rows, const std::function<void()> &write)
{
    const Follower *follower = FollowerOf(table);
    const bool deleting = kind == ChangeKind::Delete;
    // The before-delete call runs first, then the write, then the after call; when the write
    // throws, no after call runs.
    if (follower && deleting && follower->beforeDelete)
        follower->beforeDelete(files, file, rows);
    write();
    // A table with no follower still gets its write.
    if (!follower)
        return;
    // The kind picks the deleted or the changed call; a null one means nothing follows.
    if (const auto after = deleting ? follower->deleted : follower->changed)
        after(files, file, rows);
}

void TakeMemberships(const CompanionFiles &files, const db::Database &file, const QString &table,
                     const std::vector<ChangedRow> &rows, datastore::AskedRows &asked)
{
    const Follower *follower = FollowerOf(table);
    if (!follower || !follower->memberships)
        return;
    // Each row's membership source, when one is found, is added to `asked`.
    for (const ChangedRow &row : rows)
        if (const std::optional<datastore::RowSource> members = follower->memberships(files, file, row))
            asked.TakeCompanions(*members);
}

namespace {

UserStoreCalls &UserCalls()
{
    // One set for the whole program, replaced as a whole by SetUserStoreCalls.
    static UserStoreCalls calls;
    return calls;
}

const QString kNoUserStore = QStringLiteral("Users are added, changed and deleted in the users window.");

} // namespace

void SetUserStoreCalls(UserStoreCalls calls)
{
    UserCalls() = std::move(calls);
}

bool IsUsersTable(const QString &table)
{
    return table.compare(QLatin1String("Users"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> WriteUserRow(const db::Database &system, db::Recordset &rows,
                                    const std::map<QString, QVariant> &cells)
{
    // Without a write call every user write is refused with the users-window text and nothing is
    // written; the delete check below refuses the same way.
    if (!UserCalls().write)
        return kNoUserStore;
    return UserCalls().write(system, rows, cells);
}

std::optional<QString> UserDeleteRefusal(const db::Database &system, const db::Recordset &rows)
{
    if (!UserCalls().deleteRefusal)
        return kNoUserStore;
    return UserCalls().deleteRefusal(system, rows);
}

} // namespace vestrel::admin
