/*
 * Builds one fixed description of each register form (Baptism, Confirmation, First Eucharist and
 * Death): its names, boxes, help context, defaults and focus behaviour. Each accessor fills a
 * RegisterTraits inside a lambda the first time it is called and hands back a reference to that
 * same static object on every later call. The Marriage traits come from MarriageRules.
 * RegisterKeptRows collects the placeholder rows that the data store keeps for all five register
 * tables.
 */
#include "sacraments/rules/RegisterTraits.h"

#include "sacraments/rules/MarriageRules.h"

namespace vestrel::sacraments {

const RegisterTraits &BaptismTraits()
{
    // The static local is built once, on the first call, and C++ makes that first construction
    // thread-safe. Members not set here keep RegisterTraits' own defaults, so forms differ only in
    // what each lambda assigns.
    static const RegisterTraits traits = [] {
        RegisterTraits s;
        s.formName = QStringLiteral("BaptismForm");
        s.caption = QStringLiteral("Baptism");
        s.table = QStringLiteral("Baptism");
        s.helpContext = 1400;
        s.sortKind = 1;
        s.dateField = QStringLiteral("Baptism Date");
        s.maxIdQuery = QStringLiteral("MaxIdBaptism");
        s.fieldArray = QStringLiteral("bText");
        s.referenceBox = QStringLiteral("bText(14)");
        s.courseBox = QStringLiteral("ChkRCIA");
        s.courseDateBox = QStringLiteral("CourseDate");
        s.phoneBox = QStringLiteral("Phone");
        // carriedOnAdd names the boxes whose contents carry over to the next new record. Baptism
        // carries a single box, while Confirmation and First Eucharist each carry several, their
        // sacrament date among them.
        s.carriedOnAdd = {QStringLiteral("bText(8)")};
        // Each pair gives a box and the ChurchDefault kind that fills it on Add. bText(3) is also
        // birthPlaceBox, and bText(5) and bText(7) are the parents' religion boxes named further
        // down.
        s.defaultsOnAdd = {{QStringLiteral("bText(3)"), ChurchDefault::CityAndProvince},
                           {QStringLiteral("bText(5)"), ChurchDefault::Religion},
                           {QStringLiteral("bText(7)"), ChurchDefault::Religion},
                           {QStringLiteral("bText(10)"), ChurchDefault::Religion},
                           {QStringLiteral("bText(12)"), ChurchDefault::Religion}};
        // Each pair ties a check box to the box that goes with it. The ChkRCIA pair repeats
        // courseBox and courseDateBox.
        s.dependents = {{QStringLiteral("ChkConvert"), QStringLiteral("bText(13)")},
                        {QStringLiteral("ChkRCIA"), QStringLiteral("CourseDate")}};
        s.hasSexOptions = true;
        s.childBirthDateBox = QStringLiteral("birthDate");
        s.editingCaption = QStringLiteral("Editing Record");
        s.acceptError = AcceptErrorBox::Plain;
        s.cancelFocusesAdd = true;
        s.toolbarNotePad = 1;
        s.transferQuestionStart = QStringLiteral("All applicant records whose Date of Baptism ");
        s.upperFirstFindKey = true;
        s.tipRecordArea = QStringLiteral("Data1");
        s.referenceUpgradeFields = 25;
        s.fatherBox = QStringLiteral("bText(4)");
        s.fatherReligionBox = QStringLiteral("bText(5)");
        s.motherBox = QStringLiteral("bText(6)");
        s.motherReligionBox = QStringLiteral("bText(7)");
        s.birthPlaceBox = QStringLiteral("bText(3)");
        s.linkBirthDateBox = QStringLiteral("birthDate");
        // The address is stored inside a static object. The entry that BaptismEntry() returns must
        // therefore live as long as the program, or this pointer dangles.
        s.entry = &BaptismEntry();
        return s;
    }();
    return traits;
}

const RegisterTraits &ConfirmTraits()
{
    static const RegisterTraits traits = [] {
        RegisterTraits s;
        s.formName = QStringLiteral("ConfirmForm");
        s.caption = QStringLiteral("Confirmation");
        s.table = QStringLiteral("Confirmation");
        s.helpContext = 1500;
        s.sortKind = 2;
        s.dateField = QStringLiteral("Confirmation Date");
        s.maxIdQuery = QStringLiteral("MaxIdConfirmation");
        s.fieldArray = QStringLiteral("Text");
        s.referenceBox = QStringLiteral("Text(16)");
        s.referenceForApplicants = true;
        s.courseBox = QStringLiteral("ChkCourse");
        s.courseDateBox = QStringLiteral("CourseDate");
        s.phoneBox = QStringLiteral("phone");
        s.carriedOnAdd = {QStringLiteral("Text(6)"), QStringLiteral("sacDate"), QStringLiteral("Text(14)"),
                          QStringLiteral("Text(15)")};
        s.dependents = {{QStringLiteral("ChkCourse"), QStringLiteral("CourseDate")}};
        // Only Confirmation (10) and First Eucharist (5) set churchBlockFirst. Those are the two
        // sacraments whose record holds a church of baptism.
        s.churchBlockFirst = 10;
        s.editingCaption = QStringLiteral("Editing record");
        s.acceptError = AcceptErrorBox::Stop;
        s.cancelFocusesAdd = false;
        s.toolbarNotePad = 0;
        s.transferQuestionStart = QStringLiteral("All applicant records whose Date of Confirmation ");
        s.hoverTakesFocus = true;
        s.tipRecordArea = QStringLiteral("Panel3D3");
        s.referenceUpgradeFields = 19;
        // Only Confirmation sets pastYearDateField, here to Birth Date rather than its sacrament
        // date.
        s.pastYearDateField = QStringLiteral("Birth Date");
        s.fatherBox = QStringLiteral("Text(3)");
        s.motherBox = QStringLiteral("Text(4)");
        s.linkFillsLastName = true;
        s.linkBirthDateBox = QStringLiteral("Text(5)");
        // Only Confirmation turns this on.
        s.cancelledChildIsMinusOne = true;
        s.entry = &ConfirmEntry();
        return s;
    }();
    return traits;
}

const RegisterTraits &FirstEucTraits()
{
    static const RegisterTraits traits = [] {
        RegisterTraits s;
        s.formName = QStringLiteral("FirstEucForm");
        s.caption = QStringLiteral("First Eucharist");
        s.table = QStringLiteral("First Eucharist");
        s.helpContext = 1700;
        s.sortKind = 4;
        s.dateField = QStringLiteral("First Eucharist Date");
        // The query name breaks the MaxId plus table-name pattern. It is looked up by this exact
        // text, so it must match the stored query in the file.
        s.maxIdQuery = QStringLiteral("MaxIdFEucharist");
        s.fieldArray = QStringLiteral("Text");
        s.courseBox = QStringLiteral("chkCourse");
        s.courseDateBox = QStringLiteral("CourseDate");
        s.phoneBox = QStringLiteral("phone");
        s.carriedOnAdd = {QStringLiteral("sacDate"), QStringLiteral("Text(10)"), QStringLiteral("Text(9)")};
        s.dependents = {{QStringLiteral("chkCourse"), QStringLiteral("CourseDate")}};
        s.churchBlockFirst = 5;
        s.editingCaption = QStringLiteral("Editing record");
        s.acceptError = AcceptErrorBox::Stop;
        s.cancelFocusesAdd = true;
        s.focusAddAfterLoad = true;
        s.toolbarNotePad = 0;
        s.transferQuestionStart = QStringLiteral("All applicant records whose First Eucharist date ");
        s.escapeFocusesAdd = false;
        s.hoverTakesFocus = true;
        s.tipRecordArea = QStringLiteral("Panel3D3");
        s.fatherBox = QStringLiteral("Text(3)");
        s.motherBox = QStringLiteral("Text(4)");
        s.linkFillsLastName = true;
        s.entry = &FirstEucEntry();
        return s;
    }();
    return traits;
}

// Death is the only register here without applicants or a family link. It also has no entry in
// RegisterServices' sacrament traits, so the services keyed on a sacrament do not apply to it.
const RegisterTraits &DeathTraits()
{
    static const RegisterTraits traits = [] {
        RegisterTraits s;
        s.formName = QStringLiteral("DeathForm");
        s.caption = QStringLiteral("Death");
        s.table = QStringLiteral("Death");
        s.helpContext = 1600;
        s.sortKind = 3;
        // The burial date, not a date of death, is this register's date field.
        s.dateField = QStringLiteral("Date of Burial");
        s.maxIdQuery = QStringLiteral("MaxIdDeath");
        s.fieldArray = QStringLiteral("Text");
        s.carriedOnAdd = {QStringLiteral("Text(5)")};
        s.defaultsOnAdd = {{QStringLiteral("Text(6)"), ChurchDefault::Pastor}};
        s.editingCaption = QStringLiteral("Editing Record");
        s.acceptError = AcceptErrorBox::Stop;
        s.missingNameExclamation = true;
        s.cancelFocusesAdd = true;
        s.toolbarNotePad = 0;
        s.escapeFocusesAdd = false;
        s.hoverTakesFocus = true;
        s.tipRecordArea = QStringLiteral("Panel3D3");
        s.linksFamily = false;
        // The applicant panels are emptied and hasApplicants is turned off together, so the form
        // has no applicant view to switch to.
        s.applicantPanels = {};
        s.hasApplicants = false;
        s.keepsOpenWindow = true;
        s.entry = &DeathEntry();
        return s;
    }();
    return traits;
}

std::vector<datastore::KeptRows> RegisterKeptRows()
{
    // The result holds one PlaceholderKept entry per register table, five in all.
    std::vector<datastore::KeptRows> kept;
    // Marriage comes from MarriageRules. Every other table comes from the accessors above, and the
    // order of this list sets the order of the entries returned.
    for (const RegisterTraits *traits :
         {&BaptismTraits(), &ConfirmTraits(), &FirstEucTraits(), &MarriageTraits(), &DeathTraits()})
        kept.push_back(datastore::PlaceholderKept(traits->table));
    return kept;
}

} // namespace vestrel::sacraments
