/*
 * Checks the family rules that need no file, with a table of cases for SalutationJoin and direct
 * cases for MailingAddressJoin, NextId and EnvelopeInUseText.
 */
#include "parish/rules/FamilyRules.h"

#include <gtest/gtest.h>

using namespace vestrel::parish;

TEST(FamilyRules, SalutationJoinsTheNamesAsTyped)
{
    // Equal last names give "first and spouse first last"; different ones give two full names.
    // Worked case: "Bartholomew Vanderberghe and Anne Oppenheimer" is 11+1+12+5+4+1+11 = 45
    // characters, past 40, so both first names become initials.
    const struct
    {
        const char *last, *first, *spouseLast, *spouseFirst, *salutation;
    } cases[] = {
        {"Brown", "Peter", "Brown", "Anne", "Peter and Anne Brown"},
        {"Brown", "Peter", "Clark", "Anne", "Peter Brown and Anne Clark"},
        {"Brown", "Peter", "", "", "Peter Brown"},
        // a spouse's last name of blanks counts as none
        {"Brown", "Peter", "   ", "Anne", "Peter Brown"},
        // the usual single person: the spouse's last name was copied from the family's, no first name
        {"Brown", "Peter", "Brown", "", "Peter Brown"},
        {"Brown", "Peter", "Clark", "  ", "Peter Brown"},
        // case and blanks count when comparing the two last names
        {"Brown", "Peter", "BROWN", "Anne", "Peter Brown and Anne BROWN"},
        // past 40 characters the first names become initials, without full stops
        {"Vanderberghe", "Bartholomew", "Oppenheimer", "Anne", "B Vanderberghe and A Oppenheimer"},
        // exactly 40 characters stay whole
        {"Vanderberghen", "Peter", "Oppenheimer", "Anne", "Peter Vanderberghen and Anne Oppenheimer"},
    };
    // Each failure message names the expected salutation, which tells the cases apart.
    for (const auto &c : cases)
        EXPECT_EQ(SalutationJoin(QString::fromLatin1(c.last), QString::fromLatin1(c.first),
                                 QString::fromLatin1(c.spouseLast), QString::fromLatin1(c.spouseFirst)),
                  QString::fromLatin1(c.salutation))
            << c.salutation;
    // This pins the length of the boundary case, so that case really tests exactly 40 characters.
    EXPECT_EQ(QStringLiteral("Peter Vanderberghen and Anne Oppenheimer").size(), 40);
}

TEST(FamilyRules, MailingAddressJoinsStreetAndApartment)
{
    // Two blanks come before "#4"; a missing street number drops the number and its space, and a
    // missing apartment drops the whole "#" part.
    EXPECT_EQ(MailingAddressJoin(QStringLiteral("12"), QStringLiteral("Main St"), QStringLiteral("4")),
              QStringLiteral("12 Main St  #4"));
    EXPECT_EQ(MailingAddressJoin(QString(), QStringLiteral("Main St"), QStringLiteral("4")),
              QStringLiteral("Main St  #4"));
    EXPECT_EQ(MailingAddressJoin(QStringLiteral("12"), QStringLiteral("Main St"), QString()),
              QStringLiteral("12 Main St"));
    EXPECT_EQ(MailingAddressJoin(QString(), QStringLiteral("Main St"), QString()), QStringLiteral("Main St"));
}

TEST(FamilyRules, NextIdFollowsTheHighestAndStopsAtThe16BitLimit)
{
    // The result is the highest id plus one; a Null highest counts as 0 and gives 1; 32767 gives
    // std::nullopt, since 32768 does not fit in 16 bits.
    EXPECT_EQ(NextId(QVariant(7)), 8);
    EXPECT_EQ(NextId(QVariant(0)), 1);
    EXPECT_EQ(NextId(QVariant()), 1);
    EXPECT_EQ(NextId(QVariant(32766)), 32767);
    EXPECT_EQ(NextId(QVariant(32767)), std::nullopt);
}

TEST(FamilyRules, EnvelopeMessageKeepsLeadingBlanks)
{
    // The envelope goes into the text as stored, so "    12" puts five blanks after "Envelope":
    // one from the text and four of its own.
    EXPECT_EQ(EnvelopeInUseText(QStringLiteral("    12")),
              QStringLiteral("Envelope     12 is already in use."));
    EXPECT_EQ(EnvelopeInUseText(QStringLiteral(" LOOSE")),
              QStringLiteral("Envelope  LOOSE is already in use."));
}
