/*
 * Tests the family form's ministry panel: joining, marking inactive and leaving a ministry, for
 * the head, the spouse and a child, against a Ministry.mdb the panel makes when it is missing.
 * Each test starts from family 5, Peter Brown with spouse Anne Clark. The helpers read back both
 * the panel's list and the Members table, so each check compares the screen with the file. The
 * last two tests change a file between Choose and Accept to show that the save reads the person
 * and the ministry again before writing.
 */
#include "ParFormFixture.h"
#include "support/ChangeMeanwhile.h"

#include <QFile>
#include <QListWidget>

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using ui::MsgAnswer;

namespace {

// Fixture holding family 5 and its spouse; each helper finds MinList afresh, so it always reflects
// what the panel shows at that moment.
class ParFormMinistriesTest : public ParFormTest
{
protected:
    void SetUp() override
    {
        ParFormTest::SetUp();
        AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"));
        AddSpouse(5, QStringLiteral("Clark"), QStringLiteral("Anne"));
    }
    // The family is made current before the panel is clicked, so the panel opens on family 5's
    // head as shown by the Parishioner tab.
    std::unique_ptr<parish::ParForm> OpenPanel()
    {
        auto form = Open();
        form->Data(1).FindFirst(QStringLiteral("ID = 5"));
        Click(form.get(), QStringLiteral("MinistryPanel"));
        return form;
    }
    // Membership entries carry a two-character prefix, two blanks when active or "* " when
    // inactive, so callers compare whole texts.
    QStringList Entries(const parish::ParForm *form) const
    {
        QStringList out;
        auto *list = Find<QListWidget>(form, QStringLiteral("MinList"));
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // An ASSERT here leaves only this helper, not the calling test, so a missing entry keeps the
    // previous current item while the test runs on.
    void Choose(const parish::ParForm *form, const QString &text)
    {
        auto *list = Find<QListWidget>(form, QStringLiteral("MinList"));
        const auto items = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty()) << text.toStdString();
        list->setCurrentItem(items.front());
    }
    // Eight columns per row; ID is 0 for the head, -1 for the spouse and the child's number for a
    // child, as the expectations show. Integer columns compare as long long. The order by ID then
    // MinistryID keeps the vector comparison independent of insert order.
    std::vector<QVariantList> Members() const
    {
        return Rows(Ministry(),
                    QStringLiteral("select FamilyID, ID, \"Last Name\", \"First Name\", Salutation, "
                                   "\"Ministry Name\", MinistryID, Inactive from Members "
                                   "where FamilyID = 5 order by ID, MinistryID"));
    }
};

TEST_F(ParFormMinistriesTest, TheHeadJoinsIsMarkedAndLeavesAMinistry)
{
    auto form = OpenPanel();
    EXPECT_EQ(form->HelpContextID(), 1005);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("ListName")), QStringLiteral("Ministries"));
    EXPECT_TRUE(Entries(form.get()).isEmpty());

    Click(form.get(), QStringLiteral("MinAddButton"));
    // The blank ministry 0 is not offered.
    EXPECT_EQ(Entries(form.get()),
              (QStringList{QStringLiteral("Lectors"), QStringLiteral("Eucharistic Minister"),
                           QStringLiteral("Servers"), QStringLiteral("Ushers")}));
    Choose(form.get(), QStringLiteral("Servers"));
    Key(Qt::Key_Return);
    // The Salutation is first name then last name, and MinistryID 3 belongs to Servers.
    EXPECT_EQ(Members(), (std::vector<QVariantList>{{5LL, 0LL, QStringLiteral("Brown"),
                                                     QStringLiteral("Peter"), QStringLiteral("Peter Brown"),
                                                     QStringLiteral("Servers"), 3LL, 0LL}}));
    // Back on the memberships, an active one is shown with two leading blanks.
    EXPECT_EQ(Entries(form.get()), QStringList{QStringLiteral("  Servers")});

    // Not twice in one ministry.
    Click(form.get(), QStringLiteral("MinAddButton"));
    Choose(form.get(), QStringLiteral("Servers"));
    // The reply is set before the click that raises the box; Last then reads the box that was
    // shown.
    services.boxes.Answer(MsgAnswer::OK);
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Already a member of Servers."));
    EXPECT_EQ(Members().size(), 1u);
    // Cancel leaves the offered ministries and returns to the memberships.
    Click(form.get(), QStringLiteral("LstCancelButton"));

    // The exact match needs the two-blank prefix the memberships list shows.
    Choose(form.get(), QStringLiteral("  Servers"));
    // Edit flips Inactive: to 1 with the "* " prefix here, back to 0 on the next click.
    Click(form.get(), QStringLiteral("MinEditButton"));
    EXPECT_EQ(Entries(form.get()), QStringList{QStringLiteral("* Servers")});
    EXPECT_EQ(Members()[0][7], 1LL);
    Click(form.get(), QStringLiteral("MinEditButton"));
    EXPECT_EQ(Entries(form.get()), QStringList{QStringLiteral("  Servers")});

    // Removed without a question.
    Click(form.get(), QStringLiteral("MinDeleteButton"));
    EXPECT_TRUE(Members().empty());
    EXPECT_TRUE(Entries(form.get()).isEmpty());
    // With nothing selected after the removal, Delete answers with a message instead.
    services.boxes.Answer(MsgAnswer::OK);
    Click(form.get(), QStringLiteral("MinDeleteButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No item selected."));
}

