/*
 * Tests drive UsersForm through its buttons, keys and level list against a Users table built fresh
 * in a temporary program folder, then read the file back to check what was written. Make must run
 * first, because Open and Stored both work on the VestSys.mdb it creates. Message boxes go through
 * FakeServices: each test queues the answer before the click that raises a box, and then checks
 * the text and title of the box it recorded last. The concurrency tests change or lock the file
 * from another connection while an Accept is under way.
 */
#include "shell/UsersForm.h"

#include "db/DBEngine.h"
#include "support/ChangeMeanwhile.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/OtherCopy.h"
#include "support/ToolbarClicks.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using shell::UsersForm;
using ui::MsgAnswer;

namespace {

// One Users row as the tests write and read it; the password is a QVariant so a Null in the file
// reads back as an invalid value.
struct User
{
    QString name;
    QVariant password;
    int level;
};

// A system database holding only the Users table, as the program ships it.
class UsersFormTest : public ::testing::Test
{
protected:
    // Builds the table with the field sizes and primary index on Name that the form expects, then
    // writes each user as its own AddNew/Update pair; an empty list leaves the table with no rows.
    void Make(const QList<User> &users)
    {
        db::Database file =
            db::DBEngine::Workspaces(0).CreateDatabase(folders.ProgramDir() + QStringLiteral("/VestSys.mdb"));
        db::TableDef table = file.CreateTableDef(QStringLiteral("Users"));
        db::Field name = table.CreateField(QStringLiteral("Name"), db::FieldType::Text, 30);
        // A required Name means the file itself refuses a row without one, beside the form's own
        // checks.
        name.SetRequired(true);
        table.Fields().Append(name);
        table.Fields().Append(table.CreateField(QStringLiteral("Password"), db::FieldType::Text, 128));
        table.Fields().Append(table.CreateField(QStringLiteral("Level"), db::FieldType::Integer));
        file.TableDefs().Append(table);
        // The index is made on the TableDef fetched again by name after the table was appended, so
        // it attaches to the stored table.
        db::Index index = file.TableDefs().Item(QStringLiteral("Users")).CreateIndex(QStringLiteral("Users"));
        index.SetFields(QStringLiteral("Name"));
        index.SetPrimary(true);
        file.TableDefs().Item(QStringLiteral("Users")).Indexes().Append(index);
        db::Recordset rows = file.OpenRecordset(QStringLiteral("Users"));
        for (const User &user : users) {
            rows.AddNew();
            rows[QStringLiteral("Name")] = user.name;
            rows[QStringLiteral("Password")] = user.password;
            rows[QStringLiteral("Level")] = user.level;
            rows.Update();
        }
    }

    // Opens a new connection on each call, so every check sees only what has been committed to the
    // file at that moment, not the form's view of it.
    QList<User> Stored() const
    {
        db::Database file =
            db::DBEngine::Workspaces(0).OpenDatabase(folders.ProgramDir() + QStringLiteral("/VestSys.mdb"));
        QList<User> users;
        for (db::Recordset rows = file.OpenRecordset(QStringLiteral("Users"), db::RecordsetType::Snapshot);
             !rows.Eof(); rows.MoveNext())
            users.append({rows[QStringLiteral("Name")].ToString(), rows[QStringLiteral("Password")].Value(),
                          rows[QStringLiteral("Level")].ToInt()});
        return users;
    }

    // Uses EXPECT_TRUE rather than ASSERT_TRUE because gtest's ASSERT macros can only be used in
    // functions returning void.
    std::unique_ptr<UsersForm> Open()
    {
        auto form =
            std::make_unique<UsersForm>(folders.ProgramDir() + QStringLiteral("/VestSys.mdb"), services);
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }

    // The navigation label shows the current user's name, "New Record" while adding, "Editing
    // Record" while editing, and nothing when the table is empty.
    static QString Caption(const UsersForm &form)
    {
        return form.findChild<QLabel *>(QStringLiteral("Data1Caption"))->text();
    }
    // Text(0) is the name box and Text(1) the level box; a missing box gives a null pointer.
    static QLineEdit *Box(const UsersForm &form, int i)
    {
        return form.findChild<QLineEdit *>(QStringLiteral("Text(%1)").arg(i));
    }

