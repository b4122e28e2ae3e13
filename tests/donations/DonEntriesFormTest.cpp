/*
 * Drives the donation entry window through its widgets as a user would. It types envelopes and
 * amounts, chooses grid rows for correction, deletes, switches fund, date and year, and edits a
 * family's address. Each test builds a fresh parish file with three families. It checks what the
 * window shows, and also the Donations, Weekly, Parishioners and Pledges rows read back through
 * SQL. Several tests change the file behind the window, through a second handle, direct SQL or
 * another process, and expect corrections and deletes to refuse rather than write over. Message
 * boxes are answered in advance through the fake services.
 */
#include "donations/DonEntriesForm.h"
#include "donations/DelFundPledgeForm.h"
#include "donations/FundsForm.h"
#include "donations/UpdateTotalDonations.h"

#include "db/DBEngine.h"
#include "db/Formats.h"
#include "shared/PastYearForm.h"
#include "startup/AppState.h"
#include "support/ChangeMeanwhile.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"
#include "support/ToolbarClicks.h"
#include "ui/DataControl.h"
#include "ui/ToolTipController.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace vestrel::test {
namespace {

using donations::DonEntriesForm;

// Wednesday 4 March 2026: the form opens on Sunday 1 March. Three families with envelopes 12, 14 and 15.
class DonEntriesFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state points at the temporary folders, so every file the form opens is one created
        // here.
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gCurrentYear = QStringLiteral("2026");
        services.clock.SetToday(QDate(2026, 3, 4));
        CreateParishFile(folders.DataDir());
        // Envelopes are stored right-aligned in six characters, and typing "12" must still find
        // Brown. Last Donation is what the amount box later offers: Brown's 20.0 shows as 20.00,
        // and Clark's null shows as 0.
        const struct
        {
            int id;
            const char *name;
            const char *envelope;
            QVariant last;
        } families[] = {
            {5, "Brown", "    12", 20.0}, {6, "Clark", "    14", QVariant()}, {7, "Dunn", "    15", 3.0}};
        for (const auto &f : families)
            InsertRow(Path(), QStringLiteral("Parishioners"),
                      {{QStringLiteral("ID"), f.id},
                       {QStringLiteral("Last Name"), QString::fromLatin1(f.name)},
                       {QStringLiteral("First Name"), QStringLiteral("Ann")},
                       {QStringLiteral("PO Box"), QStringLiteral("1 Main St")},
                       {QStringLiteral("Envelope"), QString::fromLatin1(f.envelope)},
                       {QStringLiteral("Last Donation"), f.last}});
    }

    // The current year's parish file. The past-year test makes a second one under a year folder.
    QString Path() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    // Only names of line edits are passed here. The static_cast does no check.
    QLineEdit *Box(const QString &name) const { return static_cast<QLineEdit *>(Control(form.get(), name)); }

    void Open()
    {
        // Each call builds a new form, so a test can reopen it after changing the file. ASSERT
        // inside this void helper returns only from the helper, not from the test.
        form = std::make_unique<DonEntriesForm>(state, services.Get());
        ASSERT_TRUE(form->Load());
        form->show();
        QApplication::setActiveWindow(form.get());
        // Focus starts in the envelope box, where typed keys go.
        Box(QStringLiteral("EnvelBox"))->setFocus();
    }
    // Types an envelope, Enter, an amount, Enter: the way a Sunday's envelopes go in.
    void Enter(const QString &envelope, const QString &amount)
    {
        QTest::keyClicks(Box(QStringLiteral("EnvelBox")), envelope);
        QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
        QTest::keyClicks(Box(QStringLiteral("AmountBox")), amount);
        QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
    }
    std::vector<QVariantList> Rows(const char *sql) const
    {
        // The SQL runs straight on the file, outside the form, so its writes are what another
        // program's would be. Deletes and updates go through here too.
        return QueryRows(Path(), QString::fromLatin1(sql));
    }

    // Every row of the tables a posting writes, in row order.
    std::vector<QVariantList> Stored() const
    {
        std::vector<QVariantList> rows;
        // Putting rowid first ties each row to its place in its table, so two snapshots compare
        // row by row.
        for (const char *table : {"Donations", "Parishioners", "Pledges", "Weekly"})
            for (QVariantList &row :
                 QueryRows(Path(), QStringLiteral("select rowid, * from %1 order by rowid")
                                       .arg(QString::fromLatin1(table))))
                rows.push_back(std::move(row));
        return rows;
    }
    // The grid lists the gifts of Sunday 1 March's regular batch as the file holds them, in row order, each
    // with its family's name, and Entries and Total are those of its lines.
    void ExpectLinesAsStored() const
    {
        // The names the grid must show for the three fixture families, last name first.
        const std::map<qint64, QString> names{{5, QStringLiteral("Brown, Ann")},
                                              {6, QStringLiteral("Clark, Ann")},
                                              {7, QStringLiteral("Dunn, Ann")}};
        // The parameter is Sunday 1 March 2026 as a day count from 30 December 1899, the stored
        // date number. Fund ' ' is the regular fund.
        const std::vector<QVariantList> stored = QueryRows(
            Path(),
            QStringLiteral("select Envelope, Amount, ID, rowid, \"Donation Date\", Fund from Donations where "
                           "\"Donation Date\" = ?1 and Fund = ' ' order by rowid"),
            {QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1))});
        // The loop indexes the stored rows by grid row, so the test must stop if the counts
        // differ.
        ASSERT_EQ(form->Grid().Entries(), static_cast<int>(stored.size()));
        db::Currency total;
        for (int i = 0; i < form->Grid().Entries(); ++i) {
            const QVariantList &gift = stored[static_cast<std::size_t>(i)];
            // Stored doubles are compared as Currency, so a stored 10.5 matches the line's exact
            // amount.
            const db::Currency amount = db::Currency::FromDouble(gift[1].toDouble());
            const donations::BatchGridModel::Row &line = *form->Grid().Entry(i);
            EXPECT_EQ(form->Grid().Cell(i, 0), gift[0].toString()) << i;
            EXPECT_EQ(line.entry.envelope, gift[0].toString()) << i;
            EXPECT_EQ(line.entry.amount, amount) << i;
            EXPECT_EQ(line.entry.familyId, gift[2].toInt()) << i;
            // The line's bookmark must name the gift's own rowid, not just a row with equal
            // values.
            EXPECT_EQ(db::BookmarkRow(line.bookmark), gift[3].toLongLong()) << i;
            EXPECT_EQ(line.entry.date, QDate(1899, 12, 30).addDays(gift[4].toLongLong())) << i;
            EXPECT_EQ(line.entry.fund, gift[5].toString()) << i;
            EXPECT_EQ(form->Grid().Cell(i, 2), names.at(gift[2].toLongLong())) << i;
            // Column 5 numbers the lines from 0 in batch order.
            EXPECT_EQ(form->Grid().Cell(i, 5), QString::number(i));
            total += amount;
        }
        // An empty batch shows 0. Otherwise the total is the formatted sum of the lines, so the
        // figures come from the lines and not from the Weekly row.
        EXPECT_EQ(Box(QStringLiteral("EntryNo"))->text(), QString::number(stored.size()));
        EXPECT_EQ(Box(QStringLiteral("EntryTotal"))->text(),
                  stored.empty() ? QStringLiteral("0") : db::FormatAmount(total));
    }
    // Chooses a grid row as Enter in the grid does.
    void Choose(int row)
    {
        auto *grid = static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")));
        grid->setFocus();
        grid->setCurrentIndex(form->Grid().index(row, 0));
        // Enter on a grid row loads that gift onto the entry line for correction, and
        // ChangingEntry turns true.
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // The line cleared after a refusal, the focus in the envelope box: Enter there and in the amount box
    // posts nothing (the empty amount is told as no amount).
    void ExpectEnterPostsNothing()
    {
        EXPECT_FALSE(form->ChangingEntry());
        EXPECT_TRUE(Box(QStringLiteral("EnvelBox"))->text().isEmpty());
        EXPECT_TRUE(Box(QStringLiteral("AmountBox"))->text().isEmpty());
        EXPECT_TRUE(Box(QStringLiteral("EnvelBox"))->hasFocus());
        const std::vector<QVariantList> before = Stored();
        // Enter on an empty envelope posts nothing. Enter on the empty amount raises the
        // invalid-currency message, which takes the one OK queued. Pending() of 0 shows that the
        // OK was used.
        QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
        services.boxes.Answer(ui::MsgAnswer::OK);
        QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
        EXPECT_EQ(services.boxes.Pending(), 0u);
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid currency value."));
        EXPECT_EQ(Stored(), before);
        // Every Donations row counts here, because the tests that call this keep all their gifts
        // in the one batch.
        EXPECT_EQ(form->Grid().Entries(), static_cast<int>(Rows("select 1 from Donations").size()));
        // Focus goes back to the envelope box for the caller's next step.
        Box(QStringLiteral("EnvelBox"))->setFocus();
    }

    // A grid row's cells as the view shows them, joined by '|'.
    std::string RowCells(int row) const
    {
        QStringList cells;
        for (int column = 0; column < donations::BatchGridModel::kColumns; ++column)
            cells << form->Grid().data(form->Grid().index(row, column)).toString();
        return cells.join(u'|').toStdString();
    }

    TempFolders folders;
    // services is built from folders, so it must be declared after it: members initialise in
    // declaration order.
    FakeServices services{folders};
    startup::AppState state;
    // Declared last, the form is destroyed first, before the state and services it holds
    // references to.
    std::unique_ptr<DonEntriesForm> form;
};

