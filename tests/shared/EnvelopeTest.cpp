/*
 * Checks that FormatEnvelope trims what is typed, upper-cases it and pads it on the left to six
 * places; blank input becomes six spaces, and longer input is kept whole.
 */
#include "shared/Envelope.h"

#include <gtest/gtest.h>

using vestrel::shared::FormatEnvelope;

TEST(FormatEnvelope, RightAlignsToSixUpperCasedAndBlankMeansNone)
{
    const struct
    {
        const char *typed;
        const char *stored;
    } cases[] = {
        {"12", "    12"},     {"  12  ", "    12"},   {"a7", "    A7"},
        {"loose", " LOOSE"},  {"", "      "},         {"   ", "      "},
        {"123456", "123456"}, {"1234567", "1234567"}, {"\u00e9t\u00e9", "   \u00c9T\u00c9"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatEnvelope(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored)) << c.typed;
}
