#include "report/formula/FormulaText.h"

#include <gtest/gtest.h>

using namespace vestrel::report;

TEST(FormulaText, QuoteDoublesTheQuoteCharacter)
{
    EXPECT_EQ(QuoteFormulaText(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(QuoteFormulaText(QStringLiteral("the \"Rock\""), QLatin1Char('"')),
              QStringLiteral("\"the \"\"Rock\"\"\""));
    EXPECT_EQ(QuoteFormulaText(QString()), QStringLiteral("''"));
    EXPECT_TRUE(QStringLiteral("").isNull() == false);
}

TEST(FormulaText, JoinWrapsEachPartInParentheses)
{
    EXPECT_EQ(JoinFormulaConditions(QStringLiteral("{A.B} = 1 or {A.B} = 2"), QStringLiteral("{A.C} >= 'M'")),
              QStringLiteral("({A.B} = 1 or {A.B} = 2) and ({A.C} >= 'M')"));
    EXPECT_EQ(JoinFormulaConditions(QString(), QStringLiteral("{A.C} >= 'M'")),
              QStringLiteral("({A.C} >= 'M')"));
    EXPECT_EQ(JoinFormulaConditions(QStringLiteral(" "), QString()), QString());
}
