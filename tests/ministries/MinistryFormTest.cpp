/*
 * Drives the ministry table window through its keys and command methods against a ministry file
 * created fresh in a temporary data folder for each test. The fixture's Open builds the form with
 * a restore callback that counts its calls and a members opener that records the IDs it is given,
 * then loads and shows it. Listed, Stored and Choose read and steer the Combo1 list and the stored
 * rows. Each command that raises a message box has an answer queued on the fake box service just
 * before it, and the recorded boxes are checked afterwards.
 */
#include "ministries/MinistryForm.h"

#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/ToolbarClicks.h"
#include "support/TempFolders.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

using namespace vestrel;
using ministries::MinistryForm;

namespace {

class MinistryFormTest : public ::testing::Test
{
protected:
    // The data folder is set on the shared state before the file is made, so the form opened later
    // reads this test's own file.
    void SetUp() override
    {
        state.gDataDir = folders.DataDir();
        test::CreateMinistryFile(folders.DataDir());
    }

    QString Path() const { return folders.DataDir() + QStringLiteral("/Ministry.mdb"); }

    std::unique_ptr<MinistryForm> Open()
    {
        // The third argument counts restores in restored, which the Escape tests expect to reach
        // exactly 1.
        auto form = std::make_unique<MinistryForm>(state, services.Get(), [this] { ++restored; });
        // EXPECT rather than ASSERT: a failed load is reported, but the form is still shown and
        // returned so the test runs on.
        EXPECT_TRUE(form->Load());
        // Set after Load and before any Enter in Combo1, so each open request is recorded in
        // opened, e.g. {5} for a new ministry with ID 5.
        form->SetMembersOpener([this](int id) { opened << id; });
        form->show();
        // Lets the events queued by show be handled before the test sends keys or looks at focus.
        QApplication::processEvents();
        return form;
    }

    // Builds "id name" for each entry in the combo's own order, which the tests expect by name
    // rather than by ID (e.g. "5 Singers" between 3 and 4).
    static QString Listed(const MinistryForm &form)
    {
        auto *list = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << QStringLiteral("%1 %2").arg(list->itemData(i).toInt()).arg(list->itemText(i));
        return out.join(QStringLiteral(", "));
    }

    // Reads only rows with ID above 4, so the four rows the file starts with never appear; empty
    // fields show as "[]", and no such rows give an empty string.
    QString Stored() const
    {
        QStringList out;
        for (const QVariantList &row : test::QueryRows(
                 Path(), QStringLiteral("SELECT ID, Name, \"Date Field1\", \"Text Field6\" FROM Ministries "
                                        "WHERE ID > 4 ORDER BY ID")))
            out << QStringLiteral("%1 %2 [%3] [%4]")
                       .arg(row[0].toInt())
                       .arg(row[1].toString(), row[2].toString(), row[3].toString());
        return out.join(QStringLiteral(", "));
    }

    // findText gives -1 for a name not listed, and setCurrentIndex(-1) leaves the combo with no
    // current entry.
    static void Choose(MinistryForm &form, const QString &name)
    {
        auto *list = form.findChild<QComboBox *>(QStringLiteral("Combo1"));
        list->setCurrentIndex(list->findText(name));
    }

