/*
 * Exercises the donation panel of the family form against a parish database seeded by the fixture:
 * family 5 (Brown) with a donation total of 100, one pledge of 500 to fund A with 100 paid, fund Z
 * without a name and fund A named Building. Totals reads the stored donations, Weekly rows, pledge
 * Paid and family total as one text, so each test can compare what a post, change or delete wrote.
 * The tests cover posting and its totals, refused input, amount precision, the grid's column
 * layout, the fund picker, and what each access level may see or change.
 */
#include "ParFormFixture.h"

#include "donations/FundsForm.h"
#include "ui/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>

using namespace vestrel;
using test::Click;
using test::Control;
using test::ParFormTest;
using ui::MsgAnswer;

namespace {

class ParFormDonationsTest : public ParFormTest
{
protected:
    void SetUp() override
    {
        ParFormTest::SetUp();
        AddFamily(5, QStringLiteral("Brown"), QStringLiteral("Peter"), QStringLiteral("    12"),
                  {{QStringLiteral("Total Donations"), 100.0}});
        test::InsertRow(Parish(), QStringLiteral("Pledges"),
                        {{QStringLiteral("Parishioner ID"), 5},
                         {QStringLiteral("Fund"), QStringLiteral("A")},
                         {QStringLiteral("Amount"), 500.0},
                         {QStringLiteral("Paid"), 100.0}});
        test::InsertRow(Parish(), QStringLiteral("Funds"), {{QStringLiteral("Code"), QStringLiteral("Z")}});
        AddNamedFund(QStringLiteral("A"), QStringLiteral("Building"));
    }
    // Sets a fund's name by its code through a bound-parameter update; a code with no row changes
    // nothing.
    void AddNamedFund(const QString &code, const QString &name)
    {
        test::QueryRows(Parish(), QStringLiteral("update Funds set Name = ? where Code = ?"), {name, code});
    }
    // The donations, the Weekly rows, the pledge's Paid and the family's total, as text.
    QString Totals() const
    {
        // group_concat over no rows gives null, which shows as empty text, so a table with no
        // donations leaves the first field blank. Amounts print as reals, e.g. 20.0.
        const auto rows =
            Rows(Parish(), QStringLiteral("select (select group_concat(Amount || Fund, ',') from Donations), "
                                          "(select group_concat(Total || '/' || Entries || Fund, ',') "
                                          "from Weekly), (select Paid from Pledges), "
                                          "(select \"Total Donations\" from Parishioners where ID = 5)"));
        QStringList out;
        // The query has no FROM clause, so it always yields exactly one row and front() is
        // present.
        for (const QVariant &value : rows.front())
            out.append(value.toString());
        return out.join(u'|');
    }
    // The panel open on the Brown family.
    std::unique_ptr<parish::ParForm> OpenPanel()
    {
        auto form = Open();
        // The family row is made current before the panel opens, so the panel shows family 5's
        // gifts.
        form->Data(1).FindFirst(QStringLiteral("ID = 5"));
        Click(form.get(), QStringLiteral("DonationPanel"));
        return form;
    }
    void Post(parish::ParForm *form, const QString &date, const QString &amount, const QString &fund)
    {
        // Return moves focus from date to amount to fund, which is checked at each step. PageDown
        // then posts, the key the clicks test pairs with Accept.
        test::Type(form, QStringLiteral("DonDate"), date);
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusName(), QStringLiteral("DonAmount"));
        Keys(amount);
        Key(Qt::Key_Return);
        EXPECT_EQ(FocusName(), QStringLiteral("DonFund"));
        Keys(fund);
        Key(Qt::Key_PageDown);
    }
};