TEST_F(DonEntriesFormTest, ASundaysEnvelopesTypedInKeepEveryTotalInStep)
{
    Open();
    // In Fatal mode the tester aborts on the first inconsistent model change while the grid is
    // updated.
    QAbstractItemModelTester tester(
        static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")))->model(),
        QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The form opens on Sunday 1 March in the regular fund, whose code is a blank.
    EXPECT_EQ(Box(QStringLiteral("DateBox"))->text(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(form->BatchFund(), QStringLiteral(" "));

    Enter(QStringLiteral("12"), QStringLiteral("25"));
    Enter(QStringLiteral("14"), QStringLiteral("10.50"));
    Enter(QStringLiteral("15"), QStringLiteral("5"));
    ASSERT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();

    EXPECT_EQ(form->Grid().Entries(), 3);
    // Envelopes show right-aligned as stored. Amounts show with two decimals and trailing blanks.
    // Row 3 is the blank line kept ready for a new entry.
    EXPECT_EQ(form->Grid().Cell(1, 0), QStringLiteral("    14"));
    EXPECT_EQ(form->Grid().Cell(1, 1), QStringLiteral("10.50   "));
    EXPECT_EQ(form->Grid().Cell(1, 2), QStringLiteral("Clark, Ann"));
    EXPECT_EQ(form->Grid().Cell(3, 0), QStringLiteral(" "));
    EXPECT_EQ(Box(QStringLiteral("EntryNo"))->text(), QStringLiteral("3"));
    // 25 + 10.50 + 5 = 40.50.
    EXPECT_EQ(Box(QStringLiteral("EntryTotal"))->text(), QStringLiteral("40.50"));
    EXPECT_EQ(Rows("select ID, Amount, Fund from Donations order by ID"),
              (std::vector<QVariantList>{{5LL, 25.0, QStringLiteral(" ")},
                                         {6LL, 10.5, QStringLiteral(" ")},
                                         {7LL, 5.0, QStringLiteral(" ")}}));
    EXPECT_EQ(Rows("select Entries, Total from Weekly"), (std::vector<QVariantList>{{3LL, 40.5}}));
    // Clark's Total Donations and Last Donation both become 10.5 from the one gift.
    EXPECT_EQ(Rows("select \"Total Donations\", \"Last Donation\" from Parishioners where ID = 6"),
              (std::vector<QVariantList>{{10.5, 10.5}}));
    // Ready for the next envelope.
    EXPECT_TRUE(Box(QStringLiteral("EnvelBox"))->hasFocus());
    EXPECT_TRUE(Box(QStringLiteral("AmountBox"))->text().isEmpty());

    // Choosing the second row and posting 12 changes that entry; Delete with Yes removes the first.
    form->findChild<QWidget *>(QStringLiteral("DonGrid"))->setFocus();
    static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")))
        ->setCurrentIndex(form->Grid().index(1, 0));
    QTest::keyClick(Control(form.get(), QStringLiteral("DonGrid")), Qt::Key_Return);
    ASSERT_TRUE(form->ChangingEntry());
    // The chosen gift's envelope comes back without its padding.
    EXPECT_EQ(Box(QStringLiteral("EnvelBox"))->text(), QStringLiteral("14"));
    // Enter passes the envelope unchanged, and 12 replaces 10.50. The Weekly total moves by +1.50
    // to 42.0 while the count stays 3.
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
    QTest::keyClicks(Box(QStringLiteral("AmountBox")), QStringLiteral("12"));
    QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
    EXPECT_EQ(Rows("select Amount from Donations where ID = 6"), (std::vector<QVariantList>{{12.0}}));
    EXPECT_EQ(Rows("select Entries, Total from Weekly"), (std::vector<QVariantList>{{3LL, 42.0}}));
    EXPECT_EQ(Box(QStringLiteral("EntryTotal"))->text(), QStringLiteral("42.00"));
    // The changed entry keeps its row's number.
    EXPECT_EQ(RowCells(1), "    14|12.00   |Clark, Ann|1 Main St|6|1");

    form->findChild<QWidget *>(QStringLiteral("DonGrid"))->setFocus();
    static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")))
        ->setCurrentIndex(form->Grid().index(0, 0));
    QTest::keyClick(Control(form.get(), QStringLiteral("DonGrid")), Qt::Key_Return);
    // Yes is queued before the click because the confirm box opens while the click is handled.
    services.boxes.Answer(ui::MsgAnswer::Yes);
    Click(form.get(), QStringLiteral("DeleteButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Delete Entry"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Delete Envelope: 12\r            Name: Brown, Ann\r            Amount $25.00"));
    EXPECT_EQ(form->Grid().Entries(), 2);
    // The batch loaded again, numbered afresh.
    EXPECT_EQ(RowCells(0), "    14|12.00   |Clark, Ann|1 Main St|6|0");
    EXPECT_EQ(RowCells(1), "    15|5.00   |Dunn, Ann|1 Main St|7|1");
    EXPECT_EQ(RowCells(2), " | | | | | ");
    EXPECT_EQ(Rows("select Entries, Total from Weekly"), (std::vector<QVariantList>{{2LL, 17.0}}));
    // Brown's total drops back to 0, but Last Donation keeps 25: deleting does not undo the
    // last-gift date.
    EXPECT_EQ(Rows("select \"Total Donations\", \"Last Donation\" from Parishioners where ID = 5"),
              (std::vector<QVariantList>{{0.0, 25.0}}));
}

TEST_F(DonEntriesFormTest, AnUnknownEnvelopeLetsGoOfTheDonorAndNothingIsPosted)
{
    Open();
    QTest::keyClicks(Box(QStringLiteral("EnvelBox")), QStringLiteral("12"));
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
    // Finding envelope 12 shows Brown and offers his last gift as the amount.
    EXPECT_EQ(Box(QStringLiteral("DonName"))->text(), QStringLiteral("Brown, Ann"));
    EXPECT_EQ(Box(QStringLiteral("AmountBox"))->text(), QStringLiteral("20.00"));

    // This OK answers the unknown-envelope message.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Box(QStringLiteral("EnvelBox"))->setFocus();
    QTest::keyClicks(Box(QStringLiteral("EnvelBox")), QStringLiteral("99"));
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Envelope 99 is not in use."));
    // The earlier donor is dropped, so no amount can post to Brown by mistake.
    EXPECT_FALSE(form->DonorId());
    EXPECT_TRUE(Box(QStringLiteral("DonName"))->text().isEmpty());
    EXPECT_TRUE(Box(QStringLiteral("EnvelBox"))->hasFocus());

    // Letters are no amount; Delete without a chosen entry says so.
    services.boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK);
    Box(QStringLiteral("AmountBox"))->setText(QStringLiteral("ten"));
    // SaveEntry is called directly, without a key press.
    form->SaveEntry();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid currency value."));
    // The Delete key in the envelope box asks to delete, and with no chosen entry it refuses.
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Delete);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Select a record to delete."));
    EXPECT_TRUE(Rows("select * from Donations").empty());
}

TEST_F(DonEntriesFormTest, AnotherFundOrPastYearLoadsItsOwnBatch)
{
    InsertRow(Path(), QStringLiteral("Funds"),
              {{QStringLiteral("Code"), QStringLiteral("Z")},
               {QStringLiteral("Name"), QStringLiteral("Building")}});
    Open();
    auto *funds = static_cast<QComboBox *>(Control(form.get(), QStringLiteral("FundBox")));
    ASSERT_EQ(funds->count(), 2);
    funds->setFocus();
    funds->setCurrentIndex(funds->findText(QStringLiteral("Building")));
    Box(QStringLiteral("EnvelBox"))->setFocus();
    EXPECT_EQ(form->BatchFund(), QStringLiteral("Z"));
    Enter(QStringLiteral("12"), QStringLiteral("7"));
    // A gift in fund Z opens a Weekly row of its own for that fund.
    EXPECT_EQ(Rows("select Fund, Total from Weekly"),
              (std::vector<QVariantList>{{QStringLiteral("Z"), 7.0}}));

    // A past year's folder: every write of a posting goes to its file.
    const QString past = folders.DataDir() + QStringLiteral("/2025");
    QDir().mkpath(past);
    CreateParishFile(past);
    InsertRow(past + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Last Name"), QStringLiteral("Brown")},
               {QStringLiteral("Envelope"), QStringLiteral("    12")}});
    // When the past-year picker opens modally, it is filled with year and folder and then
    // accepted.
    services.modal.Drive<shared::PastYearForm>([&](shared::PastYearForm &picker) {
        static_cast<QLineEdit *>(Control(&picker, QStringLiteral("PastYear")))
            ->setText(QStringLiteral("2025"));
        static_cast<QLineEdit *>(Control(&picker, QStringLiteral("PastDir")))->setText(past);
        picker.accept();
    });
    Click(form.get(), QStringLiteral("PastYearButton"));
    EXPECT_EQ(form->SavedPastYear(), QStringLiteral("2025"));
    // The date moves to the same day and month in 2025.
    EXPECT_EQ(Box(QStringLiteral("DateBox"))->text(), QStringLiteral("01/03/2025"));
    Box(QStringLiteral("EnvelBox"))->setFocus();
    Enter(QStringLiteral("12"), QStringLiteral("4"));
    const QString pastFile = past + QStringLiteral("/Parishio.mdb");
    // The gift and its Weekly row land in the past file. The current file still holds only the
    // fund Z gift.
    EXPECT_EQ(QueryRows(pastFile, QStringLiteral("select Amount from Donations")),
              (std::vector<QVariantList>{{4.0}}));
    EXPECT_EQ(QueryRows(pastFile, QStringLiteral("select Entries, Total from Weekly")),
              (std::vector<QVariantList>{{1LL, 4.0}}));
    EXPECT_EQ(Rows("select count(*) from Donations"), (std::vector<QVariantList>{{1LL}}));
    // Reports follow the form into the past year.
    std::vector<QString> reportFolders;
    // The opener is replaced so that the test can record the folder a report is given.
    form->SetReportOpener([&reportFolders](const QString &folder) { reportFolders.push_back(folder); });
    Click(form.get(), QStringLiteral("ReportButton"));
    EXPECT_EQ(reportFolders, std::vector<QString>{past});

    // The current year's file cannot be opened: the past year stays the posting target and says so.
    const QString dataDir = state.gDataDir;
    // A data folder that does not exist makes reopening the current year's file fail.
    state.gDataDir = folders.DataDir() + QStringLiteral("/gone/");
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("CurrentYearButton"));
    EXPECT_TRUE(services.boxes.Last().text.endsWith(QStringLiteral("The 2025 files stay open.")));
    EXPECT_EQ(form->SavedPastYear(), QStringLiteral("2025"));
    EXPECT_EQ(form->ParishDb().Name(), pastFile);
    EXPECT_EQ(state.gCurrentYear, QStringLiteral("2026"));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("lblPastFiles"))->isVisible());
    EXPECT_TRUE(Control(form.get(), QStringLiteral("CurrentYearButton"))->isVisible());
    // The real folder is restored before the next step needs it.
    state.gDataDir = dataDir;

    // With the setting at 2027, returning to the current year takes 2027 and closes the past year.
    services.Settings().Write(QStringLiteral("CurrentYear"), QStringLiteral("2027"));
    Click(form.get(), QStringLiteral("CurrentYearButton"));
    EXPECT_EQ(state.gCurrentYear, QStringLiteral("2027"));
    EXPECT_TRUE(form->SavedPastYear().isEmpty());
    EXPECT_EQ(form->ParishDb().Name(), Path());
}

