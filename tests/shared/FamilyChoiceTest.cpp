#include "shared/FamilyChoice.h"

#include <gtest/gtest.h>

using vestrel::shared::FamilyChoiceText;
using vestrel::shared::FamilyPlace;

// What a list shows beside a family's name: the parts it has, in the order envelope, street, city.
TEST(FamilyChoice, ShowsThePartsOfThePlaceThatAreThere)
{
    const struct
    {
        FamilyPlace place;
        const char *shown;
    } cases[] = {
        {{"    12", "14", "Elm Street", "Ottawa"}, "Smith, John \u2014 Env. 12, 14 Elm Street, Ottawa"},
        {{"      ", "14", "Elm Street", "Ottawa"}, "Smith, John \u2014 14 Elm Street, Ottawa"},
        {{"    12", "", "Elm Street", ""}, "Smith, John \u2014 Env. 12, Elm Street"},
        {{" LOOSE", "", "", ""}, "Smith, John \u2014 Env. LOOSE"},
        {{"", "", "", " Perth "}, "Smith, John \u2014 Perth"},
        {{"      ", "", "", ""}, "Smith, John"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FamilyChoiceText(QStringLiteral("Smith, John"), c.place), QString::fromUtf8(c.shown));
}
