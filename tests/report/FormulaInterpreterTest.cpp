/*
 * Checks formula evaluation against one in-memory row. MapContext supplies fields under lowercased
 * "table.field" keys, named formulas under lowercased names, and a fixed print date. SampleRow
 * fills that context with texts, numbers, money, a boolean, dates and Nulls of each kind. Each
 * test parses formula text and evaluates it against the row. It then compares the result's
 * Display() text, or expects a FormulaError with a given message or position.
 */
#include "report/formula/Formula.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace vestrel::report;

namespace {

// One row of fields plus named formulas, as the report engine would hand them over.
class MapContext : public FormulaContext
{
public:
    // Keys must be stored in lower case, because Field lowercases both parts before the lookup;
    // {P.Last Name} finds "p.last name".
    QHash<QString, Value> fields;
    // Same rule: FindFormula lowercases the name, so {@Bad}, {@bad} and {@BAD} all find the entry
    // "bad".
    QHash<QString, Formula> formulas;
    // Kept fixed so that the bare PrintDate formula always shows 14/12/2026.
    QDate printDate{2026, 12, 14};

    // An unknown field throws FormulaError instead of yielding a Null; the {P.Unknown} fault case
    // depends on this.
    Value Field(const QString &table, const QString &field) const override
    {
        const auto it = fields.find(table.toLower() + QLatin1Char('.') + field.toLower());
        if (it == fields.end())
            throw FormulaError(QStringLiteral("unknown field {%1.%2}").arg(table, field));
        return *it;
    }
    // Returns nullptr for an unknown name, leaving the interpreter to report {@Missing}. The
    // pointer refers into the hash, so it is only good while formulas is left unchanged.
    const Formula *FindFormula(const QString &name) const override
    {
        const auto it = formulas.find(name.toLower());
        return it == formulas.end() ? nullptr : &*it;
    }
    QDate PrintDate() const override { return printDate; }
};

MapContext SampleRow()
{
    // Every key below is lower case, matching what Field looks up.
    MapContext c;
    c.fields[QStringLiteral("p.last name")] = Value::Text(QStringLiteral("O'Brien"));
    c.fields[QStringLiteral("p.first name")] = Value::Text(QStringLiteral("Émile"));
    c.fields[QStringLiteral("p.salutation")] = Value::Text(QStringLiteral(""));
    // Null values of four kinds, because the interpreter treats a Null differently for each kind:
    // '' for text, 0 for numbers, and a false comparison for dates.
    c.fields[QStringLiteral("p.nulltext")] = Value::Null(ValueKind::Text);
    c.fields[QStringLiteral("p.nullnumber")] = Value::Null(ValueKind::Number);
    c.fields[QStringLiteral("p.nullmoney")] = Value::Null(ValueKind::Currency);
    c.fields[QStringLiteral("p.nulldate")] = Value::Null(ValueKind::Date);
    c.fields[QStringLiteral("p.id")] = Value::Number(7);
    // Money is held as an integer scaled by 10,000. The sum 1000 + 2000 = 3000 is exactly $0.30,
    // which is why {P.A} + {P.B} = 0.3 holds.
    c.fields[QStringLiteral("p.a")] = Value::Currency(1000); // 0.10
    c.fields[QStringLiteral("p.b")] = Value::Currency(2000); // 0.20
    c.fields[QStringLiteral("p.inactive")] = Value::Boolean(false);
    // 1 May 2020 at 14:30, and its midnight.
    c.fields[QStringLiteral("p.when")] = Value::Date(Value::DateToDayNumber(QDate(2020, 5, 1)) + 0.6041666);
    c.fields[QStringLiteral("p.day")] = Value::FromDate(QDate(2020, 5, 1));
    return c;
}

struct Case
{
    const char *formula;
    const char *shown; // Value::Display() of the result
};

} // namespace