// A chosen entry whose envelope is retyped goes to the family the line then shows; an unknown envelope
// posts nothing. Both families' totals, pledges and the Weekly row follow.
TEST_F(DonEntriesFormTest, ARetypedEnvelopeMovesTheChosenEntryToTheFamilyShown)
{
    for (int id : {5, 6})
        InsertRow(Path(), QStringLiteral("Pledges"),
                  {{QStringLiteral("Parishioner ID"), id},
                   {QStringLiteral("Fund"), QStringLiteral(" ")},
                   {QStringLiteral("Amount"), 100.0},
                   {QStringLiteral("Paid"), 0.0},
                   {QStringLiteral("Year1"), 0.0}});
    Open();
    ASSERT_TRUE(form->FundHasPledges());
    // A null or missing value reads as 0, so families without totals still subtract cleanly.
    const auto money = [this](const char *sql) {
        const auto rows = Rows(sql);
        return rows.empty() || !rows[0][0].isValid() ? 0.0 : rows[0][0].toDouble();
    };
    const auto snapshot = [&] {
        return std::vector<double>{
            money("select \"Total Donations\" from Parishioners where ID = 5"),
            money("select \"Total Donations\" from Parishioners where ID = 6"),
            money("select Paid from Pledges where \"Parishioner ID\" = 5"),
            money("select Paid from Pledges where \"Parishioner ID\" = 6"),
            money("select Total from Weekly"),
            money("select Entries from Weekly"),
        };
    };
    // Each round posts 25 on envelope 12, chooses that gift, retypes the envelope and posts 30.
    // With 12, Brown gains 30. With 14, Clark gains 30 and Brown gains nothing. With 99, the
    // correction is refused and Brown keeps the 25. Pledge Paid follows the totals, and Weekly
    // gains one entry each round.
    const struct
    {
        const char *retyped;
        qlonglong familyAfter;
        const char *envelopeAfter;
        std::vector<double> moved; // totals of 5 and 6, paid of 5 and 6, Weekly total and entries
    } cases[] = {
        {"12", 5, "    12", {30, 0, 30, 0, 30, 1}},
        {"14", 6, "    14", {0, 30, 0, 30, 30, 1}},
        {"99", 5, "    12", {25, 0, 25, 0, 25, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.retyped);
        const std::vector<double> before = snapshot();
        Enter(QStringLiteral("12"), QStringLiteral("25"));
        const int row = form->Grid().Entries() - 1;
        auto *grid = static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")));
        grid->setFocus();
        grid->setCurrentIndex(form->Grid().index(row, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(form->ChangingEntry());
        services.boxes.Answer(ui::MsgAnswer::OK); // the unknown envelope's message
        Box(QStringLiteral("EnvelBox"))->setText(QString::fromLatin1(c.retyped));
        QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
        Box(QStringLiteral("AmountBox"))->setFocus();
        Box(QStringLiteral("AmountBox"))->setText(QStringLiteral("30"));
        QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
        // Drops the OK left unused when the retyped envelope was known.
        services.boxes.ClearAnswers();
        EXPECT_FALSE(form->ChangingEntry());

        const std::vector<double> after = snapshot();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_DOUBLE_EQ(after[i] - before[i], c.moved[i]) << "value " << i;
        const auto last = Rows("select ID, Envelope from Donations order by rowid desc limit 1");
        EXPECT_EQ(last, (std::vector<QVariantList>{{c.familyAfter, QString::fromLatin1(c.envelopeAfter)}}));
        // Column 4 shows the gift's family ID.
        EXPECT_EQ(form->Grid().Cell(row, 4), QString::number(c.familyAfter));
    }
}

// The chosen gift is deleted elsewhere and another family's gift posted in its place: neither the correction
// nor the delete touches the other gift, the totals or the batch. The window then lists the batch as it
// stands, the gone gift's line cleared, so Enter posts nothing.
TEST_F(DonEntriesFormTest, AGiftDeletedAndTakenByAnotherIsNeitherCorrectedNorDeleted)
{
    const struct
    {
        const char *envelope;
        int family;
        bool deleting;
    } cases[] = {{"12", 5, false}, {"15", 7, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deleting ? "delete" : "correction");
        // Each round starts from an empty batch and a fresh form.
        Rows("delete from Donations");
        Rows("delete from Weekly");
        Open();
        Enter(QStringLiteral("14"), QStringLiteral("5"));
        Enter(QString::fromLatin1(c.envelope), QStringLiteral("25"));
        Choose(form->Grid().Entries() - 1);
        ASSERT_TRUE(form->ChangingEntry());
        ASSERT_EQ(Box(QStringLiteral("EnvelBox"))->text(), QString::fromLatin1(c.envelope));
        // Through a handle of its own, as another user's entry window: the chosen gift goes, and Clark's
        // comes in its place.
        {
            // A second handle on the same file, opened through the engine as another window of the
            // program would open one.
            db::Database other = db::DBEngine::Workspaces(0).OpenDatabase(Path());
            const QString chosen = QStringLiteral("Donations Where ID = %1").arg(c.family);
            const db::Recordset gift =
                other.OpenRecordset(QStringLiteral("Select * From ") + chosen, db::RecordsetType::Snapshot);
            ASSERT_FALSE(gift.Eof());
            // The chosen gift is copied field by field, nulls skipped, then given Clark's ID,
            // envelope and 7.0. The new row has the same date and fund, so it sits in the same
            // batch.
            std::vector<std::pair<QString, QVariant>> copy;
            for (const db::FieldValue &field : gift.Fields())
                copy.emplace_back(field.Name(), field.Value());
            other.Execute(QStringLiteral("Delete From ") + chosen, db::FailOnError);
            db::Recordset added = other.OpenRecordset(QStringLiteral("Donations"));
            added.AddNew();
            for (const auto &[name, value] : copy)
                if (!db::IsNull(value))
                    added.Field(name) = value;
            added.Field("ID") = 6;
            added.Field("Envelope") = QStringLiteral("    14");
            added.Field("Amount") = 7.0;
            added.Update();
        }
        // Nothing after this point may change any row.
        const std::vector<QVariantList> before = Stored();

        if (c.deleting) {
            // Yes confirms the delete, and OK answers the lost-record message.
            services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
            Click(form.get(), QStringLiteral("DeleteButton"));
        } else {
            services.boxes.Answer(ui::MsgAnswer::OK);
            Box(QStringLiteral("AmountBox"))->setFocus();
            Box(QStringLiteral("AmountBox"))->setText(QStringLiteral("99"));
            QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
        }
        EXPECT_EQ(services.boxes.Pending(), 0u);
        // Both the correction and the delete end in the record-lost message.
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(ui::kRecordLostText));
        EXPECT_EQ(Stored(), before);
        ExpectLinesAsStored();
        ExpectEnterPostsNothing();
    }
}

// Another program puts other values in the chosen gift's own row (same row number) after the batch was
// listed, before the correction or the delete, or while the delete's question is open: the line's own
// comparison refuses in its words, nothing moves, and the question named the gift as listed. The window then
// lists the batch as it stands and clears the line, so Enter posts nothing: the gift meant to be deleted is
// not posted again. The next envelope typed is a gift like any other.
TEST_F(DonEntriesFormTest, AGiftChangedInItsPlaceIsNeitherCorrectedNorDeleted)
{
    const QString refusal = QStringLiteral("This gift was changed or replaced elsewhere since the batch was "
                                           "listed, so nothing was written. The batch now lists it as it "
                                           "stands.");
    const struct
    {
        const char *what;
        bool deleting;
        bool whileAsked;
        const char *field;
        QVariant value;
        bool otherProcess = false;
    } cases[] = {
        {"correction, amount changed", false, false, "Amount", 7.0},
        {"correction, another family's gift", false, false, "ID", 6},
        {"delete, amount changed", true, false, "Amount", 7.0},
        {"delete, amount changed by another computer", true, false, "Amount", 6.0, true},
        {"delete, another family's gift while asked", true, true, "ID", 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Rows("delete from Donations");
        Rows("delete from Weekly");
        Open();
        Enter(QStringLiteral("14"), QStringLiteral("5"));
        Enter(QStringLiteral("15"), QStringLiteral("25"));
        Choose(1);
        ASSERT_TRUE(form->ChangingEntry());
        // The rowid of Dunn's gift, the line chosen at row 1.
        const QVariant rowid = Rows("select rowid from Donations where ID = 7").at(0).at(0);
        const auto replace = [&] {
            if (!c.otherProcess) {
                // Writes the new value into the same row number, so the row is still found by
                // rowid but no longer holds what was listed.
                PutRowInPlace(Path(), QStringLiteral("Donations"), rowid, QString::fromLatin1(c.field),
                              c.value);
                return;
            }
            // A separate process runs the UPDATE. The 10 is passed as given.
            ChangeMeanwhile other(
                Path(),
                QStringLiteral("UPDATE Donations SET \"%1\" = %2 WHERE rowid = %3")
                    .arg(QString::fromLatin1(c.field), c.value.toString(), rowid.toString()),
                10);
            // The change must both take the file and finish before the form acts.
            ASSERT_TRUE(other.Held());
            ASSERT_TRUE(other.Committed());
        };
        // Most cases change the row before acting. The while-asked case changes it inside the Yes
        // answer's callback, with the confirm box open, and takes the snapshot again there.
        if (!c.whileAsked)
            replace();
        std::vector<QVariantList> before = Stored();
        if (c.deleting) {
            if (c.whileAsked)
                services.boxes.Answer(ui::MsgAnswer::Yes, [&] {
                    replace();
                    before = Stored();
                });
            else
                services.boxes.Answer(ui::MsgAnswer::Yes);
            services.boxes.Answer(ui::MsgAnswer::OK);
            Click(form.get(), QStringLiteral("DeleteButton"));
            const auto &boxes = services.boxes.Boxes();
            // The second-last box is the confirm question. It still names the gift as listed:
            // Dunn, $25.00.
            ASSERT_GE(boxes.size(), 2u);
            EXPECT_EQ(boxes[boxes.size() - 2].text,
                      QStringLiteral(
                          "Delete Envelope: 15\r            Name: Dunn, Ann\r            Amount $25.00"));
        } else {
            services.boxes.Answer(ui::MsgAnswer::OK);
            Box(QStringLiteral("AmountBox"))->setFocus();
            Box(QStringLiteral("AmountBox"))->setText(QStringLiteral("99"));
            QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
        }
        EXPECT_EQ(services.boxes.Pending(), 0u);
        EXPECT_EQ(services.boxes.Last().text, refusal);
        EXPECT_EQ(Stored(), before);
        ExpectLinesAsStored();
        ExpectEnterPostsNothing();

        // After a refusal, the next envelope posts with no message: Brown's 8 lands, and the grid
        // still matches the file.
        const std::size_t shown = services.boxes.Boxes().size();
        Enter(QStringLiteral("12"), QStringLiteral("8"));
        EXPECT_EQ(services.boxes.Boxes().size(), shown);
        EXPECT_EQ(Rows("select Amount from Donations where ID = 5"), (std::vector<QVariantList>{{8.0}}));
        ExpectLinesAsStored();
    }
}

// A secretary chooses a gift to look at it: Enter with nothing typed over it writes nothing, however the
// line is left (passed through its envelope, or its amount typed again as it stood). Its family's last gift
// stays the later one, and no pledge is made for it, though its fund has pledges.
TEST_F(DonEntriesFormTest, AChosenGiftLeftAsItShowsWritesNothing)
{
    // Only Clark has a pledge, yet it makes the regular fund one with pledges.
    InsertRow(Path(), QStringLiteral("Pledges"),
              {{QStringLiteral("Parishioner ID"), 6},
               {QStringLiteral("Fund"), QStringLiteral(" ")},
               {QStringLiteral("Amount"), 100.0}});
    const qint64 sunday = QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1));
    // Brown's gift of 44.25 and its Weekly row are stored before the form opens, as an already
    // posted batch.
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Envelope"), QStringLiteral("    12")},
               {QStringLiteral("Donation Date"), sunday},
               {QStringLiteral("Amount"), 44.25},
               {QStringLiteral("Fund"), QStringLiteral(" ")}});
    InsertRow(Path(), QStringLiteral("Weekly"),
              {{QStringLiteral("Donation Date"), sunday},
               {QStringLiteral("Fund"), QStringLiteral(" ")},
               {QStringLiteral("Total"), 44.25},
               {QStringLiteral("Entries"), 1}});
    // There are four ways to leave the chosen line untouched. The last types 44.250, which
    // ParseMoney reads as the same 44.25.
    const struct
    {
        const char *what;
        std::function<void()> leave;
    } cases[] = {
        {"Enter on the amount", [] {}},
        {"Enter through the envelope",
         [this] {
             Box(QStringLiteral("EnvelBox"))->setFocus();
             QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
         }},
        {"the amount typed again",
         [this] { Box(QStringLiteral("AmountBox"))->setText(QStringLiteral("44.25")); }},
        {"the amount typed again otherwise",
         [this] { Box(QStringLiteral("AmountBox"))->setText(QStringLiteral("44.250")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        ASSERT_TRUE(form->FundHasPledges());
        // A byte snapshot of every file in the folder, so any write at all fails the check, not
        // only a changed row.
        const std::map<QString, QByteArray> files = FolderFiles(folders.DataDir());
        Choose(0);
        ASSERT_TRUE(form->ChangingEntry());
        c.leave();
        Box(QStringLiteral("AmountBox"))->setFocus();
        QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
        EXPECT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();
        EXPECT_FALSE(form->ChangingEntry());
        EXPECT_TRUE(Box(QStringLiteral("AmountBox"))->text().isEmpty());
        EXPECT_EQ(FolderFiles(folders.DataDir()), files);
        ExpectLinesAsStored();
    }
}

// Two computers post into one batch: after each of its postings a window lists the batch's gifts as the file
// then holds them, the other computer's gifts and changes included, and its Entries and Total are its
// lines' own. A line the other computer posted is corrected like any other. A change to a gift already
// listed (two amounts swapped, so the count and total stay) is listed as surely as a gift posted.
TEST_F(DonEntriesFormTest, EachPostingListsTheBatchAsTheFileHoldsItWithFiguresOfItsLines)
{
    const qint64 sunday = QDate(1899, 12, 30).daysTo(QDate(2026, 3, 1));
    // The other computer's writes, as its own posting makes them.
    const auto post = [this](int family, const char *envelope, double amount, qint64 day) {
        QueryRows(Path(),
                  QStringLiteral("insert into Donations (ID, Envelope, \"Donation Date\", Amount, Fund) "
                                 "values (?1, ?2, ?3, ?4, ' ')"),
                  {family, QString::fromLatin1(envelope), day, amount});
        QueryRows(Path(),
                  QStringLiteral("update Weekly set Entries = Entries + 1, Total = Total + ?1 "
                                 "where \"Donation Date\" = ?2 and Fund = ' '"),
                  {amount, day});
    };
    // lines is the batch's gift count after this window's third posting: its own three, plus or
    // minus what the other change added or removed. Moving the older gift into the batch gives 4.
    // Moving one of the listed gifts out of the batch gives 2.
    const struct
    {
        const char *what;
        std::function<void()> other;
        int lines; // after this window's third posting
    } cases[] = {
        {"nothing", [] {}, 3},
        {"posts a gift", [&] { post(6, "    14", 20.0, sunday); }, 4},
        {"posts into another Sunday", [&] { post(6, "    14", 20.0, sunday + 7); }, 3},
        {"is another window of this program",
         [&] {
             db::Database other = db::DBEngine::Workspaces(0).OpenDatabase(Path());
             db::Recordset gifts = other.OpenRecordset(QStringLiteral("Donations"));
             gifts.AddNew();
             gifts.Field("ID") = 7;
             gifts.Field("Envelope") = QStringLiteral("    15");
             gifts.Field("Donation Date") = QDate(2026, 3, 1);
             gifts.Field("Amount") = 2.5;
             gifts.Field("Fund") = QStringLiteral(" ");
             gifts.Update();
         },
         4},
        {"corrects a listed gift",
         [&] {
             Rows("update Donations set Amount = 30, ID = 6, Envelope = '    14' where ID = 5");
             Rows("update Weekly set Total = Total + 5");
         },
         3},
        {"deletes a listed gift",
         [&] {
             Rows("delete from Donations where ID = 5");
             Rows("update Weekly set Entries = Entries - 1, Total = Total - 25");
         },
         2},
        {"swaps the amounts of two listed gifts",
         [&] { Rows("update Donations set Amount = case ID when 5 then 5 else 25 end where ID in (5, 7)"); },
         3},
        {"moves a listed gift to another fund", [&] { Rows("update Donations set Fund = 'B' where ID = 5"); },
         2},
        {"moves a listed gift to another Sunday",
         [&] {
             QueryRows(Path(), QStringLiteral("update Donations set \"Donation Date\" = ?1 where ID = 5"),
                       {sunday + 7});
         },
         2},
        {"moves an older gift of another Sunday into the batch",
         [&] {
             QueryRows(
                 Path(),
                 QStringLiteral("update Donations set \"Donation Date\" = ?1 where \"Donation Date\" = ?2"),
                 {sunday, sunday - 7});
         },
         4},
    };
    const auto linesAsStored = [this] { ExpectLinesAsStored(); };
    // A Weekly row whose gifts are gone elsewhere: no lines, and no figures but theirs.
    QueryRows(Path(),
              QStringLiteral("insert into Weekly (\"Donation Date\", Fund, Total, Entries) "
                             "values (?1, ' ', 60, 3)"),
              {sunday});
    Open();
    linesAsStored();

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Rows("delete from Donations");
        Rows("delete from Weekly");
        // Totals are cleared so that nothing carries over between rounds.
        Rows("update Parishioners set \"Total Donations\" = null");
        // A gift of the Sunday before, numbered before any of the batch's.
        post(6, "    14", 7.0, sunday - 7);
        Open();
        Enter(QStringLiteral("12"), QStringLiteral("25"));
        Enter(QStringLiteral("15"), QStringLiteral("5"));
        c.other();
        Enter(QStringLiteral("15"), QStringLiteral("10"));
        ASSERT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();
        EXPECT_EQ(form->Grid().Entries(), c.lines);
        linesAsStored();
        // The lines as this posting left them are the ones the next posting beside another compares.
        post(6, "    14", 1.0, sunday);
        Enter(QStringLiteral("12"), QStringLiteral("3"));
        EXPECT_EQ(form->Grid().Entries(), c.lines + 2);
        linesAsStored();
        EXPECT_FALSE(form->ChangingEntry());
        // After a posting, the grid's current row is the blank line after the last entry.
        EXPECT_EQ(static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")))
                      ->currentIndex()
                      .row(),
                  form->Grid().Entries());

        // Every line, the other computer's too, is corrected on its own row, and the figures follow.
        auto *grid = static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")));
        // Each line in turn is set to its row number plus one. No message may appear, not even for
        // lines the other computer wrote.
        for (int row = 0; row < form->Grid().Entries(); ++row) {
            grid->setFocus();
            grid->setCurrentIndex(form->Grid().index(row, 0));
            QTest::keyClick(grid, Qt::Key_Return);
            ASSERT_TRUE(form->ChangingEntry());
            Box(QStringLiteral("AmountBox"))->setFocus();
            Box(QStringLiteral("AmountBox"))->setText(QString::number(row + 1));
            QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
            ASSERT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();
        }
        linesAsStored();
    }
}

// The address panel writes onto the family as it showed it: a telephone another program saved meanwhile
// refuses the street typed here in plain words, the panel stays with what was typed, and the newer
// telephone stands; opened again, the panel shows it.
TEST_F(DonEntriesFormTest, AnAddressChangedElsewhereIsNotWrittenOver)
{
    Open();
    QTest::keyClicks(Box(QStringLiteral("EnvelBox")), QStringLiteral("14"));
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
    // Clicking the address box opens the address panel for the donor found.
    QTest::mouseClick(Box(QStringLiteral("DonAddress")), Qt::LeftButton);
    ASSERT_TRUE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());
    // The telephone changes behind the open panel.
    Rows("update Parishioners set Telephone = '555-0002' where ID = 6");
    const std::vector<QVariantList> before = Rows("select * from Parishioners order by ID");
    // Text(1) is the street name and Text(7) the telephone.
    Box(QStringLiteral("Text(1)"))->setText(QStringLiteral("Mill Rd"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("This family's address was changed elsewhere after it was shown, so nothing was "
                             "saved. Cancel, then click the address again to see it as it now stands."));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());
    EXPECT_EQ(Box(QStringLiteral("Text(1)"))->text(), QStringLiteral("Mill Rd"));
    EXPECT_EQ(Rows("select * from Parishioners order by ID"), before);

    // Reopened after Cancel, the panel reads the new telephone, and the same street then saves
    // with 555-0002 kept and City left null.
    Click(form.get(), QStringLiteral("CancelButton"));
    QTest::mouseClick(Box(QStringLiteral("DonAddress")), Qt::LeftButton);
    EXPECT_EQ(Box(QStringLiteral("Text(7)"))->text(), QStringLiteral("555-0002"));
    Box(QStringLiteral("Text(1)"))->setText(QStringLiteral("Mill Rd"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(
        Rows("select \"Street Name\", Telephone, City from Parishioners where ID = 6"),
        (std::vector<QVariantList>{{QStringLiteral("Mill Rd"), QStringLiteral("555-0002"), QVariant()}}));
}

// The fund on screen is the fund posted: an unnamed regular fund shows as itself, and two funds of one
// name are told apart by code.
TEST_F(DonEntriesFormTest, EveryGiftGoesToTheFundOfTheBatchShown)
{
    QueryRows(Path(), QStringLiteral("update Funds set Name = '' where Code = ' '"));
    QueryRows(Path(), QStringLiteral("update Funds set Name = 'Building' where Code in ('A', 'B')"));
    Open();
    auto *funds = static_cast<QComboBox *>(Control(form.get(), QStringLiteral("FundBox")));
    // List items carry the fund code as the int of its character. The regular fund's code is a
    // blank.
    EXPECT_EQ(funds->currentData().toInt(), int(' '));
    EXPECT_EQ(funds->currentText(), QStringLiteral("(regular fund, no name)"));
    Enter(QStringLiteral("12"), QStringLiteral("1"));

    // Two funds both named Building are picked by code. Each opens an empty batch and takes one
    // gift.
    for (const char code : {'B', 'A'}) {
        funds->setFocus();
        funds->setCurrentIndex(funds->findData(int(code)));
        Box(QStringLiteral("EnvelBox"))->setFocus();
        EXPECT_EQ(form->BatchFund(), QString(QChar::fromLatin1(code)));
        EXPECT_EQ(form->Grid().Entries(), 0) << code;
        Enter(QStringLiteral("14"), QStringLiteral("2"));
        EXPECT_EQ(form->Grid().Entries(), 1) << code;
    }
    ASSERT_TRUE(services.boxes.Boxes().empty()) << services.boxes.Last().text.toStdString();
    EXPECT_EQ(Rows("select Fund, ID from Donations order by rowid"),
              (std::vector<QVariantList>{
                  {QStringLiteral(" "), 5LL}, {QStringLiteral("B"), 6LL}, {QStringLiteral("A"), 6LL}}));
    // One Weekly row per fund, read back ordered by Fund.
    EXPECT_EQ(Rows("select Fund, Entries from Weekly order by Fund"),
              (std::vector<QVariantList>{
                  {QStringLiteral(" "), 1LL}, {QStringLiteral("A"), 1LL}, {QStringLiteral("B"), 1LL}}));
}

TEST_F(DonEntriesFormTest, TypedAmountsHaveAtMostTwoDecimalsAndAnUntouchedAmountKeepsItsValue)
{
    Open();
    const struct
    {
        const char *typed;
        bool posted;
    } cases[] = {{"10.55", true}, {"10.555", false}, {"-5", true}, {"0", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // Leftover answers are cleared, and one OK is queued in case this amount is refused.
        services.boxes.ClearAnswers();
        services.boxes.Answer(ui::MsgAnswer::OK);
        const int entries = form->Grid().Entries();
        Box(QStringLiteral("EnvelBox"))->setFocus();
        Enter(QStringLiteral("12"), QString::fromLatin1(c.typed));
        EXPECT_EQ(form->Grid().Entries(), entries + (c.posted ? 1 : 0));
        if (!c.posted) {
            EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalid currency value."));
            // After a refusal, focus stays in the amount box for retyping.
            EXPECT_TRUE(Box(QStringLiteral("AmountBox"))->hasFocus());
        }
    }
    services.boxes.ClearAnswers();
    // The amounts are stored exactly as typed, and the refused 10.555 is absent.
    EXPECT_EQ(Rows("select Amount from Donations order by rowid"),
              (std::vector<QVariantList>{{10.55}, {-5.0}, {0.0}}));

    // A stored gift of 3.333 whose envelope alone is changed keeps its amount.
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 7},
               {QStringLiteral("Envelope"), QStringLiteral("    15")},
               {QStringLiteral("Donation Date"), QDate(2026, 3, 1)},
               {QStringLiteral("Amount"), 3.333},
               {QStringLiteral("Fund"), QStringLiteral(" ")}});
    // Reloads the batch, so the gift inserted behind the form becomes its last line.
    form->NewDateAndFund();
    const int row = form->Grid().Entries() - 1;
    auto *grid = static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")));
    grid->setFocus();
    grid->setCurrentIndex(form->Grid().index(row, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    // The 3.333 shows rounded to two decimals.
    EXPECT_EQ(Box(QStringLiteral("AmountBox"))->text(), QStringLiteral("3.33"));
    // Passing both boxes untouched keeps 3.333 stored, not the 3.33 shown.
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
    QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
    EXPECT_EQ(Rows("select Amount from Donations where ID = 7"), (std::vector<QVariantList>{{3.333}}));
}

TEST_F(DonEntriesFormTest, AnInvalidDateKeepsTheBatchOnScreen)
{
    Open();
    Enter(QStringLiteral("12"), QStringLiteral("5"));
    auto *date = Box(QStringLiteral("DateBox"));
    // Return, Down and Tab are the three keys that leave the date box.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Tab}) {
        services.boxes.Answer(ui::MsgAnswer::OK);
        date->setFocus();
        date->setText(QStringLiteral("31/02/2026"));
        QTest::keyClick(date, key);
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Enter a valid date.")) << key;
        // The bad date is replaced by the batch's date, focus stays in the box, and the batch is
        // unchanged.
        EXPECT_EQ(date->text(), QStringLiteral("01/03/2026")) << key;
        EXPECT_TRUE(date->hasFocus()) << key;
        EXPECT_EQ(form->Grid().Entries(), 1) << key;
    }
    Box(QStringLiteral("EnvelBox"))->setFocus();
    Enter(QStringLiteral("14"), QStringLiteral("6"));
    // The next gift still joins the 1 March batch: 5 + 6 = 11 over two entries.
    EXPECT_EQ(Rows("select Entries, Total from Weekly"), (std::vector<QVariantList>{{2LL, 11.0}}));
}

// Another batch (the Funds button, another date, another fund in the list) drops a gift chosen for
// correction and takes its values off the entry line, so Enter cannot post it again in the new batch; what
// was typed and not posted stays.
TEST_F(DonEntriesFormTest, AnotherBatchTakesAChosenGiftOffTheEntryLine)
{
    InsertRow(Path(), QStringLiteral("Funds"),
              {{QStringLiteral("Code"), QStringLiteral("Z")},
               {QStringLiteral("Name"), QStringLiteral("Building")}});
    const struct
    {
        const char *change;
        std::function<void(DonEntriesForm &)> run;
    } changes[] = {
        {"funds button",
         [this](DonEntriesForm &f) {
             // The Funds window is cancelled, yet opening it still counts as another batch.
             services.modal.Drive<donations::FundsForm>(
                 [](donations::FundsForm &picker) { picker.reject(); });
             Click(&f, QStringLiteral("FundsButton"));
         }},
        {"date",
         [this](DonEntriesForm &) {
             auto *date = Box(QStringLiteral("DateBox"));
             date->setFocus();
             date->setText(QStringLiteral("08/03/2026"));
             QTest::keyClick(date, Qt::Key_Return);
         }},
        {"fund list",
         [](DonEntriesForm &f) {
             auto *funds = static_cast<QComboBox *>(Control(&f, QStringLiteral("FundBox")));
             funds->setFocus();
             // Switches to whichever of the first two items is not current.
             funds->setCurrentIndex(funds->currentIndex() == 0 ? 1 : 0);
             static_cast<QLineEdit *>(Control(&f, QStringLiteral("EnvelBox")))->setFocus();
         }},
    };
    Open();
    Enter(QStringLiteral("12"), QStringLiteral("25"));
    auto *grid = static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")));
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        // Back to the batch of the gift, and the gift chosen.
        auto *date = Box(QStringLiteral("DateBox"));
        date->setFocus();
        date->setText(QStringLiteral("01/03/2026"));
        QTest::keyClick(date, Qt::Key_Return);
        auto *funds = static_cast<QComboBox *>(Control(form.get(), QStringLiteral("FundBox")));
        funds->setFocus();
        funds->setCurrentIndex(funds->findData(int(' ')));
        Box(QStringLiteral("EnvelBox"))->setFocus();
        ASSERT_EQ(form->Grid().Entries(), 1);
        grid->setFocus();
        grid->setCurrentIndex(form->Grid().index(0, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        ASSERT_TRUE(form->ChangingEntry());
        ASSERT_EQ(Box(QStringLiteral("EnvelBox"))->text(), QStringLiteral("12"));

        c.run(*form);
        EXPECT_FALSE(form->ChangingEntry());
        EXPECT_EQ(Box(QStringLiteral("EnvelBox"))->text(), QString());
        EXPECT_EQ(Box(QStringLiteral("AmountBox"))->text(), QString());

        // An envelope typed, not posted, stays across the change.
        Box(QStringLiteral("EnvelBox"))->setFocus();
        Box(QStringLiteral("EnvelBox"))->setText(QStringLiteral("14"));
        c.run(*form);
        EXPECT_EQ(Box(QStringLiteral("EnvelBox"))->text(), QStringLiteral("14"));
        Box(QStringLiteral("EnvelBox"))->clear();
    }
    // Only the one gift exists: no change posted the chosen gift again.
    EXPECT_EQ(Rows("select count(*) from Donations"), (std::vector<QVariantList>{{1LL}}));
}

TEST_F(DonEntriesFormTest, AnAddressChangeKeepsTheChosenEntryChosen)
{
    Open();
    Enter(QStringLiteral("14"), QStringLiteral("10"));
    auto *grid = static_cast<QAbstractItemView *>(Control(form.get(), QStringLiteral("DonGrid")));
    grid->setFocus();
    grid->setCurrentIndex(form->Grid().index(0, 0));
    QTest::keyClick(grid, Qt::Key_Return);
    QTest::mouseClick(Box(QStringLiteral("DonAddress")), Qt::LeftButton);
    // Text(3) is the PO Box line, which is what the grid shows as the address.
    Box(QStringLiteral("Text(3)"))->setText(QStringLiteral("2 Mill Rd"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    // The correction stays open after the address is saved, and focus returns to the amount box.
    EXPECT_TRUE(form->ChangingEntry());
    EXPECT_TRUE(Box(QStringLiteral("AmountBox"))->hasFocus());
    Box(QStringLiteral("AmountBox"))->setText(QStringLiteral("12"));
    QTest::keyClick(Box(QStringLiteral("AmountBox")), Qt::Key_Return);
    EXPECT_EQ(Rows("select Amount from Donations"), (std::vector<QVariantList>{{12.0}}));
    // Column 3 shows the new address.
    EXPECT_EQ(form->Grid().Cell(0, 3), QStringLiteral("2 Mill Rd"));
}

// The panel writes to the family it showed; the entry line beside it keeps showing its own donor's address
// when another envelope was typed meanwhile.
TEST_F(DonEntriesFormTest, AnAddressChangeForAnotherFamilyLeavesTheDonorsAddressShown)
{
    InsertRow(Path(), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 8},
               {QStringLiteral("Last Name"), QStringLiteral("Anderson")},
               {QStringLiteral("First Name"), QStringLiteral("Ann")},
               {QStringLiteral("PO Box"), QStringLiteral("Po box 9")},
               {QStringLiteral("Envelope"), QStringLiteral("    18")}});
    Open();
    QTest::keyClicks(Box(QStringLiteral("EnvelBox")), QStringLiteral("14"));
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
    // The panel opens for Clark, and then envelope 18 is typed beside it. Accept still writes to
    // Clark, the family the panel showed.
    QTest::mouseClick(Box(QStringLiteral("DonAddress")), Qt::LeftButton);
    ASSERT_TRUE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());
    Box(QStringLiteral("Text(3)"))->setText(QStringLiteral("2 Mill Rd"));

    Box(QStringLiteral("EnvelBox"))->setFocus();
    QTest::keyClicks(Box(QStringLiteral("EnvelBox")), QStringLiteral("18"));
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);
    EXPECT_EQ(form->DonorId(), 8);
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());
    EXPECT_EQ(
        Rows("select ID, \"PO Box\" from Parishioners where ID in (6, 8) order by ID"),
        (std::vector<QVariantList>{{6LL, QStringLiteral("2 Mill Rd")}, {8LL, QStringLiteral("Po box 9")}}));
    // The entry line keeps Anderson's own name and address.
    EXPECT_EQ(Box(QStringLiteral("DonName"))->text(), QStringLiteral("Anderson, Ann"));
    EXPECT_EQ(Box(QStringLiteral("DonAddress"))->text(), QStringLiteral("Po box 9"));
}

