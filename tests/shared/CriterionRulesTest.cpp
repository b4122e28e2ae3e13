/*
 * Checks how a criterion of one or two lines is validated, described and turned into a condition,
 * and that its SQL and formula forms select the same rows. The fixture seeds a parish database
 * with three parishioners and a report layout. It then runs each SQL condition through a snapshot
 * recordset and each formula through a captured report, comparing the IDs selected. Committed
 * builds a line the way an accepted entry would, passing the start through CheckStart and the end
 * through CheckEnd. The other tests cover refusals with their message, title and box text, and the
 * order rule for range ends.
 */
#include "shared/CriterionRules.h"

#include "db/DBEngine.h"
#include "report/ReportControl.h"
#include "report/formula/Formula.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace vestrel;
using namespace vestrel::shared::criterion;
using db::FieldType;

namespace {

// A fixed today is passed to every start check, so date results never depend on the real clock.
const QDate kToday(2026, 12, 14);

// One criterion line as typed text; end stays null unless the line is a range.
struct LineCase
{
    const char *field;
    FieldType type;
    int op;
    const char *start;
    const char *end = nullptr;
};

// Builds a Line as if its values had been accepted: each value must pass its check and the line
// keeps the checked value, not the typed text, so an envelope typed as 12 is stored padded. A
// refused value fails the test, but the line is still returned.
Line Committed(const LineCase &c)
{
    const FieldSpec field{QString::fromUtf8(c.field), c.type};
    Line line;
    line.field = field;
    line.op = c.op;
    const Checked start = CheckStart(field, c.op, QString::fromUtf8(c.start), kToday);
    EXPECT_FALSE(start.refusal) << c.field << " " << c.start;
    line.hasStart = true;
    line.start = start.value;
    if (c.end) {
        // The end is checked against the already checked start, so the order rule compares stored
        // values.
        const Checked end = CheckEnd(field, line.start, QString::fromUtf8(c.end));
        EXPECT_FALSE(end.refusal) << c.field << " " << c.end;
        line.hasEnd = true;
        line.end = end.value;
    }
    return line;
}

// Families whose values the cases pick from; family 0 is the seeded loose collections.
class CriterionFixture : public ::testing::Test
{
protected:
    // Creates the data and report folders, the parish file and three rows that differ where the
    // cases need it. ID 2 has no Telephone, and ID 3 has no Birth Date, Total Donations or
    // Remarks, so the Null and range cases can tell them apart.
    void SetUp() override
    {
        QDir().mkpath(folders.DataDir());
        QDir().mkpath(folders.ProgramDir() + QStringLiteral("/Reports"));
        test::CreateParishFile(folders.DataDir());
        test::InsertRow(Parish(), QStringLiteral("Parishioners"),
                        {{QStringLiteral("ID"), 1},
                         {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                         {QStringLiteral("Envelope"), QStringLiteral("    12")},
                         {QStringLiteral("Sex"), QStringLiteral("F")},
                         {QStringLiteral("Telephone"), QStringLiteral("555-1234")},
                         {QStringLiteral("Birth Date"), QDate(1960, 3, 5)},
                         {QStringLiteral("Total Donations"), 150.5},
                         {QStringLiteral("Baptized"), true},
                         {QStringLiteral("Remarks"), QStringLiteral("likes the choir")}});
        test::InsertRow(Parish(), QStringLiteral("Parishioners"),
                        {{QStringLiteral("ID"), 2},
                         {QStringLiteral("Last Name"), QStringLiteral("O'Brien")},
                         {QStringLiteral("Envelope"), QStringLiteral("     7")},
                         {QStringLiteral("Sex"), QStringLiteral("M")},
                         {QStringLiteral("Birth Date"), QDate(1975, 1, 1)},
                         {QStringLiteral("Total Donations"), 20.0},
                         {QStringLiteral("Baptized"), false}});
        test::InsertRow(Parish(), QStringLiteral("Parishioners"),
                        {{QStringLiteral("ID"), 3},
                         {QStringLiteral("Last Name"), QStringLiteral("Adair \"Red\"")},
                         {QStringLiteral("Envelope"), QStringLiteral("   120")},
                         {QStringLiteral("Sex"), QStringLiteral("M")},
                         {QStringLiteral("Telephone"), QStringLiteral("555-9999")},
                         {QStringLiteral("Baptized"), false}});
        // The layout reads Parishioners from data file 0 and prints each row's last name and ID,
        // giving FormulaSelects an ID to read back.
        test::WriteFile(folders.ProgramDir() + QStringLiteral("/Reports/Chosen.json"), R"json({
          "layout": "list",
          "tables": [{"name": "Parishioners", "file": 0}],
          "formulas": {},
          "bands": {"detail": {"height": 12, "items": [{"expr": "{Parishioners.Last Name}", "x": 0, "w": 300}, {"expr": "{Parishioners.ID}", "x": 300, "w": 40}]}}
        })json");
    }