    test::TempFolders folders;
    test::FakeServices services{folders};
    // A stored password value that the tests only check is kept unchanged and never shown.
    const QString hash = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
};

} // namespace

TEST_F(UsersFormTest, NewUserWithLevelChosenFromTheList)
{
    Make({{QStringLiteral("ANNE"), hash, 0}});
    auto form = Open();
    EXPECT_EQ(Caption(*form), QStringLiteral("ANNE"));

    test::Click(form.get(), QStringLiteral("AddButton"));
    EXPECT_EQ(form->RecordMode(), UsersForm::Adding);
    EXPECT_EQ(Caption(*form), QStringLiteral("New Record"));
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("AddButton"))->isHidden());
    test::Type(form.get(), QStringLiteral("Text(0)"), QStringLiteral("bob"));
    // The name box upper-cases what is typed.
    EXPECT_EQ(Box(*form, 0)->text(), QStringLiteral("BOB"));

    test::Press(form.get(), QStringLiteral("Text(0)"), Qt::Key_Return); // on to the level, whose list opens
    // List1 is the level list that Return opened.
    auto *list = form->findChild<QListWidget *>(QStringLiteral("List1"));
    ASSERT_FALSE(list->isHidden());
    EXPECT_EQ(list->currentRow(), 1); // " 1 - All Modules" on a new row
    // Every line shows whole.
    ASSERT_EQ(list->count(), 7);
    // Each of the seven lines lies inside the viewport, so none is clipped or needs scrolling.
    for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) << i;
    // The widest line fits the viewport's width.
    EXPECT_LE(list->sizeHintForColumn(0), list->viewport()->width());
    const QRect line = list->visualItemRect(list->item(3));
    // Clicking row 3 puts its level number, not the whole line, into the level box.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(Box(*form, 1)->text(), QStringLiteral("3"));

    test::Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), UsersForm::Browse);
    EXPECT_EQ(Caption(*form), QStringLiteral("BOB"));
    const QList<User> users = Stored();
    // ANNE from Make plus the new BOB.
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[1].name, QStringLiteral("BOB"));
    EXPECT_EQ(users[1].level, 3);
    EXPECT_FALSE(users[1].password.isValid()); // no password until the first login
}

TEST_F(UsersFormTest, EditKeepsThePasswordAndRefusesADuplicateName)
{
    Make({{QStringLiteral("ANNE"), hash, 0}, {QStringLiteral("BOB"), hash, 2}});
    auto form = Open();
    // Ctrl+Right moves to the next record, here from ANNE to BOB.
    test::Press(form.get(), QStringLiteral("AddButton"), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(Caption(*form), QStringLiteral("BOB"));
    EXPECT_EQ(Box(*form, 1)->text(), QStringLiteral("2"));

    test::Click(form.get(), QStringLiteral("EditButton"));
    EXPECT_EQ(Caption(*form), QStringLiteral("Editing Record"));
    Box(*form, 0)->setText(QStringLiteral("ANNE"));
    // The answer is queued before the click that raises the box.
    services.boxes.Answer(MsgAnswer::OK);
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("The user name ANNE is already registered."));
    // A refused Accept leaves the form editing with the typed values in place.
    EXPECT_EQ(form->RecordMode(), UsersForm::Editing);

    Box(*form, 0)->setText(QStringLiteral("ROBERT"));
    // An empty level is caught by the entry check before any write.
    Box(*form, 1)->clear();
    services.boxes.Answer(MsgAnswer::OK);
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Name and Access Level must have a value"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Entry Error"));

    Box(*form, 1)->setText(QStringLiteral("5"));
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    const QList<User> users = Stored();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[1].name, QStringLiteral("ROBERT"));
    EXPECT_EQ(users[1].level, 5);
    // Editing writes only the name and level, so the stored password is kept.
    EXPECT_EQ(users[1].password.toString(), hash);
    // The name box is a plain box and shows the name, never the password value.
    EXPECT_TRUE(Box(*form, 0)->echoMode() == QLineEdit::Normal && !Box(*form, 0)->text().contains(hash));
}

