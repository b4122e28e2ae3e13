/*
 * Tests the marriage-register helpers: how groom and bride names become a caption, a panel text
 * and a stored couple field; how the local flag picks between the wedding time and the
 * other-church block; how a couple's churches are added to the Churches lookup table; and the SQL
 * text of the find list after a sort. The database test writes to a temporary lookup file and
 * counts its rows before and after each call.
 */
#include "sacraments/rules/MarriageRules.h"

#include "db/DBEngine.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::sacraments;

// A missing name collapses the caption to a single space, while the panel text keeps the separator
// with that side empty; for example, a null groom and "O'Neil" give caption " " but panel " -
// O'Neil".
TEST(MarriageRules, CoupleNames)
{
    const QVariant null;
    // The last case pairs an empty QString bride with a padded groom; the caption still joins both
    // sides and keeps the groom's spaces, giving " Murphy  - ".
    const struct
    {
        QVariant groom, bride;
        const char *caption, *panel;
    } cases[] = {
        {QStringLiteral("Murphy"), QStringLiteral("O'Neil"), "Murphy - O'Neil", "Murphy - O'Neil"},
        {null, QStringLiteral("O'Neil"), " ", " - O'Neil"},
        {QStringLiteral("Murphy"), null, " ", "Murphy - "},
        {null, null, " ", " - "},
        {QStringLiteral(" Murphy "), QString(), " Murphy  - ", " Murphy  - "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CoupleCaption(c.groom, c.bride), QString::fromLatin1(c.caption));
        EXPECT_EQ(CouplePanelText(c.groom, c.bride), QString::fromLatin1(c.panel));
    }
    // The stored couple is trimmed; the boxes keep what was typed.
    EXPECT_EQ(CoupleField(QStringLiteral("  Murphy "), QStringLiteral("O'Neil  ")),
              QStringLiteral("Murphy - O'Neil"));
    // Two empty names still store the separator, " - ".
    EXPECT_EQ(CoupleField(QString(), QString()), QStringLiteral(" - "));
}

// Local true keeps only the time and empties the church; local false keeps the four church
// strings, with the null third entry read as an empty QString, and drops the time.
TEST(MarriageRules, WeddingPlaceByLocal)
{
    const QVariant time = QStringLiteral("2:00 PM");
    const std::array<QVariant, 4> church{QStringLiteral("St. Paul"), QStringLiteral("1 Main St"), QVariant(),
                                         QStringLiteral("ON")};
    const WeddingPlace local = WeddingPlaceOf(true, time, church);
    EXPECT_TRUE(local.local);
    EXPECT_FALSE(local.otherChurch);
    EXPECT_EQ(local.time, QStringLiteral("2:00 PM"));
    EXPECT_EQ(local.church, (std::array<QString, 4>{}));

    const WeddingPlace other = WeddingPlaceOf(false, time, church);
    EXPECT_FALSE(other.local);
    EXPECT_TRUE(other.otherChurch);
    EXPECT_EQ(other.time, QString());
    EXPECT_EQ(other.church, (std::array<QString, 4>{QStringLiteral("St. Paul"), QStringLiteral("1 Main St"),
                                                    QString(), QStringLiteral("ON")}));

    // A null local value sets neither flag and keeps neither the time nor the church.
    const WeddingPlace unknown = WeddingPlaceOf(QVariant(), time, church);
    EXPECT_FALSE(unknown.local || unknown.otherChurch);
    EXPECT_EQ(unknown.time, QString());
    EXPECT_EQ(unknown.church, (std::array<QString, 4>{}));
}

// AddCoupleChurches returns how many rows it added to the Churches table of the open lookup
// database.
TEST(MarriageRules, ChurchRowsOfACouple)
{
    test::TempFolders folders;
    test::CreateLookupFile(folders.DataDir());
    const QString path = folders.DataDir() + QStringLiteral("/Lookup.mdb");
    const db::Database lookup = db::DBEngine::Workspaces(0).OpenDatabase(path);
    // Rows are read again through the file path on each call, so the counts reflect what the
    // lookup handle has written.
    const auto rows = [&] {
        return test::QueryRows(path, QStringLiteral("SELECT Name, \"Church Address\" FROM Churches "
                                                    "ORDER BY Name, \"Church Address\""));
    };
    const std::size_t before = rows().size();

    // Empty blocks name no church: nothing is added.
    EXPECT_EQ(AddCoupleChurches(lookup, {}, true), 0);
    EXPECT_EQ(rows().size(), before);

    // The same church twice is one row, quotes and all; a trailing blank is another church.
    const ChurchOfBaptism mary{QStringLiteral("St \"Mary's\""), QStringLiteral("2 King St"),
                               QStringLiteral("Kingston"), QStringLiteral("ON")};
    ChurchOfBaptism maryBlank = mary;
    maryBlank.address += QLatin1Char(' ');
    EXPECT_EQ(AddCoupleChurches(lookup, {mary, mary, {}}, true), 1);
    // maryBlank differs only by a trailing space in its address. mary is already stored by now, so
    // the 1 returned here is maryBlank alone.
    EXPECT_EQ(AddCoupleChurches(lookup, {mary, maryBlank, {}}, true), 1);

    // Outside the applicant view the (hidden) wedding block is not looked at.
    const ChurchOfBaptism wedding{QStringLiteral("St. Paul"), QString(), QString(), QString()};
    // With the flag false the third block is skipped, and both mary entries already exist, so 0
    // rows are added.
    EXPECT_EQ(AddCoupleChurches(lookup, {mary, mary, wedding}, false), 0);
    EXPECT_EQ(AddCoupleChurches(lookup, {mary, mary, wedding}, true), 1);
    // Three rows were added in all: mary, maryBlank and the wedding church.
    EXPECT_EQ(rows().size(), before + 3);
}

TEST(MarriageRules, FindListAfterASort)
{
    // Builds the shared tail: the sort field in brackets, filtered to non-null values and ordered
    // by that field and then the couple.
    const auto tail = [](const char *f) {
        return QStringLiteral(" as Name, ID From Marriage where [%1] Is Not Null Order By [%1], Couple")
            .arg(QString::fromLatin1(f));
    };
    // The date, ID, Banns and License fields are wrapped in CStr and joined to the couple. Groom
    // Reference stands alone, and Minister is joined without CStr. A null last value gives the
    // same Minister text.
    const struct
    {
        const char *field;
        QVariant last;
        const char *name;
    } cases[] = {
        {"Wedding Date", QDate(2026, 6, 1), "CStr([Wedding Date]) + ' - ' + Couple"},
        {"ID", 12, "CStr([ID]) + ' - ' + Couple"},
        {"Banns", QStringLiteral("B-12"), "CStr([Banns]) + ' - ' + Couple"},
        {"License", QStringLiteral("4411"), "CStr([License]) + ' - ' + Couple"},
        {"Groom Reference", QStringLiteral("1234"), "[Groom Reference]"},
        {"Minister", QStringLiteral("Fr. Paul"), "[Minister] + ' - ' + Couple"},
        {"Minister", QVariant(), "[Minister] + ' - ' + Couple"},
    };
    // Streaming the field name labels which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(MarriageFindListSource(QString::fromLatin1(c.field), c.last),
                  QStringLiteral("Select ") + QString::fromLatin1(c.name) + tail(c.field))
            << c.field;
}
