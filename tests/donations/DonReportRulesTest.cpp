/*
 * Checks the donation report rules: which template and data files each report number uses, and how
 * range boxes and user selections become Crystal-style record conditions. Each test is
 * table-driven. Each row is pushed through one rules function (TemplateName, DataFiles,
 * BuildRange, JoinSelections) and the result is compared with literal expected strings. The
 * formula test checks quoting: double quotes inside a double-quoted value are doubled, and single
 * quotes pass through unchanged. Only the rules header and AppState are used, so every check runs
 * without a database.
 */
#include "donations/rules/DonReportRules.h"
#include "startup/AppState.h"

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using namespace donations::donreport;

// Each named constant or bare number must map to one template name and a fixed three-slot file
// list.
TEST(DonReportRulesTest, NumbersChooseTemplatesAndFiles)
{
    using enum DataFile;
    // sixYears only feeds TemplateName and comparison only feeds DataFiles. For example, kPledges
    // gives DonRep6, or DonRep5 with sixYears set, and kIndividualList puts Comparison in its
    // second slot only when comparison is true.
    const struct
    {
        int number;
        bool sixYears;
        bool comparison;
        const char *name;
        std::array<DataFile, 3> files;
    } cases[] = {
        {kSpecificFund, false, false, "DonRep0", {Parish, Parish, Parish}},
        {kSpecialFunds, false, false, "DonRep1", {Parish, Parish, Parish}},
        {kByEntryDate, false, false, "DonRep2", {Parish, Parish, None}},
        {kByEntryDateWithNames, false, false, "DonRep20", {Parish, None, None}},
        {kIndividualList, false, false, "DonRep4", {Parish, Parish, Parish}},
        {kIndividualList, false, true, "DonRep4", {Parish, Comparison, Parish}},
        {kFundList, false, false, "DonRep3", {Parish, Parish, None}},
        {kPledges, false, false, "DonRep6", {Parish, Parish, Parish}},
        {kPledges, true, false, "DonRep5", {Parish, Parish, Parish}},
        {kCompletedPledges, true, false, "DonRep5", {Parish, Parish, Parish}},
        {kReminders, false, false, "DonRep7", {Parish, Parish, Parish}},
        {kMonthlyTotals, false, false, "DonRep9", {Parish, Parish, Parish}},
        {kWeeklyTotals, false, false, "DonRep10", {Parish, Parish, None}},
        {12, false, false, "Taxrec10", {Parish, Parish, System}},
        {14, false, false, "Taxrec12", {Parish, Parish, System}},
        {15, false, false, "Taxrec13", {Parish, Parish, Parish}},
        {22, false, false, "Taxrec11", {Parish, Parish, System}},
        {24, false, false, "Taxrec13", {Parish, Parish, Parish}},
    };
    for (const auto &c : cases) {
        // Rows run in one loop, so the trace tags any failure with the row's report number.
        SCOPED_TRACE(c.number);
        EXPECT_EQ(TemplateName(c.number, c.sixYears), QString::fromLatin1(c.name));
        EXPECT_EQ(DataFiles(c.number, c.comparison), c.files);
    }
    // The two flag/form pairs resolve to 13 and 24; 24 is also a table row above, where it selects
    // Taxrec13.
    EXPECT_EQ(ReceiptNumber(false, ReceiptForm::Monthly), 13);
    EXPECT_EQ(ReceiptNumber(true, ReceiptForm::Detailed), 24);
    // Exactly one caption per report.
    EXPECT_EQ(ReportCaptions().size(), kReportCount);
}