TEST_F(ParFormDonationsTest, ADonationIsAddedChangedAndDeletedWithItsTotals)
{
    auto form = OpenPanel();
    auto *grid = Find<ui::DataGrid>(form.get(), QStringLiteral("DBGrid1"));
    // The tester fails the test at once on any model inconsistency raised while rows are added,
    // changed and removed.
    QAbstractItemModelTester tester(&grid->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(form->HelpContextID(), 1006);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("DonTotal")), QStringLiteral("$0.00"));

    Click(form.get(), QStringLiteral("MinAddButton"));
    // The toolbar hides while a gift is being entered.
    EXPECT_FALSE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
    Post(form.get(), QStringLiteral("1/3/2026"), QStringLiteral("20"), QStringLiteral("a"));
    // Worked: a donation of 20 goes to A, and fund A's Weekly row gets total 20 from 1 entry. The
    // A pledge's Paid goes 100+20=120, and the family total goes 100+20=120, matching the $120.00
    // then shown.
    EXPECT_EQ(Totals(), QStringLiteral("20.0A|20.0/1A|120|120"));
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("DonTotal")), QStringLiteral("$120.00"));
    EXPECT_EQ(grid->Model().rowCount(), 1);
    EXPECT_EQ(FocusName(), QStringLiteral("MinAddButton"));

    // Changed to 25 in the regular fund (an empty box) on another date.
    Click(form.get(), QStringLiteral("MinEditButton"));
    // The typed 1/3/2026 comes back padded as 01/03/2026, day first.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("DonDate")), QStringLiteral("01/03/2026"));
    Find(form.get(), QStringLiteral("DonFund"))->clear();
    Post(form.get(), QStringLiteral("8/3/2026"), QStringLiteral("25"), QString());
    // Worked: the gift now reads 25 under the blank fund code " ". Fund A's Weekly row drops to 0
    // from 0 entries, and a blank-fund row holds 25 from 1. The pledge's Paid falls back to 100
    // because the gift left A, and the family total is 100-20+25=125.
    EXPECT_EQ(Totals(), QStringLiteral("25.0 |0.0/0A,25.0/1 |100|125"));

    // The Yes is queued before the click so that it answers the delete confirmation.
    services.boxes.Answer(MsgAnswer::Yes);
    Click(form.get(), QStringLiteral("MinDeleteButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete Donation"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Delete Date: 08/03/2026\n       Amount: $25.00\n           Fund:  "));
    // With no donations left the first field is empty. Both Weekly rows stay, at zero, and the
    // total returns to 100.
    EXPECT_EQ(Totals(), QStringLiteral("|0.0/0A,0.0/0 |100|100"));
    EXPECT_EQ(grid->Model().rowCount(), 0);
}

TEST_F(ParFormDonationsTest, WhatIsNoDonationIsRefusedBeforeAnythingIsWritten)
{
    auto form = OpenPanel();
    const auto before = Totals();
    // One OK is queued for each of the two messages, since Edit and Delete with no gift selected
    // only warn.
    services.boxes.Answer(MsgAnswer::OK).Answer(MsgAnswer::OK);
    Click(form.get(), QStringLiteral("MinEditButton"));
    Click(form.get(), QStringLiteral("MinDeleteButton"));
    EXPECT_EQ(services.boxes.Boxes()[0].text, QStringLiteral("Select a donation entry to edit."));
    EXPECT_EQ(services.boxes.Boxes()[1].text, QStringLiteral("Select a donation entry to delete."));

    Click(form.get(), QStringLiteral("MinAddButton"));
    const struct
    {
        const char *date;
        const char *amount;
        const char *message;
    } cases[] = {{"", "20", "Enter a value on Date and Amount."},
                 {"1/3/2026", "twenty", "Invalid currency value."},
                 {"31/2/2026", "20", "Enter a valid date."}};
    // Each case is refused with its own message, nothing is written and entry stays open, so the
    // next case reuses it. 31/2/2026 fails as a date even though its amount is valid.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Find(form.get(), QStringLiteral("DonDate"))->setText(QString::fromLatin1(c.date));
        Find(form.get(), QStringLiteral("DonAmount"))->setText(QString::fromLatin1(c.amount));
        services.boxes.Answer(MsgAnswer::OK);
        Click(form.get(), QStringLiteral("LstAcceptButton"));
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(c.message));
        EXPECT_EQ(Totals(), before);
        EXPECT_TRUE(Control(form.get(), QStringLiteral("LstAcceptButton"))->isVisible());
    }
    // Cancel ends entry and brings back the toolbar and the Add button.
    Click(form.get(), QStringLiteral("LstCancelButton"));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
    EXPECT_TRUE(Control(form.get(), QStringLiteral("MinAddButton"))->isVisible());
}