TEST(FormulaInterpreter, Semantics)
{
    // Each case is parsed, evaluated against the same row, and judged by Display(); an empty shown
    // text is the expected empty result.
    const Case cases[] = {
        // Null text is '' and a Null number 0 in comparisons, + and arithmetic; IsNull sees the Null.
        {"{P.NullText} = ''", "True"},
        {"{P.NullText} + 'x'", "x"},
        {"{P.NullText} = {P.Salutation}", "True"},
        {"IsNull({P.NullText})", "True"},
        {"IsNull({P.Salutation})", "False"},
        {"{P.NullNumber} = 0", "True"},
        {"{P.NullNumber} + 1", "1"},
        {"{P.NullNumber} > -1", "True"},
        {"{P.NullMoney} < {P.A}", "True"},
        // A Null date makes every comparison false.
        {"{P.NullDate} = {P.NullDate}", "False"},
        {"{P.NullDate} <> Date(2000,1,1)", "False"},
        {"not ({P.NullDate} < Date(2000,1,1))", "True"},
        {"Month({P.NullDate}) * 30 + Day({P.NullDate})", "0"},
        // Text compares without regard to case, accents beside their base letter.
        {"{P.Last Name} = 'o''brien'", "True"},
        {"{P.Last Name} = \"O'BRIEN\"", "True"},
        {"{P.First Name} = 'émile'", "True"},
        {"{P.First Name} = 'Emile'", "False"},
        {"{P.First Name} > 'emile' and {P.First Name} < 'emilf'", "True"},
        {"'abc ' = 'abc'", "False"},
        // Dates compare as whole days.
        {"{P.When} = Date(2020,5,1)", "True"},
        {"{P.When} > {P.Day}", "False"},
        {"{P.When} < Date(2020,5,2)", "True"},
        {"Month({P.When}) * 30 + Day({P.When})", "151"},
        {"Year({P.When})", "2020"},
        {"{P.When} - Date(2020,4,1)", "30"},
        {"PrintDate", "14/12/2026"},
        // TimeValue orders by the time of day; text that is no time comes after the day's times.
        {"TimeValue('9:30') < TimeValue('12:00 PM') and TimeValue('12:00 PM') < TimeValue('05:00 PM')",
         "True"},
        {"TimeValue('05:00 PM') = TimeValue('17:00')", "True"},
        {"TimeValue('noon') > TimeValue('11:59 PM')", "True"},
        {"TimeValue('6:00')", "0.25"},
        {"TimeValue({P.Day})", "0"},
        {"IsNull(TimeValue({P.NullText})) and IsNull(TimeValue(' ')) and IsNull(TimeValue({P.NullDate}))",
         "True"},
        // if without else gives the empty value of the then-branch's kind.
        {"if {P.ID} = 1 then 'x'", ""},
        {"if {P.ID} = 1 then 5", "0"},
        {"if {P.ID} = 1 then {P.A}", "$0.00"},
        {"if {P.ID} = 1 then True", "False"},
        {"if {P.ID} = 7 then 'x' else if {P.ID} = 8 then 'y' else 'z'", "x"},
        {"if not isnull({P.NullText}) then if {P.ID} = 7 then 'a' else 'b' else 'c'", "c"},
        {"if not isnull({P.Last Name}) then if {P.ID} = 7 then 'a' else 'b' else 'c'", "a"},
        {"if (IsNull({P.NullText})) then {P.First Name} + ' ' + {P.Last Name} else ''", "Émile O'Brien"},
        // Money is exact.
        {"{P.A} + {P.B} = 0.3", "True"},
        {"{P.A} + {P.B}", "$0.30"},
        {"{P.B} * 3", "$0.60"},
        // Precedence and words in any case.
        {"1 + 2 * 3", "7"},
        {"-2 * 3 + 10 / 4", "-3.5"},
        {"TRUE Or false AND False", "True"},
        {"NOT 1 = 2", "True"},
        {"{P.Inactive} = False", "True"},
        {"Trim('  a b  ')", "a b"},
        {"ToText(1234.5)", "1,234.50"},
        {"ToText(1234.5, 0)", "1,235"},
        {"ToText({P.Day}, 'd MMMM yyyy')", "1 May 2020"},
        {"ToText(-0.001)", "0.00"},
        {"ToText({P.A} * 12345)", "$1,234.50"},
    };
    const MapContext row = SampleRow();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        // Catching the error records a throwing case as one failure with its message, and the loop
        // goes on to the remaining cases.
        try {
            EXPECT_EQ(Evaluate(Formula::Parse(QString::fromUtf8(c.formula)), row).Display(),
                      QString::fromUtf8(c.shown));
        } catch (const FormulaError &e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
    }
}

