#pragma once

#include "sacraments/rules/RegisterEntry.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

// What the register forms do differently, held as data: the frame (RegisterForm) reads one of these and
// behaves as that form. A difference of layout lives in the form's own layout code; a difference of
// behaviour lives here.
namespace vestrel::sacraments {

// A value a new record starts with, taken from the church defaults.
enum class ChurchDefault {
    CityAndProvince, // gChurchCity & ", " & gChurchProv
    Religion,        // gChurchReligion
    Pastor,          // gPastor
};

struct AddDefault
{
    QString box;
    ChurchDefault value;
};

// A person of a record whom the family look-up fills (the groom, the bride): the array of the person's
// boxes, which stands for the array the look-up's box names use (fieldArray), and the home phone an
// applicant takes from the family ("" for none).
struct LookupPerson
{
    QString array;
    QString homePhone;
};

// How Accept reports an engine error: a plain box, or the text with the stop icon titled "Error".
enum class AcceptErrorBox { Plain, Stop };

struct RegisterTraits
{
    QString formName; // "BaptismForm"
    QString caption;  // the window's caption, "Baptism"
    QString table;    // the register's table in both files, "Baptism"
    int helpContext = 0;
    // The register kind the sorting-order dialog and the report dialogs know the form by.
    int sortKind = 0;
    // The date of the sacrament (the sort's option 1, the transfer's date).
    QString dateField;
    // The stored query that gives the highest ID of the table ("MaxIdBaptism").
    QString maxIdQuery;

    // The field array of the record ("bText", "Text") and the members holding the two names.
    QString fieldArray;
    int lastNameIndex = 0;
    int firstNameIndex = 1;
    // The names the navigator shows and Accept requires.
    QString lastNameField = QStringLiteral("Last Name");
    QString firstNameField = QStringLiteral("First Name");

    // The reference box ("" for none), and whether it stays in the applicant view.
    QString referenceBox;
    bool referenceForApplicants = false;

    // The unbound applicant fields inside ApplicantBox.
    QString courseBox; // check box: Course
    QString courseDateBox;
    QString phoneBox; // Telephone

    // Add: boxes whose values the new record keeps from the record shown before, and church defaults.
    QStringList carriedOnAdd;
    std::vector<AddDefault> defaultsOnAdd;
    // Check boxes and the box each enables while checked (Convert: Old Faith; Course: the course date).
    std::vector<std::pair<QString, QString>> dependents;

    // The church of baptism: the first of its four array members (-1: none). Saving adds it to Churches.
    int churchBlockFirst = -1;
    // The form has the Gender options OptionMale and OptionFemale and writes Sex.
    bool hasSexOptions = false;
    // The box whose date a new child of the family takes ("" for none; the sex goes with it on a baptism).
    QString childBirthDateBox;

    // Texts and small rules of the difference tables.
    QString editingCaption; // "Editing Record" or "Editing record"
    AcceptErrorBox acceptError = AcceptErrorBox::Stop;
    bool cancelFocusesAdd = true;   // Cancel puts the focus on AddButton
    bool focusAddAfterLoad = false; // Load ends with the focus on AddButton
    int toolbarNotePad = 0;         // the NotePadButton member on the toolbar (the other is on the edit bar)
    // The Transfer question's first words, before "occurred prior to" and today's date.
    QString transferQuestionStart;

    // The toolbar's differences: Escape closing the find list or cancelling gives AddButton the focus; a
    // hover on a button gives it the focus, the focused button is marked, and HelpButton has a tip; a
    // key typed into the empty find list is upper-cased; the record area whose mouse moves hide the tip.
    bool escapeFocusesAdd = true;
    bool hoverTakesFocus = false;
    bool upperFirstFindKey = false;
    QString tipRecordArea;

    // Past Year adds Reference to a past register of exactly this many fields (0: never), or of this many or
    // fewer.
    int referenceUpgradeFields = 0;
    bool referenceUpgradeOrFewer = false;
    // The order a past or current year is shown in, and its SortField ("": the form's own order).
    QString yearRecordSource;
    QString yearSortField;
    // After a sort on another field: the order that follows it, and the find list's source from the field
    // and its value in the last row (nullptr: the value, " - " and the last name).
    QString sortTail = QStringLiteral(", [Last Name]");
    QString (*sortedListSource)(const QString &field, const QVariant &lastValue) = nullptr;
    // A date field the form shows that an older past register may lack; Past Year adds it ("" for none).
    QString pastYearDateField;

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

    // How the record is typed: its entry controls, field order and pick lists.
    const FieldEntryTables *entry = nullptr;

    // Data1's and Data2's sources after opening and the order they give ("": the name order of a
    // register of one person).
    QString recordSource;
    QString nameListSource;
    QString sortField = QStringLiteral("Last Name");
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
    // The form has an applicant view (the title panel, the view switch); without one it works on the
    // register file and Lookup.mdb alone.
    bool hasApplicants = true;
    // The dispatcher makes the form once and afterwards brings the open window forward as it is.
    bool keepsOpenWindow = false;
    // The register lives in the applicant file (the mass schedule) and has no last name: its placeholder row
    // is the one with ID 0.
    bool inApplicantFile = false;
    // The pick lists stay closed while a record is edited (they open again on Accept or Cancel).
    bool editClosesLists = true;
    // The panels shown only in the applicant view.
    QStringList applicantPanels = {QStringLiteral("ApplicantBox")};

    // "There is no record in Baptism table."
    QString NoRecordText() const
    {
        return QStringLiteral("There is no record in ") + table + QStringLiteral(" table.");
    }
    // Data1's record source in name order and Data2's name list.
    QString RecordSource() const;
    QString NameListSource() const;
    // The name of an array member, "bText(0)".
    QString Member(int index) const;
};

const RegisterTraits &BaptismTraits();
const RegisterTraits &ConfirmTraits();
const RegisterTraits &FirstEucTraits();
const RegisterTraits &DeathTraits();

} // namespace vestrel::sacraments
