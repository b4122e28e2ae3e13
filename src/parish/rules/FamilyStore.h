#pragma once

#include "datastore/KeptRows.h"
#include "db/Currency.h"
#include "db/Database.h"
#include "db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vestrel::parish {

// The writes of the family record beyond the family's own row: its spouse and children, identifiers, the
// weekly batch totals of a family's donations and the ministry memberships of its people. The saves below
// each run in one transaction, or in the caller's when the change they belong to has one open; the other
// writes run inside the caller's.

// The loose family (ID 0) holds the loose collections: the data file is made with it, and it can be neither
// edited as a family nor deleted. Its refusal of a delete: "Cash Collection Record can not be deleted.".
inline constexpr int kLooseFamilyId = 0;
QString LooseFamilyRefusal();
// The rows of the family file the program needs: the loose family.
std::vector<datastore::KeptRows> KeptFamilyRows();

// The next family ID through `MaxIdParQuery`, once the highest is taken the lowest free one
// (shared::FreeIds), nothing when every one up to 32767 is held; the next child ID of a family through
// `MaxIDChildQuery` (each query made again when missing), nothing when it would pass 32767.
std::optional<int> NewFamilyId(const db::Database &parish);
// The ID a new family takes, asked inside its save's transaction: the one proposed at New while no other
// family took it, else the next free one. An overflow error when none is free.
int TakeFamilyId(const db::Database &parish, int proposed);
// "No family can be added: the family ID would pass 32767."
QString NoFamilyIdLeftText();
std::optional<int> NewChildId(const db::Database &parish, int familyId);

// The Ministry.mdb that holds the memberships: the past year's folder's when a past year is shown and it has
// one, otherwise the data folder's; nothing when there is none (start-up never makes it, so a missing file
// holds no memberships).
std::optional<db::Database> OpenMinistryFile(const QString &pastYearDir, const QString &dataDir);

// Deletes the memberships of a family (every person) or of one person of it (0 the head, -1 the spouse, a
// child's ID) through `FindMemberFamilyQuery` or `FindMemberQuery`.
void DeleteMemberships(const db::Database &ministry, int familyId);
void DeleteMemberships(const db::Database &ministry, int familyId, int person);

// A person joins a ministry once. The refusal of a membership the person (named as DeleteMemberships names
// it) already has, found through `FindMemberQuery`: "Already a member of " & the ministry's name & ".",
// titled "Ministries"; nothing when the person is not yet a member of the ministry.
struct MembershipRefusal
{
    QString text;
    QString title;
    // The person was removed, changed or replaced meanwhile: the window is to show them again.
    bool personChanged = false;
};
std::optional<MembershipRefusal> RefuseSecondMembership(const db::Database &ministry, int ministryId,
                                                        const QString &ministryName, int familyId,
                                                        int person);

// The spouse of a family as the form gives it. Names are stored trimmed; an empty text is stored as Null.
struct Spouse
{
    QString lastName;
    QString firstName;
    QString occupation;
    QString workPhone;
    QString language;
    QString religion;
    bool baptized = false;
    bool confirmed = false;
    std::optional<QDate> birthDate; // none leaves the stored date
};

// The family's `Spouse` row as the window showed it: the fields the form shows, each with its value as read;
// none when the family had no row.
using SpouseFields = std::vector<std::pair<QString, QVariant>>;
using ShownSpouse = std::optional<SpouseFields>;
// The current row of a `Spouse` recordset as the form shows it.
SpouseFields SpouseAsShown(const db::Recordset &spouse);

// Writes what was changed of the family's spouse since `shown`: a row added, the fields typed otherwise
// than shown, or the row deleted. A spouse without a first name is none: a stored row is deleted with the
// spouse's memberships (in the Ministry.mdb that OpenMinistryFile finds for the two folders). Nothing
// changed writes nothing. The stored row is compared with `shown` inside the save: a spouse added, changed
// or removed elsewhere meanwhile is 3197 in plain words. An error is thrown as db::EngineError with nothing
// written.
void SaveSpouse(const db::Database &parish, int familyId, const Spouse &spouse, const ShownSpouse &shown,
                const QString &pastYearDir, const QString &dataDir);

// A new child of a family as the form gives it; an empty text is stored as Null.
struct Child
{
    QString lastName;
    QString firstName;
    QString sex; // "M" or "F"
    std::optional<QDate> birthDate;
    bool baptized = false;
    bool firstEucharist = false;
    bool confirmed = false;
    bool catechism = false;
    QString remarks;
};