// The file is removed first, so finding Ushers with MinistryID 4 offered shows that the panel made
// the file with its ministries.
TEST_F(ParFormMinistriesTest, TheSpouseTabServesTheSpouseInAMinistryFileMadeWhenMissing)
{
    QFile::remove(Ministry());
    auto form = Open();
    form->Data(1).FindFirst(QStringLiteral("ID = 5"));
    form->ShowSpouseTab();
    Click(form.get(), QStringLiteral("MinistryPanel"));
    EXPECT_TRUE(QFile::exists(folders.DataDir() + QStringLiteral("/Ministry.mdb")));
    Click(form.get(), QStringLiteral("MinAddButton"));
    Choose(form.get(), QStringLiteral("Ushers"));
    // Accept adds the chosen ministry just as Return did in the first test.
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    EXPECT_EQ(Members(), (std::vector<QVariantList>{{5LL, -1LL, QStringLiteral("Clark"),
                                                     QStringLiteral("Anne"), QStringLiteral("Anne Clark"),
                                                     QStringLiteral("Ushers"), 4LL, 0LL}}));
    // The head's list does not show the spouse's membership.
    form->ShowParishionerTab();
    // The list follows the tab's person, so the head's memberships are still empty.
    EXPECT_TRUE(Entries(form.get()).isEmpty());
}

// The panel's Accept checks the membership inside its save: a spouse another computer removed while the list
// was open is refused in plain words, and a ministry renamed meanwhile is joined under its new name.
TEST_F(ParFormMinistriesTest, AMembershipIsCheckedAgainstWhatAnotherComputerChanged)
{
    auto form = Open();
    form->Data(1).FindFirst(QStringLiteral("ID = 5"));
    form->ShowSpouseTab();
    Click(form.get(), QStringLiteral("MinistryPanel"));
    Click(form.get(), QStringLiteral("MinAddButton"));
    Choose(form.get(), QStringLiteral("Ushers"));
    // Renamed after Choose and before Accept; the row keeps MinistryID 4 but takes the new name.
    Rows(Ministry(), QStringLiteral("UPDATE Ministries SET Name = 'Sidesmen' WHERE ID = 4"));
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    EXPECT_EQ(Members(), (std::vector<QVariantList>{{5LL, -1LL, QStringLiteral("Clark"),
                                                     QStringLiteral("Anne"), QStringLiteral("Anne Clark"),
                                                     QStringLiteral("Sidesmen"), 4LL, 0LL}}));

    Click(form.get(), QStringLiteral("MinAddButton"));
    Choose(form.get(), QStringLiteral("Lectors"));
    // The spouse is removed after the choice, so Accept must refuse rather than write.
    Rows(Parish(), QStringLiteral("DELETE FROM Spouse WHERE ID = 5"));
    services.boxes.Answer(MsgAnswer::OK);
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Anne Clark is no longer one of the family (removed meanwhile), so the membership "
                             "was not added."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Ministries"));
    // Only the Sidesmen row from before remains.
    EXPECT_EQ(Members().size(), 1u);
}

