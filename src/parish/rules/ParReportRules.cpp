/*
 * Turns each choice of the parishioner report dialog into the formula texts and list entries its
 * report control needs. A report number indexes the catalogue, which gives the caption, the main
 * table and the data files. From that number follow the template name, the field prefix, the name
 * formats (picked by number from a fixed formula table), the scope list and the order list. A
 * chosen scope or order caption is mapped back to a Scope or Order by exact text match. A
 * RangeField built from the order feeds the range functions, which hand the bound checks to
 * shared::reportrange and copy its result back. The day-span, unused-envelope and form-letter
 * helpers are separate plain computations.
 */
#include "parish/rules/ParReportRules.h"

#include "report/formula/FormulaText.h"
#include "shared/Envelope.h"
#include "shared/rules/ReportRange.h"

#include <algorithm>

namespace vestrel::parish::parreport {

namespace {

// These are the two quote characters a formula string can be wrapped in; the one a caller picks
// decides the quoting QuoteFormulaText applies.
const QChar kDouble = QLatin1Char('"');
const QChar kSingle = QLatin1Char('\'');

QString InDoubleQuotes(const QString &text)
{
    return report::QuoteFormulaText(text, kDouble);
}

QString InSingleQuotes(const QString &text)
{
    return report::QuoteFormulaText(text, kSingle);
}

// The 22 name formulas, numbered as the name-format table refers to them.
QString NameFormula(int number)
{
    // Index 0 is an empty placeholder, so the formula numbers used in NameFormats are the array
    // positions. Formulas 1 to 4 name a child (3 and 4 only for the child matching the member
    // row). Formulas 5 to 9 name the parishioner, and 10 to 14 are versions of them that are empty
    // when the family has no child. Formulas 15 and 16 name only the member row with ID 0, and 17
    // to 20 name the spouse. Formulas 21 and 22 set SpouseName instead of Name.
    static const char *const formulas[] = {
        "",
        "Name= {Children.First Name} + ' ' + {Children.Last Name}",
        "Name= {Children.Last Name} + ', ' + {Children.First Name}",
        "Name= if {Children.FamilyID} = {Members.FamilyID} and {Children.ID} = {Members.ID} then "
        "{Children.First "
        "Name} + ' ' + {Children.Last Name}",
        "Name= if {Children.FamilyID} = {Members.FamilyID} and {Children.ID} = {Members.ID} then "
        "{Children.Last "
        "Name} + ' ' + {Children.First Name}",
        "Name= {Parishioners.First Name} + ' ' + {Parishioners.Last Name}",
        "Name= {Parishioners.Last Name} + ', ' + {Parishioners.First Name}",
        "Name= {Parishioners.Salutation}",
        "Name= if (IsNull({Spouse.First Name})) then {Parishioners.First Name} + ' ' + {Parishioners.Last "
        "Name} "
        "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.First Name} + ' and ' + "
        "{Spouse.First Name} + ' ' + {Parishioners.Last Name} else {Parishioners.First Name} + ' ' + "
        "{Parishioners.Last Name} + ' and ' + {Spouse.First Name} + ' ' + {Spouse.Last Name}",
        "Name= If(IsNull({Spouse.Last Name})) then {Parishioners.Last Name} + ', ' +{Parishioners.First "
        "Name} "
        "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.Last Name}+ ', ' + "
        "{Parishioners.First Name} + ' and ' +{Spouse.First Name} else {Parishioners.Last Name} + ', "
        "'+{Parishioners.First Name} + ' and ' + {Spouse.Last Name} + ', '+{Spouse.First Name}",
        "Name= if(not IsNull({Children.First Name})) then {Parishioners.First Name} + ' ' + "
        "{Parishioners.Last "
        "Name} else ''",
        "Name= if(not IsNull({Children.First Name})) then {Parishioners.Last Name} + ' ' + "
        "{Parishioners.First "
        "Name} else ''",
        "Name= if(not IsNull({Children.First Name})) then {Parishioners.Salutation} else ''",
        "Name= if(IsNull({Children.First Name})) then '' else if(IsNull({Spouse.First Name})) then "
        "{Parishioners.First Name} + ' ' + {Parishioners.Last Name} else if ({Parishioners.Last Name} = "
        "{Spouse.Last Name}) then {Parishioners.First Name}+ ' and ' + {Spouse.First Name} + ' ' "
        "+{Parishioners.Last Name} else {Parishioners.First Name} + ' '+{Parishioners.Last Name} + ' and ' + "
        "{Spouse.First Name} + ' '+{Spouse.Last Name}",
        "Name= if(IsNull({Children.First Name})) then '' else if(IsNull({Spouse.Last Name})) then "
        "{Parishioners.Last Name} + ', ' +{Parishioners.First Name} else if ({Parishioners.Last Name} = "
        "{Spouse.Last Name}) then {Parishioners.Last Name}+ ', ' + {Parishioners.First Name} + ' and ' "
        "+{Spouse.First Name} else {Parishioners.Last Name} + ', '+{Parishioners.First Name} + ' and ' + "
        "{Spouse.Last Name} + ', '+{Spouse.First Name}",
        "Name= if not isnull({Members.FamilyID}) then if {Members.ID} = 0 then {Parishioners.First Name} + ' "
        "' + "
        "{Parishioners.Last Name} else '' else ''",
        "Name= if not isnull({Members.FamilyID}) then if {Members.ID} = 0 then {Parishioners.Last Name} + ', "
        "' + "
        "{Parishioners.First Name} else '' else ''",
        "Name= {Spouse.First Name} + ' ' + {Spouse.Last Name}",
        "Name= {Spouse.Last Name} + ', ' + {Spouse.First Name}",
        "Name= if({Members.ID} = -1 and {Members.FamilyID} = {Spouse.ID}) then {Spouse.First Name} + ' ' + "
        "{Spouse.Last Name} else ''",
        "Name= if({Members.ID} = -1 and {Members.FamilyID} = {Spouse.ID}) then {Spouse.Last Name} + ', ' + "
        "{Spouse.First Name} else ''",
        "SpouseName= {Spouse.First Name} + ' ' + {Spouse.Last Name}",
        "SpouseName= {Spouse.Last Name} + ', ' + {Spouse.First Name}",
    };
    return QString::fromLatin1(formulas[number]);
}

const QString kFirstLast = QStringLiteral("First Name + Last Name");
const QString kLastFirst = QStringLiteral("Last Name + First Name");
const QString kSalutation = QStringLiteral("Salutation");
const QString kFirstLastSpouse = QStringLiteral("First Name + Last Name and Spouse");
const QString kLastFirstSpouse = QStringLiteral("Last Name + First Name and Spouse");

// Pairs each caption with the formula of its number; spouseFormula stays empty, and only the
// birthday list fills it, by building its formats directly.
std::vector<NameFormat> Formats(std::initializer_list<std::pair<QString, int>> entries)
{
    std::vector<NameFormat> formats;
    for (const auto &[caption, number] : entries)
        formats.push_back({caption, NameFormula(number), {}});
    return formats;
}

const QString kByLastName = QStringLiteral("By Last Name");
const QString kByEnvelope = QStringLiteral("By Envelope Number");
const QString kByStreet = QStringLiteral("By Home Street Address");
const QString kByOther = QStringLiteral("By Other Field");

// Covers reports 4 to 6, 8 to 13 and 20. The occupation list (7), birthdays (14), the registration
// form (15), the spouse reports (16, 17), unused envelopes (18) and anniversaries (19) fall
// outside.
bool IsParishionerList(int report)
{
    return (report >= kCompactList && report <= kFamilyList) ||
           (report >= kMailingLabels && report <= kWithRemarks) || report == kFormLetter;
}

// Covers only reports 0, 1 and 3. The children's birthday list (2) is not among them, so it gets
// neither a scope list nor an order list.
bool IsChildrenList(int report)
{
    return report == kChildrenMinistries || report == kChildrenRemarks || report == kChildrenList;
}

// The range rules every report dialog shares, given the field of this dialog's range.
shared::reportrange::Field SharedField(const RangeField &range)
{
    using shared::reportrange::Kind;
    // The last name follows the report's main table through range.prefix, while street and
    // envelope always read the Parishioners table, whatever the prefix.
    switch (range.order) {
    case Order::LastName:
        return {range.prefix, QStringLiteral("Last Name"), Kind::LastName, {}};
    case Order::Street:
        return {QStringLiteral("{Parishioners."), QStringLiteral("Street Name"), Kind::Text, {}};
    case Order::Envelope:
        return {QStringLiteral("{Parishioners."), QStringLiteral("Envelope"), Kind::Envelope,
                QStringLiteral("Envelope Number")};
    case Order::OtherField:
        break;
    }
    // Other fields take the dialog's prefix and field, with their kind derived by KindOf from the
    // field name and type.
    return {range.prefix, range.field, shared::reportrange::KindOf(range.field, range.type), {}};
}

RangeBound FromShared(const shared::reportrange::Range &range)
{
    // A refused range carries only its refusal; formula, text and both shown boxes stay empty, so
    // nothing half-checked reaches the report.
    RangeBound bound;
    if (range.refusal) {
        bound.refusal = range.refusal;
        return bound;
    }
    bound.formula = range.condition;
    bound.text = range.text;
    bound.shown = range.start;
    bound.shownFinish = range.finish;
    return bound;
}

} // namespace

const CatalogueEntry &Catalogue(int report)
{
    using F = DataFile;
    // Indexed by the Report enum, so the order of entries must match it and kReportCount. The
    // three files are the report's data-file slots, with None leaving a slot unused.
    static const CatalogueEntry entries[kReportCount] = {
        {"Children with their Ministries", "Children", {F::Parish, F::Ministry, F::None}},
        {"Children with their Remarks", "Children", {F::Parish, F::Parish, F::None}},
        {"Children's Birthday List", "Children", {F::Parish, F::Parish, F::None}},
        {"Children's List", "Children", {F::Parish, F::Parish, F::None}},
        {"Compact List of Parishioners", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Complete Parishioners Information", "Parishioners", {F::Parish, F::Parish, F::Parish}},
        {"Family List", "Parishioners", {F::Parish, F::Parish, F::Parish}},
        {"List of Parishioners by Occupation", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Mailing Labels", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Name and a Selected Field", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Name, Address and Phone", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Parishioners with Children", "Parishioners", {F::Parish, F::Parish, F::Parish}},
        {"Parishioners with Ministries", "Parishioners", {F::Parish, F::Ministry, F::None}},
        {"Parishioners with Remarks", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Parishioners' or Spouses' Birthday", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Registration Form Template", "", {F::None, F::None, F::None}},
        {"Spouses' List", "Spouse", {F::Parish, F::Parish, F::None}},
        {"Spouses' Ministries", "Spouse", {F::Parish, F::Ministry, F::None}},
        {"Unused Envelope Numbers", "", {F::System, F::None, F::None}},
        {"Wedding Anniversary List", "Parishioners", {F::Parish, F::Parish, F::None}},
        {"Form Letter", "Parishioners", {F::Parish, F::System, F::None}},
    };
    return entries[report];
}

QStringList ReportCaptions()
{
    QStringList captions;
    // Built in report order, so a list row's index is its Report value.
    for (int report = 0; report < kReportCount; ++report)
        captions << QString::fromLatin1(Catalogue(report).caption);
    return captions;
}

QString TemplateName(int report)
{
    // Every other report's template is "Parish" plus its number, such as "Parish4" for the compact
    // list.
    if (report == kFormLetter)
        return QStringLiteral("FormLet");
    if (report == kMailingLabels)
        return {};
    return QStringLiteral("Parish") + QString::number(report);
}

QString FieldPrefix(int report)
{
    const QString table = QString::fromLatin1(Catalogue(report).mainTable);
    // Reports with no main table fall back to Parishioners. For example, the spouses' list gives
    // "{Spouse." and the unused-envelope report gives "{Parishioners.".
    return QLatin1Char('{') + (table.isEmpty() ? QStringLiteral("Parishioners") : table) + QLatin1Char('.');
}

bool NeedsMinistryFile(int report)
{
    // Only the second data-file slot is checked; it holds Ministry for reports 0, 12 and 17.
    return Catalogue(report).files[1] == DataFile::Ministry;
}

const QStringList &LabelSizes()
{
    // Built once, on first use. Padding to 28 characters gives every stock the same width; the
    // longest, the 5662 stock, is exactly 28, so none is longer.
    static const QStringList sizes = [] {
        QStringList list;
        for (const char *size :
             {"Avery 5160 1 X 2-5/8 in.", "Avery 5161 1 X 4 in.", "Avery 5162 1-1/3 X 4 in.",
              "Avery 5660 1 X 2-5/16 in.", "Avery 5662 1-1/3 X 4-1/3 in.", "Avery 5663 2 X 4-1/4 in."})
            list << QString::fromLatin1(size).leftJustified(28);
        return list;
    }();
    return sizes;
}

QString LabelTemplate(int labelIndex)
{
    // labelIndex is the zero-based list row, so row 0 gives "Label1".
    return QStringLiteral("Label") + QString::number(labelIndex + 1);
}

const QStringList &FormulaNames()
{
    // Built once, on first call, and shared by every caller.
    static const QStringList names = {
        QStringLiteral("ChurchName"),   QStringLiteral("ChurchAddress"), QStringLiteral("Printing Date"),
        QStringLiteral("Name"),         QStringLiteral("Envel"),         QStringLiteral("EnvelTitle"),
        QStringLiteral("SubTitle"),     QStringLiteral("SpouseName"),    QStringLiteral("FieldTitle"),
        QStringLiteral("OtherField"),   QStringLiteral("bStart"),        QStringLiteral("bFinish"),
        QStringLiteral("Other"),        QStringLiteral("StreetAddress"), QStringLiteral("Contents"),
        QStringLiteral("Dear"),         QStringLiteral("aName"),         QStringLiteral("bName"),
        QStringLiteral("cName"),        QStringLiteral("dName"),         QStringLiteral("eName"),
        QStringLiteral("PrintingDate"),
    };
    return names;
}

std::vector<NameFormat> NameFormats(int report)
{
    // Each case lists captions with formula numbers from the table in NameFormula. Reports 5, 15
    // and 18 fall to the default and offer no name list.
    switch (report) {
    case kChildrenMinistries:
        return Formats({{kFirstLast, 3}, {kLastFirst, 4}});
    case kChildrenRemarks:
    case kChildrenBirthdays:
    case kChildrenList:
        return Formats({{kFirstLast, 1}, {kLastFirst, 2}});
    case kCompactList:
    case kFamilyList:
        return Formats({{kFirstLast, 5}, {kLastFirst, 6}, {kSalutation, 7}});
    case kByOccupation:
        return Formats({{kFirstLast, 5}, {kLastFirst, 6}});
    case kMailingLabels:
    case kNameAndField:
    case kNameAddressPhone:
    case kWithRemarks:
    case kWithChildren: {
        // The with-children report uses formulas 10 to 14, the variants that print nothing for a
        // family without a child, while the others use 5 to 9. Its salutation entry, for example,
        // is formula 12.
        const int base = report == kWithChildren ? 10 : 5;
        return Formats({{kFirstLast, base},
                        {kLastFirst, base + 1},
                        {kSalutation, base + 2},
                        {kFirstLastSpouse, base + 3},
                        {kLastFirstSpouse, base + 4}});
    }
    case kWithMinistries:
        return Formats({{kFirstLast, 15}, {kLastFirst, 16}});
    case kBirthdays:
        // The birthday list pairs each Name formula with a SpouseName formula, 21 with 5 and 22
        // with 6, so the spouse's name follows the same name order.
        return {{kFirstLast, NameFormula(5), NameFormula(21)}, {kLastFirst, NameFormula(6), NameFormula(22)}};
    case kSpouses:
        return Formats({{kFirstLast, 17}, {kLastFirst, 18}});
    case kSpouseMinistries:
        return Formats({{kFirstLast, 19}, {kLastFirst, 20}});
    case kAnniversaries:
        return Formats({{kSalutation, 7}, {kFirstLastSpouse, 8}, {kLastFirstSpouse, 9}});
    case kFormLetter:
        return Formats({{kSalutation, 7}, {kFirstLastSpouse, 8}, {kFirstLast, 5}});
    default:
        return {};
    }
}

int NameSlot(int report)
{
    return report == kFormLetter ? kSlotPrintingDate : kSlotName;
}

QStringList ScopeEntries(int report)
{
    // Children lists (0, 1, 3) and spouse lists (16, 17) offer only all records or a user query,
    // and the parishioner lists get the full set. Reports 2, 7, 14, 15, 18 and 19 get none. These
    // captions are the exact texts ScopeOf compares against, so a change here needs the same
    // change there.
    if (IsChildrenList(report))
        return {QStringLiteral("All Children"), QStringLiteral("User-Defined Query")};
    if (report == kSpouses || report == kSpouseMinistries)
        return {QStringLiteral("All Spouses"), QStringLiteral("User-Defined Query")};
    if (IsParishionerList(report))
        return {QStringLiteral("All Parishioners"),   QStringLiteral("Dormant Envelope Users"),
                QStringLiteral("Envelope Users"),     QStringLiteral("Group Basis"),
                QStringLiteral("Language Basis"),     QStringLiteral("Marital Status Basis"),
                QStringLiteral("Non Envelope Users"), QStringLiteral("Tagged Records"),
                QStringLiteral("Team Basis"),         QStringLiteral("User-Defined Query")};
    return {};
}

Scope ScopeOf(const QString &entry)
{
    // Families without an envelope hold six blanks.
    const QString noEnvelope = QStringLiteral("'      '");
    // Builds a Condition scope from a ready formula and the opening words of its description.
    const auto condition = [](const QString &formula, const char *records) {
        return Scope{ScopeKind::Condition, formula, QString::fromLatin1(records), {}, {}};
    };
    // Builds a ValueBasis scope. Its formula holds only the field reference, and BasisFormula adds
    // the value later. The name and query say which lookup supplies the values.
    const auto basis = [](const char *field, const char *records, const char *name, const char *query) {
        return Scope{ScopeKind::ValueBasis, QStringLiteral("{Parishioners.%1}").arg(QLatin1String(field)),
                     QString::fromLatin1(records), QString::fromLatin1(name), QString::fromLatin1(query)};
    };
    if (entry == QLatin1String("All Children"))
        return {ScopeKind::Whole, {}, QStringLiteral("It consists of all children"), {}, {}};
    if (entry == QLatin1String("All Spouses"))
        return {ScopeKind::Whole, {}, QStringLiteral("It consists of all spouses"), {}, {}};
    if (entry == QLatin1String("Dormant Envelope Users"))
        return condition(QStringLiteral("{Parishioners.Envelope} <> ") + noEnvelope +
                             QStringLiteral(" and {Parishioners.Total Donations} = 0"),
                         "It consists of dormant Envelope Users");
    if (entry == QLatin1String("Envelope Users"))
        return condition(QStringLiteral("{Parishioners.Envelope} <> ") + noEnvelope,
                         "It consists of envelope users ");
    if (entry == QLatin1String("Non Envelope Users"))
        return condition(QStringLiteral("{Parishioners.Envelope} = ") + noEnvelope,
                         "It consists of Non-Envelope Users");
    if (entry == QLatin1String("Tagged Records"))
        return condition(QStringLiteral("{Parishioners.UserTag} = 'X'"),
                         "It consists of all tagged records.");
    if (entry == QLatin1String("Group Basis"))
        return basis("Group", "It consists of those belonging to ", "Group", "GroupLookup");
    if (entry == QLatin1String("Language Basis"))
        return basis("Language", "It consists of those whose language is ", "Language", "LanguageLookup");
    if (entry == QLatin1String("Marital Status Basis"))
        return basis("Marital Status", "It consists of those whose marital status is ", "Marital Status",
                     "MarStatusLookup");
    if (entry == QLatin1String("Team Basis"))
        return basis("Team", "It consists of those belonging to ", "Team", "TeamLookup");
    if (entry == QLatin1String("User-Defined Query"))
        return {ScopeKind::UserQuery, {}, {}, {}, {}};
    // Any caption not matched above, "All Parishioners" included, gives the whole parishioner
    // file.
    return {ScopeKind::Whole, {}, QStringLiteral("It consists of all parishioners"), {}, {}};
}

QString BasisFormula(const Scope &scope, const QString &value)
{
    // For example, the Group basis with the value Choir gives {Parishioners.Group} = followed by
    // Choir in double formula quotes.
    return scope.formula + QStringLiteral(" = ") + InDoubleQuotes(value);
}

QString NoBasisValues(const Scope &scope)
{
    // Uses the basis name, so the Marital Status basis reads "There is no existing Parishioners
    // Marital Status."
    return QStringLiteral("There is no existing Parishioners ") + scope.basis + QLatin1Char('.');
}

QString OccupationScope(const QString &occupation)
{
    // A family is selected when either the parishioner's or the spouse's occupation matches, so
    // the name formulas below test each side separately.
    return QStringLiteral("{Parishioners.Occupation} = ") + InDoubleQuotes(occupation) +
           QStringLiteral(" Or {Spouse.Occupation} = ") + InDoubleQuotes(occupation);
}

QString OccupationSubTitle(const QString &occupation)
{
    return QStringLiteral("SubTitle= ") + InDoubleQuotes(QStringLiteral("Occupation: ") + occupation);
}

QString OccupationNameFormula(const QString &occupation, bool lastNameFirst)
{
    // The parishioner's name appears only when the parishioner holds the occupation; a family
    // selected through the spouse alone shows empty text here.
    return QStringLiteral("Name= If({Parishioners.Occupation} = ") + InDoubleQuotes(occupation) +
           (lastNameFirst
                ? QStringLiteral(") then {Parishioners.Last Name} + ', ' + {Parishioners.First Name} "
                                 "else ''")
                : QStringLiteral(") then {Parishioners.First Name} + ' ' + {Parishioners.Last Name} "
                                 "else ''"));
}

QString OccupationSpouseFormula(const QString &occupation, bool lastNameFirst)
{
    // The spouse who holds the occupation, by the spouse's own names.
    return QStringLiteral("SpouseName= If({Spouse.Occupation} = ") + InDoubleQuotes(occupation) +
           (lastNameFirst ? QStringLiteral(") then {Spouse.Last Name} + ', ' + {Spouse.First Name} else ''")
                          : QStringLiteral(") then {Spouse.First Name} + ' ' + {Spouse.Last Name} else ''"));
}

QStringList OrderEntries(int report, bool valueBasis)
{
    // A value basis is checked first and keeps only By Last Name for any report. The
    // complete-information, family and occupation lists never offer another order either.
    if (valueBasis || report == kCompleteInformation || report == kFamilyList || report == kByOccupation)
        return {kByLastName};
    if (IsChildrenList(report) || report == kSpouses || report == kSpouseMinistries)
        return {kByLastName, kByOther};
    if (IsParishionerList(report))
        return {kByLastName, kByEnvelope, kByStreet, kByOther};
    // Reports outside these groups, namely 2, 14, 15, 18 and 19, get no order list.
    return {};
}

Order OrderOf(const QString &entry)
{
    if (entry == kByEnvelope)
        return Order::Envelope;
    if (entry == kByStreet)
        return Order::Street;
    if (entry == kByOther)
        return Order::OtherField;
    // Any caption not matched above, By Last Name included, means the last-name order.
    return Order::LastName;
}

RangeDefaults DefaultRange(Order order)
{
    switch (order) {
    case Order::Envelope:
        // To match the six-character envelopes, the lowest start is 1 right-aligned behind five
        // blanks, and the highest is 999999.
        return {QStringLiteral("     1"), QStringLiteral("999999"), QStringLiteral("Envelope")};
    case Order::Street:
        return {QStringLiteral("A"), QStringLiteral("Zzz"), QStringLiteral("Street Name")};
    case Order::OtherField:
        return {};
    case Order::LastName:
        break;
    }
    return {QStringLiteral("A"), QStringLiteral("Zzz"), QStringLiteral("Last Name")};
}

bool RangeField::SingleValue() const
{
    // Last-name, street and envelope orders are never single-valued, whatever field and type the
    // RangeField holds.
    return order == Order::OtherField &&
           shared::reportrange::IsSingleValue(shared::reportrange::KindOf(field, type));
}

RangeBound FromBound(const RangeField &range, const QString &start)
{
    // Both bound functions translate the range into the shared range rules and copy the result
    // back, so refusals and rewritten box texts come from shared::reportrange.
    return FromShared(shared::reportrange::LowerBound(SharedField(range), start));
}

RangeBound WholeBound(const RangeField &range, const QString &start, const QString &finish)
{
    return FromShared(shared::reportrange::WholeRange(SharedField(range), start, finish));
}

std::array<QString, 2> RangeSortFields(const RangeField &range)
{
    // Envelope order has one sort field and leaves the second empty, and street order sorts by
    // name, then number. For example, a children's report in last-name order sorts by
    // +{Children.Last Name}, then +{Children.First Name}.
    switch (range.order) {
    case Order::Envelope:
        return {QStringLiteral("+{Parishioners.Envelope}"), {}};
    case Order::Street:
        return {QStringLiteral("+{Parishioners.Street Name}"), QStringLiteral("+{Parishioners.Street No}")};
    case Order::OtherField:
        return {QStringLiteral("+") + range.prefix + range.field + QLatin1Char('}'), {}};
    case Order::LastName:
        break;
    }
    return {QStringLiteral("+") + range.prefix + QStringLiteral("Last Name}"),
            QStringLiteral("+") + range.prefix + QStringLiteral("First Name}")};
}

bool FinishBeforeStart(const RangeField &range, const QString &start, const QString &finish)
{
    // Compares by the kind SharedField picks for this range.
    return shared::reportrange::FinishBelowStart(SharedField(range), start, finish);
}

QString Selection(const QString &scopeFormula, const QString &rangeFormula)
{
    return report::JoinFormulaConditions(scopeFormula, rangeFormula);
}

const QStringList &MonthNames()
{
    // Three-letter names indexed 0 to 11, so month n sits at n - 1.
    static const QStringList months = {
        QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
        QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec"),
    };
    return months;
}

// For example, March 5 gives 305, and January 31 gives 131, below February 1 at 201.
int DayKey(int month, int day)
{
    // Room for every day of a month, so the 31st never meets the next month's 1st.
    return month * 100 + day;
}

bool ValidDay(int month, int day)
{
    // February always allows the 29th, since no year is known here.
    const int last = month == 2 ? 29 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
    return day >= 1 && day <= last;
}

QString DaySpanSubTitle(int fromMonth, const QString &fromDay, int toMonth, const QString &toDay)
{
    // value() gives an empty name for a month outside 1 to 12 instead of failing. The day texts
    // are trimmed, so " 1" and "1" read alike.
    const QString text = QStringLiteral("From ") + MonthNames().value(fromMonth - 1) + QStringLiteral(". ") +
                         fromDay.trimmed() + QStringLiteral(" To ") + MonthNames().value(toMonth - 1) +
                         QStringLiteral(". ") + toDay.trimmed();
    return QStringLiteral("SubTitle= ") + InSingleQuotes(text);
}

// For example, fromKey 1215 and toKey 115 select keys of at least 1215 or at most 115, a span from
// December 15 over the new year to January 15. A span such as 301 to 331 joins both bounds with
// and.
QString AnniversarySelection(int fromKey, int toKey)
{
    const QString key =
        QStringLiteral("Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date})");
    const QString from = key + QStringLiteral(" >= ") + QString::number(fromKey);
    const QString to = key + QStringLiteral(" <= ") + QString::number(toKey);
    // December to January covers the end of one year and the start of the next.
    // A family without a wedding date has no day of the year, so it is left out of either span.
    if (fromKey > toKey)
        return QStringLiteral("not IsNull({Parishioners.Wedding Date}) and (") + from +
               QStringLiteral(" or ") + to + QLatin1Char(')');
    return from + QStringLiteral(" and ") + to;
}

// For example, take the used envelopes "3", "5", "3" and " LOOSE" with start 1 and finish 10.
// LOOSE is dropped, and the sorted list 3, 3, 5 is walked. The first 3 gives 1 and 2, the second 3
// is skipped, and 5 gives 4. The numbers 6 to 10 are never listed.
std::vector<qint64> UnusedEnvelopeNumbers(const QStringList &usedEnvelopes, qint64 start, qint64 finish)
{
    std::vector<qint64> used;
    for (const QString &envelope : usedEnvelopes) {
        bool ok = false;
        // Trimmed before parsing, so padded envelopes such as "    12" count; anything that is not
        // a whole number is dropped.
        const qint64 number = envelope.trimmed().toLongLong(&ok);
        if (ok)
            used.push_back(number);
    }
    std::sort(used.begin(), used.end());
    std::vector<qint64> unused;
    qint64 next = start;
    for (const qint64 e : used) {
        // Duplicates and numbers below start are skipped, since next has already passed them.
        if (e < next)
            continue;
        // The gap runs from next up to just below e, cut at finish.
        const qint64 last = std::min(e - 1, finish);
        for (qint64 k = next; k <= last; ++k)
            unused.push_back(k);
        // Once a used number reaches finish, no later one can add to the list.
        if (e >= finish)
            break;
        next = e + 1;
    }
    return unused;
}

std::array<QString, 7> LetterSlots(const QString &date, const QString &dear, const QString &salutation)
{
    // Holds seven formulas in this order: Dear, aName to eName, then PrintingDate. The greeting
    // word and the date are quoted as formula strings.
    std::array<QString, 7> letter = {
        QStringLiteral("Dear = ") + InDoubleQuotes(dear),
        QStringLiteral("aName = {Parishioners.Salutation}"),
        QStringLiteral("bName = {Parishioners.First Name}"),
        QStringLiteral("cName = {Parishioners.Last Name}"),
        QStringLiteral("dName = {Spouse.First Name}"),
        QStringLiteral("eName = {Spouse.Last Name}"),
        QStringLiteral("PrintingDate= ") + InDoubleQuotes(date),
    };
    // The name parts the chosen form leaves out (slots 6 to 9: bName to eName).
    const int firstEmptied = salutation == QLatin1String("0")   ? 2
                             : salutation == QLatin1String("1") ? 3
                             : salutation == QLatin1String("2") ? 4
                             : salutation == QLatin1String("3") ? 5
                                                                : 6;
    // Only indexes 2 to 5 are read. Salutation "0" blanks bName to eName, keeping only aName; "1"
    // keeps bName; "2" keeps bName and cName; "3" blanks only eName. Any other text blanks
    // nothing, since the loop then does not run.
    static const char *const names[] = {"", "", "bName", "cName", "dName", "eName"};
    for (int i = firstEmptied; i <= 5; ++i)
        letter[size_t(i)] = QString::fromLatin1(names[i]) + QStringLiteral(" = ''");
    return letter;
}

} // namespace vestrel::parish::parreport
