// The table browser as an administrator uses it: System > Browse a Table, a file, a table, then the grid.

#include "AdminFixture.h"

#include "admin/TableBrowseForm.h"
#include "admin/rules/BulkRules.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/SqlExtensions.h"
#include "donations/rules/TotalDonations.h"
#include "donations/rules/WeeklyRecount.h"
#include "ministries/rules/StipendBook.h"
#include "parish/rules/FamilyStore.h"
#include "shared/rules/PasswordHash.h"
#include "shell/MDIForm1.h"
#include "startup/AppState.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/RecordingDataGauge.h"
#include "support/ToolbarClicks.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"
#include "ui/Panel3D.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <sqlite3.h>

using namespace vestrel;
using ui::MsgAnswer;
using ui::MsgIcon;

namespace {

using Rows = std::vector<QVariantList>;

// Fixture that gives the program folder a system file, points the state at the test folders and
// sets access level 0, the administrator level, so the browser can be opened directly without a
// login.
class TableBrowseTest : public test::AdminTest
{
protected:
    TableBrowseTest()
    {
        // Gives the chooser's first file, the system file, its tables, such as Users.
        test::CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. Kell"), QString());
        state.gDataDir = folders.DataDir();
        state.programDir = folders.ProgramDir();
        state.gAccessLevel = 0;
    }

    QString Parish() const { return Data(QStringLiteral("Parishio.mdb")); }

    // Family 7 has a spouse, three children, a gift of 25 under fund A and a pledge. Family 8 has
    // only a gift of 5 under fund A. Deleting family 7 should therefore leave Weekly with fund A,
    // total 5 and one entry.
    void AddFamily() const
    {
        test::InsertRow(Parish(), "Parishioners",
                        {{"ID", 7}, {"Last Name", "O'Brien"}, {"Envelope", "    12"}});
        test::InsertRow(Parish(), "Parishioners",
                        {{"ID", 8}, {"Last Name", "Byrne"}, {"Envelope", "    13"}});
        test::InsertRow(Parish(), "Spouse", {{"ID", 7}, {"Last Name", "O'Brien"}, {"First Name", "Maeve"}});
        const char *kids[] = {"Sean", "Aoife", "Liam"};
        for (int k = 0; k < 3; ++k)
            test::InsertRow(
                Parish(), "Children",
                {{"FamilyID", 7}, {"ID", k + 1}, {"Last Name", "O'Brien"}, {"First Name", kids[k]}});
        test::InsertRow(Parish(), "Donations",
                        {{"ID", 7}, {"Donation Date", QDate(2026, 3, 1)}, {"Amount", 25.0}, {"Fund", "A"}});
        test::InsertRow(Parish(), "Donations",
                        {{"ID", 8}, {"Donation Date", QDate(2026, 3, 1)}, {"Amount", 5.0}, {"Fund", "A"}});
        test::InsertRow(Parish(), "Pledges", {{"Parishioner ID", 7}, {"Amount", 100.0}, {"Fund", "A"}});
        // The totals and weekly rows agree with the gifts, as the program keeps them.
        test::RecordingDataGauge gauge;
        const db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(Parish());
        donations::RebuildTotalDonations(parish, gauge);
        // The weekly recount runs inside a transaction that is committed, so its rows are in the
        // file before any test reads it.
        db::Transaction transaction;
        donations::RecountWeekly(parish, gauge);
        transaction.Commit();
    }

    // Focus starts in the file list, so the keyboard steps of each test begin there.
    std::unique_ptr<admin::TableBrowseForm> OpenBrowser()
    {
        auto form = std::make_unique<admin::TableBrowseForm>(state, services.Get());
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        form->FocusFileList();
        return form;
    }

    // Chooses a file and a table by the keyboard, as the lists are meant to be used.
    static void OpenTable(admin::TableBrowseForm &form, int file, const QString &table)
    {
        // The file rows used in these tests are 0 for the system file, 1 for Applican.mdb, 2 for
        // Ministry.mdb, 3 for Parishio.mdb, 4 for Lookup.mdb and 5 for Sacramen.mdb.
        auto *files = form.findChild<QListWidget *>("List1");
        files->setCurrentRow(file);
        test::Press(&form, "List1", Qt::Key_Return);
        auto *tables = form.findChild<QListWidget *>("List2");
        const QList<QListWidgetItem *> found = tables->findItems(table, Qt::MatchExactly);
        // A table that is missing from the list, or listed twice, fails here, and the message
        // names the table.
        ASSERT_EQ(found.size(), 1) << table.toStdString();
        tables->setCurrentItem(found.first());
        test::Press(&form, "List2", Qt::Key_Return);
    }

    static ui::DataGrid *Grid(const admin::TableBrowseForm &form)
    {
        return form.findChild<ui::DataGrid *>("DBGrid1");
    }

    // Finds a field by its header text and returns -1 when no header matches.
    static int Column(const ui::DataGrid &grid, const QString &field)
    {
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (grid.model()->headerData(c, Qt::Horizontal).toString() == field)
                return c;
        return -1;
    }

    // Returns only the first row whose cell text matches, and -1 when none does.
    static int Row(const ui::DataGrid &grid, const QString &field, const QString &value)
    {
        const int column = Column(grid, field);
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            if (grid.model()->index(r, column).data().toString() == value)
                return r;
        return -1;
    }

    // Types into a cell as the keyboard does and presses Enter.
    static void TypeCell(ui::DataGrid &grid, int row, int column, const QString &text)
    {
        const QModelIndex index = grid.model()->index(row, column);
        grid.setCurrentIndex(index);
        grid.edit(index);
        // The grid is expected to open a line edit inside the cell itself; a null editor fails the
        // step instead of typing nowhere.
        auto *editor = qobject_cast<QLineEdit *>(grid.indexWidget(index));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid takes the typing once the key is over, and says a refusal after that.
        test::RunDeferred();
        test::RunDeferred();
    }

