// The deletes whose questions stand for what goes with a row (the family window's family and child, the table
// browser's row, Delete Fund Pledges): with another program's change between the question and its Yes, Yes
// changes nothing and says what changed, and the window shows what now stands; asked again, Yes deletes that.

#include "admin/TableBrowseForm.h"
#include "donations/DelFundPledgeForm.h"
#include "parish/ParForm.h"
#include "ui/DataControl.h"
#include "ui/DataGrid.h"

#include "EveryRecordParish.h"
#include "support/FormDriver.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace vestrel;
using ui::MsgAnswer;

namespace {

using Rows = std::vector<QVariantList>;

// The four deletes the test reaches; each value picks one branch of PressDelete and of
// ExpectDeleted, and one entry of kQuestions.
enum class Ask { Family, Child, BrowsedFamily, FundPledges };

// One question, how it is reached (Delete pressed), its title and how a refusal ends.
struct Question
{
    Ask ask;
    const char *title;
    // The sentence the refusal notice ends with. It begins with a space because the test appends
    // it straight after "so nothing was deleted."
    const char *shownAgain;
};

// Holds one entry per Ask. QuestionOf searches it in order, so an Ask with no entry here makes
// QuestionOf throw.
const Question kQuestions[] = {
    {Ask::Family, "Delete record", " The family is shown as it now stands."},
    {Ask::Child, "Delete Child", " The children are shown as they now stand."},
    {Ask::BrowsedFamily, "Delete record", " The rows are shown as they now stand."},
    {Ask::FundPledges, "Delete Fund Pledges", " The funds are listed as they now stand."},
};

// One test case: which delete is asked, and what another program does to which data file between
// the question and its Yes. The entries named ...Alone leave file, sql, says and again empty, so
// their Yes goes ahead and only the deletion is checked.
struct Meanwhile
{
    // Printed by PrintTo and used as the gtest case name, so it must be unique and a valid
    // test-name identifier.
    const char *name;
    Ask ask;
    // Data file, resolved through File(), that the sql runs against; it is only empty where sql is
    // empty too.
    const char *file;
    const char *sql;   // run by the sqlite3 shell while the question is open; empty: nothing
    const char *says;  // what the refusal names; empty: the delete goes ahead
    const char *again; // the question asked again; empty: not looked at
};

// 46362 is 6 December 2026, the day of the family's gift.
const Meanwhile kMeanwhile[] = {
    {"FamilyAlone", Ask::Family, "", "", "", ""},
    {"FamilyGiftAdded", Ask::Family, "Parishio.mdb",
     "INSERT INTO Donations (ID, Envelope, \"Donation Date\", Amount, Fund) VALUES (1, '    12', 46362, 40, "
     "' ');",
     "added 1 gift", "Delete John Smith? 2 donations ($55.50) will be removed from the weekly totals."},
    {"FamilyGiftChanged", Ask::Family, "Parishio.mdb", "UPDATE Donations SET Amount = 25 WHERE ID = 1;",
     "changed 1 gift", "Delete John Smith? 1 donation ($25.00) will be removed from the weekly totals."},
    {"FamilyMembershipRemoved", Ask::Family, "Ministry.mdb",
     "DELETE FROM Members WHERE FamilyID = 1 AND ID = 0;", "removed 1 membership", ""},
    {"ChildAlone", Ask::Child, "", "", "", ""},
    {"ChildMembershipAdded", Ask::Child, "Ministry.mdb",
     "INSERT INTO Members (ID, FamilyID, MinistryID, \"Ministry Name\", \"Last Name\") "
     "VALUES (1, 1, 1, 'Lectors', 'Smith');",
     "added 1 membership", ""},
    {"ChildMembershipChanged", Ask::Child, "Ministry.mdb",
     "UPDATE Members SET Remarks = 'Alto' WHERE FamilyID = 1 AND ID = 1;", "changed 1 membership", ""},
    {"ChildMembershipRemoved", Ask::Child, "Ministry.mdb",
     "DELETE FROM Members WHERE FamilyID = 1 AND ID = 1;", "removed 1 membership", ""},
    {"BrowsedFamilyAlone", Ask::BrowsedFamily, "", "", "", ""},
    {"BrowsedFamilyChildAdded", Ask::BrowsedFamily, "Parishio.mdb",
     "INSERT INTO Children (FamilyID, ID, \"Last Name\", \"First Name\") VALUES (1, 2, 'Smith', 'Ava');",
     "added 1 child",
     "Delete selected record?\n\nParishioners: ID 1 (John Smith)\n\nIt also deletes 2 Children, 1 Donations, "
     "1 "
     "Pledges and 2 Members records."},
    {"BrowsedFamilyMembershipChanged", Ask::BrowsedFamily, "Ministry.mdb",
     "UPDATE Members SET Remarks = 'Alto' WHERE FamilyID = 1 AND ID = 0;", "changed 1 membership", ""},
    {"BrowsedFamilyPledgeRemoved", Ask::BrowsedFamily, "Parishio.mdb",
     "DELETE FROM Pledges WHERE \"Parishioner ID\" = 1;", "removed 1 pledge", ""},
    {"FundPledgesAlone", Ask::FundPledges, "", "", "", ""},
    {"FundPledgeAdded", Ask::FundPledges, "Parishio.mdb",
     "INSERT INTO Pledges (\"Parishioner ID\", Fund, Amount) VALUES (0, 'A', 20);", "added 1 pledge", ""},
    {"FundPledgeChanged", Ask::FundPledges, "Parishio.mdb",
     "UPDATE Pledges SET Amount = 150 WHERE \"Parishioner ID\" = 1;", "changed 1 pledge", ""},
    {"FundPledgeRemoved", Ask::FundPledges, "Parishio.mdb", "DELETE FROM Pledges WHERE Fund = 'A';",
     "removed 1 pledge", ""},
};

// Lets gtest show a failing parameter by its name rather than as raw bytes.
void PrintTo(const Meanwhile &c, std::ostream *os)
{
    *os << c.name;
}

// Returns the kQuestions entry for an Ask. When none matches it throws std::logic_error, which
// gtest reports as a failure of the test that asked.
const Question &QuestionOf(Ask ask)
{
    for (const Question &question : kQuestions)
        if (question.ask == ask)
            return question;
    throw std::logic_error("no such question");
}

// Fixture over the EveryRecordParish data. It keeps each window it opens, so the second
// PressDelete of a test presses Delete again in the same window, which by then shows what the
// other program left.
class DeleteAsAskedTest : public test::EveryRecordParish, public ::testing::WithParamInterface<Meanwhile>
{
protected:
    // Adds Members row ID 1 of family 1 beside the row ID 0 the data already holds for that
    // family. ExpectDeleted for Child expects ID 1 gone and ID 0 kept.
    DeleteAsAskedTest()
    {
        // Liam's membership of the choir, for the child's delete to take.
        test::InsertRow(File("Ministry.mdb"), QStringLiteral("Members"),
                        {{QStringLiteral("ID"), 1},
                         {QStringLiteral("FamilyID"), 1},
                         {QStringLiteral("MinistryID"), 5},
                         {QStringLiteral("Ministry Name"), QStringLiteral("Choir")},
                         {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                         {QStringLiteral("First Name"), QStringLiteral("Liam")},
                         {QStringLiteral("Inactive"), 0}});
    }

    // Opens the window and presses its Delete; the boxes' answers are queued already.
    void PressDelete(Ask ask)
    {
        // Each case opens its window only on the first call, while its member pointer is still
        // null. A second call reuses the window in the state the refusal left it in.
        switch (ask) {
        case Ask::Family:
        case Ask::Child: {
            // The children tab is shown only when the window is first opened; a second Child press
            // relies on the tab still being current.
            if (!m_family) {
                m_family = Show(new parish::ParForm(state, services.Get()));
                // Moves the family data control to family 1, the family every Meanwhile change
                // touches.
                m_family->Data(1).FindFirst(QStringLiteral("ID = 1"));
                if (ask == Ask::Child)
                    m_family->ShowChildrenTab();
            }
            test::Click(m_family, QStringLiteral("DeleteButton"));
            return;
        }
        case Ask::BrowsedFamily: {
            if (!m_browser) {
                m_browser = Show(new admin::TableBrowseForm(state, services.Get()));
                m_browser->FocusFileList();
                // Picks Parishio.mdb by a contains match, and Enter opens its table list; first()
                // presumes at least one list item matches.
                auto *files = m_browser->findChild<QListWidget *>(QStringLiteral("List1"));
                files->setCurrentItem(
                    files->findItems(QStringLiteral("Parishio.mdb"), Qt::MatchContains).first());
                test::Press(m_browser, QStringLiteral("List1"), Qt::Key_Return);
                // Picks the Parishioners table by exact name, and Enter on the table list fills
                // DBGrid1.
                auto *tables = m_browser->findChild<QListWidget *>(QStringLiteral("List2"));
                tables->setCurrentItem(
                    tables->findItems(QStringLiteral("Parishioners"), Qt::MatchExactly).first());
                test::Press(m_browser, QStringLiteral("List2"), Qt::Key_Return);
            }
            auto *grid = m_browser->findChild<ui::DataGrid *>(QStringLiteral("DBGrid1"));
            // Finds the ID column by its header text. If none is found, idColumn stays -1,
            // index(r, -1) is invalid, its data reads as an empty string, and no row is chosen.
            int idColumn = -1;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (grid->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("ID"))
                    idColumn = c;
            // Chooses every row whose ID reads "1", so family 1 is chosen wherever the rows sort
            // in the grid.
            for (int r = 0; r < grid->model()->rowCount(); ++r)
                if (grid->model()->index(r, idColumn).data().toString() == QLatin1String("1"))
                    grid->ChooseRow(r);
            // F5 on the grid is the key that raises this window's "Delete record" question for the
            // chosen row.
            test::Press(m_browser, QStringLiteral("DBGrid1"), Qt::Key_F5);
            return;
        }
        case Ask::FundPledges: {
            if (!m_funds) {
                m_funds = Show(new donations::DelFundPledgeForm(state, services.Get()));
                // ASSERT_TRUE here returns only from PressDelete when Load fails; the caller's
                // checks after the call still run.
                ASSERT_TRUE(m_funds->Load());
            }
            auto *list = m_funds->findChild<QListWidget *>(QStringLiteral("List1"));
            // Selects the item whose UserRole data equals the character code of 'A', which stands
            // for fund A. If fund A is no longer listed, the selection is left as it was.
            for (int r = 0; r < list->count(); ++r)
                if (list->item(r)->data(Qt::UserRole).toInt() == 'A')
                    list->setCurrentRow(r);
            test::Click(m_funds, QStringLiteral("DeleteButton"));
            return;
        }
        }
    }

    // Whether the fund's list still offers fund A, which the family's pledge was made to.
    bool FundListed() const
    {
        // Returns true only when fund A is listed and is the current row. A list rebuilt without
        // fund A, or with another row current, gives false.
        const auto *list = m_funds->findChild<QListWidget *>(QStringLiteral("List1"));
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->data(Qt::UserRole).toInt() == 'A')
                return list->currentRow() == r;
        return false;
    }

