/*
 * Tests the picker rules shared by the register windows: the special-character list and insertion
 * at the caret, past-year checks and default folders, sort captions and sortable fields, the
 * tooltip table, and folder making and trailing separators. Most cases run through tables of
 * inputs and expected results. The folder cases build real directories under TempFolders so that
 * existence and emptiness can be checked.
 */
#include "shared/FolderPlaces.h"
#include "shared/PastYearRules.h"
#include "shared/SortChoices.h"
#include "shared/SpecialChars.h"
#include "shared/ToolTipTable.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vestrel::shared;
using vestrel::db::FieldType;

TEST(SpecialChars, SixtyLettersWithoutTheSigns)
{
    const QList<QChar> chars = SpecialCharacters();
    // The list runs from 191 through 253, which is 63 codes; dropping 215, 222 and 247 leaves 60,
    // while 254 and 255 lie past its end.
    ASSERT_EQ(chars.size(), 60);
    EXPECT_EQ(chars.front(), QChar(0xBF)); // inverted question mark
    // Index 23 is 191 + 23 = 214; from there each skipped code moves the later indexes up by one,
    // as the next three checks trace.
    EXPECT_EQ(chars[23], QChar(0xD6));
    EXPECT_EQ(chars[24], QChar(0xD8)); // after 214 comes 216
    EXPECT_EQ(chars[30], QChar(0xDF)); // after 221 comes 223
    EXPECT_EQ(chars[54], QChar(0xF8)); // after 246 comes 248
    EXPECT_EQ(chars.back(), QChar(0xFD));
    for (int code : {215, 222, 247, 254, 255})
        EXPECT_FALSE(chars.contains(QChar(code))) << code;
}