    test::FakeServices services{folders};
    startup::AppState state;
};

// Ctrl+T after opening without a login shows the browser inside the main window and hides the main
// picture. Focus goes to the file list, which holds six files.
TEST_F(TableBrowseTest, CtrlTOpensTheChooserAndAClickOnATableShowsItsRows)
{
    AddFamily();
    shell::MDIForm1 window(state, services.Get());
    test::WireAdministration(window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenWithoutLogin();
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    auto *form = window.findChild<admin::TableBrowseForm *>("TableBrowseForm");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(window.PictureMain()->isVisible());
    auto *files = form->findChild<QListWidget *>("List1");
    EXPECT_EQ(QApplication::focusWidget(), files);
    EXPECT_EQ(files->count(), 6);

    // The tables follow the file the arrows reach, the focus staying in the file list; Enter goes on to them.
    // Applican.mdb and Ministry.mdb were never made: passing over them shows no tables and says nothing.
    auto *tables = form->findChild<QListWidget *>("List2");
    // Each pair is a file row and the number of tables that file should list.
    const std::pair<int, int> tablesAt[] = {{0, 3}, {1, 0}, {2, 0}, {3, 7}, {4, 6}};
    for (const auto &[file, count] : tablesAt) {
        // Down moves one row at a time from the current row, so every file up to the target is
        // passed over in turn.
        while (files->currentRow() < file)
            QTest::keyClick(files, Qt::Key_Down);
        EXPECT_EQ(tables->count(), count) << file;
        EXPECT_EQ(QApplication::focusWidget(), files);
    }
    EXPECT_EQ(services.boxes.Boxes().size(), 0U);
    // Up goes back from row 4 to row 3, Parishio.mdb; Return opens it and moves focus to its seven
    // tables.
    QTest::keyClick(files, Qt::Key_Up);
    QTest::keyClick(files, Qt::Key_Return);
    ASSERT_EQ(tables->count(), 7);
    EXPECT_EQ(tables->item(0)->text(), "Children");
    EXPECT_EQ(QApplication::focusWidget(), tables);

    // After the arrows the first click counts, in either list.
    QTest::keyClick(tables, Qt::Key_Down);
    form->FocusFileList();
    QTest::keyClick(files, Qt::Key_Down);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(3)).center());
    ASSERT_EQ(tables->count(), 7);
    EXPECT_EQ(QApplication::focusWidget(), tables);
    QTest::keyClick(tables, Qt::Key_Down);
    const QListWidgetItem *children = tables->findItems("Children", Qt::MatchExactly).first();
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, tables->visualItemRect(children).center());

    ui::DataGrid *grid = Grid(*form);
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(form->findChild<QWidget *>("Picture1")->isVisible());
    EXPECT_EQ(form->findChild<ui::Panel3D *>("SSPanel1")->Caption(), "Children Table");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "Last Name");
    // The three rows are the three children added by AddFamily.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(services.boxes.Boxes().size(), 0U);

    // Escape in the grid is Exit: the main panel comes back.
    test::Press(form, "DBGrid1", Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.PictureMain()->isVisible(); }));
}

TEST_F(TableBrowseTest, SortsByAFieldAndDeletesOnlyTheFirstOfThreeSelectedRows)
{
    AddFamily();
    auto form = OpenBrowser();
    OpenTable(*form, 3, "Children");
    ui::DataGrid *grid = Grid(*form);
    // The tester checks the model's consistency through the sort and the deletion below, and a
    // broken signal or index ends the test at once.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    test::Press(form.get(), "DBGrid1", Qt::Key_F8);
    auto *fields = form->findChild<QListWidget *>("lstFields");
    EXPECT_TRUE(fields->isVisible());
    EXPECT_EQ(fields->item(0)->text(), "Baptized"); // alphabetical, not the table's order
    // Down, then a click on the field: the click sorts.
    QTest::keyClick(fields, Qt::Key_Down);
    const QListWidgetItem *firstName = fields->findItems("First Name", Qt::MatchExactly).first();
    QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(firstName).center());
    EXPECT_FALSE(fields->isVisible());
    const int first = Column(*grid, "First Name");
    EXPECT_EQ(grid->model()->index(0, first).data().toString(), "Aoife");
    EXPECT_EQ(grid->model()->index(2, first).data().toString(), "Sean");

    // All three rows are selected, yet after the sort by first name only the top one, ID 2, is
    // named and deleted. The two rows left must match the file, and the selection must be cleared.
    for (int r = 0; r < 3; ++r)
        grid->selectionModel()->select(grid->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    services.boxes.Answer(MsgAnswer::Yes);
    test::Press(form.get(), "DBGrid1", Qt::Key_F5);
    ASSERT_EQ(services.boxes.Boxes().size(), 1U);
    EXPECT_EQ(services.boxes.Last().text.toStdString(),
              "Delete selected record?\n\nChildren: FamilyID 7, ID 2 (Aoife O'Brien)");
    EXPECT_EQ(services.boxes.Last().title, "Delete record");
    EXPECT_EQ(services.boxes.Last().buttons, ui::MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT \"First Name\" FROM Children ORDER BY 1"),
              (Rows{{"Liam"}, {"Sean"}}));
    EXPECT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(grid->model()->rowCount(), 2);

    // A memo cannot be sorted on: said, and the order kept.
    test::Press(form.get(), "DBGrid1", Qt::Key_F8);
    fields->setCurrentItem(fields->findItems("Remarks", Qt::MatchExactly).first());
    services.boxes.Answer(MsgAnswer::OK);
    test::Press(form.get(), "lstFields", Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, "You can not sort on field Remarks");
    EXPECT_EQ(services.boxes.Last().title, "Sort");
    EXPECT_EQ(grid->model()->index(0, first).data().toString(), "Liam");

    // Escape closes the field list without sorting.
    test::Press(form.get(), "lstFields", Qt::Key_Escape);
}

