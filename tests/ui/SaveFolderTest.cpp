#include "ui/SaveFolder.h"
#include "os/SettingsStore.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using ui::SavedKind;

// A save dialog starts where the last file of its kind went while that folder exists, else in the user's
// Pictures or Documents folder, else at home; each kind remembers its own folder.
TEST(SaveFolder, StartsWhereTheLastFileWentElseInTheUsersOwnFolder)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    os::QtSettingsStore settings(scratch.filePath(QStringLiteral("settings.ini")));
    const QString home = QDir::homePath();
    const QString pictures = home + QStringLiteral("/Pictures");
    const QString documents = home + QStringLiteral("/Documents");
    const QString last = scratch.filePath(QStringLiteral("last one"));

    EXPECT_EQ(ui::SaveStartFolder(nullptr, SavedKind::Picture), home);
    EXPECT_EQ(ui::SaveStartFolder(&settings, SavedKind::Document), home);
    ASSERT_TRUE(QDir().mkpath(pictures));
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(ui::SaveStartFolder(&settings, SavedKind::Picture), pictures);
    EXPECT_EQ(ui::SaveStartFolder(&settings, SavedKind::Document), documents);

    ASSERT_TRUE(QDir().mkpath(last));
    ui::RememberSaveFolder(&settings, SavedKind::Picture, last + QStringLiteral("/Graph.png"));
    EXPECT_EQ(ui::SaveStartFolder(&settings, SavedKind::Picture), last);
    EXPECT_EQ(ui::SaveStartFolder(&settings, SavedKind::Document), documents);
    // A folder since removed is passed over.
    ASSERT_TRUE(QDir(last).removeRecursively());
    EXPECT_EQ(ui::SaveStartFolder(&settings, SavedKind::Picture), pictures);
    QDir(pictures).removeRecursively();
    QDir(documents).removeRecursively();
    EXPECT_EQ(ui::SaveStartFolder(&settings, SavedKind::Picture), home);
}

// The dialog opens in the start folder with the name proposed, and a full path typed in its name box is the
// file chosen, not a name joined onto the folder shown.
TEST(SaveFolder, TheDialogStartsThereAndTakesAFullPathAsTyped)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QFileDialog dialog;
    ui::StartSaveDialog(dialog, nullptr, SavedKind::Document, QStringLiteral("Parishioners List.pdf"));
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    EXPECT_EQ(dialog.selectedFiles().value(0), QDir::homePath() + QStringLiteral("/Parishioners List.pdf"));
    dialog.show();
    const QString typed = scratch.filePath(QStringLiteral("elsewhere/list.pdf"));
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("elsewhere"))));
    dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
    static_cast<QDialog &>(dialog).accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{typed});
}

} // namespace
} // namespace vestrel::test