TEST(SpecialChars, InsertAtCaret)
{
    struct Case
    {
        const char *text;
        int caret;
        QString expected;
    };
    // A caret beyond the text lands at its end, so 10 in "Jos" inserts after the s; a negative
    // caret lands at its start.
    const Case cases[] = {
        {"Jos", 3, QStringLiteral("Jos\u00E9")}, {"Jos", 0, QStringLiteral("\u00E9Jos")},
        {"Jos", 1, QStringLiteral("J\u00E9os")}, {"Jos", 10, QStringLiteral("Jos\u00E9")},
        {"", 0, QStringLiteral("\u00E9")},       {"Jos", -2, QStringLiteral("\u00E9Jos")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InsertAtCaret(QString::fromLatin1(c.text), c.caret, QChar(0xE9)), c.expected) << c.caret;
}

TEST(PastYear, CheckYear)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    // The range is 1000 to 3000 inclusive; spaces around the text are ignored, and only whole
    // numbers pass.
    const Case cases[] = {{"999", false}, {"1000", true}, {"3000", true},   {"3001", false},
                          {"abc", false}, {"", false},    {" 1996 ", true}, {"19.5", false}};
    for (const Case &c : cases)
        EXPECT_EQ(IsValidPastYear(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(PastYear, DefaultsFromTheWorkingYearAndDataFolder)
{
    // The default is the working year minus one; an empty working year gives a null string, not a
    // year.
    EXPECT_EQ(DefaultPastYear(QStringLiteral("1997")), QStringLiteral("1996"));
    EXPECT_EQ(DefaultPastYear(QStringLiteral("")), QString());
    // Trailing separators are dropped before the year is joined, so "/nonexistent/PARISH/" and the
    // root "/" give no doubled slash; where the paths do not exist, the answer is the year folder
    // inside the data folder.
    const std::pair<const char *, const char *> places[] = {
        {"/nonexistent/PARISH", "/nonexistent/PARISH/1996"},
        {"/nonexistent/PARISH/", "/nonexistent/PARISH/1996"},
        {"/", "/1996"}};
    for (const auto &[data, folder] : places)
        EXPECT_EQ(DefaultPastYearFolder(QString::fromLatin1(data), QStringLiteral("1996")),
                  QString::fromLatin1(folder))
            << data;
}

// The year end's folder in the data folder is proposed; the older place above the data folder only while
// the year end's holds no files and the older one does.
TEST(PastYear, TheOlderPlaceOnlyWhenTheYearEndsFolderIsEmpty)
{
    const vestrel::test::TempFolders folders;
    const QString data = folders.DataDir();
    const QString yearend = data + QStringLiteral("/1996");
    const QString older = folders.Root() + QStringLiteral("/1996");
    QDir().mkpath(yearend);
    EXPECT_EQ(DefaultPastYearFolder(data, QStringLiteral("1996")), yearend);
    // An older folder that exists but holds nothing does not win.
    QDir().mkpath(older);
    EXPECT_EQ(DefaultPastYearFolder(data, QStringLiteral("1996")), yearend);
    vestrel::test::WriteFile(older + QStringLiteral("/Parishio.mdb"), "x");
    EXPECT_EQ(DefaultPastYearFolder(data, QStringLiteral("1996")), older);
    // Once the year end's folder holds a file, it is proposed again, even though the older one is
    // not empty.
    vestrel::test::WriteFile(yearend + QStringLiteral("/Sacramen.mdb"), "x");
    EXPECT_EQ(DefaultPastYearFolder(data, QStringLiteral("1996")), yearend);
}

TEST(SortChoices, CaptionsPerRegisterKind)
{
    struct Case
    {
        int kind;
        const char *name;
        const char *date;
    };
    // Kind 0 gets the same captions as kind 4.
    const Case cases[] = {{1, "Last Name", "Baptism Date"},     {2, "Last Name", "Confirmation Date"},
                          {3, "Last Name", "Burial Date"},      {4, "Last Name", "First Eucharist Date"},
                          {5, "Couple's Name", "Wedding Date"}, {6, "Celebrant", "Date"},
                          {7, "Intention", "Payment Date"},     {0, "Last Name", "First Eucharist Date"}};
    for (const Case &c : cases) {
        const SortCaptions captions = SortCaptionsFor(c.kind);
        EXPECT_EQ(captions.name, QString::fromLatin1(c.name)) << c.kind;
        EXPECT_EQ(captions.date, QString::fromLatin1(c.date)) << c.kind;
    }
}

TEST(SortChoices, FieldsOfferedWithoutYesNoAndMemo)
{
    const QList<FieldInfo> fields = {
        {QStringLiteral("Remarks"), FieldType::Memo},      {QStringLiteral("Last Name"), FieldType::Text},
        {QStringLiteral("Confirmed"), FieldType::Boolean}, {QStringLiteral("ID"), FieldType::Integer},
        {QStringLiteral("baptism Date"), FieldType::Date}, {QStringLiteral("Stipend"), FieldType::Currency},
    };
    // Memo and Boolean fields are left out and the rest sort without regard to case, which is why
    // the lower-case "baptism Date" comes first.
    EXPECT_EQ(SortableFields(fields), (QStringList{QStringLiteral("baptism Date"), QStringLiteral("ID"),
                                                   QStringLiteral("Last Name"), QStringLiteral("Stipend")}));
    EXPECT_EQ(QuotedFieldName(QStringLiteral("Last Name")), QStringLiteral("[Last Name]"));
    // A name containing a closing bracket, or an empty name, gives an empty string rather than a
    // bracketed one.
    EXPECT_EQ(QuotedFieldName(QStringLiteral("a] ; drop")), QString());
    EXPECT_EQ(QuotedFieldName(QString()), QString());
}

TEST(ToolTipTable, CodesOneToTwentySeven)
{
    struct Case
    {
        int code;
        const char *button;
        int offset;
        int width;
        const char *caption;
    };
    // Offsets and widths are in twips; of these cases, only the two Delete buttons carry a
    // non-zero left offset.
    const Case cases[] = {{1, "AddButton", 0, 400, "New"},
                          {10, "SpCharButton", 0, 1455, "Special Characters"},
                          {12, "NotePadButton(1)", 0, 745, "Note Pad"},
                          {15, "PLDeleteButton", 6900, 550, "Delete"},
                          {19, "MinDeleteButton", 6900, 555, "Delete"},
                          {22, "NotePadButton", 0, 745, "Note Pad"},
                          {25, "CopyButton", 0, 735, "Clipboard"},
                          {27, "StipendButton", 0, 650, "Stipend"}};
    for (const Case &c : cases) {
        const auto entry = ToolTipFor(c.code);
        ASSERT_TRUE(entry) << c.code;
        EXPECT_EQ(entry->code, c.code);
        EXPECT_EQ(entry->button, QString::fromLatin1(c.button));
        EXPECT_EQ(entry->leftOffsetTwips, c.offset);
        EXPECT_EQ(entry->widthTwips, c.width);
        EXPECT_EQ(entry->caption, QString::fromLatin1(c.caption));
    }
    // Codes outside 1 to 27 find no entry, and the whole table holds 27 of them.
    EXPECT_FALSE(ToolTipFor(0));
    EXPECT_FALSE(ToolTipFor(28));
    EXPECT_EQ(FormToolTips().size(), 27u);
}

TEST(FolderPlaces, MakeFolder)
{
    vestrel::test::TempFolders folders;
    const QString made = folders.Path(QStringLiteral("1996"));
    // A path with a trailing separator is made; the same folder asked for again reports Unusable,
    // and a folder whose parent is missing reports Invalid, as does a blank path.
    EXPECT_EQ(MakeFolder(made + QStringLiteral("/")), MakeFolderResult::Made);
    EXPECT_TRUE(QDir(made).exists());
    EXPECT_EQ(MakeFolder(made), MakeFolderResult::Unusable);
    EXPECT_EQ(MakeFolder(folders.Path(QStringLiteral("missing/1996"))), MakeFolderResult::Invalid);
    EXPECT_EQ(MakeFolder(QStringLiteral("  ")), MakeFolderResult::Invalid);
    // The root keeps its single separator both ways, and several trailing separators are removed
    // at once.
    EXPECT_EQ(WithTrailingSeparator(QStringLiteral("/srv")), QStringLiteral("/srv/"));
    EXPECT_EQ(WithTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(WithoutTrailingSeparator(QStringLiteral("/srv//")), QStringLiteral("/srv"));
    EXPECT_EQ(WithoutTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
}

TEST(FolderPlaces, HomeAndRootAreOffered)
{
    // The home folder comes first and the root second; other places may follow.
    const QList<FolderPlace> places = FolderPlaces();
    ASSERT_GE(places.size(), 2);
    EXPECT_EQ(places[0].path, QDir::homePath());
    EXPECT_EQ(places[1].path, QStringLiteral("/"));
    EXPECT_FALSE(PlaceReadable(QStringLiteral("/no/such/place")));
    EXPECT_EQ(PlaceUnavailableMessage(QStringLiteral("/media/stick")),
              QStringLiteral("/media/stick drive is open or unavailable.\nCheck drive and try again."));
}
