/*
 * Drives TagRecordsForm against a parish file built afresh for each test, with families tagged X,
 * Null and blank. Each test opens the form with a callback that records whether the tags were
 * kept, then works the grid by mouse, keys and buttons. Message-box answers are queued on the fake
 * services before the click that raises the box. The tests then compare the grid's columns with
 * the UserTag values read straight from the file, so the form's changes must reach the file only
 * when it is accepted.
 */
#include "parish/TagRecordsForm.h"

#include "parish/TagModel.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

using namespace vestrel;
using parish::TagModel;
using parish::TagRecordsForm;
using ui::MsgAnswer;

namespace {

// Families 1 to 3 beside the loose collections (0), with a tag, none (Null) and a blank one.
class TagRecordsTest : public ::testing::Test
{
protected:
    // Each test starts from a fresh parish file in its own temporary data folder.
    void SetUp() override { MakeParish(folders.DataDir()); }

    // Static, so a test can also build a second parish in another folder.
    static void MakeParish(const QString &folder)
    {
        QDir().mkpath(folder);
        test::CreateParishFile(folder);
        const QString file = folder + QStringLiteral("/Parishio.mdb");
        // The street number is ten times the ID, so each of these families has its own address.
        auto family = [&](int id, const char *last, const char *first, QVariant tag) {
            test::InsertRow(file, QStringLiteral("Parishioners"),
                            {{QStringLiteral("ID"), id},
                             {QStringLiteral("Last Name"), QString::fromLatin1(last)},
                             {QStringLiteral("First Name"), QString::fromLatin1(first)},
                             {QStringLiteral("Street No"), QString::number(id * 10)},
                             {QStringLiteral("Street Name"), QStringLiteral("Main St")},
                             {QStringLiteral("UserTag"), tag}});
        };
        family(1, "Smith", "John", QStringLiteral("X"));
        family(2, "Adams", "Anna", QVariant());
        family(3, "Brown", "Bob", QStringLiteral(" "));
    }

    // UserTag by family ID as the file holds it (Null as "null").
    static std::map<int, QString> StoredTags(const QString &folder)
    {
        std::map<int, QString> tags;
        for (const QVariantList &row :
             test::QueryRows(folder + QStringLiteral("/Parishio.mdb"),
                             QStringLiteral("SELECT ID, UserTag FROM Parishioners")))
            tags[row[0].toInt()] = row[1].isNull() ? QStringLiteral("null") : row[1].toString();
        return tags;
    }

