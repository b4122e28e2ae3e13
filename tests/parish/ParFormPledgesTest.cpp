/*
 * Tests the pledges tab of the parish family form. SetUp gives family 5 two pledges, names fund A
 * and blanks fund C's name, and leaves family 6 with none. Each test opens the form on one
 * family's pledges tab and drives it with keys, clicks and typed text. It then checks the shown
 * balance, the record mode and any message boxes, and reads the Pledges table back. The record
 * mode is 2 after Add or F4, 1 after Edit and 0 once a change is saved or cancelled. Answers for
 * message boxes go into services.boxes before the click that raises the box, since the box is
 * shown during that click.
 */
#include "ParFormFixture.h"

#include "db/EngineError.h"
#include "support/ChangeMeanwhile.h"
#include "support/OtherCopy.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QComboBox>

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using ui::MsgAnswer;

namespace {

class ParFormPledgesTest : public ParFormTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first: the families and pledges below are written into the database
        // that Parish() names.
        ParFormTest::SetUp();
        AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"));
        AddFamily(6, QStringLiteral("Clark"), QStringLiteral("Anne"));
        // Family 5's fund A gives a balance of 500 - 150 = $350.00; fund B, with nothing pledged
        // and 25 paid, gives 0 - 25 = -$25.00.
        AddPledge(5, QStringLiteral("A"), 500.0, 150.0);
        AddPledge(5, QStringLiteral("B"), 0.0, 25.0);
        // Fund A gets a real name and fund C a name of only spaces, so the fund list offers
        // Regular Sunday and Building and nothing for C. Fund B, left unnamed, is shown only as a
        // pledge's fund.
        test::QueryRows(Parish(), QStringLiteral("update Funds set Name = 'Building' where Code = 'A'"));
        test::QueryRows(Parish(), QStringLiteral("update Funds set Name = '  ' where Code = 'C'"));
    }
    void AddPledge(int family, const QString &fund, double amount, double paid)
    {
        // One pledge row; "Parishioner ID" ties it to the family added with the same number.
        test::InsertRow(Parish(), QStringLiteral("Pledges"),
                        {{QStringLiteral("Parishioner ID"), family},
                         {QStringLiteral("Fund"), fund},
                         {QStringLiteral("Amount"), amount},
                         {QStringLiteral("Paid"), paid}});
    }
    // The family is found in the form's data before the tab is shown, so the tab opens on that
    // family's pledges.
    std::unique_ptr<parish::ParForm> OpenPledges(int family)
    {
        auto form = Open();
        form->Data(1).FindFirst(QStringLiteral("ID = %1").arg(family));
        form->ShowPledgesTab();
        return form;
    }
    // Rows come back ordered by fund code, so comparing them with an expected vector does not
    // depend on storage order.
    std::vector<QVariantList> Pledges(int family) const
    {
        return test::QueryRows(
            Parish(),
            QStringLiteral("select Fund, Amount, Paid from Pledges where \"Parishioner ID\" = ? "
                           "order by Fund"),
            {family});
    }
};

TEST_F(ParFormPledgesTest, ThePledgeShowsItsMoneyAndTheSameBalanceHoweverReached)
{
    auto form = OpenPledges(5);
    auto *grid = Find<ui::DataGrid>(form.get(), QStringLiteral("PledgeGrid"));
    // The tester checks the grid's model for consistency while the test runs, and Fatal stops the
    // test at the first broken rule.
    QAbstractItemModelTester tester(&grid->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grid->Model().rowCount(), 2);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("txAmount")), QStringLiteral("$500.00"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("txOwed")), QStringLiteral("$350.00"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("DBComboFund")), QStringLiteral("Building"));
    // Regular Sunday and the one named fund; blank names are not offered.
    auto *funds = Find<QComboBox>(form.get(), QStringLiteral("DBComboFund"));
    EXPECT_EQ(funds->count(), 2);
    EXPECT_GE(funds->findText(QStringLiteral("Regular Sunday")), 0);

    // Data(4) steps to pledge B, whose balance is 0 - 25. Stepping back and pressing Return in the
    // grid must show A's $350.00 again, the same value reached by moving the record.
    form->Data(4).MoveNext();
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("txOwed")), QStringLiteral("-$25.00"));
    form->Data(4).MovePrevious();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("txOwed")), QStringLiteral("$350.00"));
}

