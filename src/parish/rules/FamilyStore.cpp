/*
 * Writes the parts of a family record beyond its own row: the spouse, new children, family and
 * child IDs, ministry memberships in a separate ministry database, family tags, envelope checks
 * and the cleanup run before families are deleted. The spouse, child and membership saves each
 * open a SaveTransaction, which commits a transaction of its own only when the workspace had none
 * open, so a save called inside a wider change joins it. Row writes go through WriteRow, which
 * cancels a pending AddNew or Edit when the fill or the Update throws. SaveSpouse and
 * AddMembership compare what a window showed with what is stored now, and refuse with plain-worded
 * errors or refusals when the row was changed meanwhile. People of a family are numbered 0 for the
 * head, -1 for the spouse and the child's ID otherwise.
 */
#include "parish/rules/FamilyStore.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "datastore/WriteOrder.h"
#include "db/Currency.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "donations/rules/DonationPosting.h"
#include "parish/rules/FamilyRules.h"
#include "shared/rules/RecordTraits.h"

namespace vestrel::parish {

using datastore::StoredQuery;

namespace {

// Deletes every row from the current position on, each Delete followed by MoveNext; callers pass
// freshly opened Dynasets, so every matching row goes, and an empty result deletes nothing.
void DeleteAll(db::Recordset rows)
{
    for (; !rows.Eof(); rows.MoveNext())
        rows.Delete();
}

// The transaction of one save: its own, or none of its own inside the caller's (the family row and its
// spouse are saved together), as the workspace holds one transaction at a time.
class SaveTransaction
{
public:
    SaveTransaction()
    {
        // With a caller's transaction already open, m_own stays empty and the writes fall into the
        // caller's transaction; otherwise this object opens its own.
        if (!db::DBEngine::Workspaces(0).InTransaction())
            m_own.emplace();
    }
    void Commit()
    {
        // Commits only a transaction this object opened; inside a caller's transaction it does
        // nothing and leaves the commit to the caller.
        if (m_own)
            m_own->Commit();
    }

private:
    std::optional<db::Transaction> m_own;
};

// A text as a field value: an empty text is Null.
QVariant TextValue(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Writes the row begun by AddNew or Edit through `fill`; a failed write leaves no change pending on `rows`.
template <typename Fill> void WriteRow(db::Recordset &rows, Fill fill)
{
    try {
        fill(rows);
        // Both fill and Update can throw; the catch clears the pending AddNew or Edit so the
        // recordset is not left mid-edit, then rethrows the same error.
        rows.Update();
    } catch (...) {
        if (rows.EditMode() != db::EditMode::None)
            rows.CancelUpdate();
        throw;
    }
}

} // namespace

QString LooseFamilyRefusal()
{
    return QStringLiteral("Cash Collection Record can not be deleted.");
}

std::vector<datastore::KeptRows> KeptFamilyRows()
{
    // One kept-rows entry: in Parishioners, the ID field bounded on both sides by kLooseFamilyId
    // picks out the loose family's row alone, and deleting it is refused with LooseFamilyRefusal
    // whatever the row's fields hold.
    return {{QStringLiteral("Parishioners"),
             {{QStringLiteral("ID"), kLooseFamilyId, kLooseFamilyId}},
             QStringLiteral("The loose family is kept."),
             [](const datastore::RowFields &) { return LooseFamilyRefusal(); }}};
}

std::optional<int> NewFamilyId(const db::Database &parish)
{
    const db::Recordset highest =
        StoredQuery(parish, QStringLiteral("MaxIdParQuery")).OpenRecordset(db::RecordsetType::Snapshot);
    // An empty query result hands NextId a Null value; when NextId gives no next ID, the search
    // falls back to the lowest ID free in Parishioners, which can also give nothing.
    if (const std::optional<int> next =
            NextId(highest.Eof() ? QVariant() : highest.Field(QStringLiteral("nID")).Value()))
        return next;
    return shared::FreeIds(parish, QStringLiteral("Parishioners")).Next();
}

QString NoFamilyIdLeftText()
{
    return QStringLiteral("No family can be added: the family ID would pass 32767.");
}

int TakeFamilyId(const db::Database &parish, int proposed)
{
    // The ID shown at New stays when no family took it meanwhile; for example, a proposed 120 that
    // another user has just saved under gives way to NewFamilyId's answer.
    if (shared::IdFree(parish, QStringLiteral("Parishioners"), proposed))
        return proposed;
    const std::optional<int> next = NewFamilyId(parish);
    // With no ID left, the save is refused by an overflow error whose text says why.
    if (!next)
        throw db::EngineError(db::ErrorNumber::NumericOverflow, NoFamilyIdLeftText());
    return *next;
}

std::optional<int> NewChildId(const db::Database &parish, int familyId)
{
    // Child IDs are counted within the family, and unlike NewFamilyId there is no fallback to a
    // free ID, so AddChild refuses once the highest child ID leaves no next.
    db::QueryDef query = StoredQuery(parish, QStringLiteral("MaxIDChildQuery"));
    query.Parameters(QStringLiteral("nFamId")) = familyId;
    const db::Recordset highest = query.OpenRecordset(db::RecordsetType::Snapshot);
    return NextId(highest.Eof() ? QVariant() : highest.Field(QStringLiteral("nID")).Value());
}

std::optional<db::Database> OpenMinistryFile(const QString &pastYearDir, const QString &dataDir)
{
    const QString fileName = QString::fromLatin1(datastore::kMinistryDbFile);
    QStringList folders;
    // The past year's folder is tried first, and only when one is given; an empty pastYearDir
    // leaves the data folder as the only place looked in.
    if (!pastYearDir.isEmpty())
        folders << pastYearDir;
    folders << dataDir;
    for (const QString &folder : folders) {
        try {
            return db::DBEngine::Workspaces(0).OpenDatabase(folder + QLatin1Char('/') + fileName);
        } catch (const db::EngineError &error) {
            // A missing file or an invalid path moves on to the next folder; any other engine
            // error is thrown on.
            if (!datastore::DbCreator::IsMissingFile(error) && !error.Is(db::ErrorNumber::InvalidPath))
                throw;
        }
    }
    return std::nullopt;
}

void DeleteMemberships(const db::Database &ministry, int familyId)
{
    db::QueryDef query = StoredQuery(ministry, QStringLiteral("FindMemberFamilyQuery"));
    query.Parameters(QStringLiteral("nFamId")) = familyId;
    // The query is opened as a Dynaset because the rows are deleted through it.
    DeleteAll(query.OpenRecordset(db::RecordsetType::Dynaset));
}

namespace {

// The memberships of one person of a family, through `FindMemberQuery`.
db::Recordset MembershipsOf(const db::Database &ministry, int familyId, int person, db::RecordsetType type)
{
    db::QueryDef query = StoredQuery(ministry, QStringLiteral("FindMemberQuery"));
    query.Parameters(QStringLiteral("nFamId")) = familyId;
    query.Parameters(QStringLiteral("nId")) = person;
    // `type` lets readers take a Snapshot and writers a Dynaset they can Edit or Delete through.
    return query.OpenRecordset(type);
}

} // namespace

void DeleteMemberships(const db::Database &ministry, int familyId, int person)
{
    // SaveSpouse calls this with -1 when a spouse is removed.
    DeleteAll(MembershipsOf(ministry, familyId, person, db::RecordsetType::Dynaset));
}

std::optional<MembershipRefusal> RefuseSecondMembership(const db::Database &ministry, int ministryId,
                                                        const QString &ministryName, int familyId, int person)
{
    // The scan stops at the first membership with the same MinistryID; for example, asking for
    // ministry 4 for a person already in ministries 2 and 4 is refused at the second row.
    for (db::Recordset memberships = MembershipsOf(ministry, familyId, person, db::RecordsetType::Snapshot);
         !memberships.Eof(); memberships.MoveNext()) {
        if (memberships.Field(QStringLiteral("MinistryID")).ToInt() == ministryId)
            return MembershipRefusal{QStringLiteral("Already a member of ") + ministryName + QLatin1Char('.'),
                                     QStringLiteral("Ministries")};
    }
    return std::nullopt;
}

namespace {

// The spouse's fields the form shows.
const char *const kSpouseFields[] = {"ID",       "Last Name", "First Name", "Occupation", "Work Phone",
                                     "Language", "Religion",  "Baptized",   "Confirmed",  "Birth Date"};

QString SpouseAddedText()
{
    return QStringLiteral("A spouse was added to this family elsewhere while you were editing it, so nothing "
                          "was saved. Cancel to see the family as it now stands.");
}

QString SpouseChangedText()
{
    return QStringLiteral(
        "The spouse was changed or removed elsewhere while you were editing this family, so "
        "nothing was saved. Cancel to see the family as it now stands.");
}

// The spouse's fields as the save writes them; a birth date only when one is given.
SpouseFields TypedSpouse(int familyId, const Spouse &spouse)
{
    // ID is the family's, since the Spouse row is keyed by family; only the names are trimmed, and
    // the other texts go as typed, with empty ones stored as Null.
    SpouseFields typed{{QStringLiteral("ID"), familyId},
                       {QStringLiteral("Last Name"), TextValue(spouse.lastName.trimmed())},
                       {QStringLiteral("First Name"), TextValue(spouse.firstName.trimmed())},
                       {QStringLiteral("Occupation"), TextValue(spouse.occupation)},
                       {QStringLiteral("Work Phone"), TextValue(spouse.workPhone)},
                       {QStringLiteral("Language"), TextValue(spouse.language)},
                       {QStringLiteral("Religion"), TextValue(spouse.religion)},
                       {QStringLiteral("Baptized"), spouse.baptized},
                       {QStringLiteral("Confirmed"), spouse.confirmed}};
    // Without a birth date the field is left out of the list, so it never counts as changed and an
    // edit keeps the stored date.
    if (spouse.birthDate)
        typed.emplace_back(QStringLiteral("Birth Date"), *spouse.birthDate);
    return typed;
}

QVariant ShownValue(const SpouseFields &shown, const QString &field)
{
    // Linear search by field name; a field missing from the shown list gives an invalid QVariant,
    // which SameAsShown reads as Null.
    for (const auto &[name, value] : shown)
        if (name == field)
            return value;
    return {};
}

// Whether a value typed is the one its box showed: text as a box shows it (Null as empty, the blanks around
// it unseen), a date by its day.
bool SameAsShown(const QVariant &typed, const QVariant &shown)
{
    // The typed value's type picks the comparison; an empty text from TextValue is an invalid
    // QVariant and falls to the text case.
    switch (typed.typeId()) {
    case QMetaType::Bool:
        // A Null shown value never equals a typed flag, number or date, so filling a Null field
        // counts as a change.
        return !db::IsNull(shown) && shown.toBool() == typed.toBool();
    case QMetaType::Int:
        return !db::IsNull(shown) && shown.toInt() == typed.toInt();
    case QMetaType::QDate:
        return !db::IsNull(shown) && shown.toDate() == typed.toDate();
    default:
        // Texts are compared trimmed on both sides, with Null read as empty: shown "Smith " and
        // typed "Smith" are the same, and so are shown Null and typed empty.
        return shown.toString().trimmed() == typed.toString().trimmed();
    }
}

// A write onto the spouse row found, which the engine compares with the row as shown: refused, it says so
// in the spouse's words.
template <typename Write> void WriteAsShown(Write write)
{
    try {
        write();
    } catch (const db::EngineError &error) {
        // A changed row and a deleted row are both reported as RecordChanged with the same text,
        // so callers handle one error; any other error passes unchanged.
        if (error.Is(db::ErrorNumber::RecordChanged) || error.Is(db::ErrorNumber::RecordDeleted))
            throw db::EngineError(db::ErrorNumber::RecordChanged, SpouseChangedText());
        throw;
    }
}

} // namespace

SpouseFields SpouseAsShown(const db::Recordset &spouse)
{
    SpouseFields shown;
    // Values are taken as stored, Null included, in the order of kSpouseFields, which covers every
    // field TypedSpouse can write.
    for (const char *field : kSpouseFields)
        shown.emplace_back(QString::fromLatin1(field), spouse.Field(field).Value());
    return shown;
}

void SaveSpouse(const db::Database &parish, int familyId, const Spouse &spouse, const ShownSpouse &shown,
                const QString &pastYearDir, const QString &dataDir)
{
    const SpouseFields typed = TypedSpouse(familyId, spouse);
    // A blank first name means no spouse, whatever the other fields hold.
    const bool none = spouse.firstName.trimmed().isEmpty();
    const bool hadOne =
        shown && !ShownValue(*shown, QStringLiteral("First Name")).toString().trimmed().isEmpty();
    // Only what the secretary changed is written: a spouse neither named before nor now, or shown as typed,
    // leaves the row as it stands.
    SpouseFields changed;
    // With no shown row, every typed field counts as changed, so an added row gets all of them.
    for (const auto &[field, value] : typed)
        if (!shown || !SameAsShown(value, ShownValue(*shown, field)))
            changed.emplace_back(field, value);
    // Worked cases: no name typed and none shown returns at once; a name typed with every field as
    // shown returns too; a shown name cleared goes on to delete; no shown row and a name typed
    // goes on to add. No transaction is opened before these returns.
    if (none ? !hadOne : shown && changed.empty())
        return;

    SaveTransaction transaction;
    // The stored row is sought only after the transaction opens, so the check and the write happen
    // in the same transaction.
    db::Recordset rows = parish.OpenRecordset(QStringLiteral("Spouse"), db::RecordsetType::Table);
    rows.SetIndex(QStringLiteral("SpouseID"));
    rows.Seek(QStringLiteral("="), familyId);
    const bool found = !rows.NoMatch();
    // A row stored where none was shown, or the reverse, means the spouse was added or removed
    // elsewhere; the save is refused before anything is written.
    if (!shown && found)
        throw db::EngineError(db::ErrorNumber::RecordChanged, SpouseAddedText());
    if (shown && !found)
        throw db::EngineError(db::ErrorNumber::RecordChanged, SpouseChangedText());
    if (shown)
        rows.BeginChange(*shown);
    if (none) {
        // The spouse's memberships (person -1) go with the row, but only when a ministry file is
        // found in the two folders.
        WriteAsShown([&] { rows.Delete(); });
        if (std::optional<db::Database> ministry = OpenMinistryFile(pastYearDir, dataDir))
            DeleteMemberships(*ministry, familyId, -1);
        transaction.Commit();
        return;
    }
    // Edit for the stored row, AddNew otherwise; only the changed fields are written, so changing
    // just the occupation on an edit leaves every other field alone.
    if (shown)
        rows.Edit();
    else
        rows.AddNew();
    WriteAsShown([&] {
        WriteRow(rows, [&](db::Recordset &row) {
            for (const auto &[field, value] : changed)
                row.Field(field) = value;
        });
    });
    transaction.Commit();
}

int AddChild(const db::Database &parish, int familyId, const Child &child)
{
    // The child's ID is read inside the transaction, so it is taken and written in the same
    // transaction.
    SaveTransaction transaction;
    const std::optional<int> id = NewChildId(parish, familyId);
    if (!id)
        throw db::EngineError(db::ErrorNumber::NumericOverflow);
    db::Recordset rows = parish.OpenRecordset(QStringLiteral("Children"), db::RecordsetType::Table);
    rows.AddNew();
    WriteRow(rows, [&](db::Recordset &row) {
        row.Field("ID") = *id;
        row.Field("FamilyID") = familyId;
        row.Field("Last Name") = TextValue(child.lastName);
        row.Field("First Name") = TextValue(child.firstName);
        row.Field("Sex") = TextValue(child.sex);
        // Without a birth date, the field is not set on the new row.
        if (child.birthDate)
            row.Field("Date of Birth") = *child.birthDate;
        row.Field("Baptized") = child.baptized;
        row.Field("First Eucharist") = child.firstEucharist;
        row.Field("Confirmed") = child.confirmed;
        row.Field("Catechism") = child.catechism;
        row.Field("Remarks") = TextValue(child.remarks);
    });
    transaction.Commit();
    return *id;
}

namespace {

QString PersonText(const PersonAsShown &person)
{
    // Joins first and last name with a blank and trims the result: no first name with last name
    // "Roe" gives "Roe", and no names at all give an empty text.
    return (person.firstName.value_or(QString()).trimmed() + QLatin1Char(' ') +
            person.lastName.value_or(QString()).trimmed())
        .trimmed();
}

// The person now stored is the one shown: the same row, under the names it showed.
bool SamePerson(const PersonAsShown &shown, const PersonAsShown &now)
{
    // Each check is skipped when the shown side lacks it, an empty bookmark or a name not given;
    // every part that is given must match exactly, untrimmed.
    return (shown.row.isEmpty() || shown.row == now.row) &&
           (!shown.lastName || *shown.lastName == now.lastName) &&
           (!shown.firstName || *shown.firstName == now.firstName);
}

} // namespace

std::optional<PersonAsShown> ReadPerson(const db::Database &parish, int familyId, int person)
{
    db::Recordset row;
    // A number above 0 is a child, read by family and ID.
    if (person > 0) {
        row = parish.OpenRecordset(QStringLiteral("Select * From Children Where FamilyID = %1 And ID = %2")
                                       .arg(familyId)
                                       .arg(person),
                                   db::RecordsetType::Dynaset);
        if (row.Eof())
            return std::nullopt;
    } else {
        // Zero reads the head from Parishioners on ParID; every other number reads the Spouse
        // table on SpouseID, and for -1 a blank first name counts as no spouse.
        row = parish.OpenRecordset(person == 0 ? QStringLiteral("Parishioners") : QStringLiteral("Spouse"),
                                   db::RecordsetType::Table);
        row.SetIndex(person == 0 ? QStringLiteral("ParID") : QStringLiteral("SpouseID"));
        row.Seek(QStringLiteral("="), familyId);
        if (row.NoMatch() || (person == -1 && row.Field("First Name").ToString().trimmed().isEmpty()))
            return std::nullopt;
    }
    // Both names are always filled here, so every name the shown side gives is checked against
    // them.
    return PersonAsShown{row.Bookmark(), row.Field("Last Name").ToString(),
                         row.Field("First Name").ToString()};
}

std::optional<MembershipRefusal> CheckNewMembership(const db::Database &parish, const db::Database &ministry,
                                                    int ministryId, int familyId, int person,
                                                    const PersonAsShown &shown, const QString &personName,
                                                    QString &ministryName)
{
    // Locks are taken before any read, the family file first and then the ministry file.
    datastore::LockInWriteOrder({parish, ministry});
    const QString title = QStringLiteral("Ministries");
    const db::Recordset stored =
        ministry.OpenRecordset(QStringLiteral("Select Name From Ministries Where ID = %1").arg(ministryId),
                               db::RecordsetType::Snapshot);
    // A ministry deleted meanwhile is refused with personChanged left false, since the person is
    // not in question.
    if (stored.Eof())
        return MembershipRefusal{
            QStringLiteral("The ministry ") + ministryName +
                QStringLiteral(" was deleted meanwhile, so the membership was not added."),
            title};
    // The stored name replaces the caller's, so a membership added after a rename is written under
    // the new name.
    ministryName = stored.Field(0).ToString();
    const std::optional<PersonAsShown> now = ReadPerson(parish, familyId, person);
    const QString who = personName.trimmed();
    // Refusals about the person set personChanged, so the window shows the family again.
    if (!now)
        return MembershipRefusal{
            who + QStringLiteral(" is no longer one of the family (removed meanwhile), so the membership was "
                                 "not added."),
            title, true};
    if (!SamePerson(shown, *now))
        return MembershipRefusal{who +
                                     QStringLiteral(" was changed or replaced meanwhile, so the membership "
                                                    "was not added. The family now holds ") +
                                     PersonText(*now) + QStringLiteral(" in that place."),
                                 title, true};
    // Only a person who is still there and unchanged reaches the duplicate check.
    return RefuseSecondMembership(ministry, ministryId, ministryName, familyId, person);
}

std::optional<MembershipRefusal> AddMembership(const db::Database &parish, const db::Database &ministry,
                                               const Membership &membership)
{
    SaveTransaction transaction;
    QString ministryName = membership.ministryName;
    // personName is passed as "first last", untrimmed, and CheckNewMembership trims it for the
    // refusal text; any refusal returns before a row is added.
    if (auto refusal = CheckNewMembership(
            parish, ministry, membership.ministryId, membership.familyId, membership.person,
            {membership.personRow, membership.lastName, membership.firstName},
            membership.firstName + QLatin1Char(' ') + membership.lastName, ministryName))
        return refusal;
    db::Recordset rows = ministry.OpenRecordset(QStringLiteral("Members"), db::RecordsetType::Table);
    rows.AddNew();
    WriteRow(rows, [&](db::Recordset &row) {
        row.Field("FamilyID") = membership.familyId;
        row.Field("ID") = membership.person;
        row.Field("MinistryID") = membership.ministryId;
        // This is the stored name that CheckNewMembership gave back, not membership.ministryName.
        row.Field("Ministry Name") = ministryName;
        row.Field("Last Name") = membership.lastName;
        row.Field("First Name") = membership.firstName;
        row.Field("Salutation") = membership.salutation;
        static const char *const dateFields[] = {"Date Field1", "Date Field2"};
        static const char *const amountFields[] = {"1st Currency Field", "2nd Currency Field"};
        // Dates and amounts are set only when given; missing ones are not set on the new row.
        for (size_t i = 0; i < membership.dates.size(); ++i)
            if (membership.dates[i])
                row.Field(dateFields[i]) = *membership.dates[i];
        for (size_t i = 0; i < membership.amounts.size(); ++i)
            if (membership.amounts[i])
                row.Field(amountFields[i]) = *membership.amounts[i];
        // Every text field is written, index i going to Text Field i+1 (0 to Text Field1, 5 to
        // Text Field6), with empty texts stored as Null.
        for (size_t i = 0; i < membership.texts.size(); ++i)
            row.Field(QStringLiteral("Text Field%1").arg(i + 1)) = TextValue(membership.texts[i]);
        row.Field("Remarks") = TextValue(membership.remarks);
        row.Field("Inactive") = membership.inactive;
    });
    transaction.Commit();
    return std::nullopt;
}

namespace {

// The person's first membership of the ministry, current in an updatable recordset; false when there is none.
bool SeekMembership(db::Recordset &memberships, int ministryId)
{
    // Stops on the first row of the ministry and leaves it current, so the caller can Edit or
    // Delete it; reaching the end means there is none.
    for (; !memberships.Eof(); memberships.MoveNext())
        if (memberships.Field(QStringLiteral("MinistryID")).ToInt() == ministryId)
            return true;
    return false;
}

} // namespace

std::optional<bool> SwitchMembershipActive(const db::Database &ministry, int familyId, int person,
                                           int ministryId)
{
    SaveTransaction transaction;
    db::Recordset memberships = MembershipsOf(ministry, familyId, person, db::RecordsetType::Dynaset);
    if (!SeekMembership(memberships, ministryId))
        return std::nullopt;
    // The stored flag is flipped, so an active membership becomes inactive and an inactive one
    // active, and the new state is returned.
    const bool inactive = !memberships.Field(QStringLiteral("Inactive")).ToBool();
    memberships.Edit();
    WriteRow(memberships, [&](db::Recordset &row) { row.Field("Inactive") = inactive; });
    transaction.Commit();
    return inactive;
}

bool RemoveMembership(const db::Database &ministry, int familyId, int person, int ministryId)
{
    SaveTransaction transaction;
    db::Recordset memberships = MembershipsOf(ministry, familyId, person, db::RecordsetType::Dynaset);
    if (!SeekMembership(memberships, ministryId))
        return false;
    // Only the first matching row is deleted; AddMembership's check keeps a second membership of
    // the same ministry from being added.
    memberships.Delete();
    transaction.Commit();
    return true;
}

bool TagFamily(const db::Database &parish, int familyId, const QString &tag)
{
    // There is no SaveTransaction here; the tag is written in the caller's transaction.
    db::Recordset family = parish.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table);
    family.SetIndex(QStringLiteral("ParID"));
    family.Seek(QStringLiteral("="), familyId);
    if (family.NoMatch())
        return false;
    family.Edit();
    // The tag is written as given, for example "X" to tag a family or one blank to untag it.
    WriteRow(family, [&](db::Recordset &row) { row.Field("UserTag") = tag; });
    return true;
}

void ClearAllTags(const db::Database &parish)
{
    // One statement clears every family; FailOnError makes the engine undo the statement's changes
    // on an error instead of stopping part way, which keeps the all-or-none result.
    parish.Execute(QStringLiteral("Update Parishioners Set UserTag = ' '"), db::FailOnError);
}

std::unordered_map<int, QVariant> FamilyTags(const db::Database &parish)
{
    std::unordered_map<int, QVariant> tags;
    // emplace keeps the first value read for an ID, and Null tags stay as read.
    for (db::Recordset families = parish.OpenRecordset(QStringLiteral("Select ID, UserTag from Parishioners"),
                                                       db::RecordsetType::Snapshot);
         !families.Eof(); families.MoveNext())
        tags.emplace(families.Field(QStringLiteral("ID")).ToInt(),
                     families.Field(QStringLiteral("UserTag")).Value());
    return tags;
}

bool EnvelopeTaken(const db::Database &parish, const QString &envelope, std::optional<int> exceptId)
{
    // A blank envelope is never looked up.
    if (envelope.trimmed().isEmpty())
        return false;
    // The envelope is passed as a parameter, so any text, quotes included, is compared the way the
    // file compares text.
    db::QueryDef holders = parish.CreateQueryDef(
        {}, QStringLiteral(
                "PARAMETERS pEnvelope STRING; Select ID From Parishioners Where Envelope = pEnvelope"));
    holders.Parameters(QStringLiteral("pEnvelope")) = envelope;
    for (db::Recordset rows = holders.OpenRecordset(db::RecordsetType::Snapshot); !rows.Eof();
         rows.MoveNext())
        if (!exceptId || rows.Field(0).ToInt() != *exceptId)
            return true;
    return false;
}

void FamiliesLeaving(const db::Database &parish, const std::optional<db::Database> &ministry,
                     const std::vector<int> &families)
{
    // One parameter query is made and reused for each family.
    db::QueryDef query = parish.CreateQueryDef(
        {}, QStringLiteral("PARAMETERS pId INTEGER; Select * From Donations Where ID = pId"));
    std::vector<donations::Donation> gifts;
    // Every family's donations are gathered first, so TakeOutOfWeekly runs once over all of them.
    for (int familyId : families) {
        query.Parameters(QStringLiteral("pId")) = familyId;
        for (db::Recordset rows = query.OpenRecordset(db::RecordsetType::Snapshot); !rows.Eof();
             rows.MoveNext())
            gifts.push_back(donations::ReadDonation(rows));
    }
    // This runs while the donation rows still exist, before the family rows go and the relations
    // delete them.
    donations::TakeOutOfWeekly(parish, gifts);
    // Without a ministry file, the membership step is skipped.
    if (ministry)
        for (int familyId : families)
            DeleteMemberships(*ministry, familyId);
}

} // namespace vestrel::parish
