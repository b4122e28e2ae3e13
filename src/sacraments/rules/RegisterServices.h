#pragma once

#include "db/Database.h"
#include "shared/rules/RecordTraits.h"

#include <QDate>
#include <QString>

#include <optional>

// The register services the register forms share. None of them touches a window: each opens what it needs
// of the data folder, does its work and throws db::EngineError to the form, which shows it.
namespace vestrel::sacraments {

using shared::AddPlaceholderRow;
using shared::kHighestRecordId;
using shared::SqlTableName;

// What one sacrament means to the shared services: the table (in both files), the date that decides when
// an applicant has received it, the child's flag it sets in the parish register (none for a marriage) and
// the blanks its view titles end with.
struct SacramentTraits
{
    QString table;
    QString dateField;
    QString childFlag;
    QString titleTail;
};

// The traits of "Baptism", "Confirmation", "First Eucharist" or "Marriage"; nullptr for any other name.
const SacramentTraits *TraitsOf(const QString &sacrament);

// How a register form looks in one of its two views: the register ("Baptism" or any mode but "Applicant")
// or the applicants. The form shows the title in its title panel, captions its view switch with the button
// text, and in the applicant view shows Transfer, Delete and the applicant fields instead of Past Year.
struct ApplicantModeView
{
    bool applicants = false;
    QString title;
    QString applicantButton;
};
ApplicantModeView ApplicantModeOf(const QString &sacrament, const QString &mode);

// The ID a new record of a file's table takes: the highest ID plus one (1 when the table holds only its
// placeholder row or nothing), read through the stored maximum-ID query, which is made again from its SQL
// when the file lacks it. The answer may pass kHighestRecordId; the caller refuses it then.
int NextRecordId(const db::Database &database, const QString &queryName);

// Records in the parish register that a family's child received the sacrament: sets the child's flag
// ("Baptized", "Confirmed" or "First Eucharist"). A family without that child, or a sacrament without a
// flag, changes nothing. True when a flag was set.
bool MarkChildSacrament(const QString &dataDir, qint16 familyId, qint16 childId, const QString &sacrament);

// The person of a saved register or applicant record, as a new child of a family.
struct ChildOfRecord
{
    QString lastName;
    QString firstName;
    // The record is in the register (its sacrament's flag is set on the child), not an applicant.
    bool registerView = false;
    // Kept for a baptism (both) and a confirmation (the birth date), when given.
    std::optional<QDate> birthDate;
    QString sex;
};

// Adds the person to the family as its next child (the family's highest child ID plus one, 1 for the
// first) through the family window's own parish::AddChild, which reads the number inside its write, and
// returns the new child's ID. Inside the caller's transaction when one is open: a caller that writes
// another file beside it takes the locks first (datastore::LockInWriteOrder).
qint16 AddChildFromSacrament(const QString &dataDir, qint16 familyId, const QString &sacrament,
                             const ChildOfRecord &child);

// Moves every applicant whose sacrament date lies before today into the permanent register, in one
// transaction over the files it touches, their locks taken first (datastore::LockInWriteOrder): the
// register row (the fields of the register, taken by name; the next free register ID, shared::FreeIds, and
// when none is free the refusal naming the register), the flag of the family's child named by the applicant's Parent Number and Child
// Number, and the applicant row deleted. Nothing moves when any step fails; the error is rethrown.
// Returns the number moved, or nothing when the applicant table holds no row at all.
std::optional<int> TransferApplicants(const QString &dataDir, const QString &sacrament, const QDate &today);

// The church of baptism of a confirmation or first eucharist, as its four boxes hold it.
struct ChurchOfBaptism
{
    QString name;
    QString address;
    QString city;
    QString province;
};

// Adds the church to the `Churches` list of Lookup.mdb unless a row with the same four texts is there
// already (compared as texts, without regard to case, inside the write) or its four texts are empty; true
// when it added one. No transaction may be open.
bool AddChurchOfBaptism(const db::Database &lookup, const ChurchOfBaptism &church);

} // namespace vestrel::sacraments
