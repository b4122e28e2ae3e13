#include "report/DialogFormulas.h"
#include "report/formula/Formula.h"

#include <gtest/gtest.h>

using namespace vestrel::report;

namespace {

// Texts the dialogs produce from unlucky input; each must fail with a readable message.
struct Broken
{
    const char *text;
    int position; // 0-based position the error names
};
const Broken kBroken[] = {
    {"{Parishioners.Group} = ", 23},               // a basis chosen without a value
    {"{Parishioners.Last Name} >= 'O'Brien'", 31}, // a quote inside the user's text
    {"\"St. Mary \"the Rock\" Parish\"", 11},
    {"{Parishioners.Last Name} >= 'A", 28}, // unclosed text
    {"{Parishioners.Deceased} = Yes", 26},  // not a word of the language
    {"{Parishioners.Envelope", 0},          // unclosed brace
    {"{Envelope} = '1'", 0},                // no table
    {"if {A.B} = 1 'x'", 13},               // then missing
    {"Month({A.B}", 11},
    {"Date(2020,1)", 0},
    {"({A.B} = 1", 10},
    {"{A.B} = 1 )", 10},
    {"{A.B} = 1,5", 9},
    {"{A.B} # 1", 6},
    {"{Parishioners.Remarks} = hello", 25},         // a text typed for a memo field goes in unquoted
    {"{Parishioners.Total Donations} > 1,000", 34}, // a number typed with a thousands separator
};

} // namespace

TEST(FormulaParser, ReadsEveryDialogFormula)
{
    for (const char *text : vestrel::test::kDialogFormulas) {
        SCOPED_TRACE(text);
        const FormulaAssignment a = SplitAssignment(QString::fromUtf8(text));
        EXPECT_FALSE(a.name.contains(QLatin1Char(' ')) && !a.name.startsWith(QLatin1String("Printing")));
        EXPECT_NO_THROW({
            const Formula f = Formula::Parse(a.expression);
            EXPECT_FALSE(f.IsEmpty());
        });
    }
}

TEST(FormulaParser, BrokenFormulasGiveAReadableErrorWithThePosition)
{
    for (const Broken &b : kBroken) {
        SCOPED_TRACE(b.text);
        try {
            Formula::Parse(QString::fromUtf8(b.text));
            ADD_FAILURE() << "no error";
        } catch (const FormulaError &e) {
            EXPECT_EQ(e.Position(), b.position) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("position %1").arg(b.position + 1)));
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(b.text)));
        }
    }
}

TEST(FormulaParser, BuildsTheTreeTheLanguageMeans)
{
    // Blanks around the names and the point are not part of them.
    Formula f = Formula::Parse(QStringLiteral("{Members. Last Name }"));
    ASSERT_EQ(f.Root()->kind, FormulaNode::Kind::Field);
    EXPECT_EQ(f.Root()->table, QStringLiteral("Members"));
    EXPECT_EQ(f.Root()->field, QStringLiteral("Last Name"));

    f = Formula::Parse(QStringLiteral("'O''Brien' + \"the \"\"Rock\"\"\""));
    ASSERT_EQ(f.Root()->kind, FormulaNode::Kind::Binary);
    EXPECT_EQ(f.Root()->children[0]->value.AsText(), QStringLiteral("O'Brien"));
    EXPECT_EQ(f.Root()->children[1]->value.AsText(), QStringLiteral("the \"Rock\""));

    f = Formula::Parse(QStringLiteral("20.5"));
    EXPECT_EQ(f.Root()->value.AsNumber(), 20.5);

    // not binds looser than a comparison and tighter than and.
    f = Formula::Parse(QStringLiteral("NOT {A.B} = 1 AND {A.C}"));
    ASSERT_EQ(f.Root()->op, FormulaOp::And);
    EXPECT_EQ(f.Root()->children[0]->op, FormulaOp::Not);
    EXPECT_EQ(f.Root()->children[0]->children[0]->op, FormulaOp::Equal);

    f = Formula::Parse(QStringLiteral("{@Total} + {A.B} * 2 >= 3 or TRUE"));
    EXPECT_EQ(f.Root()->op, FormulaOp::Or);
    ASSERT_EQ(f.FormulaNames().size(), 1u);
    EXPECT_EQ(f.FormulaNames()[0], QStringLiteral("Total"));
    EXPECT_EQ(f.Fields().size(), 1u);

    EXPECT_TRUE(Formula::Parse(QStringLiteral("   ")).IsEmpty());
    EXPECT_EQ(Formula::Parse(QStringLiteral("pagenumber")).Root()->name, QStringLiteral("PageNumber"));
}

TEST(FormulaParser, SplitsSlotAssignments)
{
    FormulaAssignment a = SplitAssignment(QStringLiteral("Dear = \"\""));
    EXPECT_EQ(a.name, QStringLiteral("Dear"));
    EXPECT_EQ(a.expression, QStringLiteral(" \"\""));
    a = SplitAssignment(QStringLiteral("Printing Date= PrintDate"));
    EXPECT_EQ(a.name, QStringLiteral("Printing Date"));
    EXPECT_THROW(SplitAssignment(QStringLiteral("= 1")), FormulaError);
    EXPECT_THROW(SplitAssignment(QStringLiteral("Name")), FormulaError);
    EXPECT_THROW(SplitAssignment(QStringLiteral("bStart= ")), FormulaError);
}