TEST_F(ParFormDonationsTest, AmountsHaveAtMostTwoDecimalsAndAnUntouchedAmountKeepsItsValue)
{
    auto form = OpenPanel();
    // 10.555 has three decimals and is refused; a negative amount and a zero amount are both
    // accepted.
    const struct
    {
        const char *typed;
        bool posted;
    } cases[] = {{"10.55", true}, {"10.555", false}, {"-5", true}, {"0", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto before = Totals();
        Click(form.get(), QStringLiteral("MinAddButton"));
        Find(form.get(), QStringLiteral("DonDate"))->setText(QStringLiteral("1/3/2026"));
        Find(form.get(), QStringLiteral("DonAmount"))->setText(QString::fromLatin1(c.typed));
        // An OK is queued only for the refused case, the one that shows a box.
        if (!c.posted)
            services.boxes.Answer(MsgAnswer::OK);
        Click(form.get(), QStringLiteral("LstAcceptButton"));
        // A posted gift ends entry, so the next pass can press Add again; a refused one is
        // cancelled below for the same reason.
        if (c.posted)
            continue;
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid currency value."));
        EXPECT_EQ(Totals(), before);
        Click(form.get(), QStringLiteral("LstCancelButton"));
    }
    EXPECT_EQ(Rows(Parish(), QStringLiteral("select Amount from Donations order by rowid")),
              (std::vector<QVariantList>{{10.55}, {-5.0}, {0.0}}));

    // A gift of 3.333 whose date alone is changed keeps its amount and every total.
    test::QueryRows(Parish(), QStringLiteral("update Donations set Amount = 3.333 where Amount = 0"));
    // Worked: 100+10.55-5+0 is 105.55, and adding the 3.333 now stored gives 108.883, so the total
    // agrees with the rows.
    test::QueryRows(Parish(), QStringLiteral("update Parishioners set \"Total Donations\" = 108.883"));
    Click(form.get(), QStringLiteral("DonationPanel"));
    Click(form.get(), QStringLiteral("DonationPanel"));
    auto *grid = Find<ui::DataGrid>(form.get(), QStringLiteral("DBGrid1"));
    // The grid shows the amount rounded to $3.33 in column 3; the row is made current through
    // column 2.
    for (int row = 0; row < grid->Model().rowCount(); ++row)
        if (grid->Model().index(row, 3).data().toString() == QStringLiteral("$3.33"))
            grid->setCurrentIndex(grid->Model().index(row, 2));
    Click(form.get(), QStringLiteral("MinEditButton"));
    // The edit box also shows only two decimals.
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("DonAmount")), QStringLiteral("3.33"));
    Find(form.get(), QStringLiteral("DonDate"))->setText(QStringLiteral("8/3/2026"));
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    // Only the date changed, so the stored 3.333 and the total of 108.883 are kept rather than
    // rewritten from the rounded 3.33.
    EXPECT_EQ(Rows(Parish(), QStringLiteral("select Amount from Donations where \"Donation Date\" = 46089")),
              (std::vector<QVariantList>{{3.333}}));
    EXPECT_EQ(Rows(Parish(), QStringLiteral("select \"Total Donations\" from Parishioners where ID = 5")),
              (std::vector<QVariantList>{{108.883}}));
}

// The three columns shown lie inside the grid's viewport, also with a year of weekly gifts (a vertical scroll
// bar), and a date and a usual gift show whole.
TEST_F(ParFormDonationsTest, TheGridsColumnsFitItsWidth)
{
    // Fifty-two weekly gifts are enough for a vertical scroll bar. The last, 999.99, is the widest
    // usual amount and is the row whose text is measured below.
    for (int week = 0; week < 52; ++week)
        test::InsertRow(Parish(), QStringLiteral("Donations"),
                        {{QStringLiteral("ID"), 5},
                         {QStringLiteral("Donation Date"), QDate(2026, 1, 4).addDays(7 * week)},
                         {QStringLiteral("Amount"), week == 51 ? 999.99 : 25.0},
                         {QStringLiteral("Fund"), QStringLiteral("A")}});
    auto form = OpenPanel();
    auto *grid = Find<ui::DataGrid>(form.get(), QStringLiteral("DBGrid1"));
    ASSERT_EQ(grid->Model().rowCount(), 52);
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    const int viewport = grid->viewport()->width();
    int shown = 0;
    for (int c = 0; c < grid->Model().columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        ++shown;
        SCOPED_TRACE(c);
        EXPECT_GE(grid->columnViewportPosition(c), 0);
        // Each shown column starts and ends inside the viewport, so none is cut by the edge or
        // needs a horizontal scroll.
        EXPECT_LE(grid->columnViewportPosition(c) + grid->columnWidth(c), viewport);
        const QString text = grid->Model().index(51, c).data().toString();
        // Each column must be at least 6 pixels wider than row 51's text in it.
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text) + 6)
            << text.toStdString();
    }
    // Exactly three columns show; any others are hidden.
    EXPECT_EQ(shown, 3);
}

