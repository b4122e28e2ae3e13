#include "admin/CopyFile.h"
#include "datastore/fixdata/FixData.h"
#include "datastore/fixdata/ProgramHolds.h"
#include "db/HandleHolders.h"
#include "donations/DonEntriesForm.h"
#include "parish/ParForm.h"
#include "parish/ParReportForm.h"
#include "shared/StateContext.h"
#include "shell/MDIForm1.h"

#include "EveryFileParish.h"
#include "EveryWindow.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

using OpenFileHoldersTest = test::EveryFileParish;

// Saves the parish file through the backup dialog, as the user chooses it.
void SaveParishFile(startup::AppState &state, test::FakeServices &services)
{
    services.modal.Drive<admin::CopyFile>([](admin::CopyFile &dialog) {
        test::ChooseFile(dialog.findChild<QComboBox *>(QStringLiteral("Combo1")),
                         QStringLiteral("Parishio.mdb"));
        test::Press(&dialog, QStringLiteral("Combo1"), Qt::Key_Return);
        test::Click(&dialog, QStringLiteral("SaveButton"));
        if (dialog.isVisible())
            dialog.reject();
    });
    services.boxes.Answer(ui::MsgAnswer::OK);
    admin::OpenCopyFile(state, services.Get(), admin::CopyMode::Backup);
}

// Repairs a data file through the repair window, as the user chooses it.
void RepairFile(startup::AppState &state, test::FakeServices &services, const QString &file)
{
    auto *form = new datastore::FixData(services.Get(), shared::ContextOf(state), &state.gLookupDb, {});
    form->show();
    form->activateWindow();
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("Combo1"));
    combo->hidePopup();
    combo->setCurrentIndex(combo->findText(file));
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Click(form, QStringLiteral("ProceedButton"));
    if (form->isVisible())
        form->Cancel();
}

void RepairParishFile(startup::AppState &state, test::FakeServices &services)
{
    RepairFile(state, services, QStringLiteral("Parishio.mdb"));
}

// The data file of the folder a window holds open (the first of them).
QString FileHeldBy(const QString &folder, const QWidget *window)
{
    for (const char *name : {"Parishio.mdb", "Sacramen.mdb", "Ministry.mdb", "Applican.mdb", "Lookup.mdb"})
        if (db::HolderScope::HoldersOf(folder + u'/' + QLatin1String(name)).contains(window))
            return QLatin1String(name);
    return {};
}

void CloseWindow(const QPointer<QWidget> &form)
{
    if (!form)
        return;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        frame->close();
    else
        form->close();
    test::Discard(form);
}

} // namespace

// A record window whose file the repair closed says, over its controls, to close it and open it again, and
// nothing about the records: what the secretary was typing is not checked against the closed file, no key
// or button of it reaches the file, it closes without a word, and opened again it shows the repaired file.
TEST_F(OpenFileHoldersTest, AWindowWhoseFileTheRepairClosedSaysToOpenItAgain)
{
    shell::MDIForm1 window(state, services.Get());
    window.show();
    window.OpenWithoutLogin();
    using test::AppWindow;
    for (const AppWindow record :
         {AppWindow::Family, AppWindow::Donations, AppWindow::Baptism, AppWindow::Confirmation,
          AppWindow::FirstEucharist, AppWindow::Marriage, AppWindow::Death, AppWindow::Mass,
          AppWindow::Stipends, AppWindow::MinistryTable, AppWindow::Members}) {
        SCOPED_TRACE(static_cast<int>(record));
        QPointer<QWidget> form = test::OpenWindow(record, state, services.Get(), window);
        ASSERT_TRUE(form);
        const QString file = FileHeldBy(state.gDataDir, form);
        ASSERT_FALSE(file.isEmpty());
        // An envelope typed and not yet left, as the secretary may leave it for the repair.
        if (auto *envelope = form->findChild<QLineEdit *>(QStringLiteral("EnvelBox"))) {
            envelope->setFocus();
            QTest::keyClicks(envelope, QStringLiteral("101"));
        }
        const std::size_t shown = services.boxes.Boxes().size();
        RepairFile(state, services, file);
        ASSERT_EQ(services.boxes.Boxes().size(), shown + 1);
        EXPECT_EQ(services.boxes.Last().text, file + " Repaired.");

        auto *notice = form->findChild<QLabel *>(QString::fromLatin1(datastore::kClosedFileNotice));
        EXPECT_TRUE(notice && notice->isVisible());
        if (notice) {
            EXPECT_EQ(notice->text(), file + " was repaired while this window was open, and this window no "
                                             "longer reads it.\nClose this window and open it again.");
            EXPECT_EQ(notice->geometry(), form->rect());
        }
        EXPECT_FALSE(form->isEnabled());
        window.activateWindow();
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
            QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Tab);
        CloseWindow(form);
        EXPECT_FALSE(form);
        for (std::size_t i = shown + 1; i < services.boxes.Boxes().size(); ++i)
            ADD_FAILURE() << "said after the repair: " << services.boxes.Boxes()[i].text.toStdString();

        QPointer<QWidget> again = test::OpenWindow(record, state, services.Get(), window);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isEnabled());
        EXPECT_FALSE(again->findChild<QLabel *>(QString::fromLatin1(datastore::kClosedFileNotice)));
        EXPECT_EQ(FileHeldBy(state.gDataDir, again), file);
        CloseWindow(again);
        EXPECT_EQ(services.boxes.Boxes().size(), shown + 1) << services.boxes.Last().text.toStdString();
    }
}