TEST(DonReportRulesTest, RangesAreBuiltFromBothBoxesAsTheyStand)
{
    // A row either expects a condition or a refusal message. Traced values: "20.50" becomes 20.5,
    // "O'Brien" doubles its quote, envelope "1" is right-aligned to six characters, "3/2/2020"
    // reads day first into Date(2020,2,3), "female" becomes 'F', and a Boolean ignores its finish
    // box.
    const struct
    {
        int report;
        Order order;
        const char *field;
        db::FieldType type;
        const char *start;
        const char *finish;
        const char *condition; // empty: refused when refusal is set
        const char *refusal;
    } cases[] = {
        {kSpecificFund, Order::None, "", db::FieldType::Text, "20", "100",
         "{Donations.Amount} >= 20 and {Donations.Amount} <= 100", ""},
        {kSpecialFunds, Order::None, "", db::FieldType::Text, "20.50", "", "{Donations.Amount} >= 20.5", ""},
        {kSpecialFunds, Order::None, "", db::FieldType::Text, "lots", "", "", "Enter an amount for Amount."},
        {kIndividualList, Order::LastName, "", db::FieldType::Text, "O'Brien", "Zzz",
         "{Parishioners.Last Name} >= 'O''Brien' and {Parishioners.Last Name} <= 'Zzz'", ""},
        {kIndividualList, Order::Envelope, "", db::FieldType::Text, "1", "999999",
         "{Parishioners.Envelope} >= '     1' and {Parishioners.Envelope} <= '999999'", ""},
        {kIndividualList, Order::Envelope, "", db::FieldType::Text, "1234567", "", "",
         "An envelope number has at most six characters."},
        {kPledges, Order::OtherField, "Baptized", db::FieldType::Boolean, "True or 1=1", "", "",
         "You can only use True or False."},
        {kPledges, Order::OtherField, "Baptized", db::FieldType::Boolean, "true", "ignored",
         "{Parishioners.Baptized} = True", ""},
        {kPledges, Order::OtherField, "Sex", db::FieldType::Text, "female", "", "{Parishioners.Sex} = 'F'",
         ""},
        {kPledges, Order::OtherField, "Birth Date", db::FieldType::Date, "3/2/2020", "1/12/2020",
         "{Parishioners.Birth Date} >= Date(2020,2,3) and {Parishioners.Birth Date} <= Date(2020,12,1)", ""},
        {kIndividualList, Order::LastName, "", db::FieldType::Text, "", "Zzz", "", "Enter a starting value."},
        {kIndividualList, Order::LastName, "", db::FieldType::Text, " ", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.finish);
        RangeInput input;
        input.report = c.report;
        input.order = c.order;
        // A row with an empty field name leaves input.field at its default instead of setting an
        // empty string.
        if (*c.field)
            input.field = QString::fromLatin1(c.field);
        input.type = c.type;
        input.start = QString::fromLatin1(c.start);
        input.finish = QString::fromLatin1(c.finish);
        const RangeResult range = BuildRange(input);
        // A refusal must come with an empty condition, so no partial filter leaks through.
        if (*c.refusal) {
            ASSERT_TRUE(range.refusal.has_value());
            EXPECT_EQ(range.refusal->text, QString::fromLatin1(c.refusal));
            EXPECT_TRUE(range.condition.isEmpty());
        } else {
            // gtest evaluates the streamed message only when the expectation fails, which is when
            // a refusal exists, so the dereference shows its text then.
            EXPECT_FALSE(range.refusal.has_value()) << range.refusal->text.toStdString();
            EXPECT_EQ(range.condition, QString::fromLatin1(c.condition));
        }
    }
}

// FinishBelowStart picks its comparison from the report and order. Amounts compare as numbers, and
// envelopes compare after the same right-alignment that BuildRange applies.
TEST(DonReportRulesTest, TheOrderCheckComparesByKind)
{
    RangeInput amounts;
    amounts.report = kSpecificFund;
    amounts.start = QStringLiteral("100");
    amounts.finish = QStringLiteral("20");
    // As text, "20" would sort after "100".
    EXPECT_TRUE(FinishBelowStart(amounts)) << "20 is below 100 as a number, not as text";
    amounts.finish = QStringLiteral("200");
    EXPECT_FALSE(FinishBelowStart(amounts));
    RangeInput envelopes;
    envelopes.report = kIndividualList;
    envelopes.order = Order::Envelope;
    envelopes.start = QStringLiteral("9");
    envelopes.finish = QStringLiteral("10");
    EXPECT_FALSE(FinishBelowStart(envelopes)) << "right-aligned, 10 follows 9";
}