// Escape in the grid goes back to the family; the form stays open.
TEST_F(ParFormPledgesTest, EscapeInThePledgeGridShowsTheParishionerTab)
{
    auto form = OpenPledges(5);
    auto *grid = Find<ui::DataGrid>(form.get(), QStringLiteral("PledgeGrid"));
    grid->setFocus();
    ASSERT_EQ(FocusName(), QStringLiteral("PledgeGrid"));
    // Escape is sent while the grid has the focus, which the assertion above makes sure of.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Find<QTabWidget>(form.get(), QStringLiteral("SSTab1"))->currentIndex(), 0);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ParFormPledgesTest, APledgeIsAddedChangedAndDeleted)
{
    auto form = OpenPledges(6);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("txAmount")), QString());
    // F4 starts an add (mode 2) and puts the focus on the fund list. Each Return then moves on to
    // the schedule list and then to the amount.
    Key(Qt::Key_F4);
    EXPECT_EQ(form->RecordMode(), 2);
    EXPECT_EQ(FocusName(), QStringLiteral("DBComboFund"));
    auto *funds = Find<QComboBox>(form.get(), QStringLiteral("DBComboFund"));
    funds->setCurrentIndex(funds->findText(QStringLiteral("Building")));
    Key(Qt::Key_Return);
    EXPECT_EQ(FocusName(), QStringLiteral("SchedCombo"));
    Keys(QStringLiteral("Monthly"));
    Key(Qt::Key_Return);
    EXPECT_EQ(FocusName(), QStringLiteral("txAmount"));
    Keys(QStringLiteral("1200"));
    // PageDown saves the new pledge. Paid starts at 0, so the balance is 1200 - 0, shown with a
    // thousands separator.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), 0);
    EXPECT_EQ(Pledges(6), (std::vector<QVariantList>{{QStringLiteral("A"), 1200.0, 0.0}}));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("txOwed")), QStringLiteral("$1,200.00"));

    // Changed with the amount emptied: saved as 0.
    Click(form.get(), QStringLiteral("EditButton"));
    EXPECT_EQ(form->RecordMode(), 1);
    // An emptied amount is not refused: it is stored as 0.0 and Paid stays 0.0.
    Find(form.get(), QStringLiteral("txAmount"))->clear();
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(Pledges(6), (std::vector<QVariantList>{{QStringLiteral("A"), 0.0, 0.0}}));

    // The Yes answer is queued first because the confirmation box is raised inside the Delete
    // click. Its text shows the stored amount as money and the fund by code.
    services.boxes.Answer(MsgAnswer::Yes);
    Click(form.get(), QStringLiteral("DeleteButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete pledge of $0.00 for fund A?"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete Pledge"));
    EXPECT_TRUE(Pledges(6).empty());
}

TEST_F(ParFormPledgesTest, NothingIsSavedOrAskedWithoutAPledge)
{
    auto form = OpenPledges(6);
    // Both OK answers are queued at once: Edit and Delete each raise one box when the family has
    // no pledge.
    services.boxes.Answer(MsgAnswer::OK).Answer(MsgAnswer::OK);
    Click(form.get(), QStringLiteral("EditButton"));
    Click(form.get(), QStringLiteral("DeleteButton"));
    EXPECT_EQ(services.boxes.Boxes()[0].text, QStringLiteral("There is no pledge to edit."));
    EXPECT_EQ(services.boxes.Boxes()[1].text, QStringLiteral("There is no pledge to delete."));

    // An add accepted with no amount saves nothing; an amount that is no number is refused and stays open.
    Click(form.get(), QStringLiteral("AddButton"));
    // Accept on an add with an empty amount ends the add (mode 0) and writes no row, as the check
    // after Cancel shows.
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), 0);
    Click(form.get(), QStringLiteral("AddButton"));
    // "lots" is no number and "10.555" has three decimals. Each is refused with the same box, and
    // the form stays in add mode for the next try.
    for (const char *typed : {"lots", "10.555"}) {
        Find(form.get(), QStringLiteral("txAmount"))->setText(QString::fromLatin1(typed));
        services.boxes.Answer(MsgAnswer::OK);
        Click(form.get(), QStringLiteral("AcceptButton"));
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid currency value.")) << typed;
        EXPECT_EQ(form->RecordMode(), 2);
    }
    Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_TRUE(Pledges(6).empty());
}