    QString Parish() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }

    // Runs the condition as the where clause of a snapshot over Parishioners and collects the IDs
    // of the rows returned.
    std::set<int> SqlSelects(const QString &condition) const
    {
        std::set<int> ids;
        const db::Database database = db::DBEngine::Workspaces(0).OpenDatabase(Parish());
        db::Recordset rows = database.OpenRecordset(
            QStringLiteral("Select ID from Parishioners where ") + condition, db::RecordsetType::Snapshot);
        for (; !rows.Eof(); rows.MoveNext())
            ids.insert(rows.Field("ID").ToInt());
        return ids;
    }

    // Runs the formula as the report's selection formula with output captured instead of sent out;
    // SetAction(1) must answer an empty string, and the IDs are then read from each captured row.
    std::set<int> FormulaSelects(const QString &formula) const
    {
        report::ReportControl control;
        control.ProgramFolder = folders.ProgramDir();
        control.ReportFileName = folders.ProgramDir() + QStringLiteral("\\Reports\\Chosen.rpt");
        control.DataFiles[0] = Parish();
        control.Destination = report::ReportDestination::Capture;
        control.SelectionFormula = formula;
        EXPECT_EQ(control.SetAction(1).toStdString(), "");
        std::set<int> ids;
        if (const report::ReportResult *result = control.LastResult())
            for (int row = 0; row < int(result->rows.size()); ++row)
                ids.insert(int(result->FieldValue(row, QStringLiteral("Parishioners"), QStringLiteral("ID"))
                                   .AsNumber()));
        return ids;
    }

    test::TempFolders folders;
};

