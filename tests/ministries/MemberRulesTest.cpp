#include "ministries/rules/MemberRules.h"

#include <gtest/gtest.h>

#include <map>

using namespace vestrel;
using ministries::CityGap;
using ministries::FamilyAddress;
using ministries::FieldLabels;
using ministries::MemberBox;
using Kind = ministries::MemberBox::Kind;

[[maybe_unused]] static void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace {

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
    const Case cases[] = {
        {"none", Labels({}), {}, {}, 3420, true},
        {"blank labels", Labels({0, 5, 9}, QStringLiteral("   ")), {}, {}, 3420, true},
        {"all ten",
         Labels({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {{0, 3180},
          {1, 3180},
          {2, 3480},
          {3, 3480},
          {4, 3720},
          {5, 4020},
          {6, 4320},
          {7, 4620},
          {8, 4920},
          {9, 5220}},
         5520,
         false},
        {"amounts and three texts",
         Labels({2, 3, 4, 5, 6}),
         {2, 3, 4, 5, 6},
         {{2, 3480}, {3, 3480}, {4, 3720}, {5, 4020}, {6, 4320}},
         4620,
         false},
        {"dates and three texts",
         Labels({0, 1, 4, 5, 6}),
         {0, 1, 4, 5, 6},
         {{0, 3180}, {1, 3180}, {4, 3420}, {5, 3720}, {6, 4020}},
         4320,
         true},
        {"the fourth text alone", Labels({7}), {7}, {{7, 3420}}, 3720, true},
        {"dates, first and third texts",
         Labels({0, 1, 4, 6}),
         {0, 1, 4, 6},
         {{0, 3180}, {1, 3180}, {4, 3420}, {6, 3720}},
         4020,
         true},
        {"the second amount alone", Labels({3}), {3}, {{3, 3480}}, 3720, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ministries::ExtraFieldLayout layout = ministries::LayOutExtraFields(c.labels);
        EXPECT_EQ(layout.shownFields, c.shown);
        EXPECT_EQ(layout.firstShown, c.shown.empty() ? -1 : c.shown.front());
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
            EXPECT_EQ(place.box.top(), top->second - 60) << k;
        }
    }
}

TEST(MemberRules, TheRemarksMoveAcrossTheWindowBelowAShortStack)
{
    const auto below = ministries::LayOutExtraFields(Labels({4}));
    EXPECT_EQ(below.remarksLabel, (QRect(315, 4320, 0, 0)));
    EXPECT_EQ(below.remarks, (QRect(210, 4560, 6840, 1215)));
    const auto right = ministries::LayOutExtraFields(Labels({4, 5, 6, 7}));
    EXPECT_EQ(right.remarksLabel, (QRect(4200, 3720, 0, 0)));
    EXPECT_EQ(right.remarks, (QRect(4200, 3960, 2850, 1875)));
    // The dates and amounts stay at their design places.
    EXPECT_EQ(right.fields[1].box, (QRect(5340, 3120, 1695, 285)));
    EXPECT_EQ(right.fields[1].label.left(), 3600);
    EXPECT_EQ(right.fields[3].box, (QRect(5355, 3420, 1695, 285)));
}

TEST(MemberRules, UpAndDownGoOverTheShownFieldsOnly)
{
    const MemberBox none;
    const MemberBox inactive{Kind::Inactive, 0};
    const MemberBox remarks{Kind::Remarks, 0};
    const auto name = [](int i) { return MemberBox{Kind::Name, i}; };
    const auto extra = [](int k) { return MemberBox{Kind::Extra, k}; };
    struct Case
    {
        const char *what;
        std::vector<int> shown;
        MemberBox from;
        MemberBox down;
        MemberBox up;
    };
    const Case cases[] = {
        {"last name", {}, name(0), name(1), none},
        {"salutation", {}, name(2), inactive, name(1)},
        {"inactive, no extra field", {}, inactive, none, name(2)},
        {"inactive to the first shown", {3, 5}, inactive, extra(3), name(2)},
        {"second date without the first", {1, 2}, extra(1), extra(2), inactive},
        {"second amount after the first", {2, 3}, extra(3), remarks, extra(2)},
        {"fourth text field after an amount", {0, 3, 7}, extra(7), remarks, extra(3)},
        {"first text field alone", {4}, extra(4), remarks, inactive},
        {"middle text field", {4, 6, 9}, extra(6), extra(9), extra(4)},
        {"remarks keep their keys", {4}, remarks, none, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(ministries::NextBox(c.from, c.shown) == c.down);
        EXPECT_TRUE(ministries::PreviousBox(c.from, c.shown) == c.up);
    }
}

TEST(MemberRules, FamilyBlockLinesGiveNothingForNullParts)
{
    const QVariant null;
    struct Case
    {
        const char *what;
        FamilyAddress address;
        const char *street;
        const char *city;
        const char *lookupCity;
    };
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
