/*
 * Tests the report range rules: how a field's type and name choose its kind, how typed start and
 * finish values become a selection condition in braces syntax and a sentence for the report, when
 * entries are refused with a message, and how the scope and range parts join into one sentence.
 * The refusal cases check that a refused Range carries no condition or text.
 */
#include "shared/rules/ReportRange.h"

#include <gtest/gtest.h>

namespace vestrel::shared::reportrange {
namespace {

using db::FieldType;

// Builds a field on the Baptism table; empty words leave the field's name to be used in the
// sentence, while the Marriage case supplies its own words.
Field Baptism(const QString &name, Kind kind, const QString &words = {})
{
    return {QStringLiteral("{Baptism."), name, kind, words};
}

TEST(ReportRangeTest, KindGoesByTypeThenBySexName)
{
    // Kind follows the type first; a Text field named "sex" becomes Sex, and a Long field counts
    // as Text, not Integer.
    EXPECT_EQ(KindOf("Baptism Date", FieldType::Date), Kind::Date);
    EXPECT_EQ(KindOf("Convert", FieldType::Boolean), Kind::Boolean);
    EXPECT_EQ(KindOf("ID", FieldType::Integer), Kind::Integer);
    EXPECT_EQ(KindOf("Stipend", FieldType::Currency), Kind::Currency);
    EXPECT_EQ(KindOf("sex", FieldType::Text), Kind::Sex);
    EXPECT_EQ(KindOf("Remarks", FieldType::Memo), Kind::Text);
    EXPECT_EQ(KindOf("Book", FieldType::Long), Kind::Text);
    // Sex and Boolean take a single value rather than a from-to range.
    EXPECT_TRUE(IsSingleValue(Kind::Sex));
    EXPECT_TRUE(IsSingleValue(Kind::Boolean));
    EXPECT_FALSE(IsSingleValue(Kind::Date));
}

TEST(ReportRangeTest, WholeRangesByKind)
{
    struct Case
    {
        Field field;
        QString start, finish, condition, text;
    };
    // Dates are read day first and shown zero-padded in the sentence; numbers lose leading spaces
    // and zeros in the condition, and currency loses its sign and grouping, while the sentence
    // keeps the other texts as typed, trimmed. Last-name ranges write "Includes" with a capital I,
    // the other kinds a small one.
    const Case cases[] = {
        {Baptism("Last Name", Kind::LastName), "A", "M",
         "{Baptism.Last Name} >= 'A' and {Baptism.Last Name} <= 'M'",
         ". It Includes only those whose Last Name is between A and M"},
        {{"{Marriage.", "Groom Last Name", Kind::LastName, "Groom's Last Name"},
         "A",
         "Zzzz",
         "{Marriage.Groom Last Name} >= 'A' and {Marriage.Groom Last Name} <= 'Zzzz'",
         ". It Includes only those whose Groom's Last Name is between A and Zzzz"},
        {Baptism("Baptism Date", Kind::Date), "1/1/1997", "31/12/1997",
         "{Baptism.Baptism Date} >= Date(1997,1,1) and {Baptism.Baptism Date} <= Date(1997,12,31)",
         ". It includes only those whose Baptism Date is between 01/01/1997 and 31/12/1997"},
        {Baptism("ID", Kind::Integer), " 007", "12", "{Baptism.ID} >= 7 and {Baptism.ID} <= 12",
         ". It includes only those whose ID is between 007 and 12"},
        {Baptism("Fee", Kind::Currency), "7.50", "$1,000", "{Baptism.Fee} >= 7.5 and {Baptism.Fee} <= 1000",
         ". It includes only those whose Fee is between 7.50 and $1,000"},
        // A quote stays inside the value; an injected "or" is only text to compare with.
        {Baptism("Last Name", Kind::LastName), "O'Brien", "x' or 'a'='a",
         "{Baptism.Last Name} >= 'O''Brien' and {Baptism.Last Name} <= 'x'' or ''a''=''a'",
         ". It Includes only those whose Last Name is between O'Brien and x' or 'a'='a"},
        {Baptism("City", Kind::Text), "B", "D", "{Baptism.City} >= 'B' and {Baptism.City} <= 'D'",
         ". It includes only those whose City is between B and D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition.toStdString());
        const Range range = WholeRange(c.field, c.start, c.finish);
        ASSERT_FALSE(range.refusal);
        EXPECT_EQ(range.condition, c.condition);
        EXPECT_EQ(range.text, c.text);
    }
}

TEST(ReportRangeTest, SingleValueFieldsTakeOneCheckedValue)
{
    // The typed word is shown in the sentence, while the condition uses the single letter F.
    Range sex = WholeRange(Baptism("Sex", Kind::Sex), "female", "");
    ASSERT_FALSE(sex.refusal);
    EXPECT_EQ(sex.condition, "{Baptism.Sex} = 'F'");
    EXPECT_EQ(sex.text, ". It includes only those whose Sex is female");

    Range yes = LowerBound(Baptism("Convert", Kind::Boolean), "true");
    ASSERT_FALSE(yes.refusal);
    EXPECT_EQ(yes.condition, "{Baptism.Convert} = True");
    EXPECT_EQ(yes.start, "True");

    // Texts other than true or false, such as these, are refused and build no condition.
    for (const char *text : {"yes", "True or 1=1", "1"}) {
        const Range refused = LowerBound(Baptism("Convert", Kind::Boolean), text);
        ASSERT_TRUE(refused.refusal) << text;
        EXPECT_EQ(refused.refusal->text, "You can only use True or False.");
        EXPECT_TRUE(refused.condition.isEmpty());
    }
}

TEST(ReportRangeTest, RefusalsBuildNothing)
{
    struct Case
    {
        Field field;
        QString start, finish, message, title;
        ui::MsgIcon icon = ui::MsgIcon::Information;
    };
    // Blank means spaces only; 31/02/1997 is refused as a date that does not exist; IDs must fit
    // from -32768 to 32767, so 40000 is refused. Number and currency refusals carry the Stop icon
    // and the title Error, the others the Information icon.
    const Case cases[] = {
        {Baptism("Last Name", Kind::LastName), "  ", "M", "Enter a starting value.", "Entry error"},
        {Baptism("Last Name", Kind::LastName), "A", " ", "Enter an ending value.", "Entry error"},
        {Baptism("Baptism Date", Kind::Date), "31/02/1997", "1/3/1997", "Enter a valid date.", "Date error"},
        {Baptism("Baptism Date", Kind::Date), "1/1/1997", "soon", "Enter a valid date.", "Date error"},
        {Baptism("ID", Kind::Integer), "1 or 1=1", "5", "Enter a whole number from -32768 to 32767 for ID.",
         "Error", ui::MsgIcon::Stop},
        {Baptism("ID", Kind::Integer), "1", "40000", "Enter a whole number from -32768 to 32767 for ID.",
         "Error", ui::MsgIcon::Stop},
        {Baptism("Fee", Kind::Currency), "ten", "5", "Enter an amount for Fee.", "Error", ui::MsgIcon::Stop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.start + " / " + c.finish).toStdString());
        const Range range = WholeRange(c.field, c.start, c.finish);
        ASSERT_TRUE(range.refusal);
        EXPECT_EQ(range.refusal->text, c.message);
        EXPECT_EQ(range.refusal->title, c.title);
        EXPECT_EQ(range.refusal->icon, c.icon);
        EXPECT_TRUE(range.condition.isEmpty());
        EXPECT_TRUE(range.text.isEmpty());
    }
    // A range given backwards only warns: titled "Error", but with the information icon.
    EXPECT_EQ(OrderWarning().title, "Error");
    EXPECT_EQ(OrderWarning().icon, ui::MsgIcon::Information);
}

TEST(ReportRangeTest, LowerBoundAloneAndTheDateItShows)
{
    // The two-digit year 97 is read as 1997, and day-first 5/1 as 5 January, shown as 05/01/1997.
    const Range range = LowerBound(Baptism("Baptism Date", Kind::Date), "5/1/97");
    ASSERT_FALSE(range.refusal);
    EXPECT_EQ(range.condition, "{Baptism.Baptism Date} >= Date(1997,1,5)");
    EXPECT_EQ(range.text, ". It includes only those whose Baptism Date is from 05/01/1997 on");
    EXPECT_EQ(range.start, "05/01/1997");
}

// Leaving From while To holds a bound builds the whole range, so the sentence never stops at "between A";
// a To that does not take leaves From alone.
TEST(ReportRangeTest, LeavingFromTakesToWhenItHoldsABound)
{
    const Field name = Baptism("Last Name", Kind::LastName);
    Range range = StartRange(name, "A", "Zzzz");
    EXPECT_EQ(range.condition, "{Baptism.Last Name} >= 'A' and {Baptism.Last Name} <= 'Zzzz'");
    EXPECT_EQ(range.text, ". It Includes only those whose Last Name is between A and Zzzz");
    // A finish that is not a date builds only the lower bound.
    range = StartRange(Baptism("Baptism Date", Kind::Date), "1/1/1997", "no date");
    EXPECT_EQ(range.condition, "{Baptism.Baptism Date} >= Date(1997,1,1)");
    // A blank finish leaves the open-ended "from A on" sentence.
    EXPECT_EQ(StartRange(name, "A", " ").text, ". It Includes only those whose Last Name is from A on");
}

// "Records Included" is one sentence with one full stop, whatever its parts end with.
TEST(ReportRangeTest, TheRecordsSentenceEndsWithOneFullStop)
{
    // The scope loses its trailing spaces and full stop before the range is joined, and with no
    // scope the range's leading ". " goes. One full stop is then added, so " between Jan. 1 and
    // Feb. " ends in a single stop, and two empty parts give an empty sentence.
    const struct
    {
        const char *scope;
        const char *range;
        const char *sentence;
    } cases[] = {
        {"It consists of all records", "", "It consists of all records."},
        {"It consists of all tagged records.", "", "It consists of all tagged records."},
        {"It consists of envelope users ",
         ". It includes only those whose Envelope Number is between 1 and 25",
         "It consists of envelope users. It includes only those whose Envelope Number is between 1 and 25."},
        {"It consists of all tagged records.", ". It Includes only those whose Last Name is between A and M",
         "It consists of all tagged records. It Includes only those whose Last Name is between A and M."},
        {"", ". It includes only those whose Sex is F", "It includes only those whose Sex is F."},
        {"It consists of those celebrating their birthday", " between Jan. 1 and Feb. ",
         "It consists of those celebrating their birthday between Jan. 1 and Feb."},
        {"", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RecordsSentence(QString::fromUtf8(c.scope), QString::fromUtf8(c.range)),
                  QString::fromUtf8(c.sentence))
            << c.scope << c.range;
}

TEST(ReportRangeTest, BackwardsRangesByKind)
{
    // Dates compare as dates: 2 January 1997 falls after 1 February 1996, and 31/1/1997 falls
    // before 1/2/1997 even though it sorts higher as text.
    EXPECT_TRUE(FinishBelowStart(Baptism("Baptism Date", Kind::Date), "2/1/1997", "1/2/1996"));
    EXPECT_FALSE(FinishBelowStart(Baptism("Baptism Date", Kind::Date), "31/1/1997", "1/2/1997"));
    // Numbers compare by value, so 9 is below 10.
    EXPECT_FALSE(FinishBelowStart(Baptism("ID", Kind::Integer), "9", "10"));
    EXPECT_FALSE(FinishBelowStart(Baptism("Fee", Kind::Currency), "9.50", "10"));
    EXPECT_TRUE(FinishBelowStart(Baptism("Last Name", Kind::LastName), "M", "B"));
    // Names compare without regard to case, so a is not above Zzzz.
    EXPECT_FALSE(FinishBelowStart(Baptism("Last Name", Kind::LastName), "a", "Zzzz"));
}

} // namespace
} // namespace vestrel::shared::reportrange