// The repair lets go of the file the family window shows when that loses nothing, and repairs it; with a
// family being added there it names the window to close and leaves the file as it was.
TEST_F(OpenFileHoldersTest, TheRepairLetsGoOfAWindowsFileUnlessAChangeIsPendingThere)
{
    const QString parish = state.gDataDir + QStringLiteral("/Parishio.mdb");
    shell::MDIForm1 window(state, services.Get());
    window.show();
    window.OpenWithoutLogin();

    QPointer<QWidget> family = test::OpenWindow(test::AppWindow::Family, state, services.Get(), window);
    ASSERT_TRUE(family);
    RepairParishFile(state, services);
    EXPECT_EQ(services.boxes.Last().text.toStdString(), "Parishio.mdb Repaired.");
    delete family.data();

    QPointer<QWidget> adding = test::OpensAdding(test::AppWindow::Family)(state, services.Get(), window);
    ASSERT_TRUE(adding);
    const QByteArray before = test::ReadFile(parish);
    RepairParishFile(state, services);
    EXPECT_EQ(services.boxes.Last().text.toStdString(),
              "Parishio.mdb is open in the Parishioner Record window, with a change not yet accepted or "
              "cancelled.\nClose the Parishioner Record window first.");
    EXPECT_EQ(test::ReadFile(parish), before);
    test::Click(adding, QStringLiteral("CancelButton"));
}

// A backup of a file that windows hold open is refused naming them: those that opened it as they were made
// and one that opened it on the user's command (the family window's Report button). Once they close, it is
// saved.
TEST_F(OpenFileHoldersTest, TheBackupNamesTheWindowsThatHoldTheFile)
{
    const QString usb = folders.Path(QStringLiteral("usb"));
    QDir().mkpath(usb);
    services.Settings().Write(QStringLiteral("BackupFolder"), usb);
    test::InsertRow(state.gDataDir + QStringLiteral("/Parishio.mdb"), QStringLiteral("Parishioners"),
                    {{QStringLiteral("ID"), 1}, {QStringLiteral("Last Name"), QStringLiteral("O'Brien")}});
    shell::MDIForm1 window(state, services.Get());
    window.show();
    window.OpenWithoutLogin();
    QPointer<parish::ParForm> family = new parish::ParForm(state, services.Get());
    QPointer<parish::ParReportForm> reports;
    family->SetReportOpener([&](const QString &folder) {
        reports = new parish::ParReportForm(state, services.Get(), &window);
        ASSERT_TRUE(reports->OpenForm(folder));
        reports->show();
    });
    window.ShowChild(family);
    auto *donations = new donations::DonEntriesForm(state, services.Get());
    ASSERT_TRUE(donations->Load());
    window.ShowChild(donations);
    test::Click(family, QStringLiteral("ReportButton"));
    ASSERT_TRUE(reports);

    SaveParishFile(state, services);
    EXPECT_EQ(services.boxes.Last().text.toStdString(),
              std::string("You can not copy an open file.\rParishio.mdb is open in the Parishioner Record, "
                          "Donations and Parishioners Reports windows.\rClose them first and try again."));
    EXPECT_FALSE(QFileInfo::exists(usb + QStringLiteral("/Parishio.mdb")));

    delete reports.data();
    delete donations;
    SaveParishFile(state, services);
    EXPECT_EQ(services.boxes.Last().text.toStdString(),
              std::string("You can not copy an open file.\rParishio.mdb is open in the Parishioner Record "
                          "window.\rClose it first and try again."));
    delete family.data();
    SaveParishFile(state, services);
    EXPECT_TRUE(QFileInfo::exists(usb + QStringLiteral("/Parishio.mdb")));
}
