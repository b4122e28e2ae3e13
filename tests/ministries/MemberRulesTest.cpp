/*
 * Tests of the member window rules. These cover where up to ten extra fields and the remarks are
 * placed, which box each up or down key moves to, and how the address parts of a family join into
 * a street line and a city line. LayOutExtraFields turns the labels into shown fields and
 * rectangles. Dates 0 and 1 share a row, amounts 2 and 3 share the next, and text fields 4 to 9
 * stack 300 units apart below whatever is shown. MemberEntry builds key tables that skip the
 * hidden fields.
 */
#include "ministries/rules/MemberRules.h"

#include <gtest/gtest.h>

#include <map>

using namespace vestrel;
using ministries::CityGap;
using ministries::FamilyAddress;
using ministries::FieldLabels;

// gtest uses this to print QString values in quotes in its failure messages.
[[maybe_unused]] static void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace {

// Only the listed slots get text. The default is padded with blanks, so the tests also check that
// the caption is trimmed to "Label".
FieldLabels Labels(std::initializer_list<int> fields, const QString &text = QStringLiteral(" Label "))
{
    FieldLabels labels;
    for (int k : fields)
        labels[static_cast<std::size_t>(k)] = text;
    return labels;
}

} // namespace

TEST(MemberRules, ExtraFieldsAreStackedBelowTheShownDatesAndAmounts)
{
    struct Case
    {
        const char *what;
        FieldLabels labels;
        std::vector<int> shown;
        std::map<int, int> labelTops; // of the shown fields
        int endTop;
        bool remarksBelow;
    };
    // In these cases the remarks go below when endTop is at most 4380 and move to the right from
    // 4680. With dates only, the first text field takes the amounts' row at 3480. A label of
    // blanks counts as no field.
    const Case cases[] = {
        {"none", Labels({}), {}, {}, 3480, true},
        {"blank labels", Labels({0, 5, 9}, QStringLiteral("   ")), {}, {}, 3480, true},
        {"all ten",
         Labels({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {{0, 3180},
          {1, 3180},
          {2, 3480},
          {3, 3480},
          {4, 3780},
          {5, 4080},
          {6, 4380},
          {7, 4680},
          {8, 4980},
          {9, 5280}},
         5580,
         false},
        {"amounts and three texts",
         Labels({2, 3, 4, 5, 6}),
         {2, 3, 4, 5, 6},
         {{2, 3480}, {3, 3480}, {4, 3780}, {5, 4080}, {6, 4380}},
         4680,
         false},
        {"dates and three texts",
         Labels({0, 1, 4, 5, 6}),
         {0, 1, 4, 5, 6},
         {{0, 3180}, {1, 3180}, {4, 3480}, {5, 3780}, {6, 4080}},
         4380,
         true},
        {"the fourth text alone", Labels({7}), {7}, {{7, 3480}}, 3780, true},
        {"dates, first and third texts",
         Labels({0, 1, 4, 6}),
         {0, 1, 4, 6},
         {{0, 3180}, {1, 3180}, {4, 3480}, {6, 3780}},
         4080,
         true},
        {"the second amount alone", Labels({3}), {3}, {{3, 3480}}, 3780, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ministries::ExtraFieldLayout layout = ministries::LayOutExtraFields(c.labels);
        EXPECT_EQ(layout.shownFields, c.shown);
        // firstShown is -1 when nothing is shown.
        EXPECT_EQ(layout.firstShown, c.shown.empty() ? -1 : c.shown.front());
        // endTop is one step of 300 below the last shown label. For example, texts at 3480, 3780
        // and 4080 end at 4380.
        EXPECT_EQ(layout.endTop, c.endTop);
        EXPECT_EQ(layout.remarksBelow, c.remarksBelow);
        for (int k = 0; k < ministries::kExtraFields; ++k) {
            const auto &place = layout.fields[static_cast<std::size_t>(k)];
            const auto top = c.labelTops.find(k);
            EXPECT_EQ(place.shown, top != c.labelTops.end()) << k;
            if (top == c.labelTops.end())
                continue;
            EXPECT_EQ(place.caption, QStringLiteral("Label")) << k;
            EXPECT_EQ(place.label.top(), top->second) << k;
            // Each box sits 60 units above its label.
            EXPECT_EQ(place.box.top(), top->second - 60) << k;
        }
        // No box covers the edge of another.
        for (int k = 0; k < ministries::kExtraFields; ++k) {
            for (int other = k + 1; other < ministries::kExtraFields; ++other) {
                const auto &one = layout.fields[static_cast<std::size_t>(k)];
                const auto &two = layout.fields[static_cast<std::size_t>(other)];
                if (one.shown && two.shown) {
                    EXPECT_FALSE(one.box.intersects(two.box)) << k << " " << other;
                }
            }
        }
    }
}

TEST(MemberRules, TheRemarksMoveAcrossTheWindowBelowAShortStack)
{
    const auto below = ministries::LayOutExtraFields(Labels({4}));
    // The remarks label is placed as an empty rectangle; only its top-left position is checked.
    EXPECT_EQ(below.remarksLabel, (QRect(315, 4320, 0, 0)));
    EXPECT_EQ(below.remarks, (QRect(210, 4560, 6840, 1215)));
    const auto right = ministries::LayOutExtraFields(Labels({4, 5, 6, 7}));
    EXPECT_EQ(right.remarksLabel, (QRect(4200, 3720, 0, 0)));
    EXPECT_EQ(right.remarks, (QRect(4200, 3960, 2850, 1875)));
    // The dates and amounts stay at their design places.
    EXPECT_EQ(right.fields[1].box, (QRect(5340, 3120, 1695, 285)));
    // A remarks column on the right leaves the date and amount boxes at their fixed places.
    EXPECT_EQ(right.fields[1].label.left(), 3600);
    EXPECT_EQ(right.fields[3].box, (QRect(5355, 3420, 1695, 285)));
}

TEST(MemberRules, UpAndDownGoOverTheShownFieldsOnly)
{
    struct Case
    {
        const char *what;
        std::vector<int> shown;
        const char *from;
        const char *down; // "" the focus stays
        const char *up;
    };
    // Slots map to boxes as follows: 0 and 1 are Date1 and Date2, 2 and 3 are Currency1 and
    // Currency2, and 4 to 9 are mText(0) to mText(5). Down from the last shown field goes to
    // mlText.
    const Case cases[] = {
        {"last name", {}, "Text(0)", "Text(1)", ""},
        {"salutation", {}, "Text(2)", "chkInactive", "Text(1)"},
        {"inactive, no extra field", {}, "chkInactive", "", "Text(2)"},
        {"inactive to the first shown", {3, 5}, "chkInactive", "Currency2", "Text(2)"},
        {"second date without the first", {1, 2}, "Date2", "Currency1", "chkInactive"},
        {"second amount after the first", {2, 3}, "Currency2", "mlText", "Currency1"},
        {"fourth text field after an amount", {0, 3, 7}, "mText(3)", "mlText", "Currency2"},
        {"first text field alone", {4}, "mText(0)", "mlText", "chkInactive"},
        {"middle text field", {4, 6, 9}, "mText(2)", "mText(5)", "mText(0)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const shared::FieldEntryTables entry = ministries::MemberEntry(c.shown);
        const shared::MoveRow *row = entry.Move(QString::fromLatin1(c.from));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->down.to, QString::fromLatin1(c.down));
        EXPECT_EQ(row->up.to, QString::fromLatin1(c.up));
        // Every box a key leads to is one of the window's boxes.
        for (const shared::MoveRow &move : entry.moves)
            for (const QString &to : {move.down.to, move.up.to})
                EXPECT_TRUE(to.isEmpty() || entry.Control(to)) << to.toStdString();
    }
    const shared::FieldEntryTables entry = ministries::MemberEntry({4});
    // A new member is looked up as the last name is left; Enter on the check box moves nothing.
    EXPECT_TRUE(entry.Move(QStringLiteral("Text(0)"))->down.lookupFirst);
    // Enter on chkInactive has an empty target.
    EXPECT_TRUE(entry.Move(QStringLiteral("chkInactive"))->enter->to.isEmpty());
    // The remarks keep their keys; a hidden field is no step.
    EXPECT_EQ(entry.Move(QStringLiteral("mlText")), nullptr);
    EXPECT_EQ(entry.Move(QStringLiteral("Date1")), nullptr);
}

TEST(MemberRules, FamilyBlockLinesGiveNothingForNullParts)
{
    // A null QVariant stands for a missing part, and QString() for an empty one.
    const QVariant null;
    struct Case
    {
        const char *what;
        FamilyAddress address;
        const char *street;
        const char *city;
        const char *lookupCity;
    };
    // In the whole case the street line is number, one blank, street, two blanks and unit. The
    // city line joins its parts with two blanks, and the lookup form widens the gap before the
    // postal code to four blanks.
    const Case cases[] = {
        {"whole",
         {QStringLiteral("12"), QStringLiteral("Main St"), QStringLiteral("#4"), QStringLiteral("Kingston"),
          QStringLiteral("ON"), QStringLiteral("K7L 1A1")},
         "12 Main St  #4",
         "Kingston  ON  K7L 1A1",
         "Kingston  ON    K7L 1A1"},
        {"all Null", {}, "  ", "  ", "    "},
        {"no number, no city",
         {null, QStringLiteral("Main St"), null, null, QStringLiteral("ON"), QStringLiteral("K7L 1A1")},
         "Main St  ",
         "ON  K7L 1A1",
         "ON    K7L 1A1"},
        // An empty number is not a Null one: its blank stays.
        {"empty number",
         {QString(), QStringLiteral("Main St"), null, QStringLiteral("Kingston"), null, null},
         " Main St  ",
         "Kingston    ",
         "Kingston      "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ministries::StreetLine(c.address), QString::fromLatin1(c.street));
        EXPECT_EQ(ministries::CityLine(c.address), QString::fromLatin1(c.city));
        EXPECT_EQ(ministries::CityLine(c.address, CityGap::Lookup), QString::fromLatin1(c.lookupCity));
    }
}
