// Backup and restore as a user reaches them: through the main window's File menu after a login.

#include "AdminFixture.h"

#include "admin/CopyFile.h"
#include "datastore/SystemDbMaker.h"

#include "shared/rules/PasswordHash.h"
#include "shell/FakeUsers.h"
#include "shell/MDIForm1.h"
#include "startup/AppState.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace vestrel;

namespace {

using Rows = std::vector<QVariantList>;

// Fixture that builds the main window over fake services, with the backup folder setting pointing
// at a folder under the test's own tree and the login panel showing, so each test starts before
// anyone has logged in.
class MenuFlowTest : public test::AdminTest
{
protected:
    MenuFlowTest()
    {
        QDir().mkpath(Usb());
        // The clock is fixed so any time the code under test reads from the fake clock is the same
        // on each run.
        services.clock.Set(QDateTime(QDate(2026, 12, 14), QTime(16, 5, 9)));
        // The save message checked in the test names this folder, in native separators.
        services.Settings().Write("BackupFolder", Usb());
        state.gDataDir = folders.DataDir();
        state.programDir = folders.ProgramDir();
        // A restore brings the files up to date as a start does, the system database among them.
        QDir().mkpath(folders.ProgramDir());
        datastore::MakeSystemDatabase(folders.ProgramDir(), {});
        window = std::make_unique<shell::MDIForm1>(state, services.Get());
        test::WireAdministration(*window);
        window->show();
        window->activateWindow();
        // Shortcuts such as Ctrl+K only reach an active window, so the key clicks in the test
        // depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The stored name and the hashed password are in upper case while LogIn types them in
        // lower case, so the login succeeds only if the panel folds case before comparing.
        users.rows["ANNE"] = {"ANNE", shared::HashPassword("ROSE"), 0};
        window->ShowLoginPanel(users, {"QUORBEX", shared::HashPassword("ROSE")});
    }

    QString Usb() const { return folders.Path("usb"); }
    // Reads each parishioner's ID and last name in ID order, so the data file and its copy can be
    // compared row for row.
    Rows Families(const QString &path) const
    {
        return test::QueryRows(path, "SELECT ID, \"Last Name\" FROM Parishioners ORDER BY ID");
    }
    // Return after the name and PageDown after the password are the keys that move on and submit.
    // The assertion fails the test early if the login did not set the user's level 0.
    void LogIn()
    {
        test::Type(window.get(), "Text1", "anne");
        test::Press(window.get(), "Text1", Qt::Key_Return);
        test::Type(window.get(), "Text2", "rose");
        test::Press(window.get(), "Text2", Qt::Key_PageDown);
        ASSERT_EQ(state.gAccessLevel, 0);
    }
    // The list drops open as the dialog opens; Down reaches Parishio.mdb, Enter takes it and Save copies.
    static void ChooseParishFileAndSave(admin::CopyFile &dialog)
    {
        dialog.activateWindow();
        // Key clicks go to the list only once the dialog is the active window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.isActiveWindow(); }));
        auto *combo = dialog.findChild<QComboBox *>("Combo1");
        EXPECT_TRUE(QTest::qWaitFor([combo] { return combo->view()->isVisible(); }));
        QAbstractItemView *list = combo->view();
        // The loop is bounded by the item count, so a list without the file stops after one pass
        // instead of pressing Down forever.
        for (int i = 0;
             i < combo->count() && !list->currentIndex().data().toString().endsWith("/Parishio.mdb"); ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([combo] { return !combo->view()->isVisible(); }));
        EXPECT_TRUE(combo->currentText().endsWith("/Parishio.mdb")) << combo->currentText().toStdString();
        // Choosing an item also moves focus to the target field, which is checked before Save is
        // clicked.
        EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QLineEdit *>("FileTarget"));
        test::Click(&dialog, "SaveButton");
    }

    test::FakeServices services{folders};
    startup::AppState state;
    test::FakeUsers users;
    std::unique_ptr<shell::MDIForm1> window;
};

// Ctrl+K before a login must open no dialog and show no box. After the login, the same key opens
// the save dialog and another action opens the restore dialog, each driven by the same chooser.
TEST_F(MenuFlowTest, SaveAndRestoreAfterALoginAndNothingBefore)
{
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 1}, {"Last Name", QString("Saved")}});
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(services.modal.Shown().empty());
    EXPECT_TRUE(services.boxes.Boxes().empty());

    LogIn();
    // The driver and the answers are queued before the key that opens the dialog, so the fake
    // modal service runs ChooseParishFileAndSave as soon as the dialog shows.
    services.modal.Drive<admin::CopyFile>(&ChooseParishFileAndSave);
    services.boxes.Answer(ui::MsgAnswer::OK);
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    // Shown() counts every dialog opened in this test: 1 here, 2 after the restore.
    ASSERT_EQ(services.modal.Shown().size(), 1u);
    EXPECT_EQ(services.boxes.Last().text, "Parishio.mdb saved to " + QDir::toNativeSeparators(Usb()) + ".");
    const Rows saved = Families(Data("Parishio.mdb"));
    EXPECT_EQ(Families(Usb() + "/Parishio.mdb"), saved);

    // A row added after the backup makes the restore visible: afterwards the data file must match
    // saved again, without ID 2.
    test::InsertRow(Data("Parishio.mdb"), "Parishioners", {{"ID", 2}, {"Last Name", QString("Later")}});
    services.modal.Drive<admin::CopyFile>(&ChooseParishFileAndSave);
    // Answers are used in order: Yes for the first box the restore shows, then OK for the next.
    services.boxes.Answer(ui::MsgAnswer::Yes).Answer(ui::MsgAnswer::OK);
    window->findChild<QAction *>("CopyToHardDisk")->trigger(); // the menu item has no shortcut
    ASSERT_EQ(services.modal.Shown().size(), 2u);
    EXPECT_TRUE(services.boxes.Last().text.startsWith("Parishio.mdb restored from "))
        << services.boxes.Last().text.toStdString();
    EXPECT_EQ(Families(Data("Parishio.mdb")), saved);
}

} // namespace