// When both a fund or range part and a user selection exist, each is wrapped in parentheses and
// joined with "and". A lone part stays bare, as with report 21.
TEST(DonReportRulesTest, SelectionsJoinInParentheses)
{
    const QString userOr = QStringLiteral("{Parishioners.City} = 'A' or {Parishioners.ID} = 1");
    const QString range = QStringLiteral("{Donations.Amount} >= 20");
    const struct
    {
        // SelectionInput is built positionally here: report number, fund condition, user
        // selection, range condition.
        SelectionInput input;
        const char *selection;
        const char *group;
    } cases[] = {
        {{kSpecificFund, FundCondition(QStringLiteral("Donations"), QLatin1Char('A')), userOr, range},
         "({Donations.Fund} = 'A') and ({Parishioners.City} = 'A' or {Parishioners.ID} = 1)",
         "{Donations.Amount} >= 20"},
        {{kSpecialFunds, QStringLiteral("ignored"), {}, range}, "", "{Donations.Amount} >= 20"},
        {{kIndividualList, {}, userOr, QStringLiteral("{Parishioners.Last Name} >= 'B'")},
         "({Parishioners.City} = 'A' or {Parishioners.ID} = 1) and ({Parishioners.Last Name} >= 'B')",
         ""},
        {{12, {}, {}, {}}, "{Parishioners.Total Donations} > 0 and {Parishioners.ID} <> 0", ""},
        {{13, {}, userOr, {}},
         "({Parishioners.City} = 'A' or {Parishioners.ID} = 1) and ({Parishioners.Total Donations} > 0 and "
         "{Parishioners.ID} <> 0)",
         ""},
        {{21, {}, QStringLiteral("{Parishioners.ID} = 7"), {}}, "{Parishioners.ID} = 7", ""},
        {{kFundList, {}, userOr, range}, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.number);
        const Selections joined = JoinSelections(c.input);
        EXPECT_EQ(joined.selection, QString::fromLatin1(c.selection));
        EXPECT_EQ(joined.groupSelection, QString::fromLatin1(c.group));
    }
}

// Every typed value lands inside a formula literal, so the rows feed quotes through each formula
// builder.
TEST(DonReportRulesTest, FormulasQuoteWhatTheUserTyped)
{
    EXPECT_EQ(SpecialFundFormulas({QLatin1Char('A'), QStringLiteral("St. Mary's")})[1],
              QStringLiteral("SpecialName= \"St. Mary's\""));
    // A blank fund letter is matched against the trimmed field instead of a single space.
    EXPECT_EQ(FundCondition(QStringLiteral("Donations"), QLatin1Char(' ')),
              QStringLiteral("Trim({Donations.Fund}) = ''"));
    EXPECT_EQ(PledgeFormula(kPledges, ScheduleKind::Named, QStringLiteral("Say \"when\"")),
              QStringLiteral("{Pledges.Schedule} = \"Say \"\"when\"\"\""));
    // ScheduleKind::All ignores the schedule text and tests amount against paid.
    EXPECT_EQ(PledgeFormula(kCompletedPledges, ScheduleKind::All, {}),
              QStringLiteral("{Pledges.Amount} > 0 and {Pledges.Paid} >= {Pledges.Amount}"));
    EXPECT_EQ(PledgeTitle(kCompletedPledges, QStringLiteral("St. Mary's")),
              QStringLiteral("Title= \"List of Completed Pledges for St. Mary's\""));
    // A default AppState with only gPastor set; the empty tax registration number comes out as ''.
    startup::AppState state;
    state.gPastor = QStringLiteral("Fr. \"Joe\"");
    // The third argument fills the first slot as TopComment.
    EXPECT_EQ(ReminderSlots(state, true, QStringLiteral("a \"b\""), false, QStringLiteral("x"))[0],
              QStringLiteral("TopComment= \"a \"\"b\"\"\""));
    EXPECT_EQ(ReceiptFormulas(state, true).signature, QStringLiteral("Signature= \"Fr. \"\"Joe\"\"\""));
    EXPECT_EQ(ReceiptFormulas(state, true).taxRegNo, QStringLiteral("TaxRegNo= ''"));
    // Without comparison, all four slots get neutral empty or zero values. With it, only PastYear
    // is set and the other three are default-constructed empty strings.
    EXPECT_EQ(ComparisonSlots(false, QStringLiteral("97")),
              (std::array<QString, 4>{QStringLiteral("PastYear= ''"), QStringLiteral("ChangeTitle= ''"),
                                      QStringLiteral("Change= 0"), QStringLiteral("PastAmount= 0")}));
    EXPECT_EQ(ComparisonSlots(true, QStringLiteral("2025")),
              (std::array<QString, 4>{QStringLiteral("PastYear= '2025'"), {}, {}, {}}));
}

} // namespace
} // namespace vestrel::test
