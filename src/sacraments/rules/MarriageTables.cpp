#include "sacraments/rules/MarriageRules.h"

#include "ui/ControlArray.h"

// The marriage form as data: its traits for the register frame and how its record is typed.
namespace vestrel::sacraments {

namespace {

QString M(const char *array, int index)
{
    return ui::ArrayName(QString::fromLatin1(array), index);
}

QString N(const char *name)
{
    return QString::fromLatin1(name);
}

EntryControl Control(const QString &name, EntryKind kind, int code, const char *type, PickRule pick,
                     FirstKey firstKey, SpecialAt special)
{
    EntryControl control;
    control.name = name;
    control.kind = kind;
    control.code = code;
    control.controlType = QString::fromLatin1(type);
    control.pick = pick;
    control.firstKey = firstKey;
    control.special = special;
    return control;
}

EntryControl Date(const char *name, int calendarField)
{
    EntryControl control =
        Control(N(name), EntryKind::Date, -1, "D", PickRule::None, FirstKey::Clear, SpecialAt::None);
    control.calendarField = calendarField;
    return control;
}

// A person's page: the names, the church of baptism's block, the reference, the two dates and the phones.
void PersonControls(std::vector<EntryControl> &controls, const char *array, const char *birth,
                    int birthCalendar, const char *baptism, int baptismCalendar, const char *home,
                    const char *work)
{
    for (int i = 0; i <= 10; ++i) {
        const bool church = i >= 6 && i <= 9;
        EntryControl box = Control(M(array, i), church ? EntryKind::ChurchLine : EntryKind::Name, i,
                                   church ? "" : "T", PickRule::Own, FirstKey::Capital, SpecialAt::End);
        box.religionOnFocus = i == 3;
        controls.push_back(box);
    }
    controls.push_back(Date(birth, birthCalendar));
    controls.push_back(Date(baptism, baptismCalendar));
    for (const char *phone : {home, work})
        controls.push_back(
            Control(N(phone), EntryKind::Phone, -1, "N", PickRule::None, FirstKey::Clear, SpecialAt::None));
}

MoveRow Row(const QString &control, const Step &down, const Step &up)
{
    return {control, down, up, std::nullopt, false};
}

// Down and Up along a page of a person, with the page that follows after the reference.
void PersonMoves(std::vector<MoveRow> &m, const char *array, const char *birth, const char *baptism,
                 const char *home, const char *work, const QString &nextPage)
{
    m.push_back(Row(M(array, 0), Go(M(array, 1)), Stay()));
    for (int i = 1; i <= 4; ++i)
        m.push_back(Row(M(array, i), Go(M(array, i + 1)), Go(M(array, i - 1))));
    m.push_back(Row(M(array, 5), Go(N(birth)), Go(M(array, 4))));
    m.push_back(Row(N(birth), Go(N(baptism)).Applicants(N(home)), Go(M(array, 5))));
    m.push_back(Row(N(home), Go(N(work)), Go(M(array, 6))));
    m.push_back(Row(N(work), Go(N(baptism)), Go(N(home))));
    m.push_back(Row(N(baptism), Go(M(array, 6)), Go(N(birth)).Applicants(N(work))));
    m.push_back(Row(M(array, 6), Go(M(array, 7)), Go(N(baptism))));
    for (int i = 7; i <= 9; ++i)
        m.push_back(Row(M(array, i), Go(M(array, i + 1)), Go(M(array, i - 1))));
    m.push_back(Row(M(array, 10), Go(nextPage), Go(M(array, 9))));
}

} // namespace

const FieldEntryTables &MarriageEntry()
{
    static const FieldEntryTables tables = [] {
        FieldEntryTables t;
        auto &c = t.controls;
        PersonControls(c, "gText", "gBirthDate", 6, "gBaptDate", 1, "gHPhone", "gWPhone");
        PersonControls(c, "bText", "bBirthDate", 5, "bBaptDate", 2, "bHPhone", "bWPhone");
        for (int i = 0; i <= 4; ++i)
            c.push_back(Control(M("Text", i), EntryKind::Name, i, "T", PickRule::Own, FirstKey::Capital,
                                SpecialAt::Caret));
        c.push_back(Date("WedDate", 3));
        c.push_back(Date("courseDate", 4));
        c.push_back(Control(N("chkCourse"), EntryKind::Check, -1, "", PickRule::None, FirstKey::None,
                            SpecialAt::None));
        for (const char *option : {"Option3D1", "Option3D2"})
            c.push_back(Control(N(option), EntryKind::Option, -1, "", PickRule::None, FirstKey::None,
                                SpecialAt::None));
        // The wedding's time belongs to "Local", its church to "Other church"; the name line serves the
        // special characters (code 6 on this page), the address lines nothing.
        EntryControl time =
            Control(N("wedTime"), EntryKind::Name, -1, "N", PickRule::None, FirstKey::Upper, SpecialAt::None);
        time.onlyWithOption = N("Option3D1");
        c.push_back(time);
        for (int i = 6; i <= 9; ++i) {
            EntryControl line =
                Control(M("wedChurch", i), EntryKind::ChurchLine, i == 6 ? 6 : -1, "",
                        i == 6 ? PickRule::Own : PickRule::None, FirstKey::Upper, SpecialAt::Caret);
            line.onlyWithOption = N("Option3D2");
            line.trimOnLeave = true;
            // Lit with the block rather than highlighted, but each line takes special characters.
            line.buttonsType = N("T");
            c.push_back(line);
        }
        EntryControl remarks = Control(N("mlText"), EntryKind::Remarks, 15, "T", PickRule::Own,
                                       FirstKey::None, SpecialAt::Caret);
        c.push_back(remarks);

        auto &m = t.moves;
        PersonMoves(m, "gText", "gBirthDate", "gBaptDate", "gHPhone", "gWPhone", M("bText", 0));
        PersonMoves(m, "bText", "bBirthDate", "bBaptDate", "bHPhone", "bWPhone", M("Text", 0));
        m.push_back(Row(M("Text", 0), Go(M("Text", 1)), Stay()));
        m.push_back(Row(M("Text", 1), Go(N("WedDate")), Go(M("Text", 0))));
        m.push_back(Row(N("WedDate"), Go(M("Text", 2)), Go(M("Text", 1))));
        m.push_back(Row(M("Text", 2), Go(M("Text", 3)), Go(N("WedDate"))));
        m.push_back(Row(M("Text", 3), Go(M("Text", 4)), Go(M("Text", 2))));
        m.push_back(Row(M("Text", 4), Go(N("mlText")).Applicants(N("chkCourse")), Go(M("Text", 3))));
        // The course date only with Course checked; then the time or the church of the place chosen.
        MoveRow course =
            Row(N("chkCourse"), Go(N("courseDate")).Unchecked(N("wedTime")).OrElse(M("wedChurch", 6)),
                Go(M("Text", 4)));
        course.enter = Go(N("courseDate")).Unchecked(N("Option3D1"));
        course.enterToggles = true;
        m.push_back(course);
        m.push_back(Row(N("courseDate"), Go(N("wedTime")).OrElse(M("wedChurch", 6)), Go(N("chkCourse"))));
        m.push_back(Row(M("wedChurch", 6), Go(M("wedChurch", 7)), Go(N("Option3D2"))));
        m.push_back(Row(M("wedChurch", 7), Go(M("wedChurch", 8)), Go(M("wedChurch", 6))));
        m.push_back(Row(M("wedChurch", 8), Go(M("wedChurch", 9)), Go(M("wedChurch", 7))));
        m.push_back(Row(M("wedChurch", 9), Go(N("mlText")), Go(M("wedChurch", 8))));
        MoveRow time2 = Row(N("wedTime"), Stay(), Stay());
        time2.enter = Go(N("mlText"));
        m.push_back(time2);

        // The lists of each page; a church chosen fills its block and goes on past it.
        using shared::LookupList;
        const auto list = [&t](const char *array, int code, LookupList kind) -> PickListField & {
            PickListField field{code, kind};
            field.array = N(array);
            return t.pickLists.emplace_back(field);
        };
        for (const char *array : {"gText", "bText"}) {
            list(array, 0, LookupList::LastNames);
            list(array, 1, LookupList::FirstNames);
            list(array, 2, LookupList::FirstNames);
            list(array, 3, LookupList::Religions);
            list(array, 6, LookupList::Churches).chosenTo = M(array, 10);
        }
        list("Text", 2, LookupList::Priests);
        PickListField &wedding = list("wedChurch", 6, LookupList::Churches);
        wedding.chosenTo = N("mlText");
        // The switch leaves the wedding church's name for its address: turned on, it opens no list there.
        wedding.switchTo = M("wedChurch", 7);
        // Backspace at the start of a box empties it, as the first key typed there would.
        t.backspaceEmpties = true;
        return t;
    }();
    return tables;
}

const RegisterTraits &MarriageTraits()
{
    static const RegisterTraits traits = [] {
        RegisterTraits s;
        s.formName = QStringLiteral("MarriageForm");
        s.caption = QStringLiteral("Marriage");
        s.table = QStringLiteral("Marriage");
        s.helpContext = 1800;
        s.sortKind = 5;
        s.dateField = QStringLiteral("Wedding Date");
        s.maxIdQuery = QStringLiteral("MaxIdMarriage");
        s.fieldArray = QStringLiteral("gText");
        s.lastNameIndex = 0;
        s.firstNameIndex = 1;
        // The two names a couple is known by: Edit, Cancel and the caption read them.
        s.lastNameField = QStringLiteral("Groom Last Name");
        s.firstNameField = QStringLiteral("Bride Last Name");
        s.courseBox = QStringLiteral("chkCourse");
        s.courseDateBox = QStringLiteral("courseDate");
        s.dependents = {{QStringLiteral("chkCourse"), QStringLiteral("courseDate")}};
        s.editingCaption = QStringLiteral("Editing record");
        s.acceptError = AcceptErrorBox::Stop;
        s.cancelFocusesAdd = true;
        s.toolbarNotePad = 0;
        s.transferQuestionStart = QStringLiteral("All applicant records whose Date of Marriage ");
        s.transferTarget = QStringLiteral("sacrament file");
        s.entry = &MarriageEntry();
        s.recordSource = QStringLiteral("Select * From Marriage Order By Couple");
        s.nameListSource = QStringLiteral("Select Couple as Name, ID from Marriage Order By Couple");
        s.sortField = QStringLiteral("Couple");
        s.requiredBoxes = {QStringLiteral("gText(0)"), QStringLiteral("bText(0)")};
        s.missingNameText = QStringLiteral("Groom and Bride Name must have a value.");
        s.deleteTitle = QStringLiteral("Delete record");
        s.linksFamily = false;
        // The last-name list looks each partner's family up: the parents' boxes are the partner's 4 and 5.
        s.lookupPersons = {{N("gText"), N("gHPhone")}, {N("bText"), N("bHPhone")}};
        s.fatherBox = M("gText", 4);
        s.motherBox = M("gText", 5);
        s.applicantPanels = {QStringLiteral("AppGroomBox"), QStringLiteral("AppBrideBox"),
                             QStringLiteral("ApplicantBox")};
        s.hoverTakesFocus = true;
        // An older past register of 31 fields lacks both references (and the birth dates, whose boxes
        // then stay empty).
        s.referenceUpgradeFields = 32;
        s.referenceUpgradeOrFewer = true;
        s.yearRecordSource =
            QStringLiteral("Select * From Marriage Order By [Groom Last Name], [Bride Last Name]");
        s.yearSortField = QStringLiteral("Groom Last Name");
        s.sortTail = QStringLiteral(", Couple");
        s.sortedListSource = &MarriageFindListSource;
        return s;
    }();
    return traits;
}

} // namespace vestrel::sacraments