TEST_F(UsersFormTest, CancelReturnsToTheStoredUser)
{
    Make({{QStringLiteral("ANNE"), hash, 0}, {QStringLiteral("BOB"), hash, 2}});
    auto form = Open();
    // Data1Last moves to the last row, BOB.
    test::Click(form.get(), QStringLiteral("Data1Last"));
    test::Click(form.get(), QStringLiteral("EditButton"));
    Box(*form, 0)->setText(QStringLiteral("BOBBY"));
    test::Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(Caption(*form), QStringLiteral("BOB"));
    // Cancel puts the stored name back into the box as well as into the caption.
    EXPECT_EQ(Box(*form, 0)->text(), QStringLiteral("BOB"));

    test::Click(form.get(), QStringLiteral("AddButton"));
    test::Click(form.get(), QStringLiteral("CancelButton"));
    EXPECT_EQ(Caption(*form), QStringLiteral("ANNE")); // a cancelled add returns to the first user
    EXPECT_EQ(Stored().size(), 2);
}

TEST_F(UsersFormTest, LastAdministratorIsNeitherDemotedNorDeletedWhileOthersRemain)
{
    Make({{QStringLiteral("ANNE"), hash, 0}, {QStringLiteral("BOB"), hash, 2}});
    auto form = Open();
    // The form opens on ANNE, the only level 0 user, and this tries to demote her to level 1.
    test::Click(form.get(), QStringLiteral("EditButton"));
    Box(*form, 1)->setText(QStringLiteral("1"));
    services.boxes.Answer(MsgAnswer::OK);
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("At least one user must be an Administrator (level 0)."));
    EXPECT_EQ(form->RecordMode(), UsersForm::Editing);
    // Nothing is written when the demotion is refused.
    EXPECT_EQ(Stored()[0].level, 0);
    test::Click(form.get(), QStringLiteral("CancelButton"));

    services.boxes.Answer(MsgAnswer::OK);
    // OK is queued because the refusal shows a plain message, with no delete question asked first.
    test::Click(form.get(), QStringLiteral("DeleteButton"));
    EXPECT_EQ(
        services.boxes.Last().text,
        QStringLiteral("ANNE is the last administrator and cannot be deleted while other users remain."));
    EXPECT_EQ(Stored().size(), 2);

    test::Click(form.get(), QStringLiteral("Data1Last"));
    // Yes answers the "Delete BOB!" question.
    services.boxes.Answer(MsgAnswer::Yes);
    test::Click(form.get(), QStringLiteral("DeleteButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Delete BOB!"));
    EXPECT_EQ(Caption(*form), QStringLiteral("ANNE")); // the last row gone: the previous one shows

    services.boxes.Answer(MsgAnswer::Yes); // the only user may go: the program then opens without a login
    test::Click(form.get(), QStringLiteral("DeleteButton"));
    EXPECT_TRUE(Stored().isEmpty());
    // With no rows left the caption is empty.
    EXPECT_EQ(Caption(*form), QString());
    services.boxes.Answer(MsgAnswer::OK);
    // Edit on an empty table raises a message instead of entering editing.
    test::Click(form.get(), QStringLiteral("EditButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No user record to edit."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No record"));
}

// A user the other computer renamed after the window showed them: Accept is refused with nothing written, the
// level typed stays and the name shows as now stored; the next Accept writes the level onto that user.
TEST_F(UsersFormTest, AUserChangedElsewhereMeanwhileIsRefusedThenSavedOverWhatNowStands)
{
    Make({{QStringLiteral("ANNE"), hash, 0}, {QStringLiteral("BOB"), hash, 2}});
    auto form = Open();
    test::Click(form.get(), QStringLiteral("Data1Last"));
    test::Click(form.get(), QStringLiteral("EditButton"));
    Box(*form, 1)->setText(QStringLiteral("5"));
    {
        // Runs the UPDATE from another connection so that it commits while this form's Accept
        // waits for the file.
        test::ChangeMeanwhile other(folders.ProgramDir() + QStringLiteral("/VestSys.mdb"),
                                    QStringLiteral("UPDATE Users SET Name = 'ROBERT' WHERE Name = 'BOB'"));
        ASSERT_TRUE(other.Held());
        services.boxes.Answer(MsgAnswer::OK);
        test::Click(form.get(), QStringLiteral("AcceptButton"));
        // The other change committed during the Accept, so the form's checks saw ROBERT in place
        // of BOB.
        ASSERT_TRUE(other.Committed());
    }
    // The expected text comes from UserRefusalText, so the test follows the form's own wording for
    // a changed row.
    EXPECT_EQ(services.boxes.Last().text, shell::UserRefusalText(shell::UserRefusal::Changed, {}));
    QList<User> users = Stored();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[1].name, QStringLiteral("ROBERT"));
    // Level 2 still stored shows the refused Accept wrote nothing.
    EXPECT_EQ(users[1].level, 2);
    EXPECT_EQ(form->RecordMode(), UsersForm::Editing);
    // The name box now shows the name as stored, while the typed level 5 is kept.
    EXPECT_EQ(Box(*form, 0)->text(), QStringLiteral("ROBERT"));
    EXPECT_EQ(Box(*form, 1)->text(), QStringLiteral("5"));

    // The second Accept writes onto the row as it now stands, keeping its password.
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), UsersForm::Browse);
    users = Stored();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[1].name, QStringLiteral("ROBERT"));
    EXPECT_EQ(users[1].level, 5);
    EXPECT_EQ(users[1].password.toString(), hash);
}