// A row counts as chosen only by a click, or by Up on the first row. The current row alone is
// refused with an exclamation box, and the question names the chosen row by its keys and names.
TEST_F(TableBrowseTest, DeleteAndF5TakeTheRowTheUserChoseWithTheButtonsQuestion)
{
    AddFamily();
    auto form = OpenBrowser();
    OpenTable(*form, 3, "Children");
    ui::DataGrid *grid = Grid(*form);
    const int first = Column(*grid, "First Name");
    const auto names = [this] {
        return test::QueryRows(Parish(), "SELECT \"First Name\" FROM Children ORDER BY 1");
    };

    // The row the grid opened on was not chosen.
    services.boxes.Answer(MsgAnswer::OK);
    test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
    EXPECT_EQ(services.boxes.Last().text, "No record is selected for deletion.");
    EXPECT_EQ(services.boxes.Last().icon, MsgIcon::Exclamation);

    // Down reaches the second child; nothing is selected, the row is only current.
    test::Press(form.get(), "DBGrid1", Qt::Key_Down);
    ASSERT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
    const QString second = grid->model()->index(1, first).data().toString();
    // No leaves all three children in the file; the same key answered Yes then deletes that one.
    services.boxes.Answer(MsgAnswer::No);
    test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
    EXPECT_EQ(services.boxes.Last().text,
              "Delete selected record?\n\nChildren: FamilyID 7, ID 2 (" + second + " O'Brien)");
    EXPECT_EQ(services.boxes.Last().title, "Delete record");
    EXPECT_EQ(names().size(), 3U);
    services.boxes.Answer(MsgAnswer::Yes);
    test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
    EXPECT_EQ(names().size(), 2U);
    for (const QVariantList &row : names())
        EXPECT_NE(row.at(0).toString(), second);

    // The row the grid moved on to is not chosen either; a click on the top row chooses it.
    services.boxes.Answer(MsgAnswer::OK);
    test::Press(form.get(), "DBGrid1", Qt::Key_F5);
    EXPECT_EQ(services.boxes.Last().text, "No record is selected for deletion.");
    EXPECT_EQ(names().size(), 2U);
    const QModelIndex topCell = grid->model()->index(0, first);
    const QString top = topCell.data().toString();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(topCell).center());
    services.boxes.Answer(MsgAnswer::Yes);
    test::Press(form.get(), "DBGrid1", Qt::Key_F5);
    EXPECT_TRUE(services.boxes.Last().text.contains(top));
    ASSERT_EQ(names().size(), 1U);
    EXPECT_NE(names().at(0).at(0).toString(), top);

    // Up on the first row chooses it; a table with no rows has no row to take.
    test::Press(form.get(), "DBGrid1", Qt::Key_Up);
    services.boxes.Answer(MsgAnswer::Yes);
    test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
    ASSERT_TRUE(names().empty());
    // With no rows left, Delete has nothing to take and gives the same refusal as an unchosen row.
    services.boxes.Answer(MsgAnswer::OK);
    test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
    EXPECT_EQ(services.boxes.Last().text, "No record is selected for deletion.");
    EXPECT_EQ(services.boxes.Last().icon, MsgIcon::Exclamation);
}

// A deletion the file refuses (as a full disk does) leaves the row chosen and current, so trying again once
// the file takes writes deletes that row and no other.
TEST_F(TableBrowseTest, ARefusedDeleteKeepsTheChosenRowAndTheRetryDeletesIt)
{
    test::CreateMinistryFile(folders.DataDir());
    // Four families, each with a spouse and a ministry membership that deleting the spouse would
    // also remove.
    for (const int id : {1, 5, 10, 12}) {
        const QString last = QStringLiteral("Family%1").arg(id);
        test::InsertRow(Parish(), "Parishioners", {{"ID", id}, {"Last Name", last}});
        test::InsertRow(Parish(), "Spouse", {{"ID", id}, {"Last Name", last}, {"First Name", "Maeve"}});
        test::InsertRow(Data("Ministry.mdb"), "Members",
                        {{"ID", -1},
                         {"FamilyID", id},
                         {"MinistryID", 1},
                         {"Ministry Name", "Lectors"},
                         {"Last Name", last}});
    }
    // With no condition given, the trigger refuses every delete from Spouse. It is dropped later
    // under the name RefuseSpouse.
    RefuseWrites(Parish(), "Spouse", "DELETE");
    auto form = OpenBrowser();
    OpenTable(*form, 3, "Spouse");
    ui::DataGrid *grid = Grid(*form);
    const int row = Row(*grid, "ID", "10");
    // The target must not be the top row, so a delete that fell back to the top row would show.
    ASSERT_GT(row, 0);
    const Rows spouses = TableRows(Parish(), "Spouse");
    const Rows members = TableRows(Data("Ministry.mdb"), "Members");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, Column(*grid, "First Name"))).center());

    // Yes answers the question and OK answers the error that follows.
    services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
    test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
    ASSERT_EQ(services.boxes.Boxes().size(), 2U);
    EXPECT_EQ(
        services.boxes.Boxes()[0].text.toStdString(),
        "Delete selected record?\n\nSpouse: ID 10 (Maeve Family10)\n\nIt also deletes 1 Members records.");
    EXPECT_EQ(services.boxes.Last().title, "Error");
    // Neither Spouse nor Members changed, so the deletion that reached into the ministry file was
    // undone as well.
    EXPECT_EQ(TableRows(Parish(), "Spouse"), spouses);
    EXPECT_EQ(TableRows(Data("Ministry.mdb"), "Members"), members);
    // The refused row stays current, chosen and selected, so the retry below takes the same row.
    EXPECT_EQ(grid->currentIndex().row(), row);
    EXPECT_EQ(grid->ChosenRow(), row);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);

    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Parish()).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER RefuseSpouse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    services.boxes.Answer(MsgAnswer::Yes);
    test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
    EXPECT_TRUE(services.boxes.Last().text.contains("Spouse: ID 10 "));
    Rows left = spouses;
    // Only the spouse with ID 10 goes, and of the four memberships only family 10's goes, leaving
    // 1, 5 and 12.
    std::erase_if(left, [](const QVariantList &spouse) { return spouse.at(0) == 10LL; });
    ASSERT_EQ(left.size(), 3U);
    EXPECT_EQ(TableRows(Parish(), "Spouse"), left);
    EXPECT_EQ(test::QueryRows(Data("Ministry.mdb"), "SELECT FamilyID FROM Members WHERE ID = -1 ORDER BY 1"),
              (Rows{{1LL}, {5LL}, {12LL}}));
}

