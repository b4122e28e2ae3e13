#include "admin/CopyFile.h"
#include "datastore/fixdata/FixData.h"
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

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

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

// Repairs the parish file through the repair window, as the user chooses it.
void RepairParishFile(startup::AppState &state, test::FakeServices &services)
{
    auto *form = new datastore::FixData(services.Get(), shared::ContextOf(state), &state.gLookupDb, {});
    form->show();
    auto *combo = form->findChild<QComboBox *>(QStringLiteral("Combo1"));
    combo->hidePopup();
    combo->setCurrentIndex(combo->findText(QStringLiteral("Parishio.mdb")));
    services.boxes.Answer(ui::MsgAnswer::OK);
    test::Click(form, QStringLiteral("ProceedButton"));
    if (form->isVisible())
        form->Cancel();
}

} // namespace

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