// At the main window's default size and maximised: every box shows its whole value, the toolbar fits or
// wraps, and the total shows its amount once beside "Total: $".
TEST_F(DonEntriesFormTest, TheWindowFitsAndEveryBoxShowsItsWholeValue)
{
    InsertRow(Path(), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 8},
               {QStringLiteral("Last Name"), QStringLiteral("Kowalczyk-O'Sullivan")},
               {QStringLiteral("First Name"), QStringLiteral("Mary Elizabeth")},
               {QStringLiteral("PO Box"), QStringLiteral("Apt 1204, 1150 St. Catherine Street West")},
               {QStringLiteral("Envelope"), QStringLiteral("   128")},
               {QStringLiteral("Last Donation"), 1234.56}});
    Open();
    // Large amounts show with thousands separators in the total.
    Enter(QStringLiteral("128"), QStringLiteral("1234567.89"));
    EXPECT_EQ(Box(QStringLiteral("EntryTotal"))->text(), QStringLiteral("1,234,567.89"));
    // Typing the envelope again fills the name and address boxes with their long values.
    QTest::keyClicks(Box(QStringLiteral("EnvelBox")), QStringLiteral("128"));
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Return);

    // The default main window (9495 x 6465 twips) less its frame and menu; then a large screen.
    for (const QSize size : {QSize(625, 390), QSize(1600, 950)}) {
        SCOPED_TRACE(size.width());
        form->resize(size);
        QApplication::processEvents();
        for (const char *name :
             {"DateBox", "EntryNo", "EntryTotal", "EnvelBox", "AmountBox", "DonName", "DonAddress"}) {
            QLineEdit *box = Box(QString::fromLatin1(name));
            // Maps the box into form coordinates through its parent, so it can be checked against
            // the form's rectangle.
            const QRect inside = box->geometry().translated(box->parentWidget()->mapTo(form.get(), QPoint()));
            EXPECT_TRUE(form->rect().contains(inside)) << name;
            // 8 pixels of room are required beyond the width of the text.
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 8, box->width())
                << name << " " << box->text().toStdString();
        }
        auto *funds = static_cast<QComboBox *>(Control(form.get(), QStringLiteral("FundBox")));
        EXPECT_GE(funds->width(), funds->sizeHint().width());
        for (const char *name : {"CalendarButton", "FundsButton", "DeleteButton", "NotePadButton",
                                 "PastYearButton", "HelpButton", "ExitButton"}) {
            QWidget *button = Control(form.get(), QString::fromLatin1(name));
            const QRect inside =
                button->geometry().translated(button->parentWidget()->mapTo(form.get(), QPoint()));
            // Each button must sit inside the toolbar picture and end within the form's width.
            EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolBarPict"))->geometry().contains(inside))
                << name;
            EXPECT_LE(inside.right(), form->width()) << name;
        }
    }
}

