#include "ParFormFixture.h"

#include "parish/SortForm.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using ui::MsgAnswer;

namespace {

class ParFormFindTest : public ParFormTest
{
protected:
    void SetUp() override
    {
        ParFormTest::SetUp();
        AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("    12"),
                  {{QStringLiteral("City"), QStringLiteral("Kingston")}});
        AddFamily(6, QStringLiteral("Clark"), QStringLiteral("Anne"), QStringLiteral("     3"));
        AddFamily(7, QStringLiteral("O'Neil"), QStringLiteral("Sean \"Jr\""), QStringLiteral("      "),
                  {{QStringLiteral("City"), QStringLiteral("Ottawa")}});
    }
    QStringList FindEntries(const parish::ParForm *form) const
    {
        auto *combo = Find<QComboBox>(form, QStringLiteral("FindCombo"));
        QStringList out;
        for (int i = 0; i < combo->count(); ++i)
            out << combo->itemText(i);
        return out;
    }
    int FamilyShown(const parish::ParForm *form) const
    {
        return form->Data(1).Field(QStringLiteral("ID")).ToInt();
    }
    // Sorts through the dialog, choosing an option, or for "Selected Field" clicking a field of the list.
    void Sort(parish::ParForm *form, int option, const QString &field = {})
    {
        services.modal.Drive<parish::SortForm>([=](parish::SortForm &dialog) {
            Click(&dialog, QStringLiteral("OptionSort(%1)").arg(option));
            if (option == 4) {
                auto *list = qobject_cast<QListWidget *>(Control(&dialog, QStringLiteral("lstFields")));
                EXPECT_TRUE(list->findItems(QStringLiteral("Remarks"), Qt::MatchExactly).isEmpty());
                EXPECT_TRUE(list->findItems(QStringLiteral("Baptized"), Qt::MatchExactly).isEmpty());
                const auto items = list->findItems(field, Qt::MatchExactly);
                ASSERT_FALSE(items.isEmpty());
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(items[0]).center());
            } else {
                Click(&dialog, QStringLiteral("AcceptButton"));
            }
        });
        Click(form, QStringLiteral("SortButton"));
    }
};