TEST_F(ParFormDonationsTest, TheFundBoxTakesTheFundPickedInTheFundsDialog)
{
    auto form = OpenPanel();
    Click(form.get(), QStringLiteral("MinAddButton"));
    // The drive is set up before the double-click that opens the dialog. Making the dialog the
    // active window lets focus and key presses reach its fields.
    services.modal.Drive<donations::FundsForm>([](donations::FundsForm &funds) {
        QApplication::setActiveWindow(&funds);
        test::Control(&funds, QStringLiteral("TextName(1)"))->setFocus();
        test::Click(&funds, QStringLiteral("AcceptButton"));
    });
    // Double-clicking the fund box opens the picker; accepting with TextName(1) focused fills the
    // box with A.
    QTest::mouseDClick(Control(form.get(), QStringLiteral("DonFund")), Qt::LeftButton);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("DonFund")), QStringLiteral("A"));

    // The regular fund arrives as an empty box, which posts under its blank code.
    services.modal.Drive<donations::FundsForm>([](donations::FundsForm &funds) {
        QApplication::setActiveWindow(&funds);
        test::Control(&funds, QStringLiteral("TextName(0)"))->setFocus();
        test::Press(&funds, QStringLiteral("TextName(0)"), Qt::Key_Return);
    });
    QTest::mouseDClick(Control(form.get(), QStringLiteral("DonFund")), Qt::LeftButton);
    EXPECT_EQ(TextOf(form.get(), QStringLiteral("DonFund")), QString());
    test::Type(form.get(), QStringLiteral("DonDate"), QStringLiteral("1/3/2026"));
    test::Type(form.get(), QStringLiteral("DonAmount"), QStringLiteral("7.50"));
    Click(form.get(), QStringLiteral("LstAcceptButton"));
    // The empty box is stored as the single-space code " ", with the amount 7.5.
    EXPECT_EQ(Rows(Parish(), QStringLiteral("select Fund, Amount from Donations")),
              (std::vector<QVariantList>{{QStringLiteral(" "), 7.5}}));
}

// A level that may not post sees the gifts alone: no entry boxes, the total on one line and how many gifts
// the list holds, which follow the family shown.
TEST_F(ParFormDonationsTest, AReadOnlyPanelShowsNoEntryBoxesItsTotalOnOneLineAndItsCount)
{
    // Three gifts of 33 give the count of 3 checked below. The total is set apart from them so
    // that its separators can be checked.
    for (int week = 0; week < 3; ++week)
        test::InsertRow(Parish(), QStringLiteral("Donations"),
                        {{QStringLiteral("ID"), 5},
                         {QStringLiteral("Donation Date"), QDate(2026, 1, 4).addDays(7 * week)},
                         {QStringLiteral("Amount"), 33.0},
                         {QStringLiteral("Fund"), QStringLiteral(" ")}});
    test::QueryRows(Parish(),
                    QStringLiteral("update Parishioners set \"Total Donations\" = 1234567.5 where ID = 5"));
    // Only level 2 posts; levels 3 and 4 are read only.
    for (const auto &[level, posting] : {std::pair{2, true}, std::pair{3, false}, std::pair{4, false}}) {
        SCOPED_TRACE(level);
        state.gAccessLevel = static_cast<qint16>(level);
        auto form = OpenPanel();
        for (const char *name : {"DonDate", "DonAmount", "DonFund"})
            EXPECT_EQ(Control(form.get(), QString::fromLatin1(name))->isVisible(), posting) << name;
        auto *count = Find<QLabel>(form.get(), QStringLiteral("DonCount"));
        // The count label shows only where the entry boxes do not.
        EXPECT_EQ(count->isVisible(), !posting);
        if (posting)
            continue;
        EXPECT_EQ(count->text(), QStringLiteral("Donations: 3"));
        auto *total = Find<QLabel>(form.get(), QStringLiteral("DonTotal"));
        const QWidget *panel = Control(form.get(), QStringLiteral("DonTotalPanel"));
        // The total shows thousands separators and two decimals.
        EXPECT_EQ(total->text(), QStringLiteral("$1,234,567.50"));
        // One line: the caption and the amount side by side in a panel one line high, the amount whole.
        EXPECT_LT(panel->height(), 2 * panel->fontMetrics().height());
        EXPECT_GE(total->width(), total->fontMetrics().horizontalAdvance(total->text()));
        EXPECT_TRUE(panel->rect().contains(total->geometry()));
        // The list takes the room of the boxes, above the total and the count.
        const QWidget *grid = Control(form.get(), QStringLiteral("DBGrid1"));
        EXPECT_LE(grid->geometry().bottom(), panel->geometry().top());
        EXPECT_LE(panel->geometry().bottom(), count->geometry().top());
        EXPECT_GT(grid->geometry().bottom(),
                  Control(form.get(), QStringLiteral("DonDate"))->geometry().top());

        // Another family: its own gifts counted.
        form->Data(1).FindFirst(QStringLiteral("ID = 0"));
        // After moving to the record with ID 0, both the count and the total drop to zero, so both
        // labels follow the current family.
        EXPECT_EQ(count->text(), QStringLiteral("Donations: 0"));
        EXPECT_EQ(total->text(), QStringLiteral("$0.00"));
    }
}

