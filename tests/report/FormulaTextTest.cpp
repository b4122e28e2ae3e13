/*
 * Tests the helpers that build formula text from what a user types. QuoteFormulaText wraps a value
 * in the chosen quote and doubles that quote inside it. JoinFormulaConditions ands two conditions,
 * each in parentheses. A round trip through Formula::Parse shows a quoted value comes back as one
 * text literal.
 */
#include "report/formula/FormulaText.h"
#include "report/formula/Formula.h"

#include <gtest/gtest.h>

using namespace vestrel::report;

TEST(FormulaText, QuoteDoublesTheQuoteCharacter)
{
    EXPECT_EQ(QuoteFormulaText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(QuoteFormulaText(QStringLiteral("the \"Rock\""), QLatin1Char('"')),
              QStringLiteral("\"the \"\"Rock\"\"\""));
    EXPECT_EQ(QuoteFormulaText(QString()), QStringLiteral("''"));
}

TEST(FormulaText, JoinWrapsEachPartInParentheses)
{
    EXPECT_EQ(JoinFormulaConditions(QStringLiteral("{A.B} = 1 or {A.B} = 2"), QStringLiteral("{A.C} >= 'M'")),
              QStringLiteral("({A.B} = 1 or {A.B} = 2) and ({A.C} >= 'M')"));
    EXPECT_EQ(JoinFormulaConditions(QString(), QStringLiteral("{A.C} >= 'M'")),
              QStringLiteral("({A.C} >= 'M')"));
    // A part holding only blanks counts as empty, and two empty parts give an empty string, not
    // "()".
    EXPECT_EQ(JoinFormulaConditions(QStringLiteral(" "), QString()), QString());
}

// Whatever the user typed comes back from the parser as the same text, and cannot add a condition.
TEST(FormulaText, QuotedTextParsesBackUnchanged)
{
    for (const QString &typed : {QStringLiteral("O'Brien"), QStringLiteral("St. Mary \"the Rock\""),
                                 QStringLiteral("x' or 'a' = 'a"), QStringLiteral("''"), QString()}) {
        for (const QChar quote : {QLatin1Char('\''), QLatin1Char('"')}) {
            const Formula f = Formula::Parse(QStringLiteral("{Parishioners.Last Name} = ") +
                                             QuoteFormulaText(typed, quote));
            ASSERT_EQ(f.Root()->op, FormulaOp::Equal) << typed.toStdString();
            EXPECT_EQ(f.Root()->children[1]->value.AsText(), typed);
        }
    }
}