// Adds the `Children` row under the family's next child ID (NewChildId) and returns that ID; 6 (overflow)
// when the ID would pass 32767. An error is thrown as db::EngineError with nothing written.
int AddChild(const db::Database &parish, int familyId, const Child &child);

// A person of a family as a window showed them: the row it read them from (its bookmark, as a recordset over
// the person's table gives it: Parishioners for the head, Spouse, Children; the engine never gives a row's
// number again, so a person deleted and another added under their number is another row) and the names it
// showed of that row. An empty row, or a name not given (typed, not read), is not compared.
struct PersonAsShown
{
    QByteArray row;
    std::optional<QString> lastName;
    std::optional<QString> firstName;
};
// The person as the family holds them now: the head (0), the spouse (-1; a spouse without a first name is
// none) or the child with that number; nothing when there is no such person.
std::optional<PersonAsShown> ReadPerson(const db::Database &parish, int familyId, int person);

// One person's membership of a ministry: a `Members` row. The person is named as DeleteMemberships names
// it. The ministry's own member fields a form does not give stay Null (an empty text too).
struct Membership
{
    int familyId = 0;
    int person = 0;
    int ministryId = 0;
    QString ministryName;
    QString lastName;
    QString firstName;
    QString salutation;
    std::array<std::optional<QDate>, 2> dates;          // Date Field1, Date Field2
    std::array<std::optional<db::Currency>, 2> amounts; // 1st and 2nd Currency Field
    std::array<QString, 6> texts;                       // Text Field1 .. Text Field6
    QString remarks;
    bool inactive = false;
    // The person's row as the window showed it, under the names above (empty: not known).
    QByteArray personRow;
};

// A new membership checked inside its write, which must be open; the family file's lock is taken, then the
// ministry file's. The ministry must still be there: `ministryName` comes back as its name now stored, the
// one the membership is written under, so a ministry renamed meanwhile is joined under its new name. The
// person must still be one of the family (its head, its spouse, or that child) and the one the window
// showed: the same row under the same names; `personName` names them in the refusal. Then
// RefuseSecondMembership. Any refusal is in plain words, titled "Ministries".
std::optional<MembershipRefusal> CheckNewMembership(const db::Database &parish, const db::Database &ministry,
                                                    int ministryId, int familyId, int person,
                                                    const PersonAsShown &shown, const QString &personName,
                                                    QString &ministryName);

// Adds the membership unless CheckNewMembership refuses it: then nothing is written and its refusal comes
// back. An error is thrown as db::EngineError with nothing written.
std::optional<MembershipRefusal> AddMembership(const db::Database &parish, const db::Database &ministry,
                                               const Membership &membership);

// A person's membership of a ministry marked inactive, or active again: what it is now; nothing (and no
// write) when the person is not a member of that ministry.
std::optional<bool> SwitchMembershipActive(const db::Database &ministry, int familyId, int person,
                                           int ministryId);
// Removes a person's membership of a ministry; false (and no write) when there is none.
bool RemoveMembership(const db::Database &ministry, int familyId, int person, int ministryId);

// The tag the parishioner reports print by ("Tagged Records"): "X" tagged, one blank not. Both run inside the
// caller's transaction (the tagging window holds one from opening to closing).
// Sets the family's tag; false when there is no family with that ID.
bool TagFamily(const db::Database &parish, int familyId, const QString &tag);
// Takes the tag off every family, all or (on an error, thrown as db::EngineError) none.
void ClearAllTags(const db::Database &parish);
// Every family's stored tag by family ID (an invalid QVariant for Null).
std::unordered_map<int, QVariant> FamilyTags(const db::Database &parish);

// Whether a family other than `exceptId` (none: any family) has the envelope, compared as the file compares
// text; a blank envelope is no envelope and is never taken. Every writer of a family's envelope asks this.
bool EnvelopeTaken(const db::Database &parish, const QString &envelope, std::optional<int> exceptId);

// What follows the deletion of families, run inside the deleting transaction before their rows go (the
// relations then take their spouses, children, pledges and donations): their donations leave the `Weekly`
// rows of their dates and funds (total and entries, a missing row passed over), and the memberships of all
// their people go from `ministry` when there is one.
void FamiliesLeaving(const db::Database &parish, const std::optional<db::Database> &ministry,
                     const std::vector<int> &families);

} // namespace vestrel::parish