TEST_F(TableBrowseTest, DeletingAFamilyNamesWhatGoesAndTheLooseFamilyStays)
{
    AddFamily();
    test::CreateMinistryFile(folders.DataDir());
    test::InsertRow(Data("Ministry.mdb"), "Members",
                    {{"ID", -1},
                     {"FamilyID", 7},
                     {"MinistryID", 1},
                     {"Ministry Name", "Lectors"},
                     {"Last Name", "O'Brien"}});
    auto form = OpenBrowser();
    OpenTable(*form, 3, "Parishioners");
    ui::DataGrid *grid = Grid(*form);
    const auto selectRow = [grid](int row) {
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };

    // ID 0 is the loose family; deleting it is refused with an information box.
    selectRow(Row(*grid, "ID", "0"));
    services.boxes.Answer(MsgAnswer::OK);
    test::Press(form.get(), "DBGrid1", Qt::Key_F5);
    EXPECT_EQ(services.boxes.Last().text, parish::LooseFamilyRefusal());
    EXPECT_EQ(services.boxes.Last().icon, MsgIcon::Information);

    const Rows before = TableRows(Parish(), "Children");
    selectRow(Row(*grid, "ID", "7"));
    services.boxes.Answer(MsgAnswer::No);
    test::Press(form.get(), "DBGrid1", Qt::Key_F5);
    // The counts come from AddFamily's one spouse, three children, one gift and one pledge, plus
    // the membership added above.
    EXPECT_EQ(
        services.boxes.Last().text.toStdString(),
        "Delete selected record?\n\nParishioners: ID 7 (O'Brien)\n\nIt also deletes 1 Spouse, 3 Children, "
        "1 Donations, 1 Pledges and 1 Members records.");
    // No cancels the deletion, so no child goes.
    EXPECT_EQ(TableRows(Parish(), "Children"), before);

    selectRow(Row(*grid, "ID", "7"));
    services.boxes.Answer(MsgAnswer::Yes);
    test::Press(form.get(), "DBGrid1", Qt::Key_F5);
    EXPECT_TRUE(TableRows(Parish(), "Children").empty());
    // The weekly sums are recounted after the family's gift goes, leaving only family 8's 5 under
    // fund A.
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT Fund, Total, Entries FROM Weekly"), (Rows{{"A", 5.0, 1LL}}));
    EXPECT_EQ(test::QueryRows(Data("Ministry.mdb"), "SELECT count(*) FROM Members WHERE FamilyID = 7"),
              (Rows{{0LL}}));
}

// The last child's row is deleted elsewhere and another child added in its place under the same numbers,
// while the browser holds a typed cell of it or has it chosen: neither the write nor the delete touches the
// other child or any row.
TEST_F(TableBrowseTest, ARowTakenByAnotherIsNeitherWrittenNorDeleted)
{
    // The first pass holds a typed cell and the second a chosen row. Each pass removes the
    // parishioners above ID 0 and adds both families again.
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "typed cell");
        test::QueryRows(Parish(), "DELETE FROM Parishioners WHERE ID > 0");
        AddFamily();
        auto form = OpenBrowser();
        OpenTable(*form, 3, "Children");
        ui::DataGrid *grid = Grid(*form);
        const int row = Row(*grid, "First Name", "Liam");
        ASSERT_GE(row, 0);
        // Any row other than Liam's; making it current is what asks the grid to write the typed
        // row.
        const int other = row == 0 ? 1 : 0;
        if (deleting)
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 0)).center());
        else
            TypeCell(*grid, row, Column(*grid, "First Name"), "Zzedited");
        // Through a handle of its own, as another window would.
        {
            // The new child takes FamilyID 7 and ID 3, the same numbers Liam had as the third
            // child, so matching on keys alone would find it.
            const db::Database parish = db::DBEngine::Workspaces(0).OpenDatabase(Parish());
            parish.Execute("Delete From Children Where [First Name] = 'Liam'", db::FailOnError);
            db::Recordset added = parish.OpenRecordset("Children");
            added.AddNew();
            added.Field("FamilyID") = 7;
            added.Field("ID") = 3;
            added.Field("Last Name") = "O'Brien";
            added.Field("First Name") = "Zzother";
            added.Update();
        }
        // Takes every row of the parish tables with its rowid, so a write to any row, in any of
        // these tables, shows as a difference.
        const auto rows = [this] {
            Rows all;
            for (const char *table : {"Parishioners", "Spouse", "Children", "Donations", "Pledges"})
                for (QVariantList &stored :
                     test::QueryRows(Parish(), QStringLiteral("SELECT rowid, * FROM \"%1\" ORDER BY rowid")
                                                   .arg(QString::fromLatin1(table))))
                    all.push_back(std::move(stored));
            return all;
        };
        const Rows before = rows();

        if (deleting) {
            // No question is expected before the refusal: the single OK answers the box that says
            // the row was lost.
            services.boxes.Answer(MsgAnswer::OK);
            test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
        } else {
            services.boxes.Answer(MsgAnswer::OK);
            grid->setCurrentIndex(grid->model()->index(other, 0));
            test::RunDeferred();
        }
        // Every answer queued was taken, so the box asked for was actually shown.
        EXPECT_EQ(services.boxes.Pending(), 0U);
        EXPECT_EQ(services.boxes.Last().text, ui::kRecordLostText);
        EXPECT_EQ(rows(), before);
        services.boxes.ClearAnswers();
        // Leaving the form after a refused write may show a box, so an OK is queued and then
        // cleared.
        if (!deleting) {
            services.boxes.Answer(MsgAnswer::OK);
            test::Click(form.get(), "ExitButton");
            services.boxes.ClearAnswers();
        }
        form.reset();
    }
}

