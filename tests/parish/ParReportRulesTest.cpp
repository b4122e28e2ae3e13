/*
 * Checks the pure rules behind the parish reports: name formats per report, template and file
 * lookups, scope formulas, typed range bounds and their refusals, how scope and range are joined,
 * month-day keys for date spans, gaps in envelope numbers, and the form-letter slots. Each test
 * calls free functions of parish::parreport with literal input and compares the exact text they
 * return. A change to spacing, quoting or case in any formula therefore fails here. The tests
 * share no state and can run in any order.
 */
#include "parish/rules/ParReportRules.h"

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using namespace parish::parreport;

// Each case picks one entry of a report's name-format list by its index and compares both the
// caption and the whole formula.
TEST(ParReportRulesTest, NameFormatsWriteTheirFormulaForEachReport)
{
    // One expectation: a report constant, a zero-based index into NameFormats(report), and the
    // caption and formula expected at that index.
    struct Case
    {
        int report;
        int entry;
        const char *caption;
        const char *formula;
    };
    // Several formulas are split over adjacent string literals. These join with nothing between
    // them, so "{Children.Last " followed by "Name}" still reads as the single field
    // {Children.Last Name}.
    const Case cases[] = {
        {kChildrenMinistries, 1, "Last Name + First Name",
         "Name= if {Children.FamilyID} = {Members.FamilyID} and {Children.ID} = {Members.ID} then "
         "{Children.Last "
         "Name} + ' ' + {Children.First Name}"},
        {kChildrenList, 0, "First Name + Last Name",
         "Name= {Children.First Name} + ' ' + {Children.Last Name}"},
        {kCompactList, 2, "Salutation", "Name= {Parishioners.Salutation}"},
        {kWithChildren, 2, "Salutation",
         "Name= if(not IsNull({Children.First Name})) then {Parishioners.Salutation} else ''"},
        {kWithMinistries, 1, "Last Name + First Name",
         "Name= if not isnull({Members.FamilyID}) then if {Members.ID} = 0 then {Parishioners.Last Name} + "
         "', ' + "
         "{Parishioners.First Name} else '' else ''"},
        {kSpouseMinistries, 0, "First Name + Last Name",
         "Name= if({Members.ID} = -1 and {Members.FamilyID} = {Spouse.ID}) then {Spouse.First Name} + ' ' + "
         "{Spouse.Last Name} else ''"},
        {kAnniversaries, 1, "First Name + Last Name and Spouse",
         "Name= if (IsNull({Spouse.First Name})) then {Parishioners.First Name} + ' ' + {Parishioners.Last "
         "Name} "
         "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.First Name} + ' and ' + "
         "{Spouse.First Name} + ' ' + {Parishioners.Last Name} else {Parishioners.First Name} + ' ' + "
         "{Parishioners.Last Name} + ' and ' + {Spouse.First Name} + ' ' + {Spouse.Last Name}"},
        {kFormLetter, 2, "First Name + Last Name",
         "Name= {Parishioners.First Name} + ' ' + {Parishioners.Last Name}"},
    };
    for (const Case &c : cases) {
        // Labels any failure with the report number, since all cases run inside one loop.
        SCOPED_TRACE(c.report);
        const std::vector<NameFormat> formats = NameFormats(c.report);
        // ASSERT rather than EXPECT, so a list too short for the index ends the test before the
        // next lines read past its end.
        ASSERT_LT(size_t(c.entry), formats.size());
        EXPECT_EQ(formats[size_t(c.entry)].caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(formats[size_t(c.entry)].formula, QString::fromLatin1(c.formula));
    }
    // The counts of each list, and the two-slot formats of the birthday list.
    const std::pair<int, size_t> counts[] = {{kCompactList, 3},      {kCompleteInformation, 0},
                                             {kMailingLabels, 5},    {kWithChildren, 5},
                                             {kRegistrationForm, 0}, {kUnusedEnvelopes, 0}};
    // A count of zero marks a report that offers no name formats at all.
    for (const auto &[report, count] : counts)
        EXPECT_EQ(NameFormats(report).size(), count) << report;
    // Reads index 1 directly, so this line needs the birthday list to hold at least two formats.
    EXPECT_EQ(NameFormats(kBirthdays)[1].spouseFormula,
              QStringLiteral("SpouseName= {Spouse.Last Name} + ', ' + {Spouse.First Name}"));
    EXPECT_EQ(NameSlot(kFormLetter), 2);
    EXPECT_EQ(NameSlot(kCompactList), 3);
}

TEST(ParReportRulesTest, CatalogueNamesTemplatesAndFiles)
{
    // The caption list holds exactly one entry for each of the kReportCount reports.
    EXPECT_EQ(ReportCaptions().size(), kReportCount);
    EXPECT_EQ(TemplateName(kNameAddressPhone), QStringLiteral("Parish10"));
    EXPECT_EQ(TemplateName(kCompactList), QStringLiteral("Parish4"));
    EXPECT_EQ(TemplateName(kFormLetter), QStringLiteral("FormLet"));
    // Mailing labels have no single template name and get an empty string; their template comes
    // from LabelTemplate by label size instead.
    EXPECT_EQ(TemplateName(kMailingLabels), QString());
    // Size index 5 yields Label6, one higher than the index.
    EXPECT_EQ(LabelTemplate(5), QStringLiteral("Label6"));
    // value(2) returns an empty string for an index out of range instead of failing. The trailing
    // spaces of the caption are part of the compared text.
    EXPECT_EQ(LabelSizes().value(2), QStringLiteral("Avery 5162 1-1/3 X 4 in.    "));
    // The prefix names the table whose fields a report's formulas use: Children for the children's
    // reports, Spouse for the spouse report, and Parishioners otherwise.
    EXPECT_EQ(FieldPrefix(kChildrenBirthdays), QStringLiteral("{Children."));
    EXPECT_EQ(FieldPrefix(kSpouses), QStringLiteral("{Spouse."));
    EXPECT_EQ(FieldPrefix(kRegistrationForm), QStringLiteral("{Parishioners."));
    // Only the reports that list ministries need the separate ministry file; the compact list does
    // not.
    for (int report : {kChildrenMinistries, kWithMinistries, kSpouseMinistries})
        EXPECT_TRUE(NeedsMinistryFile(report));
    EXPECT_FALSE(NeedsMinistryFile(kCompactList));
}

TEST(ParReportRulesTest, ScopesSelectWhatTheirNamesSay)
{
    // A blank envelope is six spaces, the same width as a padded envelope number, so "has an
    // envelope" is a plain not-equal test.
    EXPECT_EQ(ScopeOf(QStringLiteral("Envelope Users")).formula,
              QStringLiteral("{Parishioners.Envelope} <> '      '"));
    EXPECT_EQ(ScopeOf(QStringLiteral("Non Envelope Users")).formula,
              QStringLiteral("{Parishioners.Envelope} = '      '"));
    EXPECT_EQ(ScopeOf(QStringLiteral("Dormant Envelope Users")).formula,
              QStringLiteral("{Parishioners.Envelope} <> '      ' and {Parishioners.Total Donations} = 0"));
    EXPECT_EQ(ScopeOf(QStringLiteral("Tagged Records")).formula,
              QStringLiteral("{Parishioners.UserTag} = 'X'"));
    // This scope is checked by its description text in records rather than by a formula.
    EXPECT_EQ(ScopeOf(QStringLiteral("All Spouses")).records, QStringLiteral("It consists of all spouses"));

    // A ValueBasis scope names a lookup query, and BasisFormula builds its formula from one value
    // of it.
    const Scope group = ScopeOf(QStringLiteral("Group Basis"));
    EXPECT_EQ(group.kind, ScopeKind::ValueBasis);
    EXPECT_EQ(group.query, QStringLiteral("GroupLookup"));
    // A quote inside a value stays inside the value.
    EXPECT_EQ(BasisFormula(group, QStringLiteral("The \"A\" Team")),
              QStringLiteral("{Parishioners.Group} = \"The \"\"A\"\" Team\""));
    // NoBasisValues gives the text for a basis that has no values, built from the scope's field
    // name.
    EXPECT_EQ(NoBasisValues(ScopeOf(QStringLiteral("Marital Status Basis"))),
              QStringLiteral("There is no existing Parishioners Marital Status."));
    // A family matches when either the parishioner or the spouse holds the occupation, and the
    // value is put in double quotes.
    EXPECT_EQ(OccupationScope(QStringLiteral("Nurse")),
              QStringLiteral("{Parishioners.Occupation} = \"Nurse\" Or {Spouse.Occupation} = \"Nurse\""));
    // A spouse who holds the occupation is named by the spouse's own first and last names.
    EXPECT_EQ(
        OccupationSpouseFormula(QStringLiteral("Nurse"), false),
        QStringLiteral("SpouseName= If({Spouse.Occupation} = \"Nurse\") then {Spouse.First Name} + ' ' + "
                       "{Spouse.Last Name} else ''"));
    // With true, the spouse's name comes last name first, with a comma between the two names.
    EXPECT_EQ(
        OccupationSpouseFormula(QStringLiteral("Nurse"), true),
        QStringLiteral("SpouseName= If({Spouse.Occupation} = \"Nurse\") then {Spouse.Last Name} + ', ' + "
                       "{Spouse.First Name} else ''"));

    // The compact list offers ten scopes and the birthday list none. Children's remarks offer only
    // all children and a user query.
    EXPECT_EQ(ScopeEntries(kCompactList).size(), 10);
    EXPECT_EQ(ScopeEntries(kChildrenRemarks), QStringList({"All Children", "User-Defined Query"}));
    EXPECT_TRUE(ScopeEntries(kBirthdays).isEmpty());
    // The true flag narrows the compact list's four orders to By Last Name alone.
    EXPECT_EQ(OrderEntries(kCompactList, false).size(), 4);
    EXPECT_EQ(OrderEntries(kCompactList, true), QStringList({"By Last Name"}));
    EXPECT_EQ(OrderEntries(kChildrenList, false), QStringList({"By Last Name", "By Other Field"}));
}

// Each kind of range, From and To, with the sort fields it sets.
TEST(ParReportRulesTest, RangesWriteTheirBoundsByFieldType)
{
    // One range: what it ranges over, the start and finish as typed, the expected joined formula,
    // and the description text.
    struct Case
    {
        RangeField range;
        const char *start;
        const char *finish;
        const char *formula; // From " and " To
        const char *text;
    };
    // Builds an OtherField range on a named column of the given type, on Parishioners unless
    // another prefix is given.
    const auto field = [](const char *name, db::FieldType type, const char *prefix = "{Parishioners.") {
        return RangeField{Order::OtherField, QString::fromLatin1(prefix), QString::fromLatin1(name), type};
    };
    // Worked examples: an envelope "1" is padded to six characters, giving five spaces then 1.
    // O'Neil has its quote doubled to O''Neil. A day/month/year entry and an ISO entry both become
    // Date(year,month,day), and the text shows each as dd/MM/yyyy. The currency "100.50" is
    // written 100.5 in the formula but kept as typed in the text.
    const Case cases[] = {
        {RangeField{}, "A", "Zzz", "{Parishioners.Last Name} >= 'A' and {Parishioners.Last Name} <= 'Zzz'",
         ". It Includes only those whose Last Name is between A and Zzz"},
        {RangeField{Order::Envelope}, "1", "25",
         "{Parishioners.Envelope} >= '     1' and {Parishioners.Envelope} <= '    25'",
         ". It includes only those whose Envelope Number is between 1 and 25"},
        {RangeField{Order::Street}, "M", "O'Neil St",
         "{Parishioners.Street Name} >= 'M' and {Parishioners.Street Name} <= 'O''Neil St'",
         ". It includes only those whose Street Name is between M and O'Neil St"},
        {field("Birth Date", db::FieldType::Date), "1/2/1960", "2026-03-31",
         "{Parishioners.Birth Date} >= Date(1960,2,1) and {Parishioners.Birth Date} <= Date(2026,3,31)",
         ". It includes only those whose Birth Date is between 01/02/1960 and 31/03/2026"},
        {field("Total Donations", db::FieldType::Currency), "20", "100.50",
         "{Parishioners.Total Donations} >= 20 and {Parishioners.Total Donations} <= 100.5",
         ". It includes only those whose Total Donations is between 20 and 100.50"},
        {field("ID", db::FieldType::Integer, "{Children."), "3", "12",
         "{Children.ID} >= 3 and {Children.ID} <= 12",
         ". It includes only those whose ID is between 3 and 12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        const RangeBound from = FromBound(c.range, QString::fromLatin1(c.start));
        const RangeBound whole =
            WholeBound(c.range, QString::fromLatin1(c.start), QString::fromLatin1(c.finish));
        // The streamed message is only built when the assertion fails, which is exactly when the
        // refusal holds a value, so its text is then there to read.
        ASSERT_FALSE(whole.refusal) << whole.refusal->text.toStdString();
        EXPECT_EQ(whole.formula, QString::fromLatin1(c.formula));
        EXPECT_EQ(whole.text, QString::fromLatin1(c.text));
        // The whole formula must begin with the From bound and " and ", so WholeBound writes its
        // first half the same way as FromBound.
        EXPECT_TRUE(whole.formula.startsWith(from.formula + QStringLiteral(" and ")))
            << from.formula.toStdString();
    }
    // A street range sorts by street name and then street number. A last-name range on the spouse
    // prefix sorts by the spouse's last and then first name. Each field is prefixed with +.
    EXPECT_EQ(RangeSortFields(RangeField{Order::Street}),
              (std::array<QString, 2>{"+{Parishioners.Street Name}", "+{Parishioners.Street No}"}));
    EXPECT_EQ(RangeSortFields(RangeField{Order::LastName, QStringLiteral("{Spouse.")}),
              (std::array<QString, 2>{"+{Spouse.Last Name}", "+{Spouse.First Name}"}));

    // Single values: Yes/No takes True or False only, Sex its first letter.
    const RangeField baptized = field("Baptized", db::FieldType::Boolean);
    // A single-value field gets an equality from FromBound instead of a >= bound.
    EXPECT_TRUE(baptized.SingleValue());
    EXPECT_EQ(FromBound(baptized, QStringLiteral("true")).formula,
              QStringLiteral("{Parishioners.Baptized} = True"));
    // value_or gives an empty refusal when none is set, so a missing refusal fails the comparison
    // instead of reading an empty optional.
    EXPECT_EQ(FromBound(baptized, QStringLiteral("yes")).refusal.value_or(ui::Refusal{}).text,
              QStringLiteral("You can only use True or False."));
    // Sex is a text field yet single-valued: "Female" is cut to its first letter, 'F'.
    const RangeField sex = field("Sex", db::FieldType::Text);
    EXPECT_TRUE(sex.SingleValue());
    EXPECT_EQ(FromBound(sex, QStringLiteral("Female")).formula, QStringLiteral("{Parishioners.Sex} = 'F'"));

    // Refusals keep anything typed out of the formula.
    EXPECT_EQ(FromBound(field("Birth Date", db::FieldType::Date), QStringLiteral("31/4/2026"))
                  .refusal.value_or(ui::Refusal{})
                  .text,
              QStringLiteral("Enter a valid date."));
    // Text that is not an amount is refused, so it never reaches the formula.
    EXPECT_EQ(FromBound(field("Total Donations", db::FieldType::Currency), QStringLiteral("1 or 1=1"))
                  .refusal.value_or(ui::Refusal{})
                  .text,
              QStringLiteral("Enter an amount for Total Donations."));
    // 40000 lies above the range of a 16-bit integer, which the message states.
    EXPECT_EQ(FromBound(field("ID", db::FieldType::Integer), QStringLiteral("40000"))
                  .refusal.value_or(ui::Refusal{})
                  .text,
              QStringLiteral("Enter a whole number from -32768 to 32767 for ID."));
}

TEST(ParReportRulesTest, TheOrderCheckComparesByFieldType)
{
    const RangeField money{Order::OtherField, QStringLiteral("{Parishioners."),
                           QStringLiteral("Total Donations"), db::FieldType::Currency};
    // Currency compares as numbers: 20 to 100 is in order, although as text "100" sorts before
    // "20".
    EXPECT_FALSE(FinishBeforeStart(money, QStringLiteral("20"), QStringLiteral("100")));
    EXPECT_TRUE(FinishBeforeStart(money, QStringLiteral("100"), QStringLiteral("20")));
    // Envelope numbers also compare as numbers, so 9 to 10 is in order.
    EXPECT_FALSE(FinishBeforeStart(RangeField{Order::Envelope}, QStringLiteral("9"), QStringLiteral("10")));
    // The default last-name range compares as text: Smith to Adams is reversed.
    EXPECT_TRUE(FinishBeforeStart(RangeField{}, QStringLiteral("Smith"), QStringLiteral("Adams")));
}

TEST(ParReportRulesTest, ScopeAndRangeJoinInParentheses)
{
    // Each part is wrapped in parentheses, so the "or" in the scope cannot draw the range's "and"
    // into one of its branches.
    EXPECT_EQ(
        Selection(QStringLiteral("{Parishioners.City} = \"Kingston\" or {Parishioners.Group} = \"A\""),
                  QStringLiteral("{Parishioners.Last Name} >= 'A' and {Parishioners.Last Name} <= 'M'")),
        QStringLiteral("({Parishioners.City} = \"Kingston\" or {Parishioners.Group} = \"A\") and "
                       "({Parishioners.Last Name} >= 'A' and {Parishioners.Last Name} <= 'M')"));
    // With both parts empty, the selection is empty rather than "() and ()".
    EXPECT_EQ(Selection({}, {}), QString());
}

TEST(ParReportRulesTest, DayKeysAndDays)
{
    // The key is month * 100 + day: 1/1 gives 101 and 12/31 gives 1231, so keys sort in calendar
    // order within a year.
    EXPECT_EQ(DayKey(1, 1), 101);
    EXPECT_LT(DayKey(1, 31), DayKey(2, 1));
    EXPECT_LT(DayKey(3, 31), DayKey(4, 1));
    EXPECT_EQ(DayKey(12, 31), 1231);
    // ValidDay has no year argument and accepts February 29. Day 0 and day 32 are refused.
    const std::tuple<int, int, bool> days[] = {{2, 29, true}, {2, 30, false}, {4, 30, true},  {4, 31, false},
                                               {1, 31, true}, {6, 0, false},  {12, 32, false}};
    for (const auto &[month, day, valid] : days)
        EXPECT_EQ(ValidDay(month, day), valid) << month << "/" << day;
    // The stray space in "1 " is dropped, and months are written as abbreviations with a period.
    EXPECT_EQ(DaySpanSubTitle(1, QStringLiteral("1 "), 2, QStringLiteral("3")),
              QStringLiteral("SubTitle= 'From Jan. 1 To Feb. 3'"));
    const QString key =
        QStringLiteral("Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date})");
    // A span inside one year is a single and-range over the month-day key.
    EXPECT_EQ(AnniversarySelection(101, 131),
              key + QStringLiteral(" >= 101 and ") + key + QStringLiteral(" <= 131"));
    // When the start key is above the end key (December 1 to January 31), the span crosses the new
    // year. It becomes an or of the two halves, led by a not-IsNull check on the wedding date.
    EXPECT_EQ(AnniversarySelection(1201, 131),
              QStringLiteral("not IsNull({Parishioners.Wedding Date}) and (") + key +
                  QStringLiteral(" >= 1201 or ") + key + QStringLiteral(" <= 131)"));
}

TEST(ParReportRulesTest, UnusedEnvelopesListTheGaps)
{
    // Padded numbers, a non-numeric LOOSE and a blank envelope. Only the numeric ones count as
    // used.
    const QStringList used = {QStringLiteral("     1"), QStringLiteral("     2"), QStringLiteral("     5"),
                              QStringLiteral(" LOOSE"), QStringLiteral("      ")};
    // Gaps are listed only up to the highest used number, 5, so an upper limit of 999999 still
    // yields just 3 and 4.
    EXPECT_EQ(UnusedEnvelopeNumbers(used, 1, 999999), (std::vector<qint64>{3, 4}));
    EXPECT_EQ(UnusedEnvelopeNumbers(used, 3, 999999), (std::vector<qint64>{3, 4}));
    EXPECT_EQ(UnusedEnvelopeNumbers(used, 1, 3), (std::vector<qint64>{3}));
    // Numbers below the first used one count as gaps (98, 99). Used 100 is skipped, and the list
    // stops at the limit of 120, although 150 is used.
    EXPECT_EQ(UnusedEnvelopeNumbers({QStringLiteral("   100"), QStringLiteral("   150")}, 98, 120),
              (std::vector<qint64>{98,  99,  101, 102, 103, 104, 105, 106, 107, 108, 109,
                                   110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120}));
    // With no numbers used there is no highest one, so nothing is listed.
    EXPECT_TRUE(UnusedEnvelopeNumbers({}, 1, 999999).empty());
}

TEST(ParReportRulesTest, TheLetterKeepsTheNamePartsOfTheChosenForm)
{
    // Fixes the printing date and the greeting and varies only the chosen name form, passed as a
    // digit string.
    const auto letter = [](const char *salutation) {
        return LetterSlots(QStringLiteral("December 14, 2026"), QStringLiteral(" Dear"),
                           QString::fromLatin1(salutation));
    };
    // The slots read: [0] the greeting, [1] to [5] aName to eName, and [6] the printing date. Form
    // "0" fills only aName, with the salutation.
    const auto first = letter("0");
    // The greeting keeps its leading space inside the quotes.
    EXPECT_EQ(first[0], QStringLiteral("Dear = \" Dear\""));
    EXPECT_EQ(first[1], QStringLiteral("aName = {Parishioners.Salutation}"));
    EXPECT_EQ(first[2], QStringLiteral("bName = ''"));
    EXPECT_EQ(first[5], QStringLiteral("eName = ''"));
    EXPECT_EQ(first[6], QStringLiteral("PrintingDate= \"December 14, 2026\""));
    // Each higher form fills one more name part: "2" adds the last name in cName, "3" the spouse's
    // first name in dName, and "4" the spouse's last name in eName.
    EXPECT_EQ(letter("2")[3], QStringLiteral("cName = {Parishioners.Last Name}"));
    EXPECT_EQ(letter("2")[4], QStringLiteral("dName = ''"));
    EXPECT_EQ(letter("3")[4], QStringLiteral("dName = {Spouse.First Name}"));
    EXPECT_EQ(letter("3")[5], QStringLiteral("eName = ''"));
    EXPECT_EQ(letter("4")[5], QStringLiteral("eName = {Spouse.Last Name}"));
    // An empty greeting still writes the slot, with empty quotes.
    EXPECT_EQ(LetterSlots({}, {}, QStringLiteral("4"))[0], QStringLiteral("Dear = \"\""));
}

} // namespace
} // namespace vestrel::test
