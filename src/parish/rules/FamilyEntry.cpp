/*
 * Builds, once, the table that drives keyboard entry on the family form: the entry controls in Tab
 * order, the Down, Up and Enter steps from each, and which text boxes offer a pick list. Control
 * names come from the form's array names joined with the TextField, SpouseField and ChildField
 * indices. A control in t.controls, its row in t.moves and its pick-list entry therefore meet
 * through the same name string and code. MakeFamilyEntry fills the table, and FamilyEntry keeps it
 * in a function-local static built on the first call.
 */
#include "parish/rules/FamilyEntry.h"

#include "ui/ControlArray.h"

namespace vestrel::parish {

using shared::EntryControl;
using shared::EntryKind;
using shared::FirstKey;
using shared::Go;
using shared::LookupList;
using shared::MoveRow;
using shared::PickListField;
using shared::PickRule;
using shared::SpecialAt;
using shared::Stay;
using shared::Step;

namespace {

// Each helper gives the name of one member of a control array through ui::ArrayName; the enum
// indices arrive as std::size_t and are narrowed to int.
QString Text(std::size_t index)
{
    return ui::ArrayName(QStringLiteral("Text"), static_cast<int>(index));
}
QString SText(std::size_t index)
{
    return ui::ArrayName(QStringLiteral("SText"), static_cast<int>(index));
}
QString ChText(std::size_t index)
{
    return ui::ArrayName(QStringLiteral("ChText"), static_cast<int>(index));
}
QString ChkChild(int index)
{
    return ui::ArrayName(QStringLiteral("ChkChild"), index);
}

// A text box: its array index is its code. A box with a list, or the work phone, keeps the code while the
// lists are on; the others give it up then.
EntryControl Box(const QString &name, std::size_t index, PickRule pick, EntryKind kind = EntryKind::Name)
{
    // The code is the array index, which is how a PickListField with the same index finds this
    // box; every box uses format "T" and FirstKey::Capital.
    return {name,          kind, static_cast<int>(index), QStringLiteral("T"), pick, FirstKey::Capital,
            SpecialAt::End};
}

EntryControl DateBox(const char *name)
{
    // Date boxes belong to no text array, so their code is -1; they use format "D", offer no pick
    // list and use FirstKey::Clear.
    return {QString::fromLatin1(name), EntryKind::Date, -1,
            QStringLiteral("D"),       PickRule::None,  FirstKey::Clear};
}

EntryControl RemarksBox(const QString &name)
{
    // Remarks boxes have code -1 like date boxes, but keep PickRule::Own and use SpecialAt::Caret
    // instead of End.
    return {name,           EntryKind::Remarks, -1, QStringLiteral("T"), PickRule::Own,
            FirstKey::None, SpecialAt::Caret};
}

EntryControl Button(const QString &name, EntryKind kind)
{
    // Option buttons and check boxes carry only a name and a kind; every other member takes
    // EntryControl's defaults.
    return {name, kind};
}

MoveRow Row(const QString &control, const Step &down, const Step &up)
{
    // A plain row has no Enter step of its own, and its last member is false; CheckRow and the
    // option rows below set it to true.
    return {control, down, up, std::nullopt, false};
}

// A check box: Enter ticks or clears it and moves on.
MoveRow CheckRow(const QString &control, const Step &down, const Step &up,
                 std::optional<Step> enter = std::nullopt)
{
    return {control, down, up, std::move(enter), true};
}

PickListField Listed(const QString &array, std::size_t index, LookupList list)
{
    PickListField field;
    // A fixed list is named by LookupList, and registerQuery stays empty.
    field.code = static_cast<int>(index);
    field.list = list;
    field.array = array;
    return field;
}

// A list of the distinct values a field holds in the family file (read only), through its stored query.
PickListField Distinct(const QString &array, std::size_t index, const char *query)
{
    PickListField field;
    field.code = static_cast<int>(index);
    field.array = array;
    // Here only the stored query is set, and list keeps its default; StreetLookup and the others
    // are query names in the family file.
    field.registerQuery = QString::fromLatin1(query);
    return field;
}

shared::FieldEntryTables MakeFamilyEntry()
{
    using enum PickRule;
    shared::FieldEntryTables t;
    const QString option = QStringLiteral("OptionMale");
    const QString optionFemale = QStringLiteral("OptionFemale");
    const QString childMale = QStringLiteral("OptionChMale");
    const QString childFemale = QStringLiteral("OptionChFemale");
    const QString baptized = QStringLiteral("CheckBaptized");
    const QString confirmed = QStringLiteral("CheckConfirmed");
    const QString spouseBaptized = QStringLiteral("ChkSBaptized");
    const QString spouseConfirmed = QStringLiteral("ChkSConfirmed");
    // The family and spouse remarks are members 0 and 1 of the mlText array, while the child's
    // remarks box is a single control.
    const QString remarks = ui::ArrayName(QStringLiteral("mlText"), 0);
    const QString spouseRemarks = ui::ArrayName(QStringLiteral("mlText"), 1);
    const QString childRemarks = QStringLiteral("ChmlText");

    // In Tab order: the Parishioner tab, the Details tab, the Spouse tab, the Children tab.
    t.controls = {
        Box(Text(kLastName), kLastName, Own),
        Box(Text(kFirstName), kFirstName, Own),
        Box(Text(kSpouseLastName), kSpouseLastName, Own),
        Box(Text(kSpouseFirstName), kSpouseFirstName, Own),
        Box(Text(kSalutation), kSalutation, OwnWhenListsOff),
        DateBox("fRegDate"),
        Box(Text(kEnvelope), kEnvelope, OwnWhenListsOff, EntryKind::Envelope),
        Box(Text(kTelephone), kTelephone, OwnWhenListsOff, EntryKind::Phone),
        Box(Text(kStreetNo), kStreetNo, OwnWhenListsOff),
        Box(Text(kStreetName), kStreetName, Own),
        Box(Text(kAptNo), kAptNo, OwnWhenListsOff),
        Box(Text(kMailingAddress), kMailingAddress, OwnWhenListsOff),
        Box(Text(kCity), kCity, Own),
        Box(Text(kStateProv), kStateProv, OwnWhenListsOff),
        Box(Text(kPostalCode), kPostalCode, OwnWhenListsOff),
        Box(Text(kReligion), kReligion, Own),
        DateBox("fBirthDate"),
        Box(Text(kOccupation), kOccupation, Own),
        Box(Text(kWorkPhone), kWorkPhone, Own, EntryKind::Phone),
        Box(Text(kLanguage), kLanguage, Own),
        Box(Text(kGroup), kGroup, Own),
        Box(Text(kTeam), kTeam, Own),
        Button(option, EntryKind::Option),
        Button(optionFemale, EntryKind::Option),
        Button(baptized, EntryKind::Check),
        Button(confirmed, EntryKind::Check),
        Box(Text(kMaritalStatus), kMaritalStatus, Own),
        DateBox("fWedDate"),
        RemarksBox(remarks),
        Box(SText(kSpouseOccupation), kSpouseOccupation, Own),
        Box(SText(kSpouseWorkPhone), kSpouseWorkPhone, OwnWhenListsOff, EntryKind::Phone),
        Box(SText(kSpouseLanguage), kSpouseLanguage, Own),
        Box(SText(kSpouseReligion), kSpouseReligion, Own),
        Button(spouseBaptized, EntryKind::Check),
        Button(spouseConfirmed, EntryKind::Check),
        DateBox("sBirthDate"),
        RemarksBox(spouseRemarks),
        Box(ChText(kChildLastName), kChildLastName, Own),
        Box(ChText(kChildFirstName), kChildFirstName, Own),
        DateBox("ChBirthDate"),
        Button(ChkChild(0), EntryKind::Check),
        Button(ChkChild(1), EntryKind::Check),
        Button(ChkChild(2), EntryKind::Check),
        Button(ChkChild(3), EntryKind::Check),
        Button(childMale, EntryKind::Option),
        Button(childFemale, EntryKind::Option),
        RemarksBox(childRemarks),
    };

    // Down (and Enter) goes on the way Tab does, except where a row says otherwise; the remarks boxes keep
    // their keys. A step to a field of another tab shows that tab.
    const std::vector<QString> parishioner{Text(kLastName),
                                           Text(kFirstName),
                                           Text(kSpouseLastName),
                                           Text(kSpouseFirstName),
                                           Text(kSalutation),
                                           QStringLiteral("fRegDate"),
                                           Text(kEnvelope),
                                           Text(kTelephone),
                                           Text(kStreetNo),
                                           Text(kStreetName),
                                           Text(kAptNo),
                                           Text(kMailingAddress),
                                           Text(kCity),
                                           Text(kStateProv),
                                           Text(kPostalCode),
                                           Text(kReligion),
                                           QStringLiteral("fBirthDate"),
                                           Text(kOccupation),
                                           Text(kWorkPhone),
                                           Text(kLanguage),
                                           Text(kGroup),
                                           Text(kTeam),
                                           option};
    // The parishioner list repeats the first 23 controls in order, and the loop gives rows to the
    // first 22 of them: Down goes to the next name and Up to the one before. The first box stays
    // put on Up, and the last, the male option, gets its own row below.
    for (std::size_t i = 0; i + 1 < parishioner.size(); ++i)
        t.moves.push_back(
            Row(parishioner[i], Go(parishioner[i + 1]), i == 0 ? Stay() : Go(parishioner[i - 1])));
    // Up from the Baptized box targets the male option, qualified through NotChosen by the female
    // option.
    const Step toOption = Go(option).NotChosen(optionFemale);
    // Enter on either option goes to Baptized, past the other option of the pair.
    const Step enterOption = Go(baptized);
    // Enter chooses the option it is pressed on and goes on past the group.
    t.moves.push_back({option, Go(optionFemale), Go(Text(kTeam)), enterOption, true});
    t.moves.push_back({optionFemale, Go(baptized), Go(option), enterOption, true});
    t.moves.push_back(CheckRow(baptized, Go(confirmed), toOption));
    // Marital status is Text index 14, before kReligion (15) in the enum, yet it follows the check
    // boxes here because the steps follow Tab order, not enum order.
    t.moves.push_back(CheckRow(confirmed, Go(Text(kMaritalStatus)), Go(baptized)));
    // Up from marital status goes back to Confirmed rather than to the box before it in the array.
    t.moves.push_back(Row(Text(kMaritalStatus), Go(QStringLiteral("fWedDate")), Go(confirmed)));
    // The spouse's tab follows only for a family with a spouse.
    t.moves.push_back(Row(QStringLiteral("fWedDate"),
                          Go(SText(kSpouseOccupation)).WhenFilled(Text(kSpouseFirstName)).OrElse(remarks),
                          Go(Text(kMaritalStatus))));

    // The Spouse tab's text boxes are SText indices 2 to 5, since SpouseField starts at 2; Up from
    // the first returns to the wedding date on the Details tab.
    t.moves.push_back(
        Row(SText(kSpouseOccupation), Go(SText(kSpouseWorkPhone)), Go(QStringLiteral("fWedDate"))));
    // Each Spouse tab row steps Down to the next field and Up to the one before, in the same order
    // as t.controls.
    t.moves.push_back(Row(SText(kSpouseWorkPhone), Go(SText(kSpouseLanguage)), Go(SText(kSpouseOccupation))));
    t.moves.push_back(Row(SText(kSpouseLanguage), Go(SText(kSpouseReligion)), Go(SText(kSpouseWorkPhone))));
    t.moves.push_back(Row(SText(kSpouseReligion), Go(spouseBaptized), Go(SText(kSpouseLanguage))));
    t.moves.push_back(CheckRow(spouseBaptized, Go(spouseConfirmed), Go(SText(kSpouseReligion))));
    t.moves.push_back(CheckRow(spouseConfirmed, Go(QStringLiteral("sBirthDate")), Go(spouseBaptized)));
    // The chain ends at the spouse remarks, which keep their own keys and have no row.
    t.moves.push_back(Row(QStringLiteral("sBirthDate"), Go(spouseRemarks), Go(spouseConfirmed)));

    // The first Children tab box stays put on Up, so Up gives no way back to the Spouse tab.
    t.moves.push_back(Row(ChText(kChildLastName), Go(ChText(kChildFirstName)), Stay()));
    t.moves.push_back(
        Row(ChText(kChildFirstName), Go(QStringLiteral("ChBirthDate")), Go(ChText(kChildLastName))));
    // The child's birth date leads into the four ChkChild check boxes, members 0 to 3 of that
    // array.
    t.moves.push_back(Row(QStringLiteral("ChBirthDate"), Go(ChkChild(0)), Go(ChText(kChildFirstName))));
    t.moves.push_back(CheckRow(ChkChild(0), Go(ChkChild(1)), Go(QStringLiteral("ChBirthDate"))));
    t.moves.push_back(CheckRow(ChkChild(1), Go(ChkChild(2)), Go(ChkChild(0))));
    t.moves.push_back(CheckRow(ChkChild(2), Go(ChkChild(3)), Go(ChkChild(1))));
    // From the last check box, Down targets the male child option qualified by the female one,
    // while Enter goes straight to the male option.
    t.moves.push_back(
        CheckRow(ChkChild(3), Go(childMale).NotChosen(childFemale), Go(ChkChild(2)), Go(childMale)));
    // Enter on either child option goes on to the child remarks, as the parent options go on to
    // Baptized.
    const Step enterChildOption = Go(childRemarks);
    t.moves.push_back({childMale, Go(childFemale), Go(ChkChild(3)), enterChildOption, true});
    t.moves.push_back({childFemale, Go(childRemarks), Go(childMale), enterChildOption, true});

    // A value taken from a list moves on as Down does.
    const QString text = QStringLiteral("Text");
    // These array names must match the ones Text, SText and ChText use, because a pick-list entry
    // stores the array and the index apart.
    const QString spouse = QStringLiteral("SText");
    const QString child = QStringLiteral("ChText");
    // Every Own box except the work phone has one entry here, 17 in all. The OwnWhenListsOff boxes
    // have none, and the family's and the spouse's occupation and language share the same lookup
    // queries.
    t.pickLists = {
        Listed(text, kLastName, LookupList::LastNames),
        Listed(text, kFirstName, LookupList::FirstNames),
        Listed(text, kSpouseLastName, LookupList::LastNames),
        Listed(text, kSpouseFirstName, LookupList::FirstNames),
        Distinct(text, kStreetName, "StreetLookup"),
        Distinct(text, kCity, "CityLookup"),
        Distinct(text, kMaritalStatus, "MarStatusLookup"),
        Listed(text, kReligion, LookupList::Religions),
        Distinct(text, kOccupation, "JobLookup"),
        Distinct(text, kLanguage, "LanguageLookup"),
        Distinct(text, kGroup, "GroupLookup"),
        Distinct(text, kTeam, "TeamLookup"),
        Distinct(spouse, kSpouseOccupation, "JobLookup"),
        Distinct(spouse, kSpouseLanguage, "LanguageLookup"),
        Listed(spouse, kSpouseReligion, LookupList::Religions),
        Listed(child, kChildLastName, LookupList::LastNames),
        Listed(child, kChildFirstName, LookupList::FirstNames),
    };
    // The table is returned by value into the static in FamilyEntry.
    return t;
}

} // namespace

const shared::FieldEntryTables &FamilyEntry()
{
    // A function-local static is initialised once, even when the first calls come from several
    // threads, and the returned reference stays valid for the rest of the program.
    static const shared::FieldEntryTables tables = MakeFamilyEntry();
    return tables;
}

} // namespace vestrel::parish