    // Declared before services because members are built in declaration order and services is
    // constructed from folders.
    test::TempFolders folders;
    startup::AppState state;
    test::FakeServices services{folders};
    int restored = 0;
    QList<int> opened;
};

TEST_F(MinistryFormTest, AddByKeyboardThenOpen)
{
    // The four ministries the file starts with are listed before any change.
    auto form = Open();
    EXPECT_EQ(Listed(*form), QStringLiteral("2 Eucharistic Minister, 1 Lectors, 3 Servers, 4 Ushers"));
    // F4 sent to the form itself, with no named control, starts an add.
    test::Press(form.get(), QString(), Qt::Key_F4);
    ASSERT_EQ(form->RecordMode(), ui::AddMode);
    // The name begins in capitals; Enter goes to the first label; Page Down accepts.
    test::Type(form.get(), QStringLiteral("AddBox"), QStringLiteral("choir\r"));
    test::Type(form.get(), QStringLiteral("Text(0)"), QStringLiteral("joined\r"));
    // Down in each of Text(1) to Text(8) moves the focus one box on, so the typing that follows
    // lands in Text(9).
    for (int i = 1; i < 9; ++i)
        test::Press(form.get(), QStringLiteral("Text(%1)").arg(i), Qt::Key_Down);
    test::Type(form.get(), QStringLiteral("Text(9)"), QStringLiteral("voice"));
    test::Press(form.get(), QStringLiteral("Text(9)"), Qt::Key_PageDown);
    EXPECT_EQ(form->RecordMode(), ui::ViewMode);
    // Text(0) is expected in Date Field1 and Text(9) in Text Field6, both capitalised as typed
    // from the start.
    EXPECT_EQ(Stored(), QStringLiteral("5 Choir [Joined] [Voice]"));
    EXPECT_EQ(form->findChild<QComboBox *>(QStringLiteral("Combo1"))->currentText(), QStringLiteral("Choir"));
    test::Press(form.get(), QStringLiteral("Combo1"), Qt::Key_Return);
    EXPECT_EQ(opened, QList<int>{5});
    // The whole add, save and open run shows no message box at all.
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

TEST_F(MinistryFormTest, RefusalsWithoutAChoiceAndOfTheBuiltInMinistries)
{
    auto form = Open();
    // Each case pairs a command, called through a member-function pointer, with the box it must
    // raise when nothing is chosen.
    const struct
    {
        void (MinistryForm::*command)();
        const char *text;
        const char *title;
    } cases[] = {{&MinistryForm::EditMinistry, "No ministry selected for editing.", "Edit Ministry"},
                 {&MinistryForm::DeleteMinistry, "Select Ministry to delete.", "Delete Ministry"},
                 {&MinistryForm::OpenMinistry, "No ministry table selected.", "Open Ministry"}};
    for (const auto &c : cases) {
        // Queued before every command because each of the three raises a box that waits for an
        // answer.
        services.boxes.Answer(ui::MsgAnswer::OK);
        (form.get()->*c.command)();
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(c.text));
        EXPECT_EQ(services.boxes.Last().title, QString::fromLatin1(c.title));
        EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Exclamation);
    }
    // Renamed, Lectors is still refused, under its current name.
    Choose(*form, QStringLiteral("Lectors"));
    form->EditMinistry();
    form->findChild<QLineEdit *>(QStringLiteral("AddBox"))->setText(QStringLiteral("Readers"));
    // Accepting the edit renames ID 1 in the list; the delete below must still be refused with
    // Stop.
    form->AcceptMinistry();
    services.boxes.Answer(ui::MsgAnswer::OK);
    form->DeleteMinistry();
    // "\r" separates the two lines of the refusal, and the name in it is the renamed one.
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Readers is used in Mass Module.\rIt can not be deleted."));
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Stop);
    EXPECT_EQ(Listed(*form), QStringLiteral("2 Eucharistic Minister, 1 Readers, 3 Servers, 4 Ushers"));
}