TEST_F(DonEntriesFormTest, UpdatingTotalDonationsShowsItsStepsAndReportsAMissingFile)
{
    InsertRow(Path(), QStringLiteral("Donations"),
              {{QStringLiteral("ID"), 5},
               {QStringLiteral("Donation Date"), QDate(2026, 3, 1)},
               {QStringLiteral("Amount"), 12.5},
               {QStringLiteral("Fund"), QStringLiteral(" ")}});
    // Total Donations is recomputed from Donations: family 5 gets the 12.5 on file. The gauge
    // shows two captions and is unloaded once.
    EXPECT_TRUE(donations::UpdateTotalDonations(state, services.Get()));
    EXPECT_EQ(services.gauge.captions, (QStringList{QStringLiteral("Parishioners Table"),
                                                    QStringLiteral("Updating Total Donations Field")}));
    EXPECT_EQ(services.gauge.unloadCount, 1);
    EXPECT_EQ(Rows("select \"Total Donations\" from Parishioners where ID = 5"),
              (std::vector<QVariantList>{{12.5}}));

    services.boxes.Answer(ui::MsgAnswer::OK);
    // A folder with no file returns false, shows an Error box and leaves no gauge shown.
    EXPECT_FALSE(
        donations::UpdateTotalDonations(state, services.Get(), folders.DataDir() + QStringLiteral("/none")));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_FALSE(services.gauge.shown);
}

