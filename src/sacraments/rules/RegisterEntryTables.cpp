/*
 * Builds the entry tables of the baptism, confirmation, first communion and death forms, each
 * once, on its first call, through a function-local static filled by a lambda, and hands out a
 * reference to it. A table holds three parts that share the same box names and codes: controls say
 * how each box takes input, moves say where Down, Up and Enter go, and pick lists are tied to
 * boxes by code. Small helpers build the repeated controls and move rows, so each form lists only
 * its own order and exceptions.
 */
#include "sacraments/rules/RegisterEntry.h"

#include "ui/ControlArray.h"

namespace vestrel::sacraments {

using shared::LookupList;

namespace {

QString M(const char *array, int index)
{
    return ui::ArrayName(QString::fromLatin1(array), index);
}

// Members from..to of a field array as name boxes: their index is their code, F2 puts a special character
// at the end of the text.
void NameMembers(std::vector<EntryControl> &controls, const char *array, int from, int to)
{
    // The range is inclusive: NameMembers(c, "bText", 0, 14) adds fifteen boxes with codes 0 to
    // 14.
    for (int i = from; i <= to; ++i)
        controls.push_back({M(array, i), EntryKind::Name, i, QStringLiteral("T"), PickRule::Own,
                            FirstKey::Capital, SpecialAt::End});
}

void ChurchLines(std::vector<EntryControl> &controls, int from)
{
    // Always four lines: ChurchLines(c, 10) adds Text(10) to Text(13), codes 10 to 13, with an
    // empty control type.
    for (int i = from; i < from + 4; ++i)
        controls.push_back({M("Text", i), EntryKind::ChurchLine, i, QString(), PickRule::Own,
                            FirstKey::Capital, SpecialAt::End});
}

EntryControl DateBox(const char *name, int calendarField, PickRule pick)
{
    // Date boxes get code -1, so no pick list keyed by code reaches them; calendarField is stored
    // as given.
    return {QString::fromLatin1(name), EntryKind::Date, -1,           QStringLiteral("D"), pick,
            FirstKey::Clear,           SpecialAt::None, calendarField};
}

EntryControl PhoneBox(const char *name)
{
    // The members after the first key keep their defaults.
    return {QString::fromLatin1(name), EntryKind::Phone, -1,
            QStringLiteral("N"),       PickRule::None,   FirstKey::Clear};
}

EntryControl RemarksBox()
{
    // Every form's remarks box gets kRemarksCode unless its table overwrites the code afterwards.
    return {QStringLiteral("mlText"), EntryKind::Remarks, kRemarksCode, QStringLiteral("T"), PickRule::Own,
            FirstKey::None,           SpecialAt::Caret};
}

EntryControl CheckBox(const char *name)
{
    // Only the name and kind are set: no code, type or pick rule.
    return {QString::fromLatin1(name), EntryKind::Check};
}

// A row of the order table: Down (and Enter) and Up.
MoveRow Row(const QString &control, const Step &down, const Step &up)
{
    // No Enter step of its own and no toggling; a caller that needs either sets enter or
    // enterToggles on the returned row.
    return {control, down, up, std::nullopt, false};
}
MoveRow Row(const char *control, const Step &down, const Step &up)
{
    return Row(QString::fromLatin1(control), down, up);
}

// A run of controls each of which goes down to the next and up to the previous.
void Chain(std::vector<MoveRow> &rows, const QStringList &names, const QString &before, const QString &after)
{
    // Example: Chain(rows, {Text(1), Text(2)}, Text(0), sacDate) gives Text(1) Down to Text(2) and
    // Up to Text(0), then Text(2) Down to sacDate and Up to Text(1).
    for (int i = 0; i < names.size(); ++i)
        rows.push_back(Row(names[i], Go(i + 1 < names.size() ? names[i + 1] : after),
                           i > 0 ? Go(names[i - 1]) : Go(before)));
}

} // namespace

const FieldEntryTables &BaptismEntry()
{
    // The lambda runs only on the first call; later calls return the same table.
    static const FieldEntryTables tables = [] {
        FieldEntryTables t;
        NameMembers(t.controls, "bText", 0, 14);
        t.controls.push_back(DateBox("sacDate", 1, PickRule::None));
        t.controls.push_back(DateBox("birthDate", 2, PickRule::None));
        // The course, confirmation and wedding dates take PickRule::Unchanged, while the sacrament
        // and birth dates take PickRule::None.
        t.controls.push_back(DateBox("CourseDate", 3, PickRule::Unchanged));
        t.controls.push_back(DateBox("ConfirmDate", 4, PickRule::Unchanged));
        EntryControl wedDate = DateBox("WedDate", 5, PickRule::Unchanged);
        // Only the wedding date sets checkAfterCalendar.
        wedDate.checkAfterCalendar = true;
        t.controls.push_back(wedDate);
        t.controls.push_back(PhoneBox("Phone"));
        // Spouse has code -1, so none of the pick lists below applies to it.
        t.controls.push_back({QStringLiteral("Spouse"), EntryKind::Name, -1, QStringLiteral("T"),
                              PickRule::None, FirstKey::Capital, SpecialAt::Caret});
        // Codes 20 and 21 sit outside the name array's 0 to 14, so the Churches entries 20 and 21
        // below reach only these two boxes.
        t.controls.push_back({QStringLiteral("confirmChurch"), EntryKind::Name, 20, QStringLiteral("T"),
                              PickRule::OwnWhenListsOn, FirstKey::Capital, SpecialAt::Caret});
        t.controls.push_back({QStringLiteral("wedChurch"), EntryKind::Name, 21, QStringLiteral("T"),
                              PickRule::OwnWhenListsOn, FirstKey::Capital, SpecialAt::Caret});
        t.controls.push_back(RemarksBox());
        t.controls.push_back(CheckBox("ChkConvert"));
        t.controls.push_back(CheckBox("ChkRCIA"));
        t.controls.push_back(
            {QStringLiteral("OptionMale"), EntryKind::Option, -1, QString(), PickRule::Unchanged});
        t.controls.push_back(
            {QStringLiteral("OptionFemale"), EntryKind::Option, -1, QString(), PickRule::Unchanged});

        auto &m = t.moves;
        // Down from the last name first runs a lookup, then goes on to bText(1); Up stays, since
        // this box starts the order.
        m.push_back(Row("bText(0)", Go(M("bText", 1)).LookupFirst(), Stay()));
        Chain(m, {M("bText", 1), M("bText", 2)}, M("bText", 0), QStringLiteral("sacDate"));
        // The sacrament date sits between bText(2) and bText(4), and bText(3) comes after the
        // birth date: 0, 1, 2, sacDate, 4 to 7, birthDate, 3, OptionMale.
        m.push_back(Row("sacDate", Go(M("bText", 4)), Go(M("bText", 2))));
        Chain(m, {M("bText", 4), M("bText", 5), M("bText", 6), M("bText", 7)}, QStringLiteral("sacDate"),
              QStringLiteral("birthDate"));
        m.push_back(Row("birthDate", Go(M("bText", 3)), Go(M("bText", 7))));
        m.push_back(Row("bText(3)", Go(QStringLiteral("OptionMale")), Go(QStringLiteral("birthDate"))));
        MoveRow male = Row("OptionMale", Go(QStringLiteral("OptionFemale")), Go(M("bText", 3)));
        // Enter on OptionMale skips OptionFemale and goes straight to bText(8); Down still visits
        // OptionFemale.
        male.enter = Go(M("bText", 8));
        m.push_back(male);
        m.push_back(Row("OptionFemale", Go(M("bText", 8)), Go(QStringLiteral("OptionMale"))));
        Chain(m, {M("bText", 8), M("bText", 9), M("bText", 10), M("bText", 11), M("bText", 12)},
              QStringLiteral("OptionFemale"), QStringLiteral("ChkConvert"));
        MoveRow convert =
            Row("ChkConvert", Go(M("bText", 13)).Unchecked(QStringLiteral("mlText")), Go(M("bText", 12)));
        convert.enterToggles = true;
        m.push_back(convert);
        // Old Faith ends the first page: the second page follows, at its first field of the view.
        m.push_back(Row("bText(13)", Go(M("bText", 14)).Applicants(QStringLiteral("ChkRCIA")),
                        Go(QStringLiteral("ChkConvert"))));
        // ConfirmDate starts its own run, so Up stays; the run goes through confirmChurch, WedDate
        // and Spouse to wedChurch.
        m.push_back(Row("ConfirmDate", Go(QStringLiteral("confirmChurch")), Stay()));
        m.push_back(Row("confirmChurch", Go(QStringLiteral("WedDate")), Go(QStringLiteral("ConfirmDate"))));
        m.push_back(Row("WedDate", Go(QStringLiteral("Spouse")), Go(QStringLiteral("confirmChurch"))));
        m.push_back(Row("Spouse", Go(QStringLiteral("wedChurch")), Go(QStringLiteral("WedDate"))));
        // Down from the last box of that run is an accept step rather than a move.
        m.push_back(Row("wedChurch", AcceptStep(), Go(QStringLiteral("Spouse"))));
        // Old Faith is open only with Convert checked; the course date only with Course.
        MoveRow course = Row("ChkRCIA", Go(QStringLiteral("CourseDate")).Unchecked(QStringLiteral("Phone")),
                             Go(M("bText", 13)).OrElse(QStringLiteral("ChkConvert")));
        course.enterToggles = true;
        m.push_back(course);
        m.push_back(Row("CourseDate", Go(QStringLiteral("Phone")), Go(QStringLiteral("ChkRCIA"))));
        m.push_back(Row("Phone", Go(QStringLiteral("mlText")),
                        Go(QStringLiteral("CourseDate")).OrElse(QStringLiteral("ChkRCIA"))));
        m.push_back(Row("bText(14)", Go(QStringLiteral("mlText")),
                        Go(M("bText", 13)).OrElse(QStringLiteral("ChkConvert"))));

        // Each entry is keyed by a control code: 5, 7, 10, 12 and 13 are religion boxes, 8 the
        // priest, and 20 and 21 the confirmation and wedding churches.
        t.pickLists = {
            {0, LookupList::LastNames},
            {1, LookupList::FirstNames},
            {2, LookupList::FirstNames},
            {5, LookupList::Religions},
            {7, LookupList::Religions},
            {10, LookupList::Religions},
            {12, LookupList::Religions},
            {13, LookupList::Religions, QStringLiteral("mlText")},
            {8, LookupList::Priests},
            {20, LookupList::Churches, QStringLiteral("WedDate")},
            {21, LookupList::Churches, QStringLiteral("mlText")},
        };
        // Backspace at the start of a box empties it, as the first key typed there would.
        t.backspaceEmpties = true;
        return t;
    }();
    return tables;
}

const FieldEntryTables &ConfirmEntry()
{
    static const FieldEntryTables tables = [] {
        FieldEntryTables t;
        NameMembers(t.controls, "Text", 0, 4);
        NameMembers(t.controls, "Text", 6, 9);
        NameMembers(t.controls, "Text", 14, 16);
        // The names skip 5 and 10 to 13: 5 becomes the birth date and 10 to 13 the church lines,
        // so the codes cover 0 to 16 once each.
        ChurchLines(t.controls, 10);
        // The birth date is a member of the array: it takes the array's first key and code.
        EntryControl birth = DateBox("Text(5)", 4, PickRule::Own);
        birth.code = 5;
        birth.firstKey = FirstKey::Capital;
        t.controls.push_back(birth);
        t.controls.push_back(DateBox("sacDate", 1, PickRule::None));
        t.controls.push_back(DateBox("baptDate", 2, PickRule::None));
        t.controls.push_back(DateBox("CourseDate", 3, PickRule::Unchanged));
        t.controls.push_back(PhoneBox("phone"));
        t.controls.push_back(RemarksBox());
        t.controls.push_back(CheckBox("ChkCourse"));

        auto &m = t.moves;
        m.push_back(Row("Text(0)", Go(M("Text", 1)).LookupFirst(), Stay()));
        Chain(m, {M("Text", 1), M("Text", 2)}, M("Text", 0), QStringLiteral("sacDate"));
        m.push_back(Row("sacDate", Go(M("Text", 3)), Go(M("Text", 2))));
        // Down runs 0, 1, 2, sacDate, 3 to 9, baptDate, 10 to 14, so the birth date Text(5) moves
        // like its neighbours in the array.
        Chain(m,
              {M("Text", 3), M("Text", 4), M("Text", 5), M("Text", 6), M("Text", 7), M("Text", 8),
               M("Text", 9)},
              QStringLiteral("sacDate"), QStringLiteral("baptDate"));
        m.push_back(Row("baptDate", Go(M("Text", 10)), Go(M("Text", 9))));
        Chain(m, {M("Text", 10), M("Text", 11), M("Text", 12), M("Text", 13), M("Text", 14)},
              QStringLiteral("baptDate"), M("Text", 15));
        // In the applicant view, Down from Text(15) goes to the phone instead of Text(16).
        m.push_back(
            Row("Text(15)", Go(M("Text", 16)).Applicants(QStringLiteral("phone")), Go(M("Text", 14))));
        m.push_back(Row("phone", Go(QStringLiteral("ChkCourse")), Go(M("Text", 15))));
        // Enter does not toggle Course here.
        m.push_back(Row("ChkCourse", Go(QStringLiteral("CourseDate")).Unchecked(QStringLiteral("mlText")),
                        Go(QStringLiteral("phone"))));
        m.push_back(Row("CourseDate", Go(M("Text", 16)), Go(QStringLiteral("ChkCourse"))));
        // Up from Text(16) depends on the view and on Course, mirroring the Down rows of phone,
        // ChkCourse and CourseDate.
        m.push_back(Row(
            "Text(16)", Go(QStringLiteral("mlText")),
            Go(M("Text", 15)).Applicants(QStringLiteral("CourseDate")).OrElse(QStringLiteral("ChkCourse"))));

        // Code 10, the first church line, is the only church code; 14 and 15 are the school and
        // teacher boxes.
        t.pickLists = {
            {0, LookupList::LastNames},  {1, LookupList::FirstNames},
            {2, LookupList::FirstNames}, {7, LookupList::FirstNames},
            {6, LookupList::Priests},    {10, LookupList::Churches, QString(), M("Text", 14)},
            {14, LookupList::Schools},   {15, LookupList::Teachers, M("Text", 16)},
        };
        // Only this form's table sets deletesChurches.
        t.deletesChurches = true;
        // Backspace at the start of a box empties it, as the first key typed there would.
        t.backspaceEmpties = true;
        return t;
    }();
    return tables;
}

const FieldEntryTables &FirstEucEntry()
{
    static const FieldEntryTables tables = [] {
        FieldEntryTables t;
        NameMembers(t.controls, "Text", 0, 4);
        NameMembers(t.controls, "Text", 9, 11);
        // Here the church lines are Text(5) to Text(8), between the names 0 to 4 and 9 to 11.
        ChurchLines(t.controls, 5);
        t.controls.push_back(DateBox("sacDate", 1, PickRule::None));
        t.controls.push_back(DateBox("baptDate", 2, PickRule::None));
        t.controls.push_back(DateBox("bDate", 3, PickRule::None));
        t.controls.push_back(DateBox("CourseDate", 4, PickRule::Unchanged));
        t.controls.push_back(PhoneBox("phone"));
        t.controls.push_back(RemarksBox());
        t.controls.push_back(CheckBox("chkCourse"));

        auto &m = t.moves;
        m.push_back(Row("Text(0)", Go(M("Text", 1)).LookupFirst(), Stay()));
        Chain(m, {M("Text", 1), M("Text", 2)}, M("Text", 0), QStringLiteral("sacDate"));
        m.push_back(Row("sacDate", Go(M("Text", 3)), Go(M("Text", 2))));
        Chain(m, {M("Text", 3), M("Text", 4)}, QStringLiteral("sacDate"), QStringLiteral("bDate"));
        // Birth date leads to Text(11) before the baptism date, so Text(11) is visited out of
        // index order.
        m.push_back(Row("bDate", Go(M("Text", 11)), Go(M("Text", 4))));
        m.push_back(Row("Text(11)", Go(QStringLiteral("baptDate")), Go(QStringLiteral("bDate"))));
        m.push_back(Row("baptDate", Go(M("Text", 5)), Go(M("Text", 11))));
        Chain(m, {M("Text", 5), M("Text", 6), M("Text", 7), M("Text", 8), M("Text", 9)},
              QStringLiteral("baptDate"), M("Text", 10));
        // Text(10) goes to the remarks, or to the phone in the applicant view.
        m.push_back(Row("Text(10)", Go(QStringLiteral("mlText")).Applicants(QStringLiteral("phone")),
                        Go(M("Text", 9))));
        m.push_back(Row("phone", Go(QStringLiteral("chkCourse")), Go(M("Text", 10))));
        MoveRow course =
            Row("chkCourse", Go(QStringLiteral("CourseDate")).Unchecked(QStringLiteral("mlText")),
                Go(QStringLiteral("phone")));
        course.enterToggles = true;
        m.push_back(course);
        m.push_back(Row("CourseDate", Go(QStringLiteral("mlText")), Go(QStringLiteral("chkCourse"))));

        t.pickLists = {
            {0, LookupList::LastNames},  {1, LookupList::FirstNames},
            {2, LookupList::FirstNames}, {5, LookupList::Churches, QString(), M("Text", 9)},
            {9, LookupList::Schools},    {10, LookupList::Teachers},
        };
        // Only this table sets lookupOnFocus, on Text(3).
        t.lookupOnFocus = M("Text", 3);
        // Backspace at the start of a box empties it, as the first key typed there would.
        t.backspaceEmpties = true;
        return t;
    }();
    return tables;
}

const FieldEntryTables &DeathEntry()
{
    static const FieldEntryTables tables = [] {
        FieldEntryTables t;
        // Seven name boxes with codes 0 to 6; the loop below runs before any other control is
        // added, so only Text(3) matches code 3.
        NameMembers(t.controls, "Text", 0, 6);
        // Age offers no special-character button.
        for (EntryControl &control : t.controls) {
            if (control.code == 3)
                control.controlType = QStringLiteral("N");
        }
        EntryControl death = DateBox("deathDate", 2, PickRule::Unchanged);
        // Only the death date sets dateRequired.
        death.dateRequired = true;
        t.controls.push_back(death);
        t.controls.push_back(DateBox("sacDate", 1, PickRule::None));
        EntryControl remarks = RemarksBox();
        // Only this table replaces kRemarksCode, here with 10.
        remarks.code = 10;
        t.controls.push_back(remarks);

        // One chain covers the whole form: the two dates come between Text(3) and Text(4), and
        // Text(6) goes Down to the remarks.
        Chain(t.moves,
              {M("Text", 0), M("Text", 1), M("Text", 2), M("Text", 3), QStringLiteral("deathDate"),
               QStringLiteral("sacDate"), M("Text", 4), M("Text", 5), M("Text", 6)},
              QString(), QStringLiteral("mlText"));

        // The burial list for code 5 takes no LookupList kind; it names a register query and a
        // caption instead.
        PickListField burials{5};
        burials.registerQuery = QStringLiteral("BurialLookup");
        burials.caption = QStringLiteral("Burial Place:");
        t.pickLists = {
            {0, LookupList::LastNames},
            {1, LookupList::FirstNames},
            {2, LookupList::FirstNames},
            burials,
            {6, LookupList::Priests, QStringLiteral("mlText")},
        };
        // Only this table turns listSpecialChars off.
        t.listSpecialChars = false;
        // Backspace at the start of a box empties it, as the first key typed there would.
        t.backspaceEmpties = true;
        return t;
    }();
    return tables;
}

} // namespace vestrel::sacraments