// The sqlite3 shell numbers rows as it is told, so another program can put a row under the number of the one
// shown, typed into or asked about: at each moment, the typing and the question go with the row the grid
// showed, and only that row may be written or deleted. Another row is never asked about.
TEST_F(TableBrowseTest, ARowAnotherProgramPutInThePlaceOfTheTypedOrChosenOneIsNeverWritten)
{
    const QString changed = QStringLiteral("This record was changed or replaced elsewhere while you were editing "
                                           "it, so nothing was saved. It is shown as it now stands.");
    const QString notDeleted =
        QStringLiteral("This record was changed or replaced elsewhere after it was shown, "
                       "so it was not deleted. It is shown as it now stands.");
    // Each moment is when the replacement row is put in place, relative to what the user has done
    // with the grid.
    enum class Moment { AfterTypingBegan, BeforeTyping, WhileAsked, BeforeDelete };
    const struct
    {
        const char *name;
        Moment moment;
    } moments[] = {{"typed cell, put in place after the typing began", Moment::AfterTypingBegan},
                   {"typed cell, put in place after it was shown", Moment::BeforeTyping},
                   {"delete, put in place while asked", Moment::WhileAsked},
                   {"delete, put in place after it was shown", Moment::BeforeDelete}};
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        const bool deleting = m.moment == Moment::WhileAsked || m.moment == Moment::BeforeDelete;
        test::QueryRows(Parish(), "DELETE FROM Parishioners WHERE ID > 0");
        AddFamily();
        // The rowid is read before the browser opens; the replacement is later written under it.
        const QVariant rowid =
            test::QueryRows(Parish(), "SELECT rowid FROM Children WHERE \"First Name\" = 'Liam'").at(0).at(0);
        const auto rows = [this] {
            return test::QueryRows(Parish(), "SELECT rowid, * FROM Children ORDER BY rowid");
        };
        const auto putInPlace = [&] {
            test::PutRowInPlace(Parish(), "Children", rowid, "First Name", "Zzother");
        };
        auto form = OpenBrowser();
        OpenTable(*form, 3, "Children");
        ui::DataGrid *grid = Grid(*form);
        const int row = Row(*grid, "First Name", "Liam");
        ASSERT_GE(row, 0);
        const int other = row == 0 ? 1 : 0;

        Rows before;
        // The snapshot is taken after the replacement, so the check is that the browser writes
        // nothing further.
        if (m.moment == Moment::BeforeTyping || m.moment == Moment::BeforeDelete) {
            putInPlace();
            before = rows();
        }
        if (deleting) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(grid->model()->index(row, 0)).center());
            if (m.moment == Moment::WhileAsked)
                services.boxes.Answer(MsgAnswer::Yes, [&] {
                    putInPlace();
                    before = rows();
                });
            services.boxes.Answer(MsgAnswer::OK);
            test::Press(form.get(), "DBGrid1", Qt::Key_Delete);
            // The question, where one was asked, named the row the grid showed.
            for (const auto &box : services.boxes.Boxes())
                EXPECT_FALSE(box.text.contains(QStringLiteral("Zzother"))) << box.text.toStdString();
        } else {
            const int firstName = Column(*grid, "First Name");
            TypeCell(*grid, row, firstName, "Zzedited");
            if (m.moment == Moment::AfterTypingBegan) {
                putInPlace();
                before = rows();
            }
            services.boxes.Answer(MsgAnswer::OK);
            grid->setCurrentIndex(grid->model()->index(other, 0));
            test::RunDeferred();
            // The typing went with the row it was meant for: the row shows as it now stands, and the window
            // can be left without writing anything.
            EXPECT_EQ(grid->model()->index(Row(*grid, "First Name", "Zzother"), firstName).data().toString(),
                      "Zzother");
            EXPECT_EQ(Row(*grid, "First Name", "Zzedited"), -1);
        }
        EXPECT_EQ(services.boxes.Pending(), 0U);
        EXPECT_EQ(services.boxes.Last().text, deleting ? notDeleted : changed);
        EXPECT_EQ(rows(), before);
        if (deleting) {
            // After a refused delete, the grid reloads and shows the replacement row.
            EXPECT_GE(Row(*grid, "First Name", "Zzother"), 0) << "shown as it now stands";
        }
        // Exit must neither show another box nor write the pending typing.
        const std::size_t said = services.boxes.Boxes().size();
        test::Click(form.get(), "ExitButton");
        EXPECT_EQ(services.boxes.Boxes().size(), said);
        EXPECT_EQ(rows(), before);
        services.boxes.ClearAnswers();
        form.reset();
    }
}

TEST_F(TableBrowseTest, AnEditedGiftIsCheckedWrittenOnLeavingAndRecounted)
{
    AddFamily();
    auto form = OpenBrowser();
    OpenTable(*form, 3, "Donations");
    ui::DataGrid *grid = Grid(*form);
    const int row = Row(*grid, "ID", "7");
    const int amount = Column(*grid, "Amount");

    // "12,50" does not read as an amount of money, so it is refused with the browse window's title
    // and the cell keeps the text typed.
    services.boxes.Answer(MsgAnswer::OK);
    TypeCell(*grid, row, amount, "12,50");
    EXPECT_EQ(services.boxes.Last().text, "Amount takes an amount of money.");
    EXPECT_EQ(services.boxes.Last().title, "Table Browse");
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->model()->index(row, amount)));
    ASSERT_NE(editor, nullptr) << "the refused cell stays open";
    EXPECT_EQ(editor->text(), "12,50");
    editor->setText("40");
    QTest::keyClick(editor, Qt::Key_Return);
    test::RunDeferred();
    TypeCell(*grid, row, Column(*grid, "Fund"), "B");
    // Nothing is written while the row is being typed; leaving it writes it.
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT Amount FROM Donations WHERE ID = 7"), (Rows{{25.0}}));
    // Leaving the row writes both cells together, then recounts. Family 7's total becomes 40, and
    // Weekly holds 5 under A from family 8 and 40 under B.
    grid->setCurrentIndex(grid->model()->index(row == 0 ? 1 : 0, 0));
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT Amount, Fund FROM Donations WHERE ID = 7"),
              (Rows{{40.0, "B"}}));
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT \"Total Donations\" FROM Parishioners WHERE ID = 7"),
              (Rows{{40.0}}));
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT Fund, Total, Entries FROM Weekly ORDER BY Fund"),
              (Rows{{"A", 5.0, 1LL}, {"B", 40.0, 1LL}}));

    // A protected field says why, once.
    grid->setCurrentIndex(grid->model()->index(row, Column(*grid, "ID")));
    services.boxes.Answer(MsgAnswer::OK);
    QTest::keyClicks(grid, "99");
    EXPECT_EQ(services.boxes.Last().text, "ID identifies or links records; it cannot be changed here.");
    // The two boxes are the amount refusal and this one: typing two keys into the ID cell explains
    // itself once.
    EXPECT_EQ(services.boxes.Boxes().size(), 2U);
}