// Gifts, pledges and fund names belong to Donations: a level the login does not let open it sees them and
// changes nothing, whatever key or button it tries.
TEST_F(ParFormDonationsTest, OnlyLevelsThatOpenDonationsChangeGiftsPledgesAndFunds)
{
    // Read before any level runs. The writable level only opens and cancels, so the data must end
    // the same.
    const QString before = Totals();
    const struct
    {
        int level;
        bool writable;
    } levels[] = {{2, true}, {3, false}, {4, false}};
    for (const auto &c : levels) {
        SCOPED_TRACE(c.level);
        state.gAccessLevel = static_cast<qint16>(c.level);
        auto form = OpenPanel();
        // The grid shows at every level.
        EXPECT_TRUE(Control(form.get(), QStringLiteral("DBGrid1"))->isVisible());
        for (const char *name : {"MinAddButton", "MinEditButton", "MinDeleteButton"})
            EXPECT_EQ(Control(form.get(), QString::fromLatin1(name))->isVisible(), c.writable) << name;
        if (c.writable) {
            // The fund picker opens for a gift being written, its names open to change.
            Click(form.get(), QStringLiteral("MinAddButton"));
            // The dialog is rejected so no fund is picked; only whether the name box can be edited
            // is checked.
            services.modal.Drive<donations::FundsForm>([](donations::FundsForm &funds) {
                auto *name = qobject_cast<QLineEdit *>(test::Control(&funds, QStringLiteral("TextName(1)")));
                EXPECT_FALSE(name->isReadOnly());
                funds.reject();
            });
            QTest::mouseDClick(Control(form.get(), QStringLiteral("DonFund")), Qt::LeftButton);
            Click(form.get(), QStringLiteral("LstCancelButton"));
        } else {
            // No gift is begun and no picker opens (an unexpected dialog fails the test).
            QTest::mouseDClick(Control(form.get(), QStringLiteral("DonFund")), Qt::LeftButton);
            // The toolbar still shows, so the double-click began no gift.
            EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolBarPict"))->isVisible());
        }

        // The pledges: New, Change and Delete are off on their tab, and as before on the family's.
        Click(form.get(), QStringLiteral("DonationPanel"));
        form->ShowPledgesTab();
        for (const char *name : {"AddButton", "EditButton", "DeleteButton"})
            EXPECT_EQ(Control(form.get(), QString::fromLatin1(name))->isEnabled(), c.writable) << name;
        if (!c.writable) {
            for (Qt::Key key : {Qt::Key_F4, Qt::Key_F6, Qt::Key_F5})
                Key(key);
            // F4, F6 and F5, the Add, Edit and Delete keys in the clicks test, leave the form in
            // mode 0.
            EXPECT_EQ(form->RecordMode(), 0);
        }
        // The family tab's Add stays enabled at every level, so the limit applies only to pledges.
        form->ShowParishionerTab();
        EXPECT_TRUE(Control(form.get(), QStringLiteral("AddButton"))->isEnabled());
    }
    // Nothing that any level tried changed the donations, the Weekly rows, the pledge or the
    // family total.
    EXPECT_EQ(Totals(), before);
}

} // namespace