    // What the delete was to take is gone, and nothing else.
    void ExpectDeleted(Ask ask) const
    {
        const QString parish = File("Parishio.mdb");
        const QString ministry = File("Ministry.mdb");
        // Reads the first column of the first row; every query passed to it is a count(*), which
        // returns exactly one row.
        const auto count = [](const QString &file, const char *sql) {
            return test::QueryRows(file, QString::fromLatin1(sql)).at(0).at(0).toLongLong();
        };
        // Only fund A's pledges go; family 1 and the one donation stay.
        if (ask == Ask::FundPledges) {
            EXPECT_EQ(count(parish, "SELECT count(*) FROM Pledges WHERE Fund = 'A'"), 0);
            EXPECT_EQ(count(parish, "SELECT count(*) FROM Parishioners WHERE ID = 1"), 1);
            EXPECT_EQ(count(parish, "SELECT count(*) FROM Donations"), 1);
            return;
        }
        // Child 1 of family 1 and its membership ID 1 go; membership ID 0 and the family itself
        // stay.
        if (ask == Ask::Child) {
            EXPECT_EQ(count(parish, "SELECT count(*) FROM Children WHERE FamilyID = 1 AND ID = 1"), 0);
            EXPECT_EQ(count(ministry, "SELECT count(*) FROM Members WHERE FamilyID = 1 AND ID = 1"), 0);
            EXPECT_EQ(count(ministry, "SELECT count(*) FROM Members WHERE FamilyID = 1 AND ID = 0"), 1);
            EXPECT_EQ(count(parish, "SELECT count(*) FROM Parishioners WHERE ID = 1"), 1);
            return;
        }
        // Family, from either window: family 1 goes with its Spouse, Children, Donations and
        // Pledges rows and all its Members rows, while one other parishioner and one other Members
        // row stay.
        EXPECT_EQ(count(parish, "SELECT count(*) FROM Parishioners"), 1) << "the loose family stays";
        for (const char *sql :
             {"SELECT count(*) FROM Spouse WHERE ID = 1", "SELECT count(*) FROM Children WHERE FamilyID = 1",
              "SELECT count(*) FROM Donations WHERE ID = 1",
              "SELECT count(*) FROM Pledges WHERE \"Parishioner ID\" = 1"})
            EXPECT_EQ(count(parish, sql), 0) << sql;
        EXPECT_EQ(count(ministry, "SELECT count(*) FROM Members WHERE FamilyID = 1"), 0);
        EXPECT_EQ(count(ministry, "SELECT count(*) FROM Members"), 1) << "the placeholder stays";
    }