// Typed money has at most two decimals; a change that leaves an amount as shown keeps the stored value.
TEST_F(ParFormPledgesTest, AnUntouchedAmountKeepsItsStoredValue)
{
    // Values with three decimals are stored directly, bypassing the form's two-decimal limit on
    // typed money.
    AddPledge(6, QStringLiteral("A"), 3.333, 1.111);
    auto form = OpenPledges(6);
    Click(form.get(), QStringLiteral("EditButton"));
    // The focus enters and leaves txAmount without typing. Accept must then keep 3.333 and 1.111
    // rather than the two-decimal text the boxes show.
    Find(form.get(), QStringLiteral("txPaid"))->setFocus();
    Find(form.get(), QStringLiteral("txAmount"))->setFocus();
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(Pledges(6), (std::vector<QVariantList>{{QStringLiteral("A"), 3.333, 1.111}}));

    Click(form.get(), QStringLiteral("EditButton"));
    // Only Paid is typed: it is saved as 2.5, while Amount keeps its unrounded 3.333.
    Find(form.get(), QStringLiteral("txPaid"))->setText(QStringLiteral("2.5"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(Pledges(6), (std::vector<QVariantList>{{QStringLiteral("A"), 3.333, 2.5}}));
}

// A pledge's change refused while another computer holds the file, and a gift posted there raising what is
// paid, before the refused Accept or after it: the next Accept saves what was typed and leaves the paid
// amount as the other computer made it.
TEST_F(ParFormPledgesTest, AnAcceptAfterARefusedSaveLeavesAGiftPostedMeanwhile)
{
    for (const bool giftFirst : {false, true}) {
        SCOPED_TRACE(giftFirst ? "the gift before the refused Accept" : "the gift after the refused Accept");
        // Each pass resets fund A's Paid and note, because the pass before saved a note and a new
        // Paid.
        test::QueryRows(Parish(), QStringLiteral("update Pledges set Paid = 150, Pledge = null where "
                                                 "\"Parishioner ID\" = 5 and Fund = 'A'"));
        auto form = OpenPledges(5);
        Click(form.get(), QStringLiteral("EditButton"));
        Find(form.get(), QStringLiteral("txPledge"))->setText(QStringLiteral("Roof appeal"));
        // Stands for a gift posted on another computer: Paid changes from 150 to 123.45 behind the
        // open form.
        const auto gift = [&] {
            test::QueryRows(Parish(),
                            QStringLiteral("update Pledges set Paid = 123.45 where \"Parishioner ID\" "
                                           "= 5 and Fund = 'A'"));
        };
        if (giftFirst)
            gift();
        {
            // The write lock is held only inside this block. The first Accept fails on it with the
            // "in use on another computer" box and stays in edit mode (1); the lock is released at
            // the closing brace, so the second Accept can write.
            test::HoldWriteLock other(Parish());
            ASSERT_TRUE(other.Held());
            services.boxes.Answer(MsgAnswer::OK);
            Click(form.get(), QStringLiteral("AcceptButton"));
        }
        EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("in use on another computer")));
        EXPECT_EQ(form->RecordMode(), 1);
        if (!giftFirst)
            gift();
        Click(form.get(), QStringLiteral("AcceptButton"));
        EXPECT_EQ(form->RecordMode(), 0);
        // Fund A keeps the typed note, the untouched 500 and the gift's 123.45, whichever came
        // first. Fund B's row is unchanged, with its null note.
        EXPECT_EQ(test::QueryRows(Parish(), QStringLiteral("select Pledge, Amount, Paid from Pledges where "
                                                           "\"Parishioner ID\" = 5 order by Fund")),
                  (std::vector<QVariantList>{{QStringLiteral("Roof appeal"), 500.0, 123.45},
                                             {QVariant(), 0.0, 25.0}}));
    }
}

