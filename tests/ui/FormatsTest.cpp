/*
 * Tests the display helpers' fixed outputs. Money and counts are given as ten-thousandths of a
 * unit, rounded half away from zero to the pattern's places, and grouped in threes whatever the
 * machine locale. Dates are written day first, and two-digit years are read against a pivot.
 * Colour numbers hold blue, green and red in byte order, and red is the lowest byte. Control-array
 * names are built and parsed as "Name(index)", and twips become pixels at fifteen to one, rounded.
 */
#include "ui/Formats.h"
#include "ui/Colours.h"
#include "ui/ControlArray.h"
#include "ui/Twips.h"

#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

using namespace vestrel;
using ui::FormatUnits;

namespace {
constexpr qint64 U = 10000; // ten-thousandths per unit
}

TEST(Formats, MoneyAndCountPatterns)
{
    struct Case
    {
        qint64 units;
        const char16_t *pattern;
        const char *expected;
    };
    // 999 * U + 9950 is 999.995, which rounds to 1000.00 and so gains a group. -49 is -0.0049,
    // which rounds to zero and shows no sign. With "#" in every integer place, zero shows nothing
    // before ".00". 5.5 under "#" gives 6. "%" is appended to the value as it is, not scaled by a
    // hundred.
    const Case cases[] = {
        {0, u"$#,###,##0.00", "$0.00"},
        {1234567 * U + 5000, u"$#,###,##0.00", "$1,234,567.50"},
        {999 * U + 9950, u"$#,###,##0.00", "$1,000.00"}, // rounds up across a thousands boundary
        {12345, u"$#,###,##0.00", "$1.23"},              // 1.2345 -> 1.23
        {12350, u"$#,###,##0.00", "$1.24"},              // half away from zero
        {-12350, u"$#,###,##0.00", "-$1.24"},
        {-49, u"$#,###,##0.00", "$0.00"}, // no "-$0.00"
        {-1500 * U, u"#,###,##0.00", "-1,500.00"},
        {50 * U, u"#,###,##0.00", "50.00"},
        {0, u"$#,###,###.00", "$.00"},
        {25 * U, u"$#,###,###.00", "$25.00"},
        {0, u"###,##0", "0"},
        {12345 * U, u"###,##0", "12,345"},
        {12345 * U, u"##,##0", "12,345"},
        {1234567 * U, u"###,##0", "1,234,567"},
        {5 * U, u"0.0%", "5.0%"},
        {5 * U + 5000, u"#", "6"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatUnits(c.units, QStringView(c.pattern)).toStdString(), c.expected)
            << c.units << " in " << QString::fromUtf16(c.pattern).toStdString();
    // The smallest qint64 is -922,337,203,685,477.5808 units, which rounds to .58. Negating it
    // would overflow, so this case checks that the sign is handled without that negation.
    EXPECT_EQ(FormatUnits(std::numeric_limits<qint64>::min(), u"#,##0.00"),
              QStringLiteral("-922,337,203,685,477.58"));
}

TEST(Formats, MoneyIgnoresTheMachineLocale)
{
    const QLocale saved;
    // German uses a decimal comma and dot grouping, so any output that followed the default locale
    // would fail here.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ui::FormatMoney(db::Currency::FromUnits(1234 * U + 5000)), QStringLiteral("$1,234.50"));
    EXPECT_EQ(ui::FormatAmount(db::Currency::FromUnits(-75 * U)), QStringLiteral("-75.00"));
    EXPECT_EQ(ui::FormatCount(1234567), QStringLiteral("1,234,567"));
    EXPECT_EQ(ui::FormatDate(QDate(1997, 3, 4)), QStringLiteral("04/03/1997"));
    // An EXPECT failure does not leave the test, so this restore still runs and later tests see
    // the saved locale.
    QLocale::setDefault(saved);
}

TEST(Formats, DatesRoundTripAndTwoDigitYearsPivotAt30)
{
    // Day zero (30/12/1899) and a leap day must both survive a write and a read back.
    for (const QDate date : {QDate(1899, 12, 30), QDate(1997, 12, 31), QDate(2000, 2, 29), QDate(2029, 1, 1)})
        EXPECT_EQ(ui::ParseDate(ui::FormatDate(date)), date);
    // A two-digit year below 30 falls in the 2000s, and 30 or above falls in the 1900s.
    EXPECT_EQ(ui::ParseDate(QStringLiteral("4/3/29")), QDate(2029, 3, 4));
    EXPECT_EQ(ui::ParseDate(QStringLiteral("4/3/30")), QDate(1930, 3, 4));
    EXPECT_EQ(ui::ParseDate(QStringLiteral("31/12/99")), QDate(1999, 12, 31));
    EXPECT_EQ(ui::ParseDate(QStringLiteral("1997-03-04")), QDate(1997, 3, 4));
    EXPECT_FALSE(ui::ParseDate(QStringLiteral("31/2/2020")));
    EXPECT_FALSE(ui::ParseDate(QString()));
    EXPECT_EQ(ui::FormatDate(QDate()), QString());
    EXPECT_EQ(ui::FormatDate(db::DateValue::FromDays(0)), QStringLiteral("30/12/1899"));
}

TEST(Colours, DocumentedNumbersAreBlueGreenRed)
{
    EXPECT_EQ(ui::BgrColor(ui::kNavy), QColor(0, 0, 128));
    EXPECT_EQ(ui::BgrColor(ui::kYellow), QColor(255, 255, 0));
    EXPECT_EQ(ui::BgrColor(ui::kLightYellow), QColor(255, 255, 192));
    // 0x12, 0x34 and 0x56 for red, green and blue pack as 0x563412, with red in the low byte.
    EXPECT_EQ(ui::ToBgr(QColor(0x12, 0x34, 0x56)), 0x00563412u);

    QLineEdit box;
    ui::SetBackColor(&box, ui::kNavy);
    ui::SetForeColor(&box, ui::kYellow);
    EXPECT_EQ(ui::BackColor(&box), ui::kNavy);
    EXPECT_EQ(ui::ForeColor(&box), ui::kYellow);
}

TEST(ControlArray, NamesAndIndexes)
{
    EXPECT_EQ(ui::ArrayName(QStringLiteral("Text"), 0), QStringLiteral("Text(0)"));
    QWidget form;
    auto *box = ui::NameMember(new QLineEdit(&form), QStringLiteral("MainButton"), 10);
    EXPECT_EQ(box->objectName(), QStringLiteral("MainButton(10)"));
    EXPECT_EQ(ui::ArrayIndex(box), 10);
    EXPECT_EQ(ui::Member<QLineEdit>(&form, QStringLiteral("MainButton"), 10), box);
    EXPECT_EQ(ui::Member<QLineEdit>(&form, QStringLiteral("MainButton"), 1), nullptr);
    // Each of these names lacks a base, digits or the closing parenthesis, or is negative, so none
    // is a member.
    for (const char *name : {"Text", "Text()", "Text(x)", "(3)", "Text(-1)", "Text(2"}) {
        QObject o;
        o.setObjectName(QString::fromLatin1(name));
        EXPECT_EQ(ui::ArrayIndex(&o), -1) << name;
    }
    EXPECT_EQ(ui::ArrayIndex(nullptr), -1);
}

TEST(Twips, FifteenToThePixel)
{
    // 1440 / 15 = 96. 7 / 15 is about 0.47 and gives 0, while 8 / 15 is about 0.53 and gives 1, so
    // values round to nearest rather than truncating.
    EXPECT_EQ(ui::Px(1440), 96);
    EXPECT_EQ(ui::Px(6900), 460);
    EXPECT_EQ(ui::Px(7), 0);
    EXPECT_EQ(ui::Px(8), 1);
    EXPECT_EQ(ui::Px(-150), -10);
    // 210, 30, 6555 and 915 twips divide by 15 into 14, 2, 437 and 61 pixels.
    EXPECT_EQ(ui::TwipsRect(210, 30, 6555, 915), QRect(14, 2, 437, 61));
}
