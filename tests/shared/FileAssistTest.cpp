/*
 * Drives the FileAssist folder picker through its make-folder mode, its OK button and its Cancel
 * path, with message boxes answered by script. Each test builds a Picker, which opens the form
 * with a callback that records every folder the dialog answers, so an empty list means nothing has
 * been answered yet. Every reply is queued with Answer before the click or key that raises its
 * box. Boxes() then gives the boxes shown, in order, and Last() the newest.
 */
#include "shared/FileAssist.h"

#include "support/FakeServices.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::FileAssist;
using ui::MsgAnswer;

namespace {

struct Picker
{
    test::TempFolders folders;
    test::FakeServices services{folders};
    test::ScriptedMessageBoxes &boxes = services.boxes;
    FileAssist form{services};
    QStringList answers;

    Picker()
    {
        // Appending on each call lets a test tell one answer from two, not only what was answered.
        form.OpenForm([this](const QString &folder) { answers.append(folder); });
        form.show();
    }
    QLineEdit *Text() { return form.findChild<QLineEdit *>(QStringLiteral("Text1")); }
    void Click(const char *name) { form.findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
};

} // namespace

TEST(FileAssist, MakesAFolderThenAnswersIt)
{
    Picker p;
    p.form.SetFolder(p.folders.DataDir());
    p.Click("MkDirButton");
    ASSERT_TRUE(p.form.MakeFolderMode());
    // Make-folder mode fills the text with the current folder and a slash, with the cursor at the
    // end, so the letters typed next become the new folder's name.
    EXPECT_EQ(p.Text()->text(), p.folders.DataDir() + QStringLiteral("/"));
    EXPECT_EQ(p.Text()->cursorPosition(), p.Text()->text().size());
    QTest::keyClicks(p.Text(), QStringLiteral("1996"));

    // This Yes answers the create question that Return raises; once the folder is made, the mode
    // ends and the text holds the new path, but only OK answers it.
    p.boxes.Answer(MsgAnswer::Yes);
    QTest::keyClick(p.Text(), Qt::Key_Return);
    const QString made = p.folders.DataDir() + QStringLiteral("/1996");
    ASSERT_EQ(p.boxes.Boxes().size(), 1u);
    EXPECT_EQ(p.boxes.Boxes()[0].text, QStringLiteral("Create ") + made + QStringLiteral(" directory?"));
    EXPECT_EQ(p.boxes.Boxes()[0].title, QStringLiteral("Directory"));
    EXPECT_TRUE(QDir(made).exists());
    EXPECT_FALSE(p.form.MakeFolderMode());
    EXPECT_TRUE(p.answers.isEmpty()); // the dialog stays open
    EXPECT_EQ(p.Text()->text(), made);

    p.Click("OkayButton");
    EXPECT_EQ(p.answers, QStringList{made});
    EXPECT_FALSE(p.form.isVisible());
}

TEST(FileAssist, AFolderThatExistsCannotBeMade)
{
    Picker p;
    p.form.SetFolder(p.folders.Root());
    p.Click("MkDirButton");
    QTest::keyClicks(p.Text(), QStringLiteral("data"));
    // Two replies are queued: Yes to the create question, then OK to the refusal, because data
    // already exists under Root.
    p.boxes.Answer(MsgAnswer::Yes);
    p.boxes.Answer(MsgAnswer::OK);
    p.Click("OkayButton");
    ASSERT_EQ(p.boxes.Boxes().size(), 2u);
    EXPECT_EQ(p.boxes.Boxes()[1].text, QStringLiteral("You can not use ") + p.folders.DataDir() +
                                           QStringLiteral(" as a directory name."));
    EXPECT_TRUE(p.form.MakeFolderMode());
    // After the refusal the mode stays on and the text goes back to the parent folder and its
    // slash, ready for another name.
    EXPECT_EQ(p.Text()->text(), p.folders.Root() + QStringLiteral("/"));

    p.boxes.Answer(MsgAnswer::No); // No ends make-folder mode
    p.Click("OkayButton");
    EXPECT_FALSE(p.form.MakeFolderMode());
    EXPECT_TRUE(p.answers.isEmpty());
}

TEST(FileAssist, AcceptNeedsAFolderThatExistsAndCancelAnswersEmpty)
{
    Picker p;
    EXPECT_TRUE(p.Text()->text().isEmpty());
    // With no folder set, OK raises one box, answered here, and the dialog neither answers nor
    // hides.
    p.boxes.Answer(MsgAnswer::OK);
    p.Click("OkayButton");
    EXPECT_TRUE(p.answers.isEmpty());
    EXPECT_TRUE(p.form.isVisible());

    // A place that cannot be read leaves the lists where they were.
    auto *places = p.form.findChild<QComboBox *>(QStringLiteral("Drive1"));
    places->addItem(QStringLiteral("/media/gone"), QStringLiteral("/no/such/place"));
    const QString before = p.form.Folder();
    p.boxes.Answer(MsgAnswer::OK);
    // The signal is emitted directly, as a user's choice would emit it; the item's data, not its
    // text, is the path that cannot be read.
    places->activated(places->count() - 1);
    EXPECT_EQ(p.boxes.Last().text,
              QStringLiteral("/media/gone drive is open or unavailable.\nCheck drive and try again."));
    EXPECT_EQ(p.boxes.Last().title, QStringLiteral("Copy File Error"));
    EXPECT_EQ(p.form.Folder(), before);

    // A folder chosen in the list that has gone since is not answered.
    const QString gone = p.folders.Path(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    p.form.SetFolder(gone);
    // The folder is removed after it is set, so only the check made at OK can find that it is
    // gone.
    ASSERT_TRUE(QDir().rmdir(gone));
    p.boxes.Answer(MsgAnswer::OK);
    p.Click("OkayButton");
    EXPECT_EQ(p.boxes.Last().text, QStringLiteral("The folder ") + gone + QStringLiteral(" does not exist."));
    EXPECT_TRUE(p.answers.isEmpty());
    EXPECT_TRUE(p.form.isVisible());

    QTest::keyClick(&p.form, Qt::Key_Escape);
    // After both Escape and reject() the answers hold a single empty string, so cancelling answers
    // once.
    p.form.reject();
    EXPECT_EQ(p.answers, QStringList{QString()});
}