TEST_F(ParFormFindTest, FindMovesToTheChosenFamilyAQuotedNameIncluded)
{
    auto form = Open();
    Click(form.get(), QStringLiteral("FindButton"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ListName")), QStringLiteral("Last Name, First Name"));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("FindCombo"));
    EXPECT_TRUE(FindEntries(form.get()).contains(QStringLiteral("O'Neil, Sean \"Jr\"")));

    // Nothing chosen: said so, and the list stays open.
    services.boxes.Answer(MsgAnswer::OK);
    Key(Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No item is selected."));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("FindCombo"))->isVisible());

    Find<QComboBox>(form.get(), QStringLiteral("FindCombo"))
        ->setEditText(QStringLiteral("O'Neil, Sean \"Jr\""));
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    EXPECT_EQ(FamilyShown(form.get()), 7);
    EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
    EXPECT_FALSE(Control(form.get(), QStringLiteral("FindCombo"))->isVisible());
    EXPECT_EQ(FocusName(), QStringLiteral("FindButton"));

    Key(Qt::Key_F7);
    Key(Qt::Key_Escape);
    EXPECT_EQ(FamilyShown(form.get()), 7);
    EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
}

TEST_F(ParFormFindTest, TheFindListHoldsEveryFamilyInNameOrderWithItsId)
{
    auto form = Open();
    auto *combo = Find<QComboBox>(form.get(), QStringLiteral("FindCombo"));
    for (int round = 0; round < 2; ++round) {
        Click(form.get(), QStringLiteral("FindButton"));
        std::vector<std::pair<QString, int>> entries;
        for (int i = 0; i < combo->count(); ++i)
            entries.emplace_back(combo->itemText(i), combo->itemData(i).toInt());
        EXPECT_EQ(entries,
                  (std::vector<std::pair<QString, int>>{{QStringLiteral("Brown, Peter"), 5},
                                                        {QStringLiteral("Clark, Anne"), 6},
                                                        {QStringLiteral("Collections, Loose"), 0},
                                                        {QStringLiteral("O'Neil, Sean \"Jr\""), 7}}));
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->findText(QStringLiteral("clark, anne"), Qt::MatchFixedString), 1);
        Key(Qt::Key_Escape);
    }
}

// Two families read alike: each entry reaches its own family; typed text takes the first entry it starts.
TEST_F(ParFormFindTest, FindReachesEachOfTwoLookAlikeFamiliesAndTypedTextItsFirstMatch)
{
    AddFamily(8, QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("    20"));
    AddFamily(9, QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("    21"));
    auto form = Open();
    auto *combo = Find<QComboBox>(form.get(), QStringLiteral("FindCombo"));
    for (int twin = 0; twin < 2; ++twin) {
        Click(form.get(), QStringLiteral("FindButton"));
        const int first = combo->findText(QStringLiteral("Smith, John"));
        ASSERT_GE(first, 0);
        ASSERT_EQ(combo->itemText(first + 1), QStringLiteral("Smith, John"));
        // Down to the entry from the one before the first look-alike.
        combo->setCurrentIndex(first - 1);
        for (int step = 0; step <= twin; ++step)
            Key(Qt::Key_Down);
        const int expected = combo->itemData(first + twin).toInt();
        Key(Qt::Key_Return);
        EXPECT_EQ(FamilyShown(form.get()), expected) << "entry " << first + twin;
    }
    EXPECT_NE(FamilyShown(form.get()), 0);

    // Typing moves the list to the first entry the text starts, so Down reaches the second look-alike.
    Click(form.get(), QStringLiteral("FindButton"));
    Keys(QStringLiteral("Smith, J"));
    Key(Qt::Key_Down);
    const int second = combo->findText(QStringLiteral("Smith, John")) + 1;
    EXPECT_EQ(combo->currentIndex(), second);
    const int expectedSecond = combo->itemData(second).toInt();
    Key(Qt::Key_Return);
    EXPECT_EQ(FamilyShown(form.get()), expectedSecond);

    const struct
    {
        const char *typed;
        int family;
    } typed[] = {{"Smi", 8}, {"cla", 6}, {"Brown, Peter", 5}, {"O'N", 7}};
    for (const auto &c : typed) {
        Click(form.get(), QStringLiteral("FindButton"));
        combo->setEditText(QString::fromUtf8(c.typed));
        Key(Qt::Key_Return);
        EXPECT_EQ(FamilyShown(form.get()), c.family) << c.typed;
    }
}

TEST_F(ParFormFindTest, SortingOrdersTheFamiliesAndOpensTheFindListInThatOrder)
{
    auto form = Open();
    // Envelopes sort as numbers: blanks first, 3 before 12, the loose collections' letters last, which is
    // the family shown.
    Sort(form.get(), 1);
    EXPECT_EQ(form->SortField(), QStringLiteral("Envelope"));
    EXPECT_EQ(FamilyShown(form.get()), 0);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ListName")), QStringLiteral("Envelope - Name"));
    EXPECT_EQ(FindEntries(form.get()),
              (QStringList{QStringLiteral("       - O'Neil"), QStringLiteral("     3 - Clark"),
                           QStringLiteral("    12 - Brown"), QStringLiteral(" LOOSE - Collections")}));
    Click(form.get(), QStringLiteral("LstCancelButton"));

    // A field with Null values: those families are browsed but not in the find list.
    Sort(form.get(), 4, QStringLiteral("City"));
    EXPECT_EQ(form->SortField(), QStringLiteral("City"));
    EXPECT_EQ(FindEntries(form.get()),
              (QStringList{QStringLiteral("Kingston - Brown"), QStringLiteral("Ottawa - O'Neil")}));
    EXPECT_EQ(form->Data(1).RecordCount(), 4);
    Click(form.get(), QStringLiteral("LstCancelButton"));

    // Cancel changes nothing.
    services.modal.Drive<parish::SortForm>(
        [](parish::SortForm &dialog) { Click(&dialog, QStringLiteral("CancelButton")); });
    Click(form.get(), QStringLiteral("SortButton"));
    EXPECT_EQ(form->SortField(), QStringLiteral("City"));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("FindCombo"))->isVisible());
}

} // namespace