    void Open(TagRecordsForm &form, const QString &folder = QString())
    {
        // An ASSERT here ends only this helper, not the calling test. The callback records each
        // kept flag in answers.
        ASSERT_TRUE(form.OpenForm(folder, [this](bool kept) { answers.push_back(kept); }));
        form.show();
        // Waits until the window is shown, so later mouse clicks land on visible cells.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    static QStringList Column(TagModel &model, int column)
    {
        QStringList cells;
        for (int row = 0; row < model.rowCount(); ++row)
            cells << model.index(row, column).data().toString();
        return cells;
    }

    // Clicks the centre of the row's last-name cell. A click on any cell of a row toggles its tag.
    static void ClickRow(TagRecordsForm &form, int row)
    {
        auto *grid = form.findChild<QTableView *>(QStringLiteral("Grid1"));
        const QRect cell = grid->visualRect(form.Model().index(row, TagModel::LastNameColumn));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Members are built in declaration order, and services takes the folders, so folders must be
    // declared first.
    test::TempFolders folders;
    test::FakeServices services{folders};
    std::vector<bool> answers;
};

// Families of one name are told apart by their envelope, street and city.
TEST_F(TagRecordsTest, ListsEveryFamilyByLastNameWithItsTagPlaceAndID)
{
    // Adds two more John Smiths at the same street address, with their own envelope and city.
    const QString file = folders.DataDir() + QStringLiteral("/Parishio.mdb");
    for (const auto &[id, envelope, city] :
         {std::tuple{4, "    21", "Ottawa"}, std::tuple{5, "      ", "Perth"}})
        test::InsertRow(file, QStringLiteral("Parishioners"),
                        {{QStringLiteral("ID"), id},
                         {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                         {QStringLiteral("First Name"), QStringLiteral("John")},
                         {QStringLiteral("Envelope"), QString::fromLatin1(envelope)},
                         {QStringLiteral("Street No"), QStringLiteral("10")},
                         {QStringLiteral("Street Name"), QStringLiteral("Main St")},
                         {QStringLiteral("City"), QString::fromLatin1(city)}});
    TagRecordsForm form(services, folders.DataDir());
    // The Fatal mode stops the test at the first inconsistency the model reports while it loads
    // and shows.
    QAbstractItemModelTester tester(&form.Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Open(form);
    TagModel &model = form.Model();
    // Rows are sorted by last name. A Collections row with ID 0 is listed among the families.
    EXPECT_EQ(Column(model, TagModel::LastNameColumn),
              (QStringList{"Adams", "Brown", "Collections", "Smith", "Smith", "Smith"}));
    // A Null tag shows as two spaces, a stored blank as one.
    EXPECT_EQ(Column(model, TagModel::TagColumn).mid(0, 3), (QStringList{"  ", " ", "  "}));
    EXPECT_EQ(Column(model, TagModel::IdColumn).mid(0, 3), (QStringList{"2", "3", "0"}));
    // The three John Smiths of 10 Main St: by envelope and city.
    std::set<QString> smiths;
    // Rows 3 to 5 are the three Smiths, whose order among themselves is not fixed, so they are
    // compared as a set.
    for (int row = 3; row < 6; ++row) {
        QStringList cells;
        for (int column : {TagModel::IdColumn, TagModel::TagColumn, TagModel::FirstNameColumn,
                           TagModel::EnvelopeColumn, TagModel::StreetColumn, TagModel::CityColumn})
            cells << model.index(row, column).data().toString();
        smiths.insert(cells.join(u'|'));
    }
    // The envelope "    21" shows trimmed as 21, and a blank envelope shows as empty.
    EXPECT_EQ(smiths, (std::set<QString>{"1|X|John||10 Main St|", "4|  |John|21|10 Main St|Ottawa",
                                         "5|  |John||10 Main St|Perth"}));
    EXPECT_EQ(Column(model, TagModel::EnvelopeColumn).at(2), QStringLiteral("LOOSE"));
    // The ID column stays in the model but is hidden in the grid.
    EXPECT_TRUE(form.findChild<QTableView *>(QStringLiteral("Grid1"))->isColumnHidden(TagModel::IdColumn));
    form.findChild<QPushButton *>(QStringLiteral("HelpButton"))->click();
    ASSERT_EQ(services.help.requests.size(), 1u);
    EXPECT_EQ(services.help.requests[0].context, 28);
    // Closes the form without keeping anything.
    form.reject();
}

TEST_F(TagRecordsTest, ClickOrEnterSwitchesAndAcceptKeepsTheTags)
{
    TagRecordsForm form(services, folders.DataDir());
    Open(form);
    // The first click turns Null into X. The second turns X into a blank " ", not back to Null.
    ClickRow(form, 0); // Adams, Null
    EXPECT_EQ(form.Model().At(0).tag, QStringLiteral("X"));
    ClickRow(form, 0);
    EXPECT_EQ(form.Model().At(0).tag, QStringLiteral(" "));
    ClickRow(form, 2); // the loose collections are tagged like any family
    auto *grid = form.findChild<QTableView *>(QStringLiteral("Grid1"));
    // Enter on another column of Brown's row toggles that row and moves the current cell to the
    // tag column.
    grid->setCurrentIndex(form.Model().index(1, TagModel::StreetColumn));
    QTest::keyClick(grid, Qt::Key_Return); // Brown
    EXPECT_EQ(grid->currentIndex().column(), int(TagModel::TagColumn));

    // Exit keeps the tags. The later reject adds no second answer.
    form.findChild<QPushButton *>(QStringLiteral("ExitButton"))->click();
    form.reject();
    EXPECT_EQ(answers, std::vector<bool>{true});
    // The file holds the grid's last state: the collections and Brown are tagged, Smith is
    // unchanged, and Adams is stored as blank.
    EXPECT_EQ(StoredTags(folders.DataDir()),
              (std::map<int, QString>{{0, "X"}, {1, "X"}, {2, " "}, {3, "X"}}));
}

TEST_F(TagRecordsTest, EveryWayOutButAcceptUndoesEveryChange)
{
    const std::map<int, QString> before = StoredTags(folders.DataDir());
    // Three ways out without accepting: Cancel, Escape in the grid, and closing the window.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        answers.clear();
        TagRecordsForm form(services, folders.DataDir());
        Open(form);
        ClickRow(form, 0);

        // Answering No leaves every tag as it was, including the X just set on Adams.
        services.boxes.Answer(MsgAnswer::No);
        form.findChild<QPushButton *>(QStringLiteral("ClearTagButton"))->click();
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Remove tag on all records?"));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Tagged Records"));
        EXPECT_EQ(Column(form.Model(), TagModel::TagColumn), (QStringList{"X", " ", "  ", "X"}));

        // Answering Yes blanks all four rows in the grid.
        services.boxes.Answer(MsgAnswer::Yes);
        form.findChild<QPushButton *>(QStringLiteral("ClearTagButton"))->click();
        EXPECT_EQ(Column(form.Model(), TagModel::TagColumn), (QStringList{" ", " ", " ", " "}));

        if (way == 0)
            form.findChild<QPushButton *>(QStringLiteral("CancelButton"))->click();
        else if (way == 1)
            QTest::keyClick(form.findChild<QTableView *>(QStringLiteral("Grid1")), Qt::Key_Escape);
        else
            form.close();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(answers, std::vector<bool>{false});
        // The file equals its state before the form opened, even after untagging all.
        EXPECT_EQ(StoredTags(folders.DataDir()), before);
    }
}

// Untagging all takes every tag or, with the error shown, none: a family passed over would stay tagged.
TEST_F(TagRecordsTest, UntaggingAllLeavesNoFamilyTaggedUnseen)
{
    // Makes the file refuse any update to family 1, so the untag-all run fails at Smith.
    test::RefuseRows(folders.DataDir() + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                     QStringLiteral("UPDATE"), QStringLiteral("OLD.ID = 1"));
    std::map<int, QString> expected = StoredTags(folders.DataDir());
    TagRecordsForm form(services, folders.DataDir());
    Open(form);
    ClickRow(form, 0); // Adams
    expected[2] = QStringLiteral("X");
    // Two answers in order: Yes to confirm the untag, then OK to dismiss the error box.
    services.boxes.Answer(MsgAnswer::Yes).Answer(MsgAnswer::OK);
    form.findChild<QPushButton *>(QStringLiteral("ClearTagButton"))->click();
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    // After the failure, both tagged rows, Adams and Smith, still show X.
    EXPECT_EQ(Column(form.Model(), TagModel::TagColumn), (QStringList{"X", " ", " ", "X"}));
    form.findChild<QPushButton *>(QStringLiteral("ExitButton"))->click();
    form.reject();
    // The file keeps Adams tagged and everything else as before.
    EXPECT_EQ(StoredTags(folders.DataDir()), expected);
}

TEST_F(TagRecordsTest, TagsTheFileOfTheFolderItIsGiven)
{
    // A second parish file in another folder, with the same three families.
    const QString past = folders.Path(QStringLiteral("2025"));
    MakeParish(past);
    // Runs when Ask shows the form modally: it tags Brown and accepts.
    services.modal.Drive<TagRecordsForm>([](TagRecordsForm &form) {
        ClickRow(form, 1); // Brown
        form.accept();
    });
    TagRecordsForm::Ask(services, folders.DataDir(), past, [this](bool kept) { answers.push_back(kept); });
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(StoredTags(past).at(3), QStringLiteral("X"));
    // Only the file of the given folder changes; the data folder's file keeps Brown blank.
    EXPECT_EQ(StoredTags(folders.DataDir()).at(3), QStringLiteral(" "));
}

TEST_F(TagRecordsTest, AFolderWithoutTheFileIsReportedAndNothingOpens)
{
    // Queues the OK that dismisses the error box.
    services.boxes.Answer(MsgAnswer::OK);
    TagRecordsForm::Ask(services, folders.DataDir(), folders.Path(QStringLiteral("none")),
                        [this](bool kept) { answers.push_back(kept); });
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    // No form is shown and the callback is never called.
    EXPECT_TRUE(services.modal.Shown().empty());
    EXPECT_TRUE(answers.empty());
}

} // namespace