// A gift posted on another computer while a pledge is changed, landing as its Accept waits for the file: a
// typed Paid would lose the gift, so it is refused in plain words, nothing written and the typing kept; a
// change that leaves Paid as shown goes through and keeps the gift's Paid.
TEST_F(ParFormPledgesTest, ATypedPaidNeverGoesOverAGiftPostedMeanwhile)
{
    // Each case names the box typed into and whether Accept must be refused: a typed Paid is
    // refused, a typed note is not.
    const struct
    {
        const char *name;
        const char *box;
        const char *typed;
        bool refused;
    } cases[] = {{"Paid typed", "txPaid", "200", true}, {"the note typed", "txPledge", "Roof appeal", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Paid and Year1 are reset to 150 on each pass, so the gift's +10 always yields 160.
        test::QueryRows(Parish(), QStringLiteral("update Pledges set Paid = 150, Year1 = 150, Pledge = null "
                                                 "where \"Parishioner ID\" = 5 and Fund = 'A'"));
        auto form = OpenPledges(5);
        Click(form.get(), QStringLiteral("EditButton"));
        Find(form.get(), QString::fromLatin1(c.box))->setText(QString::fromLatin1(c.typed));
        {
            // The update runs on a separate connection while Accept is waiting for the file. Held
            // and Committed confirm that it started and that it was written.
            test::ChangeMeanwhile gift(
                Parish(),
                QStringLiteral("update Pledges set Paid = Paid + 10, Year1 = Year1 + 10 "
                               "where \"Parishioner ID\" = 5 and Fund = 'A'"),
                500);
            ASSERT_TRUE(gift.Held());
            if (c.refused)
                services.boxes.Answer(MsgAnswer::OK);
            Click(form.get(), QStringLiteral("AcceptButton"));
            EXPECT_TRUE(gift.Committed());
        }
        const auto stored = test::QueryRows(
            Parish(),
            QStringLiteral("select Pledge, Amount, Paid, Year1 from Pledges where \"Parishioner ID\" "
                           "= 5 and Fund = 'A'"));
        if (c.refused) {
            EXPECT_EQ(services.boxes.Pending(), 0u);
            EXPECT_EQ(services.boxes.Last().text,
                      db::EngineError(db::ErrorNumber::RecordChanged).Description());
            EXPECT_EQ(form->RecordMode(), 1);
            EXPECT_EQ(TextOf(form.get(), QString::fromLatin1(c.box)), QString::fromLatin1(c.typed));
            // The database holds the gift's 150 + 10 = 160 in both Paid and Year1, and the typed
            // 200 was not written. The box reads as the engine's RecordChanged description.
            EXPECT_EQ(stored, (std::vector<QVariantList>{{QVariant(), 500.0, 160.0, 160.0}}));
        } else {
            EXPECT_EQ(form->RecordMode(), 0);
            EXPECT_EQ(stored,
                      (std::vector<QVariantList>{{QStringLiteral("Roof appeal"), 500.0, 160.0, 160.0}}));
        }
    }
}

// A pledge deleted elsewhere while it is changed is added again by the next Accept with every value it
// showed: its fund too, a fund with a name or one without (which the list does not offer, but the pledge
// shows).
TEST_F(ParFormPledgesTest, APledgeAddedAgainKeepsItsFund)
{
    // Fund A is shown by its name; fund B has no name and is shown with the placeholder text that
    // the list never offers.
    const struct
    {
        const char *fund;
        const char *shown;
    } cases[] = {{"A", "Building"}, {"B", "(fund B, no name)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fund);
        // Family 6's pledges are cleared on each pass so the single inserted row is the only one.
        test::QueryRows(Parish(), QStringLiteral("delete from Pledges where \"Parishioner ID\" = 6"));
        test::InsertRow(Parish(), QStringLiteral("Pledges"),
                        {{QStringLiteral("Parishioner ID"), 6},
                         {QStringLiteral("Fund"), QString::fromLatin1(c.fund)},
                         {QStringLiteral("Schedule"), QStringLiteral("Monthly")},
                         {QStringLiteral("Amount"), 1234.5678},
                         {QStringLiteral("Paid"), 10.0},
                         {QStringLiteral("Pledge"), QStringLiteral("Roof appeal")}});
        auto form = OpenPledges(6);
        EXPECT_EQ(TextOf(form.get(), QStringLiteral("DBComboFund")), QString::fromLatin1(c.shown));
        Click(form.get(), QStringLiteral("EditButton"));
        Find(form.get(), QStringLiteral("txPaid"))->setText(QStringLiteral("20"));
        // The row is deleted from outside after Edit. The first Accept reports it lost and keeps
        // showing the fund; the second Accept writes it again with the fund, schedule, note and
        // the typed Paid of 20.
        test::QueryRows(Parish(), QStringLiteral("delete from Pledges where \"Parishioner ID\" = 6"));
        services.boxes.Answer(MsgAnswer::OK);
        Click(form.get(), QStringLiteral("AcceptButton"));
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kRecordLostText));
        EXPECT_EQ(TextOf(form.get(), QStringLiteral("DBComboFund")), QString::fromLatin1(c.shown));
        Click(form.get(), QStringLiteral("AcceptButton"));
        EXPECT_EQ(form->RecordMode(), 0);
        EXPECT_EQ(test::QueryRows(Parish(),
                                  QStringLiteral("select Fund, Schedule, Amount, Paid, Pledge from Pledges "
                                                 "where \"Parishioner ID\" = 6")),
                  (std::vector<QVariantList>{{QString::fromLatin1(c.fund), QStringLiteral("Monthly"), 1234.57,
                                              20.0, QStringLiteral("Roof appeal")}}));
        // The fund without a name is shown, not offered for another pledge.
        Click(form.get(), QStringLiteral("AddButton"));
        // Two entries: Regular Sunday and Building. Fund B, shown for the re-added pledge, does
        // not join the list.
        EXPECT_EQ(Find<QComboBox>(form.get(), QStringLiteral("DBComboFund"))->count(), 2);
        Click(form.get(), QStringLiteral("CancelButton"));
    }
}

} // namespace