TEST_F(TableBrowseTest, AFailedWriteKeepsWhatWasTypedAndChangesNothing)
{
    AddFamily();
    // The trigger refuses updates to Weekly, so the recount that follows writing a gift fails, and
    // with it the whole write.
    RefuseWrites(Parish(), "Weekly", "UPDATE");
    auto form = OpenBrowser();
    OpenTable(*form, 3, "Donations");
    ui::DataGrid *grid = Grid(*form);
    const int row = Row(*grid, "ID", "7");
    const Rows donations = TableRows(Parish(), "Donations");
    const Rows families = TableRows(Parish(), "Parishioners");
    TypeCell(*grid, row, Column(*grid, "Amount"), "40");
    services.boxes.Answer(MsgAnswer::OK);
    test::Click(form.get(), "ExitButton");
    EXPECT_EQ(services.boxes.Last().text, "The action was cancelled by an associated object.");
    EXPECT_TRUE(form->isVisible());
    // The grid still shows the typed amount, formatted with two decimals, while the file holds the
    // old one.
    EXPECT_EQ(grid->model()->index(row, Column(*grid, "Amount")).data().toString(), "40.00");
    EXPECT_EQ(TableRows(Parish(), "Donations"), donations);
    EXPECT_EQ(TableRows(Parish(), "Parishioners"), families);

    // Leaving the row is refused too: the row stays current and chosen, its typing kept.
    const int other = row == 0 ? 1 : 0;
    const auto clickRow = [grid](int r) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(r, 0)).center());
    };
    services.boxes.Answer(MsgAnswer::OK);
    clickRow(other);
    EXPECT_EQ(services.boxes.Boxes().size(), 2U);
    EXPECT_EQ(grid->currentIndex().row(), row);
    EXPECT_EQ(grid->ChosenRow(), row);
    for (const QModelIndex &selected : grid->selectionModel()->selectedIndexes())
        EXPECT_EQ(selected.row(), row) << "the row shown chosen is the one kept";
    EXPECT_EQ(TableRows(Parish(), "Donations"), donations);

    // Once the file takes writes again, leaving the row writes that row and no other.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Parish()).constData(), &db), SQLITE_OK);
    // With the trigger gone, the same click writes the kept typing: 40 for ID 7 and 5 unchanged
    // for ID 8.
    EXPECT_EQ(sqlite3_exec(db, "DROP TRIGGER RefuseWeekly", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    clickRow(other);
    EXPECT_EQ(grid->currentIndex().row(), other);
    EXPECT_EQ(test::QueryRows(Parish(), "SELECT ID, Amount FROM Donations ORDER BY ID"),
              (Rows{{7LL, 40.0}, {8LL, 5.0}}));
}

// Anne's row holds a password hash and Bob's holds no password.
TEST_F(TableBrowseTest, PasswordsAreMaskedAndStoredOnlyAsHashes)
{
    const QString system = folders.ProgramDir() + "/VestSys.mdb";
    const QString hash = shared::HashPassword("ROSE");
    test::InsertRow(system, "Users", {{"Name", "ANNE"}, {"Password", hash}, {"Level", 1}});
    test::InsertRow(system, "Users", {{"Name", "BOB"}, {"Level", 2}});
    auto form = OpenBrowser();
    OpenTable(*form, 0, "Users");
    ui::DataGrid *grid = Grid(*form);
    const int password = Column(*grid, "Password");
    const int anne = Row(*grid, "Name", "ANNE");
    const int bob = Row(*grid, "Name", "BOB");
    // Every data role up to seven past UserRole is read, so no role hands out the stored hash.
    for (int role = 0; role < Qt::UserRole + 8; ++role)
        for (int r : {anne, bob})
            EXPECT_FALSE(grid->model()->index(r, password).data(role).toString().startsWith("$argon"));
    EXPECT_EQ(grid->model()->index(anne, password).data().toString(), "********");
    EXPECT_EQ(grid->model()->index(bob, password).data().toString(), "");
    // The edit role is empty, so typing starts from nothing and never from the masked text.
    EXPECT_EQ(grid->model()->index(anne, password).data(Qt::EditRole).toString(), "");

    TypeCell(*grid, anne, password, "secret");
    for (int role = 0; role < Qt::UserRole + 8; ++role)
        EXPECT_NE(grid->model()->index(anne, password).data(role).toString(), "secret");
    services.boxes.Answer(MsgAnswer::OK);
    TypeCell(*grid, anne, Column(*grid, "Level"), "7");
    EXPECT_EQ(services.boxes.Last().text, "Level takes a whole number from 0 to 6.");
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape); // drops that typing only
    grid->setCurrentIndex(grid->model()->index(bob, 0));
    const Rows stored = test::QueryRows(system, "SELECT Password, Level FROM Users WHERE Name = 'ANNE'");
    // The hash verifies against the upper-case form of what was typed, so the password is
    // upper-cased before hashing. The refused level left the stored level at 1.
    EXPECT_TRUE(shared::VerifyPassword(stored.at(0).at(0).toString(), "SECRET"));
    EXPECT_EQ(stored.at(0).at(1), 1LL);

    // An empty password writes NULL, not a hash of an empty string.
    TypeCell(*grid, anne, password, "");
    grid->setCurrentIndex(grid->model()->index(bob, 0));
    EXPECT_FALSE(
        test::QueryRows(system, "SELECT Password FROM Users WHERE Name = 'ANNE'").at(0).at(0).isValid());
}