TEST_F(DonEntriesFormTest, TheAddressPanelAndTheNameListWorkOnTheDonorFound)
{
    Open();
    // Without a donor the address box opens nothing.
    QTest::mouseClick(Box(QStringLiteral("DonAddress")), Qt::LeftButton);
    // With no donor, clicking the address box leaves the panel closed.
    EXPECT_FALSE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());

    // A name chosen from the list is the donor.
    Box(QStringLiteral("DonName"))->setFocus();
    auto *names = static_cast<QComboBox *>(Control(form.get(), QStringLiteral("Combo1")));
    ASSERT_TRUE(names->isVisible());
    // Lowercase "clark" still picks Clark, so the name match ignores case.
    QTest::keyClicks(names->lineEdit(), QStringLiteral("clark, Ann"));
    QTest::keyClick(names->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->DonorId(), 6);
    EXPECT_EQ(Box(QStringLiteral("EnvelBox"))->text(), QStringLiteral("14"));
    // Clark has no last gift, so the amount box offers 0.
    EXPECT_EQ(Box(QStringLiteral("AmountBox"))->text(), QStringLiteral("0"));

    QTest::mouseClick(Box(QStringLiteral("DonAddress")), Qt::LeftButton);
    ASSERT_TRUE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());
    EXPECT_EQ(Box(QStringLiteral("Text(3)"))->text(), QStringLiteral("1 Main St"));
    Box(QStringLiteral("Text(5)"))->setFocus();
    Box(QStringLiteral("Text(5)"))->setText(QStringLiteral("on"));
    // Leaving the province box with Down turns it to capitals.
    QTest::keyClick(Box(QStringLiteral("Text(5)")), Qt::Key_Down);
    EXPECT_EQ(Box(QStringLiteral("Text(5)"))->text(), QStringLiteral("ON"));
    // A 21-digit telephone is refused with an Error box, and the panel stays open.
    Box(QStringLiteral("Text(7)"))->setText(QString(21, u'5'));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_TRUE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());
    Box(QStringLiteral("Text(7)"))->setText(QStringLiteral("555-0101"));
    Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_FALSE(Control(form.get(), QStringLiteral("NewAddressPict"))->isVisible());
    EXPECT_EQ(Rows("select Province, Telephone, \"Apt No\" from Parishioners where ID = 6"),
              (std::vector<QVariantList>{{QStringLiteral("ON"), QStringLiteral("555-0101"), QVariant()}}));
}