TEST_F(MinistryFormTest, RefusedNameKeepsTheAddOpenAndDeleteAsks)
{
    auto form = Open();
    // An empty name and a 21-character name are both expected to be refused.
    for (const QString &name : {QString(), QString(21, QLatin1Char('X'))}) {
        form->AddMinistry();
        form->findChild<QLineEdit *>(QStringLiteral("AddBox"))->setText(name);
        services.boxes.Answer(ui::MsgAnswer::OK);
        form->AcceptMinistry();
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
        EXPECT_EQ(form->RecordMode(), ui::AddMode);
        // Escape in the name box cancels the add and keeps the window.
        test::Press(form.get(), QStringLiteral("AddBox"), Qt::Key_Escape);
        EXPECT_EQ(form->RecordMode(), ui::ViewMode);
        EXPECT_TRUE(form->isVisible());
    }
    // Neither refused name reached the file.
    EXPECT_EQ(Stored(), QString());

    form->AddMinistry();
    form->findChild<QLineEdit *>(QStringLiteral("AddBox"))->setText(QStringLiteral("Greeters"));
    form->AcceptMinistry();
    // Answers are used in order: No to the first Delete keeps the row, Yes to the second deletes
    // it.
    services.boxes.Answer(ui::MsgAnswer::No).Answer(ui::MsgAnswer::Yes);
    form->DeleteMinistry();
    // The new ministry gets ID 5 and its date and text labels are stored empty.
    EXPECT_EQ(Stored(), QStringLiteral("5 Greeters [] []"));
    form->DeleteMinistry();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete Greeters?"));
    EXPECT_EQ(Stored(), QString());
    EXPECT_EQ(Listed(*form), QStringLiteral("2 Eucharistic Minister, 1 Lectors, 3 Servers, 4 Ushers"));

    // Escape in view mode closes the window and brings the main panel back.
    test::Press(form.get(), QStringLiteral("Combo1"), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(restored, 1);
}

// Another computer renames the ministry this window shows (and its members with it). Accept then writes
// nothing and says so, the typing kept, and again when tried again; Cancel shows the list as it now stands.
// A Delete asks about the ministry the list shows, and deletes nothing once it is renamed elsewhere.
TEST_F(MinistryFormTest, AMinistryRenamedElsewhereIsNeitherWrittenOverNorDeleted)
{
    // Ministry 5 and one member naming it are seeded before the form opens, so the list shows it
    // from the start.
    test::InsertRow(Path(), QStringLiteral("Ministries"),
                    {{QStringLiteral("ID"), 5}, {QStringLiteral("Name"), QStringLiteral("Choir")}});
    test::InsertRow(Path(), QStringLiteral("Members"),
                    {{QStringLiteral("ID"), 0},
                     {QStringLiteral("FamilyID"), 1},
                     {QStringLiteral("MinistryID"), 5},
                     {QStringLiteral("Ministry Name"), QStringLiteral("Choir")},
                     {QStringLiteral("Last Name"), QStringLiteral("Walsh")}});
    // Renames the ministry and its member's copy of the name through a separate SQLite shell,
    // standing for another computer; any non-zero exit fails with the shell's error output.
    const auto rename = [this] {
        QString output;
        QString errors;
        ASSERT_EQ(test::RunSqliteShell(Path(),
                                       QStringLiteral("UPDATE Ministries SET Name = 'Singers' WHERE ID = 5; "
                                                      "UPDATE Members SET [Ministry Name] = 'Singers' WHERE "
                                                      "MinistryID = 5;"),
                                       output, errors),
                  0)
            << errors.toStdString();
    };
    // A snapshot of every row of both tables, rowids included, so any write by the form changes
    // it.
    const auto rows = [this] {
        auto all = test::QueryRows(Path(), QStringLiteral("SELECT rowid, * FROM Ministries"));
        for (auto &member : test::QueryRows(Path(), QStringLiteral("SELECT rowid, * FROM Members")))
            all.push_back(std::move(member));
        return all;
    };
    // The refusal text the form must show for each Accept after the rename.
    const QString changed =
        QStringLiteral("This record was changed or replaced elsewhere while you were editing "
                       "it, so nothing was saved. Cancel to see it as it now stands.");

    auto form = Open();
    Choose(*form, QStringLiteral("Choir"));
    form->EditMinistry();
    auto *label = form->findChild<QLineEdit *>(QStringLiteral("Text(0)"));
    ASSERT_NE(label, nullptr);
    label->setText(QStringLiteral("Joined"));
    // The rename happens after the edit began, so the name the form read no longer matches the
    // file.
    rename();
    const auto before = rows();
    // Tried twice: each Accept must refuse again, write nothing, stay in edit mode and keep both
    // the typed label and the old name.
    for (int attempt = 0; attempt < 2; ++attempt) {
        services.boxes.Answer(ui::MsgAnswer::OK);
        form->AcceptMinistry();
        EXPECT_EQ(services.boxes.Last().text, changed);
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(form->RecordMode(), ui::EditMode);
        EXPECT_EQ(label->text(), QStringLiteral("Joined"));
        EXPECT_EQ(form->findChild<QLineEdit *>(QStringLiteral("AddBox"))->text(), QStringLiteral("Choir"));
    }
    // Cancel re-reads the list, which now shows ID 5 under its new name.
    form->CancelMinistry();
    EXPECT_EQ(Listed(*form),
              QStringLiteral("2 Eucharistic Minister, 1 Lectors, 3 Servers, 5 Singers, 4 Ushers"));

    // The list shows the ministry; another computer renames it back before the Delete.
    form.reset();
    form = Open();
    Choose(*form, QStringLiteral("Singers"));
    test::QueryRows(Path(), QStringLiteral("UPDATE Ministries SET Name = 'Choir' WHERE ID = 5"));
    const auto shown = rows();
    // Yes answers the delete question; OK answers the refusal that follows it.
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    form->DeleteMinistry();
    ASSERT_GE(services.boxes.Boxes().size(), 2u);
    // The question, second to last, still uses the name the list showed, while the ministry now
    // has another name in the file.
    EXPECT_EQ(services.boxes.Boxes()[services.boxes.Boxes().size() - 2].text,
              QStringLiteral("Delete Singers?"));
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("so it was not deleted")))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(rows(), shown);
    // After the refused delete the list is read again and shows ID 5 under the name now in the
    // file.
    EXPECT_EQ(Listed(*form),
              QStringLiteral("5 Choir, 2 Eucharistic Minister, 1 Lectors, 3 Servers, 4 Ushers"));
}

TEST_F(MinistryFormTest, TheOpenerKeepsOneTable)
{
    QWidget main;
    ministries::MinistryHost host;
    host.restoreMainPanel = [this] { ++restored; };
    host.owner = &main;
    // The opener parents the table under main; called twice, it must keep a single table.
    const auto open = ministries::MakeMinistryOpener(state, services.Get(), host);
    open();
    open();
    const auto tables = main.findChildren<MinistryForm *>();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_TRUE(tables.front()->isVisible());
    test::Press(tables.front(), QString(), Qt::Key_Escape);
    // The closed table is gone from main only once the posted deferred-delete events are
    // processed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.findChildren<MinistryForm *>().isEmpty());
    EXPECT_EQ(restored, 1);
}

// Each button of the toolbar takes the mouse where it shows.
TEST_F(MinistryFormTest, ToolbarButtonsTakeTheMouse)
{
    auto form = Open();
    QApplication::setActiveWindow(form.get());
    // Checked on the active window so the toolbar can react to the mouse.
    test::ExpectToolbarTakesMouse(test::Control(form.get(), QStringLiteral("ButtonBarPict")));
}

} // namespace
