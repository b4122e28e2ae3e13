#pragma once

#include "sacraments/rules/RegisterEntry.h"
#include "datastore/KeptRows.h"
#include "shared/rules/RecordTraits.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the register forms do differently, held as data: the record frame's traits and what only the
// registers have (applicants, churches, the family of a new record). A difference of layout lives in the
// form's own layout code; a difference of behaviour lives here.
namespace vestrel::sacraments {

using shared::AcceptErrorBox;
using shared::AddDefault;
using shared::ChurchDefault;

// A person of a record whom the family look-up fills (the groom, the bride): the array of the person's
// boxes, which stands for the array the look-up's box names use (fieldArray), and the home phone an
// applicant takes from the family ("" for none).
struct LookupPerson
{
    QString array;
    QString homePhone;
};

struct RegisterTraits : shared::RecordTraits
{
    // The stored query that gives the highest ID of the table ("MaxIdBaptism").
    QString maxIdQuery;

    // The reference box ("" for none), and whether it stays in the applicant view.
    QString referenceBox;
    bool referenceForApplicants = false;

    // The unbound applicant fields inside ApplicantBox.
    QString courseBox; // check box: Course
    QString courseDateBox;
    QString phoneBox; // Telephone

    // The church of baptism: the first of its four array members (-1: none). Saving adds it to Churches.
    int churchBlockFirst = -1;
    // The form has the Gender options OptionMale and OptionFemale and writes Sex.
    bool hasSexOptions = false;
    // The box whose date a new child of the family takes ("" for none; the sex goes with it on a baptism).
    QString childBirthDateBox;
    // The Transfer question's first words, before "occurred prior to" and today's date.
    QString transferQuestionStart;

    // Family linking of a new record: the parents' boxes (the religions and birth place "" where the form
    // fills none), whether the family's last name goes into the Last Name box (the one-panel forms), the
    // box a chosen child's birth date fills ("" for none), and whether a cancelled children picker leaves
    // ChildNo -1 instead of -2.
    QString fatherBox;
    QString fatherReligionBox;
    QString motherBox;
    QString motherReligionBox;
    QString birthPlaceBox;
    bool linkFillsLastName = false;
    QString linkBirthDateBox;
    bool cancelledChildIsMinusOne = false;

    // The boxes Accept requires, and what it says when one is blank (none named: the two name members).
    QStringList requiredBoxes;
    QString missingNameText = QStringLiteral("First and Last Name must have a value.");
    bool missingNameExclamation = false; // its icon: exclamation, else information
    QString deleteTitle = QStringLiteral("Delete Record");
    // Where the Transfer question says the applicants go ("": the table in the sacrament file).
    QString transferTarget;
    // A new record is linked to a family and a child of the parish register.
    bool linksFamily = true;
    // The people a family look-up fills, each once per added record, through the last-name list only
    // (empty: the one person of fieldArray, by the triggers of the tables).
    std::vector<LookupPerson> lookupPersons;
    // The panels shown only in the applicant view.
    QStringList applicantPanels = {QStringLiteral("ApplicantBox")};
};

const RegisterTraits &BaptismTraits();
const RegisterTraits &ConfirmTraits();
const RegisterTraits &FirstEucTraits();
const RegisterTraits &DeathTraits();

// What the registers keep for the administration tools: each register's placeholder row, in the register
// file and in the applicant file.
std::vector<datastore::KeptRows> RegisterKeptRows();

} // namespace vestrel::sacraments
