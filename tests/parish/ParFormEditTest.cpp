#include "ParFormFixture.h"

#include "db/DBEngine.h"

using namespace vestrel;
using test::ParFormTest;
using test::Click;
using ui::MsgAnswer;

TEST_F(ParFormTest, AFamilyWithSpouseAndChildIsAddedByKeyboardAndStored)
{
    auto form = Open();
    EXPECT_EQ(FocusName(), QStringLiteral("AddButton"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("0"));

    Key(Qt::Key_F4);
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(FocusName(), QStringLiteral("Text(0)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("lblID")), QStringLiteral("1"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("fRegDate")), QStringLiteral("15/06/2026"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(11)")), QStringLiteral("Kingston"));
    EXPECT_EQ(form->Data(1).Caption(), QStringLiteral("Adding New Record"));

    Keys(QStringLiteral("brown"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("peter"));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(0)")), QStringLiteral("Brown"));
    // The spouse's last name offers the family's and empties the spouse's first name.
    EXPECT_EQ(FocusName(), QStringLiteral("Text(2)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(2)")), QStringLiteral("Brown"));
    Key(Qt::Key_Down);
    Keys(QStringLiteral("anne"));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(4)")), QStringLiteral("Peter and Anne Brown"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    Keys(QStringLiteral("12"));
    Key(Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(5)")), QStringLiteral("    12"));
    // The telephone offers the church's exchange with the caret after it.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("Text(6)")), QStringLiteral("613-5"));
    Keys(QStringLiteral("55-1234"));
    Key(Qt::Key_PageDown);

    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(FocusName(), QStringLiteral("AddButton"));
    EXPECT_EQ(form->Data(1).Caption(), QStringLiteral("Brown, Peter"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("TotalRecords")), QStringLiteral("1"));
    const auto family =
        Rows(Parish(), QStringLiteral("SELECT \"Last Name\", \"First Name\", Salutation, Envelope, "
                                      "Telephone, City, Province, Sex, Baptized, Confirmed, "
                                      "\"Date Registered\", \"Last Update\" FROM Parishioners "
                                      "WHERE ID = 1"));
    ASSERT_EQ(family.size(), 1u);
    EXPECT_EQ(family[0][0].toString(), QStringLiteral("Brown"));
    EXPECT_EQ(family[0][1].toString(), QStringLiteral("Peter"));
    EXPECT_EQ(family[0][2].toString(), QStringLiteral("Peter and Anne Brown"));
    EXPECT_EQ(family[0][3].toString(), QStringLiteral("    12"));
    EXPECT_EQ(family[0][4].toString(), QStringLiteral("613-555-1234"));
    EXPECT_EQ(family[0][5].toString(), QStringLiteral("Kingston"));
    EXPECT_EQ(family[0][6].toString(), QStringLiteral("ON"));
    EXPECT_EQ(family[0][7].toString(), QStringLiteral("M"));
    EXPECT_EQ(family[0][8].toInt(), 1);
    EXPECT_EQ(family[0][9].toInt(), 1);
    const double today = QDate(1899, 12, 30).daysTo(QDate(2026, 6, 15));
    EXPECT_EQ(family[0][10].toDouble(), today);
    EXPECT_EQ(family[0][11].toDouble(), today);
    const auto spouse = Rows(
        Parish(), QStringLiteral("SELECT \"Last Name\", \"First Name\", Baptized FROM Spouse WHERE ID = 1"));
    ASSERT_EQ(spouse.size(), 1u);
    EXPECT_EQ(spouse[0][0].toString(), QStringLiteral("Brown"));
    EXPECT_EQ(spouse[0][1].toString(), QStringLiteral("Anne"));
    EXPECT_EQ(spouse[0][2].toInt(), 1);

    // A child, on the Children tab.
    form->ShowChildrenTab();
    Key(Qt::Key_F4);
    EXPECT_EQ(FocusName(), QStringLiteral("ChText(0)"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ChText(0)")), QStringLiteral("Brown"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("mary"));
    Key(Qt::Key_Return);
    Keys(QStringLiteral("3/4/2015"));
    Key(Qt::Key_Return);
    Key(Qt::Key_Return); // baptized
    EXPECT_EQ(FocusName(), QStringLiteral("ChkChild(1)"));
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(FocusName(), QStringLiteral("OptionChFemale"));
    Key(Qt::Key_Return);
    EXPECT_EQ(FocusName(), QStringLiteral("ChmlText"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), 0);
    const auto child = Rows(
        Parish(), QStringLiteral("SELECT ID, FamilyID, \"First Name\", Sex, Baptized, \"First Eucharist\", "
                                 "\"Date of Birth\" FROM Children"));
    ASSERT_EQ(child.size(), 1u);
    EXPECT_EQ(child[0][0].toInt(), 1);
    EXPECT_EQ(child[0][1].toInt(), 1);
    EXPECT_EQ(child[0][2].toString(), QStringLiteral("Mary"));
    EXPECT_EQ(child[0][3].toString(), QStringLiteral("F"));
    EXPECT_EQ(child[0][4].toInt(), 1);
    EXPECT_EQ(child[0][5].toInt(), 0);
    EXPECT_EQ(child[0][6].toDouble(), QDate(1899, 12, 30).daysTo(QDate(2015, 4, 3)));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ChText(1)")), QStringLiteral("Mary"));
}