// Refused while another computer holds the file past the wait: the change stays as typed, and the next Accept
// writes it.
TEST_F(UsersFormTest, AChangeRefusedWhileTheFileIsInUseIsWrittenByTheNextAccept)
{
    Make({{QStringLiteral("ANNE"), hash, 0}, {QStringLiteral("BOB"), hash, 2}});
    auto form = Open();
    test::Click(form.get(), QStringLiteral("Data1Last"));
    test::Click(form.get(), QStringLiteral("EditButton"));
    Box(*form, 0)->setText(QStringLiteral("ROBERT"));
    Box(*form, 1)->setText(QStringLiteral("4"));
    {
        // Holds the write lock for the whole Accept, longer than the form waits.
        test::HoldWriteLock other(folders.ProgramDir() + QStringLiteral("/VestSys.mdb"));
        ASSERT_TRUE(other.Held());
        services.boxes.Answer(MsgAnswer::OK);
        test::Click(form.get(), QStringLiteral("AcceptButton"));
    }
    // Only the "try again" part is checked; the full text is printed when it fails.
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("try again")))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(form->RecordMode(), UsersForm::Editing);
    EXPECT_EQ(Box(*form, 0)->text(), QStringLiteral("ROBERT"));
    EXPECT_EQ(Box(*form, 1)->text(), QStringLiteral("4"));
    // Nothing was written while the lock was held.
    EXPECT_EQ(Stored()[1].name, QStringLiteral("BOB"));

    // With the lock released, the same typed values are written.
    test::Click(form.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(form->RecordMode(), UsersForm::Browse);
    const QList<User> users = Stored();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[1].name, QStringLiteral("ROBERT"));
    EXPECT_EQ(users[1].level, 4);
}

TEST_F(UsersFormTest, BrowseBoxesTakeNoKeysAndEscapeExits)
{
    Make({{QStringLiteral("ANNE"), hash, 0}});
    auto form = Open();
    // In browse mode the name box ignores typed keys.
    QTest::keyClicks(Box(*form, 0), QStringLiteral("xyz"));
    EXPECT_EQ(Box(*form, 0)->text(), QStringLiteral("ANNE"));

    bool exited = false;
    // Exited is the signal the test watches to see Escape close the window.
    QObject::connect(form.get(), &UsersForm::Exited, [&] { exited = true; });
    // Escape is sent while focus is on a toolbar button, not a text box.
    test::Press(form.get(), QStringLiteral("AddButton"), Qt::Key_Escape);
    EXPECT_TRUE(exited);
    EXPECT_FALSE(form->isVisible());
}

// Each button of the users window takes the mouse where it shows.
TEST_F(UsersFormTest, ToolbarButtonsTakeTheMouse)
{
    Make({{QStringLiteral("ANNE"), hash, 0}});
    auto form = Open();
    test::ExpectToolbarTakesMouse(form.get());
}