// Three families read alike by name: each entry shows its envelope, street and city; the entry chosen is the
// donor, never the first of its name; a typed name is taken only when one family bears it, since a gift goes
// to it.
TEST_F(DonEntriesFormTest, TheNameListTellsLookAlikeFamiliesApartAndGivesTheChosenOne)
{
    const struct
    {
        int id;
        const char *last;
        const char *envelope;
        const char *city;
    } more[] = {{8, "Smith", "    18", "Ottawa"},
                {9, "Smith", "    19", "Kingston"},
                {10, "Smith", "      ", "Ottawa"},
                {11, "O'Brien", "    21", "Perth"}};
    for (const auto &f : more)
        InsertRow(Path(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), f.id},
                   {QStringLiteral("Last Name"), QString::fromLatin1(f.last)},
                   {QStringLiteral("First Name"), QStringLiteral("John")},
                   {QStringLiteral("Envelope"), QString::fromLatin1(f.envelope)},
                   {QStringLiteral("Street No"), QStringLiteral("14")},
                   {QStringLiteral("Street Name"), QStringLiteral("Elm Street")},
                   {QStringLiteral("City"), QString::fromLatin1(f.city)}});
    Open();
    auto *names = static_cast<QComboBox *>(Control(form.get(), QStringLiteral("Combo1")));
    Box(QStringLiteral("DonName"))->setFocus();
    const int first = names->findText(QStringLiteral("Smith, John"), Qt::MatchStartsWith);
    ASSERT_GE(first, 0);
    std::map<int, QString> shown;
    // The three look-alikes are listed together, but their order among themselves is not fixed, so
    // they are collected by ID.
    for (int i = first; i < first + 3; ++i)
        shown[names->itemData(i).toInt()] = names->itemText(i);
    EXPECT_EQ(shown, (std::map<int, QString>{
                         {8, QStringLiteral("Smith, John \u2014 Env. 18, 14 Elm Street, Ottawa")},
                         {9, QStringLiteral("Smith, John \u2014 Env. 19, 14 Elm Street, Kingston")},
                         {10, QStringLiteral("Smith, John \u2014 14 Elm Street, Ottawa")}}));

    // Each look-alike picked by its position gives its own ID, never the first of its name.
    for (int twin = 0; twin < 3; ++twin) {
        Box(QStringLiteral("DonName"))->setFocus();
        names->setCurrentIndex(first + twin);
        QTest::keyClick(names->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(form->DonorId(), names->itemData(first + twin).toInt()) << "entry " << first + twin;
    }

    // Typing moves the list to the first entry the text starts, so Down reaches the second look-alike.
    Box(QStringLiteral("DonName"))->setFocus();
    QTest::keyClicks(names->lineEdit(), QStringLiteral("Smith, J"));
    QTest::keyClick(names->lineEdit(), Qt::Key_Down);
    EXPECT_EQ(names->currentIndex(), first + 1);
    QTest::keyClick(names->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->DonorId(), names->itemData(first + 1).toInt());

    // A typed name takes its one family; a name three families bear, or a part of one, takes none.
    const struct
    {
        const char *typed;
        std::optional<int> donor;
    } typed[] = {{"O'Brien, John", 11}, {"brown, ann", 5}, {"Smith, John", {}}, {"Bro", {}}};
    for (const auto &c : typed) {
        SCOPED_TRACE(c.typed);
        Box(QStringLiteral("EnvelBox"))->setFocus();
        Box(QStringLiteral("DonName"))->setFocus();
        // Typed key by key, as a user does: nothing completes a name into the first family that bears it.
        QTest::keyClicks(names->lineEdit(), QString::fromUtf8(c.typed));
        // Typing key by key leaves the text exactly as typed: nothing completes it.
        EXPECT_EQ(names->currentText().compare(QString::fromUtf8(c.typed), Qt::CaseInsensitive), 0);
        const size_t boxes = services.boxes.Boxes().size();
        // An OK is queued only where the name must be refused.
        if (!c.donor)
            services.boxes.Answer(ui::MsgAnswer::OK);
        QTest::keyClick(names->lineEdit(), Qt::Key_Return);
        if (c.donor) {
            EXPECT_EQ(form->DonorId(), *c.donor);
            EXPECT_EQ(services.boxes.Boxes().size(), boxes);
        } else {
            EXPECT_FALSE(form->DonorId());
            EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No parishioner selected."));
        }
    }
}