// A user is changed and deleted in the browser under the users window's rules, refused in its words: an
// administrator stays, and a user without a level is none. (A user's name is its key: the browser takes no
// typing there.)
TEST_F(TableBrowseTest, UsersKeepTheUsersWindowsRules)
{
    const QString system = folders.ProgramDir() + "/VestSys.mdb";
    // The first user is the only administrator at level 0, the second is at level 2, and the third
    // has no level.
    test::QueryRows(system, "DELETE FROM Users");
    test::InsertRow(system, "Users", {{"Name", "ANNE"}, {"Level", 0}});
    test::InsertRow(system, "Users", {{"Name", "BOB"}, {"Level", 2}});
    test::InsertRow(system, "Users", {{"Name", "CLERK"}});
    const QString keepAnAdministrator =
        QStringLiteral("At least one user must be an Administrator (level 0).");
    const struct
    {
        const char *what;
        const char *user;
        const char *field;
        const char *typed;
        QString words;
    } refused[] = {
        {"the last administrator demoted", "ANNE", "Level", "1", keepAnAdministrator},
        {"the last administrator's level emptied", "ANNE", "Level", "", keepAnAdministrator},
    };
    auto form = OpenBrowser();
    OpenTable(*form, 0, "Users");
    ui::DataGrid *grid = Grid(*form);
    const Rows users = TableRows(system, "Users");
    for (const auto &change : refused) {
        SCOPED_TRACE(change.what);
        const int row = Row(*grid, "Name", change.user);
        TypeCell(*grid, row, Column(*grid, change.field), change.typed);
        services.boxes.Answer(MsgAnswer::OK);
        // Moving to another row is what asks for the write. The refusal keeps the edited row
        // current and leaves the file unchanged.
        grid->setCurrentIndex(grid->model()->index(Row(*grid, "Name", "CLERK"), 0));
        EXPECT_EQ(services.boxes.Last().text, change.words);
        EXPECT_EQ(grid->currentIndex().row(), row);
        EXPECT_EQ(TableRows(system, "Users"), users);
        // Drops the refused typing, so the next case starts from the stored row.
        grid->Model().DropPending();
    }

    grid->selectionModel()->select(grid->model()->index(Row(*grid, "Name", "ANNE"), 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    services.boxes.Answer(MsgAnswer::OK);
    test::Press(form.get(), "DBGrid1", Qt::Key_F5);
    EXPECT_EQ(services.boxes.Last().text,
              "ANNE is the last administrator and cannot be deleted while other users remain.");
    EXPECT_EQ(TableRows(system, "Users"), users);

    // With a second administrator the first may step down.
    for (const auto &[user, level] : {std::pair{"BOB", "0"}, std::pair{"ANNE", "1"}}) {
        TypeCell(*grid, Row(*grid, "Name", user), Column(*grid, "Level"), level);
        grid->setCurrentIndex(grid->model()->index(Row(*grid, "Name", "CLERK"), 0));
    }
    EXPECT_EQ(test::QueryRows(system, "SELECT Name, Level FROM Users ORDER BY Name"),
              (Rows{{"ANNE", 1LL}, {"BOB", 0LL}, {"CLERK", QVariant()}}));
}

// A row the program needs is refused in the words of the store that keeps it, the words its own window uses.
TEST_F(TableBrowseTest, AKeptRowIsRefusedInTheWordsOfItsStore)
{
    test::CreateMinistryFile(folders.DataDir());
    test::CreateApplicantFile(folders.DataDir());
    // Rows with ID 0 give the stipend and death tables a row to choose.
    test::InsertRow(Data("Applican.mdb"), "Stipend", {{"ID", 0}});
    test::InsertRow(Data("Sacramen.mdb"), "Death", {{"ID", 0}});
    const struct
    {
        int file;
        const char *table;
        const char *id;
        QString words;
    } kept[] = {
        {3, "Parishioners", "0", QStringLiteral("Cash Collection Record can not be deleted.")},
        {2, "Ministries", "1", QStringLiteral("Lectors is used in Mass Module.\rIt can not be deleted.")},
        {2, "Ministries", "0",
         QStringLiteral("The blank ministry and the four built-in ministries are kept.")},
        {1, "Stipend", "0", QStringLiteral("The blank stipend is no stipend.")},
        {5, "Death", "0", QStringLiteral("The placeholder record is kept.")},
    };
    auto form = OpenBrowser();
    for (const auto &row : kept) {
        SCOPED_TRACE(row.table);
        OpenTable(*form, row.file, row.table);
        ui::DataGrid *grid = Grid(*form);
        grid->selectionModel()->select(grid->model()->index(Row(*grid, "ID", row.id), 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        services.boxes.Answer(MsgAnswer::OK);
        test::Press(form.get(), "DBGrid1", Qt::Key_F5);
        EXPECT_EQ(services.boxes.Last().text, row.words);
        // F7 leaves the grid for the chooser, so the next file can be opened.
        test::Press(form.get(), "DBGrid1", Qt::Key_F7);
    }
}

TEST_F(TableBrowseTest, FilesAndTablesThatCannotBeOpenedSaySoAndLeaveTheChooser)
{
    auto form = OpenBrowser();
    auto *files = form->findChild<QListWidget *>("List1");
    files->setCurrentRow(2); // Ministry.mdb was never made
    services.boxes.Answer(MsgAnswer::OK);
    test::Press(form.get(), "List1", Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().title, "Error");
    EXPECT_EQ(services.boxes.Last().icon, MsgIcon::Stop);
    // A file that cannot be opened shows a stop box and lists no tables.
    EXPECT_EQ(form->findChild<QListWidget *>("List2")->count(), 0);

    // System is offered only to the master login; Tax never.
    OpenTable(*form, 0, "Users");
    test::Press(form.get(), "DBGrid1", Qt::Key_F7);
    EXPECT_TRUE(form->findChild<QWidget *>("Picture1")->isVisible());
    EXPECT_EQ(form->findChild<QListWidget *>("List2")->findItems("System", Qt::MatchExactly).size(), 0);

    // A table the file lists but no longer holds.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Data("Lookup.mdb")).constData(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "DROP TABLE Schools", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The Schools table is still listed but cannot be opened: an error box, the chooser stays, and
    // the caption keeps the last table opened, Users.
    services.boxes.Answer(MsgAnswer::OK);
    OpenTable(*form, 4, "Schools");
    EXPECT_EQ(services.boxes.Last().title, "Error");
    EXPECT_TRUE(form->findChild<QWidget *>("Picture1")->isVisible());
    EXPECT_EQ(form->findChild<ui::Panel3D *>("SSPanel1")->Caption(), "Users Table");

    // A table another program rebuilt without one of its fields: the rebuild lost the family key too, so the
    // file is named with what it lost, and no empty grid is left standing.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Data("Parishio.mdb")).constData(), &db), SQLITE_OK);
    db::RegisterSqlExtensions(db); // the collation and functions the file's schema names
    char *error = nullptr;
    // Copying the table with CREATE TABLE AS keeps only the columns, so the copy has none of the
    // original's keys or constraints. Dropping a column and renaming the copy into place finishes
    // the rebuild.
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA legacy_alter_table = ON; "
                           "CREATE TABLE Rebuilt AS SELECT * FROM Parishioners; "
                           "ALTER TABLE Rebuilt DROP COLUMN \"Total Donations\"; "
                           "DROP TABLE Parishioners; ALTER TABLE Rebuilt RENAME TO Parishioners;",
                           nullptr, nullptr, &error),
              SQLITE_OK)
        << error;
    sqlite3_close(db);
    services.boxes.Answer(MsgAnswer::OK);
    // A fresh browser reads the file again, so the changed table is noticed when the file is
    // opened.
    auto fresh = OpenBrowser();
    fresh->findChild<QListWidget *>("List1")->setCurrentRow(3);
    test::Press(fresh.get(), "List1", Qt::Key_Return);
    EXPECT_EQ(
        services.boxes.Last().text,
        "Parishio.mdb (" + QDir::toNativeSeparators(Data("Parishio.mdb")) +
            ") has lost the key ParID of its table Parishioners, as when another program rebuilds a table: "
            "without it deletions and changes would not keep its records together, so nothing is written "
            "into "
            "it. Repair it with File > Repair Database, which makes it again where the records allow, or "
            "restore "
            "it from a backup.")
        << services.boxes.Last().text.toStdString();
    // The chooser stays in view, so no empty grid is left open on the damaged file.
    EXPECT_TRUE(fresh->findChild<QWidget *>("Picture1")->isVisible());
}

// Each button of the toolbar takes the mouse where it shows.
TEST_F(TableBrowseTest, ToolbarButtonsTakeTheMouse)
{
    auto form = OpenBrowser();
    OpenTable(*form, 3, "Parishioners");
    test::ExpectToolbarTakesMouse(test::Control(form.get(), QStringLiteral("ToolBarPict")));
}

} // namespace

// A number that rows of another table point at outside any relation (a stipend's masses, a family's
// memberships, a ministry's members) is never changed from under them: neither the browser nor Edit Field
// Content changes it, so a stipend added later starts with no masses.
TEST_F(TableBrowseTest, NumbersThatOtherRowsPointAtAreNeverRenumbered)
{
    AddFamily();
    test::CreateApplicantFile(folders.DataDir());
    test::CreateMinistryFile(folders.DataDir());
    const QString applicant = Data(QStringLiteral("Applican.mdb"));
    const QString ministry = Data(QStringLiteral("Ministry.mdb"));
    // Stipend 5 has one mass pointing at it, and family 7 has a membership in ministry 1.
    test::InsertRow(applicant, "Stipend",
                    {{"ID", 5}, {"Intention", "For Anna Roe"}, {"Masses", 1}, {"UnScheduled", 0}});
    test::InsertRow(applicant, "Mass", {{"ID", 1}, {"Mass Date", QDate(2027, 1, 17)}, {"Stipend ID", 5}});
    test::InsertRow(ministry, "Members",
                    {{"ID", 1},
                     {"FamilyID", 7},
                     {"MinistryID", 1},
                     {"Ministry Name", "Lectors"},
                     {"Last Name", "O'Brien"}});
    const struct
    {
        int file;
        QString path;
        const char *table;
        const char *field;
        const char *value;
    } numbers[] = {
        {1, applicant, "Stipend", "ID", "5"},        {1, applicant, "Mass", "Stipend ID", "5"},
        {3, Parish(), "Parishioners", "ID", "7"},    {3, Parish(), "Spouse", "ID", "7"},
        {3, Parish(), "Children", "ID", "2"},        {3, Parish(), "Funds", "Code", "A"},
        {2, ministry, "Ministries", "ID", "1"},      {2, ministry, "Members", "FamilyID", "7"},
        {2, ministry, "Members", "MinistryID", "1"},
    };
    auto form = OpenBrowser();
    for (const auto &number : numbers) {
        SCOPED_TRACE(std::string(number.table) + "." + number.field);
        // The file's bytes are read before and after each attempt, so any write at all, even one
        // that restores the same values, would show.
        const QByteArray before = test::ReadFile(number.path);
        OpenTable(*form, number.file, number.table);
        ui::DataGrid *grid = Grid(*form);
        const int row = Row(*grid, number.field, number.value);
        ASSERT_GE(row, 0);
        grid->setCurrentIndex(grid->model()->index(row, Column(*grid, number.field)));
        services.boxes.Answer(MsgAnswer::OK);
        QTest::keyClicks(grid, "4");
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(number.field) +
                                                  " identifies or links records; it cannot be changed here.");
        grid->setCurrentIndex(grid->model()->index(row == 0 ? 1 : 0, 0));
        test::Press(form.get(), "DBGrid1", Qt::Key_F7);
        EXPECT_EQ(test::ReadFile(number.path), before);
        const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(number.path);
        // The same field must also be missing from the fields offered for bulk editing.
        EXPECT_FALSE(admin::BulkFields(file, number.table).contains(number.field, Qt::CaseInsensitive));
    }
    form.reset();

    const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(applicant);
    // A new stipend added after the attempts above must get an ID with no masses pointing at it,
    // while mass 1 still points at stipend 5.
    const auto added = ministries::StipendBook(file).AcceptStipend(std::nullopt, 2, [&](const auto &row) {
        db::Recordset stipend = file.OpenRecordset(QStringLiteral("Stipend"), db::RecordsetType::Dynaset);
        stipend.AddNew();
        stipend.Field(QStringLiteral("ID")) = row.id;
        stipend.Field(QStringLiteral("Intention")) = QStringLiteral("For Zed Other");
        stipend.Field(QStringLiteral("Masses")) = row.masses.value();
        stipend.Field(QStringLiteral("UnScheduled")) = row.unscheduled.value();
        stipend.Update();
    });
    EXPECT_EQ(test::QueryRows(applicant,
                              QStringLiteral("SELECT ID FROM Mass WHERE \"Stipend ID\" = %1").arg(added.id)),
              Rows{});
    EXPECT_EQ(test::QueryRows(applicant, "SELECT ID FROM Mass WHERE \"Stipend ID\" = 5"), (Rows{{1LL}}));
}