    // Null until PressDelete first opens the matching window; after that it points at the window
    // kept for the rest of the test.
    parish::ParForm *m_family = nullptr;
    admin::TableBrowseForm *m_browser = nullptr;
    donations::DelFundPledgeForm *m_funds = nullptr;
};

// Queues Yes with a callback that runs the Meanwhile sql while the question is open and then
// snapshots every data file. A refusal must leave the files byte for byte as in that snapshot.
TEST_P(DeleteAsAskedTest, IsRefusedInWordsOrDeletesExactlyWhatWasAsked)
{
    const Meanwhile &c = GetParam();
    const Question &question = QuestionOf(c.ask);
    std::map<QString, QByteArray> changed;
    services.boxes.Answer(MsgAnswer::Yes, [&] {
        if (*c.sql) {
            QString output;
            QString errors;
            ASSERT_EQ(test::RunSqliteShell(File(c.file), QString::fromUtf8(c.sql), output, errors), 0)
                << errors.toStdString();
        }
        // The snapshot is taken after the sql, so the comparison afterwards catches only what the
        // delete itself wrote.
        changed = test::FolderFiles(folders.DataDir());
    });
    // A case is a refusal exactly when says is non-empty.
    const bool refused = *c.says;
    // Queues an OK for the refusal notice. For Delete Fund Pledges it is also queued when the
    // delete goes ahead, as that window shows a box after Yes either way.
    if (refused || c.ask == Ask::FundPledges)
        services.boxes.Answer(MsgAnswer::OK);
    PressDelete(c.ask);
    // Zero pending proves every queued answer was used, so each box the test expected was shown.
    EXPECT_EQ(services.boxes.Pending(), 0U);
    ASSERT_GE(services.boxes.Boxes().size(), 1U);
    // The first box recorded is the question itself.
    EXPECT_EQ(services.boxes.Boxes().front().title, QString::fromLatin1(question.title));
    if (!refused) {
        ExpectDeleted(c.ask);
        return;
    }
    // The last box is the refusal notice. For example, FamilyGiftChanged expects "…another
    // computer or program changed 1 gift, so nothing was deleted. The family is shown as it now
    // stands."
    EXPECT_EQ(services.boxes.Last().text.toStdString(),
              "Since the question was asked, another computer or program " + std::string(c.says) +
                  ", so nothing was deleted." + question.shownAgain);
    EXPECT_TRUE(test::FolderFiles(folders.DataDir()) == changed) << "a file changed";

    // What now stands is shown, and asked about again it goes.
    if (c.ask == Ask::FundPledges && !FundListed()) {
        EXPECT_EQ(c.says, std::string("removed 1 pledge"));
        return;
    }
    // Index of the first box of the second round: the question asked again.
    const std::size_t said = services.boxes.Boxes().size();
    services.boxes.Answer(MsgAnswer::Yes);
    if (c.ask == Ask::FundPledges)
        services.boxes.Answer(MsgAnswer::OK);
    PressDelete(c.ask);
    EXPECT_EQ(services.boxes.Pending(), 0U);
    ASSERT_GT(services.boxes.Boxes().size(), said);
    // Where again is set, the repeated question must count what now stands. For example,
    // FamilyGiftAdded expects 2 donations, and $55.50 where the first question counted one.
    if (*c.again) {
        EXPECT_EQ(services.boxes.Boxes().at(said).text.toStdString(), c.again);
    }
    // The second Yes must delete exactly what ExpectDeleted lists, including anything the other
    // program added in the meantime.
    ExpectDeleted(c.ask);
}

// One test per kMeanwhile entry, named by its name field.
INSTANTIATE_TEST_SUITE_P(App, DeleteAsAskedTest, ::testing::ValuesIn(kMeanwhile),
                         [](const ::testing::TestParamInfo<Meanwhile> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