// A fund whose name was emptied is listed and asked about by its code, and only its pledges go.
TEST_F(DonEntriesFormTest, DeletingAFundsPledgesAsksAndRemovesItFromTheList)
{
    QueryRows(Path(), QStringLiteral("DELETE FROM Funds WHERE Code = 'B'"));
    InsertRow(Path(), QStringLiteral("Funds"), {{QStringLiteral("Code"), QStringLiteral("B")}});
    // One pledge goes in the regular fund and two in fund B, which has no name.
    for (const char *fund : {" ", "B", "B"})
        InsertRow(
            Path(), QStringLiteral("Pledges"),
            {{QStringLiteral("Parishioner ID"), 5}, {QStringLiteral("Fund"), QString::fromLatin1(fund)}});
    donations::DelFundPledgeForm pledges(state, services.Get());
    ASSERT_TRUE(pledges.Load());
    auto *list = static_cast<QListWidget *>(Control(&pledges, QStringLiteral("List1")));
    ASSERT_EQ(list->count(), 2);
    const struct
    {
        int row;
        const char *name;
        std::vector<QVariantList> left;
    } deletions[] = {{1, "(fund B, no name)", {{QStringLiteral(" ")}}}, {0, "Regular Sunday", {}}};
    for (const auto &[row, name, left] : deletions) {
        SCOPED_TRACE(name);
        const QString fund = QString::fromLatin1(name);
        ASSERT_EQ(list->item(row)->text(), fund);
        list->setCurrentRow(row);
        // The first answer is No: the question is asked and nothing is removed.
        services.boxes.Answer(ui::MsgAnswer::No);
        Click(&pledges, QStringLiteral("DeleteButton"));
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete ") + fund + QStringLiteral(" pledges?"));
        EXPECT_EQ(list->count(), row + 1);
        // Yes deletes, and OK answers the done message.
        services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
        Click(&pledges, QStringLiteral("DeleteButton"));
        EXPECT_EQ(services.boxes.Last().text, fund + QStringLiteral(" pledges deleted."));
        EXPECT_EQ(list->count(), row);
        EXPECT_EQ(Rows("select Fund from Pledges"), left);
    }
}

TEST_F(DonEntriesFormTest, RestingOnFundsShowsItsTipWithoutMovingTheFocusAndAKeyHidesIt)
{
    Open();
    auto *tips = form->findChild<ui::ToolTipController *>();
    ASSERT_TRUE(tips);
    QWidget *funds = Control(form.get(), QStringLiteral("FundsButton"));
    // An enter event sent straight to the button stands in for the mouse resting on it.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), funds->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(funds, &enter);
    EXPECT_EQ(tips->Code(), 21);
    // Tick is called by hand, so the tip shows without waiting for a timer.
    tips->Tick();
    EXPECT_TRUE(Control(form.get(), QStringLiteral("ToolTipBox"))->isVisible());
    EXPECT_EQ(static_cast<QLabel *>(Control(form.get(), QStringLiteral("txtToolTip")))->text(),
              QStringLiteral("Funds"));
    EXPECT_TRUE(Box(QStringLiteral("EnvelBox"))->hasFocus());
    // Any key, even Shift alone, hides the tip.
    QTest::keyClick(Box(QStringLiteral("EnvelBox")), Qt::Key_Shift);
    EXPECT_FALSE(Control(form.get(), QStringLiteral("ToolTipBox"))->isVisible());
}

// Each button of the toolbar takes the mouse where it shows.
TEST_F(DonEntriesFormTest, ToolbarButtonsTakeTheMouse)
{
    Open();
    // Checks every visible toolbar button, so none is covered or left outside the toolbar.
    ExpectToolbarTakesMouse(Control(form.get(), QStringLiteral("ToolBarPict")));
}

} // namespace
} // namespace vestrel::test
