#include "shared/FieldOrder.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace vestrel;

// A find list in a field's order reads "value - last name" over the records that hold a value; the value
// goes through CStr when the last one is a number or a date, and the list's own column reads alone.
TEST(FieldOrder, FindListSourceForAField)
{
    const shared::FieldOrder families{
        QStringLiteral("Parishioners"), QStringLiteral(", [Last Name]"), QStringLiteral("Salutation"), {}};
    const QString from =
        QStringLiteral(" as Salutation, ID From Parishioners where [%1] Is Not Null Order By "
                       "[%1], [Last Name]");
    const struct
    {
        const char *field;
        QVariant last;
        const char *shown;
    } cases[] = {
        {"City", QStringLiteral("Ottawa"), "[City] + ' - ' + [Last Name]"},
        {"Envelope", QStringLiteral("    12"), "CStr([Envelope]) + ' - ' + [Last Name]"},
        {"Date Registered", QDate(2020, 1, 1), "CStr([Date Registered]) + ' - ' + [Last Name]"},
        {"City", QVariant(), "[City] + ' - ' + [Last Name]"},
        {"salutation", QStringLiteral("Mr. & Mrs. Brown"), "[salutation]"},
    };
    for (const auto &c : cases) {
        const QString field = QString::fromLatin1(c.field);
        EXPECT_EQ(shared::FieldFindSource(families, field, c.last),
                  QStringLiteral("Select ") + QString::fromLatin1(c.shown) + from.arg(field))
            << c.field;
    }
}
