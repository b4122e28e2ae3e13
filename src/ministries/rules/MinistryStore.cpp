/*
 * Reads and writes ministries and their members in the ministry database. Single rows are found by
 * seeking the `Ministries` table on its `MinistryID` index, and members come from the stored query
 * `FindMinistriesQuery`. Each write opens a db::Transaction first, checks that the row still holds
 * what the window showed, writes, and commits last, so any throw before Commit leaves nothing
 * written. A new name is copied onto the members' `Ministry Name` by RenameMembers, and a deleted
 * ministry's members go through MinistryDeleted, both inside the same transaction. The static
 * lists describe the protected rows, derived fields and links for the administration tools.
 */
#include "ministries/rules/MinistryStore.h"

#include "datastore/DbCreator.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/TextCollation.h"
#include "ministries/rules/StipendBook.h"
#include "shared/rules/RecordTraits.h"
#include "parish/rules/FamilyRules.h"

#include <algorithm>

namespace vestrel::ministries {

namespace {

// Column names shared by Read, Save and RenameMembers; `ID` here is the member's person column in
// the query's rows.
const QString kName = QStringLiteral("Name");
const QString kFamilyId = QStringLiteral("FamilyID");
const QString kPerson = QStringLiteral("ID");
const QString kMinistryName = QStringLiteral("Ministry Name");
// The label fields follow `ID` and `Name`.
constexpr int kFirstLabelField = 2;

// The ministry's row on the table's key; NoMatch when there is none.
db::Recordset MinistryRow(const db::Database &ministry, int id)
{
    // Seek works only on a table-type recordset with an index set, and the caller must test
    // NoMatch before reading any field.
    db::Recordset row = ministry.OpenRecordset(QStringLiteral("Ministries"), db::RecordsetType::Table);
    row.SetIndex(QStringLiteral("MinistryID"));
    row.Seek(QStringLiteral("="), QVariant(id));
    return row;
}

// A Dynaset so RenameMembers can edit and MinistryDeleted can delete the rows it returns.
db::Recordset MembersOf(const db::Database &ministry, int id)
{
    db::QueryDef query = datastore::StoredQuery(ministry, QStringLiteral("FindMinistriesQuery"));
    query.Parameters(QStringLiteral("MinId")) = id;
    return query.OpenRecordset(db::RecordsetType::Dynaset);
}

// Labels go by position: label k (0 to 9) lands in field k + 2, the third to twelfth fields of the
// row.
void WriteLabels(db::Recordset &row, const FieldLabels &labels)
{
    for (int k = 0; k < kExtraFields; ++k)
        row.Field(kFirstLabelField + k) = labels[static_cast<std::size_t>(k)];
}

[[noreturn]] void NoMinistry(int id)
{
    throw db::EngineError(db::ErrorNumber::NoCurrentRecord,
                          QStringLiteral("Ministry %1 is no longer in the table.").arg(id));
}

} // namespace

MinistryStore::MinistryStore(db::Database ministry) : m_db(std::move(ministry)) {}

std::vector<MinistryEntry> MinistryStore::List() const
{
    std::vector<MinistryEntry> entries;
    for (db::Recordset rows = datastore::StoredQuery(m_db, QStringLiteral("GetMinistryQuery"))
                                  .OpenRecordset(db::RecordsetType::Snapshot);
         !rows.Eof(); rows.MoveNext()) {
        const int id = rows.Field(QStringLiteral("ID")).ToInt();
        // ID 0 is the blank ministry and never shows in the list.
        if (id != 0)
            entries.push_back({id, rows.Field(kName).ToString()});
    }
    // A stable sort keeps the query's order among names that CompareText ranks as equal.
    std::stable_sort(entries.begin(), entries.end(), [](const MinistryEntry &a, const MinistryEntry &b) {
        return db::CompareText(a.name, b.name) < 0;
    });
    return entries;
}

std::optional<int> MinistryStore::NextId() const
{
    const db::Recordset highest = datastore::StoredQuery(m_db, QStringLiteral("MaxIdMinistries"))
                                      .OpenRecordset(db::RecordsetType::Snapshot);
    // An empty result passes a Null QVariant to parish::NextId; when that yields no number,
    // FreeIds supplies the lowest free one instead.
    if (const std::optional<int> next =
            parish::NextId(highest.Eof() ? QVariant() : highest.Field(QStringLiteral("MaxNum")).Value()))
        return next;
    return shared::FreeIds(m_db, QStringLiteral("Ministries")).Next();
}

Ministry MinistryStore::Read(int id) const
{
    const db::Recordset row = MinistryRow(m_db, id);
    if (row.NoMatch())
        NoMinistry(id);
    // Each member keeps the ministry name its row held at this read, which Save later compares
    // against before renaming.
    Ministry ministry{id, row.Field(kName).ToString(), {}, {}};
    for (int k = 0; k < kExtraFields; ++k)
        ministry.labels[static_cast<std::size_t>(k)] = row.Field(kFirstLabelField + k).ToString();
    for (db::Recordset members = MembersOf(m_db, id); !members.Eof(); members.MoveNext())
        ministry.members.push_back({members.Field(kFamilyId).ToInt(), members.Field(kPerson).ToInt(),
                                    members.Field(kMinistryName).ToString()});
    return ministry;
}

int MinistryStore::Add(const QString &name, const FieldLabels &labels)
{
    // NextId runs inside the transaction, so the number is taken in the same write that stores it.
    db::Transaction transaction;
    const std::optional<int> id = NextId();
    if (!id)
        throw db::EngineError(db::ErrorNumber::NumericOverflow, NoIdLeftText(QStringLiteral("Ministries")));
    db::Recordset row = m_db.OpenRecordset(QStringLiteral("Ministries"), db::RecordsetType::Table);
    row.AddNew();
    row.Field(QStringLiteral("ID")) = *id;
    row.Field(kName) = name;
    WriteLabels(row, labels);
    row.Update();
    transaction.Commit();
    return *id;
}

void MinistryStore::Save(const Ministry &ministry, const Ministry &shown)
{
    db::Transaction transaction;
    db::Recordset row = MinistryRow(m_db, ministry.id);
    if (row.NoMatch())
        NoMinistry(ministry.id);
    // Read inside the write: the window's values go only onto the ministry it showed.
    bool asShown = row.Field(kName).ToString() == shown.name;
    // The comparison is ANDed across the name and all ten labels, so a single difference refuses
    // the save.
    for (int k = 0; k < kExtraFields; ++k)
        asShown = asShown &&
                  row.Field(kFirstLabelField + k).ToString() == shown.labels[static_cast<std::size_t>(k)];
    // The throw comes before Edit, so the ministry row is left untouched.
    if (!asShown)
        throw db::EngineError(db::ErrorNumber::RecordChanged);
    row.Edit();
    // Only what the window changed is written: a label another copy left Null stays Null.
    if (ministry.name != shown.name)
        row.Field(kName) = ministry.name;
    for (int k = 0; k < kExtraFields; ++k)
        if (ministry.labels[static_cast<std::size_t>(k)] != shown.labels[static_cast<std::size_t>(k)])
            row.Field(kFirstLabelField + k) = ministry.labels[static_cast<std::size_t>(k)];
    row.Update();
    // The rename comes after the ministry row's Update but before Commit, so a member refused here
    // also undoes the row's new name.
    if (ministry.name != shown.name)
        RenameMembers(ministry.id, ministry.name, &shown.members);
    transaction.Commit();
}

void MinistryStore::MinistryRenamed(int id, const QString &name) const
{
    // Without the shown members, no per-member check is made and every member takes the name.
    RenameMembers(id, name, nullptr);
}

void MinistryStore::RenameMembers(int id, const QString &name, const std::vector<MemberAsRead> *shown) const
{
    for (db::Recordset members = MembersOf(m_db, id); !members.Eof(); members.MoveNext()) {
        if (shown) {
            const int family = members.Field(kFamilyId).ToInt();
            const int person = members.Field(kPerson).ToInt();
            // A member missing from `shown` (one who joined since the read) passes unchecked and
            // still takes the new name.
            const auto was = std::find_if(shown->begin(), shown->end(), [&](const MemberAsRead &member) {
                return member.familyId == family && member.person == person;
            });
            if (was != shown->end() && was->ministryName != members.Field(kMinistryName).ToString())
                throw db::EngineError(db::ErrorNumber::RecordChanged);
        }
        members.Edit();
        members.Field(kMinistryName) = name;
        members.Update();
    }
}

void MinistryStore::MinistryDeleted(int id) const
{
    // Each member row the query returns is deleted; the transaction is the caller's.
    for (db::Recordset members = MembersOf(m_db, id); !members.Eof(); members.MoveNext())
        members.Delete();
}

datastore::RowSource MinistryStore::MemberRows(int id) const
{
    // The lambda holds its own copy of the database and the number, so the rows can be queried
    // again after this call returns.
    return {m_db, QStringLiteral("Members"), [db = m_db, id] { return MembersOf(db, id); }};
}

namespace {

QString BuiltInRefusal(const QString &name)
{
    // A carriage return separates the two sentences of the message.
    return name + QStringLiteral(" is used in Mass Module.\rIt can not be deleted.");
}

} // namespace

std::optional<QString> MinistryStore::DeleteRefusal(int id) const
{
    // Numbers above the built-in range are never refused; those up to it are refused only while
    // their row exists.
    if (id > kBuiltInMinistries)
        return std::nullopt;
    const db::Recordset row = MinistryRow(m_db, id);
    if (row.NoMatch())
        return std::nullopt;
    return BuiltInRefusal(row.Field(kName).ToString());
}

std::vector<datastore::KeptRows> MinistryStore::KeptRows()
{
    datastore::KeptRows ministries{
        QStringLiteral("Ministries"),
        {{QStringLiteral("ID"), 0, kBuiltInMinistries}},
        QStringLiteral("The blank ministry and the four built-in ministries are kept."),
        nullptr};
    // The note is copied into the lambda because `ministries` itself is copied into the result;
    // row 0 gets the note, rows 1 to 4 get the built-in refusal under their name.
    ministries.refusal = [note = ministries.note](const datastore::RowFields &row) {
        return row(QStringLiteral("ID")).toInt() > 0 ? BuiltInRefusal(row(kName).toString()) : note;
    };
    datastore::KeptRows members = datastore::PlaceholderKept(QStringLiteral("Members"));
    // The members' placeholder is the row with FamilyID 0 and MinistryID 0.
    members.ranges = {{QStringLiteral("FamilyID"), 0, 0}, {QStringLiteral("MinistryID"), 0, 0}};
    return {ministries, members};
}

std::vector<datastore::DerivedField> MinistryStore::DerivedFields()
{
    return {{QStringLiteral("Members"), QStringLiteral("Ministry Name"),
             QStringLiteral("Ministry Name is kept from Ministries: rename the ministry there.")}};
}

std::vector<datastore::LinkField> MinistryStore::LinkFields()
{
    return {{QStringLiteral("Members"), QStringLiteral("FamilyID")},
            {QStringLiteral("Members"), QStringLiteral("MinistryID")}};
}

bool MinistryStore::Delete(int id, const QString &shownName)
{
    // The refusal is checked before any transaction is opened.
    if (const std::optional<QString> refusal = DeleteRefusal(id))
        throw db::EngineError(db::ErrorNumber::InvalidOperation, *refusal);
    db::Transaction transaction;
    db::Recordset row = MinistryRow(m_db, id);
    // Returning here leaves the transaction uncommitted, with nothing written.
    if (row.NoMatch())
        return false;
    // Compared inside the delete: a ministry renamed elsewhere is not the one the question named.
    row.BeginChange({{kName, shownName}});
    row.Delete();
    // The members are deleted after the ministry row and in the same transaction, so a failure in
    // either keeps both.
    MinistryDeleted(id);
    transaction.Commit();
    return true;
}

} // namespace vestrel::ministries