// A membership goes only to the person the tab showed, read again inside the panel's save: the spouse
// replaced by another person, or the last child deleted and a new one given its number, while the other
// computer holds the file, is refused in plain words with nothing written; the tab then shows the person as
// they now stand, the ministry chosen stays chosen, and the next Accept adds it for them.
TEST_F(ParFormMinistriesTest, AMembershipForAPersonReplacedMeanwhileIsRefusedThenAddedForTheOneNowShown)
{
    // Two children, so the case can delete the last, number 2, and reuse its number.
    AddChild(5, 1, QStringLiteral("Amy"));
    AddChild(5, 2, QStringLiteral("Tom"));
    const struct
    {
        const char *what;
        bool spouse;
        const char *elsewhere;
        const char *refusal;
        const char *nameBox;
        // The expected rows after the second Accept; column 3 is also the first name the tab
        // should show after the refusal.
        std::vector<QVariantList> added;
    } cases[] = {
        {"the spouse replaced",
         true,
         "DELETE FROM Spouse WHERE ID = 5; INSERT INTO Spouse (ID, \"Last Name\", \"First Name\") VALUES (5, "
         "'Clark', 'Robert')",
         "Anne Clark was changed or replaced meanwhile, so the membership was not added. The family now "
         "holds "
         "Robert Clark in that place.",
         "Text(3)",
         {{5LL, -1LL, QStringLiteral("Clark"), QStringLiteral("Robert"), QStringLiteral("Robert Clark"),
           QStringLiteral("Ushers"), 4LL, 0LL}}},
        {"the last child deleted and another given its number",
         false,
         "DELETE FROM Children WHERE FamilyID = 5 AND ID = 2; INSERT INTO Children (rowid, FamilyID, ID, "
         "\"Last Name\", \"First Name\") VALUES (1000, 5, 2, 'Brown', 'Bill')",
         "Tom Brown was changed or replaced meanwhile, so the membership was not added. The family now holds "
         "Bill Brown in that place.",
         "ChText(1)",
         {{5LL, 2LL, QStringLiteral("Brown"), QStringLiteral("Bill"), QStringLiteral("Bill Brown"),
           QStringLiteral("Ushers"), 4LL, 0LL}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto form = Open();
        form->Data(1).FindFirst(QStringLiteral("ID = 5"));
        if (c.spouse) {
            form->ShowSpouseTab();
        } else {
            form->ShowChildrenTab();
            // MoveLast makes Tom, child 2, the person the tab shows.
            form->Data(2).MoveLast();
        }
        Click(form.get(), QStringLiteral("MinistryPanel"));
        Click(form.get(), QStringLiteral("MinAddButton"));
        Choose(form.get(), QStringLiteral("Ushers"));
        // Taken before Accept so the test can prove the refusal wrote nothing.
        const std::vector<QVariantList> before = Members();
        {
            // The SQL runs from another connection that is expected to hold the parish file while
            // Accept runs and to have committed by the end of the scope.
            test::ChangeMeanwhile other(Parish(), QString::fromUtf8(c.elsewhere));
            ASSERT_TRUE(other.Held());
            services.boxes.Answer(MsgAnswer::OK);
            Click(form.get(), QStringLiteral("LstAcceptButton"));
            ASSERT_TRUE(other.Committed());
        }
        EXPECT_EQ(services.boxes.Last().text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Ministries"));
        EXPECT_EQ(Members(), before);
        // After the refusal the name box shows the person now in that place, for example Robert
        // for the spouse case.
        EXPECT_EQ(TextOf(form.get(), QString::fromLatin1(c.nameBox)), c.added[0][3].toString());
        auto *list = Find<QListWidget>(form.get(), QStringLiteral("MinList"));
        ASSERT_NE(list->currentItem(), nullptr);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("Ushers"));

        // No new Choose is needed: the kept selection is added for the person now shown.
        Click(form.get(), QStringLiteral("LstAcceptButton"));
        EXPECT_EQ(Members(), c.added);
        // Cleared so the next case's before list and expected rows start from no memberships.
        Rows(Ministry(), QStringLiteral("DELETE FROM Members WHERE FamilyID = 5"));
    }
}

} // namespace