TEST(FormulaInterpreter, FaultsAreReadableErrors)
{
    // Each text must throw FormulaError; a text that evaluates without one counts as a failure.
    const char *const faults[] = {
        "'a' = 1",
        "{P.Last Name} + 1",
        "{P.Day} = 'x'",
        "Date(2020,2,30)",
        "1 / ({P.ID} - 7)",
        "{P.Unknown}",
        "{@Missing}",
        "Month('May')",
        "TimeValue({P.ID})",
        "Sum({P.A})",
        "'x' and True",
        "Date(2020,1,1) + 99999999",
        "{P.A} * 1000000000000000000",
        "1000000000000000000000000000000 * 1000000000000000000000000000000 * 1000000000000000000000000000000 "
        "* "
        "1000000000000000000000000000000 * 1000000000000000000000000000000 * 1000000000000000000000000000000 "
        "* "
        "1000000000000000000000000000000 * 1000000000000000000000000000000 * 1000000000000000000000000000000 "
        "* "
        "1000000000000000000000000000000 * 1000000000000000000000000000000 > 1",
    };
    MapContext row = SampleRow();
    for (const char *text : faults) {
        SCOPED_TRACE(text);
        try {
            Evaluate(Formula::Parse(QString::fromUtf8(text)), row);
            ADD_FAILURE() << "no error";
        } catch (const FormulaError &e) {
            // Errors carrying a position must end with the formula's text. Errors with a negative
            // position are only required to be thrown.
            if (e.Position() >= 0) {
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Formula: ") + QString::fromUtf8(text)))
                    << e.Message().toStdString();
            }
        }
    }
    // A fault inside a named formula names that formula and shows its text.
    row.formulas[QStringLiteral("bad")] = Formula::Parse(QStringLiteral("'a' = 1"));
    // The position is counted within the named formula's own text: '=' sits at 0-based 4 in "'a' =
    // 1", so it is reported as 5. That inner text is shown, not the outer formula.
    try {
        Evaluate(Formula::Parse(QStringLiteral("'x' + {@Bad}")), row);
        ADD_FAILURE() << "no error";
    } catch (const FormulaError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Formula error in @Bad at position 5: cannot compare a text with a "
                                 "number.\nFormula: 'a' = 1"));
    }
}

TEST(FormulaInterpreter, FollowsFormulasByNameAndStopsCycles)
{
    MapContext row = SampleRow();
    // Name reaches Last through a reference written with a different case from its key, so
    // resolution must go through FindFormula's lowercasing.
    row.formulas[QStringLiteral("name")] = Formula::Parse(QStringLiteral("{P.First Name} + ' ' + {@Last}"));
    row.formulas[QStringLiteral("last")] = Formula::Parse(QStringLiteral("{P.Last Name}"));
    EXPECT_EQ(Evaluate(Formula::Parse(QStringLiteral("{@Name}")), row).AsText(),
              QStringLiteral("Émile O'Brien"));

    // a refers to b and b back to a. Evaluation must stop with an error instead of recursing
    // without end.
    row.formulas[QStringLiteral("a")] = Formula::Parse(QStringLiteral("{@B} + 1"));
    row.formulas[QStringLiteral("b")] = Formula::Parse(QStringLiteral("{@a}"));
    try {
        Evaluate(Formula::Parse(QStringLiteral("{@A}")), row);
        ADD_FAILURE() << "no error";
    } catch (const FormulaError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("refers to itself"))) << e.Message().toStdString();
    }
}

// An if without else looks at its branch even when the condition is false; a named formula failing
// there must not leave the rest of the evaluation inside that formula.
TEST(FormulaInterpreter, AFailedLookIntoAnUntakenBranchLeavesNoTrace)
{
    MapContext row = SampleRow();
    // ID is 7 in the sample row, so this formula always divides by zero.
    row.formulas[QStringLiteral("ratio")] = Formula::Parse(QStringLiteral("1 / ({P.ID} - 7)"));
    // The if's condition is false, yet its branch is looked at. The error must come from the later
    // text times number instead. '*' sits at 0-based 52, so the message names position 53.
    const QString text = QStringLiteral("(if {P.ID} = 1 then {@Ratio}) = 0 and {P.Last Name} * 2 = 0");
    try {
        Evaluate(Formula::Parse(text), row);
        ADD_FAILURE() << "no error";
    } catch (const FormulaError &e) {
        EXPECT_EQ(e.Message().toStdString(),
                  "Formula error at position 53: cannot multiply a text and a number.\nFormula: " +
                      text.toStdString());
    }
    // Here the second {@Ratio} is evaluated for real after the untaken look. Its error must still
    // be the division by zero, not a "refers to itself" report.
    try {
        Evaluate(Formula::Parse(QStringLiteral("(if {P.ID} = 1 then {@Ratio}) + {@Ratio}")), row);
        ADD_FAILURE() << "no error";
    } catch (const FormulaError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("division by zero"))) << e.Message().toStdString();
    }
}

TEST(FormulaInterpreter, ConditionsTreatNullAsFalseAndRefuseOtherKinds)
{
    const MapContext row = SampleRow();
    // An empty formula selects every row.
    EXPECT_TRUE(EvaluateCondition(Formula::Parse(QString()), row));
    // An if without else yields the empty boolean, False, when its condition fails, so the row is
    // not selected.
    EXPECT_FALSE(EvaluateCondition(Formula::Parse(QStringLiteral("if {P.ID} = 1 then True")), row));
    // A text result is not a condition and is refused rather than read as true or false.
    EXPECT_THROW(EvaluateCondition(Formula::Parse(QStringLiteral("{P.Last Name}")), row), FormulaError);
}