TEST_F(CriterionFixture, BothFormsSelectTheSameFamilies)
{
    struct Case
    {
        const char *what;
        LineCase first;
        Conjunction conjunction;
        std::optional<LineCase> second;
        const char *sql;
        const char *formula;
        const char *words;
        std::set<int> ids;
    };
    // SQL doubles each apostrophe inside single quotes, while formulas double each double quote
    // inside double quotes, so a text such as x' or '1'='1 stays one literal value. An empty value
    // with Equal or Not Equal becomes an IsNull test, and Conjunction::None drops any second line.
    // In formulas a range becomes two comparisons joined by and.
    const Case cases[] = {
        {"text",
         {"Last Name", FieldType::Text, kEqual, "Smith"},
         Conjunction::None,
         {},
         "[Last Name] = 'Smith'",
         "{Parishioners.Last Name} = \"Smith\"",
         "It consists of those whose Last Name is equal to Smith.",
         {1}},
        {"an apostrophe in a text",
         {"Last Name", FieldType::Text, kEqual, "O'Brien"},
         Conjunction::None,
         {},
         "[Last Name] = 'O''Brien'",
         "{Parishioners.Last Name} = \"O'Brien\"",
         "It consists of those whose Last Name is equal to O'Brien.",
         {2}},
        {"a double quote in a text",
         {"Last Name", FieldType::Text, kEqual, "Adair \"Red\""},
         Conjunction::None,
         {},
         "[Last Name] = 'Adair \"Red\"'",
         "{Parishioners.Last Name} = \"Adair \"\"Red\"\"\"",
         "It consists of those whose Last Name is equal to Adair \"Red\".",
         {3}},
        {"a text that tries to widen the condition stays one value",
         {"Last Name", FieldType::Text, kNotEqual, "x' or '1'='1"},
         Conjunction::None,
         {},
         "[Last Name] <> 'x'' or ''1''=''1'",
         "{Parishioners.Last Name} <> \"x' or '1'='1\"",
         "It consists of those whose Last Name is not equal to x' or '1'='1.",
         {0, 1, 2, 3}},
        {"an empty value with Equal to",
         {"Telephone", FieldType::Text, kEqual, ""},
         Conjunction::None,
         {},
         "IsNull([Telephone])",
         "IsNull({Parishioners.Telephone})",
         "It consists of those whose Telephone is Null.",
         {0, 2}},
        {"an empty value with Not Equal to",
         {"Telephone", FieldType::Text, kNotEqual, ""},
         Conjunction::None,
         {},
         "Not IsNull([Telephone])",
         "Not IsNull({Parishioners.Telephone})",
         "It consists of those whose Telephone is not Null.",
         {1, 3}},
        {"an envelope is padded to six characters",
         {"Envelope", FieldType::Text, kEqual, "12"},
         Conjunction::None,
         {},
         "[Envelope] = '    12'",
         "{Parishioners.Envelope} = \"    12\"",
         "It consists of those whose Envelope is equal to     12.",
         {1}},
        {"a range of envelopes",
         {"Envelope", FieldType::Text, kRange, "7", "12"},
         Conjunction::None,
         {},
         "[Envelope] between '     7' and '    12'",
         "{Parishioners.Envelope} >= \"     7\" and {Parishioners.Envelope} <= \"    12\"",
         "It consists of those whose Envelope is between      7 and     12.",
         {1, 2}},
        {"a range of whole numbers",
         {"ID", FieldType::Integer, kRange, "1", "2"},
         Conjunction::None,
         {},
         "[ID] between 1 and 2",
         "{Parishioners.ID} >= 1 and {Parishioners.ID} <= 2",
         "It consists of those whose ID is between 1 and 2.",
         {1, 2}},
        {"a range of dates",
         {"Birth Date", FieldType::Date, kRange, "1/1/60", "31/12/1970"},
         Conjunction::None,
         {},
         "[Birth Date] between  DateValue('01/01/1960') and  DateValue('31/12/1970')",
         "{Parishioners.Birth Date} >=  Date(1960,1,1) and {Parishioners.Birth Date} <=  Date(1970,12,31)",
         "It consists of those whose Birth Date is between 1/1/60 and 31/12/1970.",
         {1}},
        {"money",
         {"Total Donations", FieldType::Currency, 2, "100.5"},
         Conjunction::None,
         {},
         "[Total Donations] >= 100.5",
         "{Parishioners.Total Donations} >= 100.5",
         "It consists of those whose Total Donations is greater than or equal to 100.5.",
         {1}},
        {"yes/no",
         {"Baptized", FieldType::Boolean, kEqual, "TRUE"},
         Conjunction::None,
         {},
         "[Baptized] = True",
         "{Parishioners.Baptized} = True",
         "It consists of those whose Baptized is equal to TRUE.",
         {1}},
        {"a memo is text",
         {"Remarks", FieldType::Memo, kEqual, "likes the choir"},
         Conjunction::None,
         {},
         "[Remarks] = 'likes the choir'",
         "{Parishioners.Remarks} = \"likes the choir\"",
         "It consists of those whose Remarks is equal to likes the choir.",
         {1}},
        {"AND with an empty second value",
         {"Sex", FieldType::Text, kEqual, "M"},
         Conjunction::And,
         LineCase{"Telephone", FieldType::Text, kNotEqual, ""},
         "[Sex] = 'M' and  Not IsNull([Telephone])",
         "{Parishioners.Sex} = \"M\" and  Not IsNull({Parishioners.Telephone})",
         "It consists of those whose Sex is equal to M; and whose Telephone is not Null.",
         {3}},
        {"OR with a range on the second line",
         {"ID", FieldType::Integer, kEqual, "0"},
         Conjunction::Or,
         LineCase{"ID", FieldType::Integer, kRange, "2", "3"},
         "[ID] = 0 or [ID] between 2 and 3",
         "{Parishioners.ID} = 0 or {Parishioners.ID} >= 2 and {Parishioners.ID} <= 3",
         "It consists of those whose ID is equal to 0; or those whose ID is between 2 and 3.",
         {0, 2, 3}},
        {"NONE leaves the second line out",
         {"Sex", FieldType::Text, kEqual, "M"},
         Conjunction::None,
         LineCase{"ID", FieldType::Integer, kEqual, "3"},
         "[Sex] = 'M'",
         "{Parishioners.Sex} = \"M\"",
         "It consists of those whose Sex is equal to M.",
         {2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both forms use the same committed lines, so a difference in selected IDs points at one
        // condition builder.
        for (Form form : {Form::Sql, Form::Formula}) {
            Criterion criterion;
            criterion.form = form;
            criterion.table = QStringLiteral("Parishioners");
            criterion.conjunction = c.conjunction;
            criterion.lines[0] = Committed(c.first);
            if (c.second)
                criterion.lines[1] = Committed(*c.second);
            const QString condition = Condition(criterion);
            EXPECT_EQ(Description(criterion).toStdString(), c.words);
            if (form == Form::Sql) {
                EXPECT_EQ(condition.toStdString(), c.sql);
                EXPECT_EQ(SqlSelects(condition), c.ids);
            } else {
                EXPECT_EQ(condition.toStdString(), c.formula);
                // The formula must parse on its own before the report runs it.
                EXPECT_NO_THROW(report::Formula::Parse(condition));
                EXPECT_EQ(FormulaSelects(condition), c.ids);
            }
        }
    }
}

TEST(CriterionRules, NothingBuiltAnswersABlankAndNoCondition)
{
    Criterion criterion;
    // A default criterion has no committed line; its description is a single blank, not an empty
    // string.
    EXPECT_EQ(Description(criterion), QStringLiteral(" "));
    EXPECT_EQ(Condition(criterion), QString());
    // A second line without a first is no condition either.
    criterion.conjunction = Conjunction::And;
    criterion.lines[1] = Committed({"ID", FieldType::Integer, kEqual, "1"});
    EXPECT_EQ(Condition(criterion), QString());
}

TEST(CriterionRules, ValuesAreCheckedByField)
{
    struct Case
    {
        const char *field;
        FieldType type;
        int op;
        const char *text;
        const char *message; // nullptr: accepted
        const char *title;
        std::optional<QString> boxText;
    };
    // Each refusal carries its message, title and the text to put back in the box: a refused date
    // resets it to today's date, a refused Sex clears it, and the rest leave it alone. The
    // operator is expected to take the focus exactly when it is not Equal, which here holds only
    // for the City case.
    const Case cases[] = {
        {"ID", FieldType::Integer, kEqual, "1 or 1=1", "Enter a whole number for ID.", "Entry Error", {}},
        {"ID", FieldType::Integer, kEqual, "12.5", "Enter a whole number for ID.", "Entry Error", {}},
        {"ID", FieldType::Long, kEqual, "-12", nullptr, nullptr, {}},
        {"Total Donations", FieldType::Currency, kEqual, "12.50", nullptr, nullptr, {}},
        {"Total Donations",
         FieldType::Currency,
         kEqual,
         "12;drop",
         "Enter a number for Total Donations.",
         "Entry Error",
         {}},
        {"Baptized", FieldType::Boolean, kEqual, "false", nullptr, nullptr, {}},
        {"Baptized", FieldType::Boolean, kEqual, "yes", "You can only use True or False.", "Entry Error", {}},
        {"Sex", FieldType::Text, kEqual, "M", nullptr, nullptr, {}},
        {"Sex", FieldType::Text, kEqual, "X", "Type M or F only", "Sex", QString()},
        {"Birth Date", FieldType::Date, kEqual, "31/2/2020", "Enter a valid date.", "Date error",
         QStringLiteral("14/12/2026")},
        {"Envelope",
         FieldType::Text,
         kEqual,
         "1234567",
         "An envelope number has at most six characters.",
         "Entry Error",
         {}},
        {"City",
         FieldType::Text,
         4,
         "",
         "An empty field value can only use 'Equal to' or 'Not equal to' operator",
         "Invalid value",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        const Checked checked =
            CheckStart({QString::fromUtf8(c.field), c.type}, c.op, QString::fromUtf8(c.text), kToday);
        if (!c.message) {
            EXPECT_FALSE(checked.refusal);
            continue;
        }
        ASSERT_TRUE(checked.refusal);
        EXPECT_EQ(checked.refusal->text.toStdString(), c.message);
        EXPECT_EQ(checked.refusal->title.toStdString(), c.title);
        EXPECT_EQ(checked.refusal->boxText, c.boxText);
        EXPECT_EQ(checked.refusal->toOperator, c.op != kEqual);
    }
    // Numbers go into the condition in one plain form, whatever was typed around them.
    Criterion criterion;
    // The sign and leading zeros are dropped but the typed decimals stay, so +007.50 becomes 7.50.
    criterion.lines[0] = Committed({"Total Donations", FieldType::Currency, kEqual, "+007.50"});
    EXPECT_EQ(Condition(criterion), QStringLiteral("[Total Donations] = 7.50"));
}

// A control character pasted into a value or a range end is refused at the box, which keeps the rest.
TEST(CriterionRules, AValueWithAControlCharacterIsRefusedAtTheBox)
{
    // Each text is checked both as a start and as an end, with 1 as the start; every refusal puts
    // back the text with its control characters taken out.
    const QString kRefused =
        QStringLiteral("A field value can not hold a control character such as a tab or a line break.");
    const struct
    {
        FieldSpec field;
        QString text;
        QString kept;
    } cases[] = {{{QStringLiteral("Last Name"), FieldType::Text}, QStringLiteral("Smi\0th"), QStringLiteral("Smith")},
                 {{QStringLiteral("Last Name"), FieldType::Text}, QStringLiteral("O'Brien\t"), QStringLiteral("O'Brien")},
                 {{QStringLiteral("ID"), FieldType::Integer}, QStringLiteral("12\r\n"), QStringLiteral("12")},
                 {{QStringLiteral("Envelope"), FieldType::Text}, QStringLiteral("\17712"), QStringLiteral("12")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kept.toStdString());
        for (const Checked &checked : {CheckStart(c.field, kEqual, c.text, kToday),
                                       CheckEnd(c.field, QStringLiteral("1"), c.text)}) {
            ASSERT_TRUE(checked.refusal);
            EXPECT_EQ(checked.refusal->text, kRefused);
            EXPECT_EQ(checked.refusal->title, QStringLiteral("Entry Error"));
            EXPECT_EQ(checked.refusal->boxText, c.kept);
        }
    }
    // Letters beyond ASCII are no control characters.
    EXPECT_FALSE(CheckStart({QStringLiteral("Last Name"), FieldType::Text}, kEqual, QStringLiteral("Ren\u00e9e"),
                            kToday)
                     .refusal);
}

TEST(CriterionRules, AnEmptyOrUnreadableEndTakesTheStartBack)
{
    const FieldSpec date{QStringLiteral("Birth Date"), FieldType::Date};
    // An empty end is refused and the box gets the start back, as it does for an end that does not
    // read as a date.
    const Checked empty = CheckEnd(date, QStringLiteral("1/1/2000"), QString());
    ASSERT_TRUE(empty.refusal);
    EXPECT_EQ(empty.refusal->text, QStringLiteral("You can not use an empty ending value."));
    EXPECT_EQ(empty.refusal->boxText, QStringLiteral("1/1/2000"));
    const Checked bad = CheckEnd(date, QStringLiteral("1/1/2000"), QStringLiteral("soon"));
    ASSERT_TRUE(bad.refusal);
    EXPECT_EQ(bad.refusal->title, QStringLiteral("Date error"));
    EXPECT_EQ(bad.refusal->boxText, QStringLiteral("1/1/2000"));
    // A number end with trailing words is refused just as a number start is.
    const Checked number =
        CheckEnd({QStringLiteral("ID"), FieldType::Integer}, QStringLiteral("1"), QStringLiteral("2 or 1=1"));
    EXPECT_TRUE(number.refusal);
}

TEST(CriterionRules, OrderGoesByTheFieldsType)
{
    struct Case
    {
        FieldType type;
        const char *from;
        const char *to;
        bool refused;
    };
    // Numeric types compare as numbers, so 9 before 10 is accepted, while as text 9 sorts after 10
    // and is refused. brown before Smith is accepted, so text does not compare by character codes,
    // where a lowercase b sorts after S. Dates are read day first, so 2/1/2000 follows 10/12/1999.
    const Case cases[] = {
        {FieldType::Integer, "9", "10", false},
        {FieldType::Long, "9", "10", false},
        {FieldType::Currency, "9.5", "10", false},
        {FieldType::Integer, "10", "9", true},
        {FieldType::Text, "9", "10", true},
        {FieldType::Text, "brown", "Smith", false},
        {FieldType::Date, "2/1/2000", "10/12/1999", true},
        {FieldType::Date, "10/12/1999", "2/1/2000", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            EndBeforeStart({QStringLiteral("F"), c.type}, QString::fromUtf8(c.from), QString::fromUtf8(c.to)),
            c.refused)
            << int(c.type) << " " << c.from << ".." << c.to;
}

} // namespace
