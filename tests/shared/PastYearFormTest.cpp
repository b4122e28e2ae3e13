/*
 * Checks the PastYearForm dialog on its own: the year it proposes, how the folder box follows the
 * typed year, how a browsed folder overrides that, and what Accept refuses. Each Picker builds the
 * form for 1997 in DataDir, records every year and folder it answers, and waits until the window
 * is active, since several checks depend on which box has the focus. Default gives the folder the
 * form proposes for a year: DataDir, a slash and the year.
 */
#include "shared/PastYearForm.h"

#include "shared/FileAssist.h"
#include "support/FakeServices.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::PastYearForm;
using ui::MsgAnswer;

namespace {

struct Picker
{
    test::TempFolders folders;
    test::FakeServices services{folders};
    test::ScriptedMessageBoxes &boxes = services.boxes;
    PastYearForm form{services, QStringLiteral("1997"), folders.DataDir()};
    QList<QStringList> answers;

    Picker()
    {
        form.SetPastYear([this](const QString &year, const QString &dir) { answers.append({year, dir}); });
        form.show();
        form.activateWindow();
        // The focus checks hold only in an active window; if the wait fails, that is reported and
        // the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    QLineEdit *Year() { return form.findChild<QLineEdit *>(QStringLiteral("PastYear")); }
    QLineEdit *Dir() { return form.findChild<QLineEdit *>(QStringLiteral("PastDir")); }
    void Click(const char *name) { form.findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    QString Default(const char *year) { return folders.DataDir() + QLatin1Char('/') + QLatin1String(year); }
};

} // namespace

TEST(PastYearForm, ProposesTheYearBeforeAndFollowsTheTypedYear)
{
    Picker p;
    EXPECT_EQ(p.Year()->text(), QStringLiteral("1996"));
    EXPECT_EQ(p.Dir()->text(), p.Default("1996"));

    p.Year()->setFocus();
    p.Year()->setText(QStringLiteral("1995"));
    QTest::keyClick(p.Year(), Qt::Key_Return); // on to the path box, which follows the year
    EXPECT_TRUE(p.Dir()->hasFocus());
    EXPECT_EQ(p.Dir()->text(), p.Default("1995"));

    // Page Down from the year box answers the folder of the year now typed.
    p.Year()->setFocus();
    p.Year()->setText(QStringLiteral("1994"));
    // The answer uses the year typed just now, 1994, not the 1995 the folder box last followed.
    QTest::keyClick(p.Year(), Qt::Key_PageDown);
    ASSERT_EQ(p.answers.size(), 1);
    EXPECT_EQ(p.answers[0], (QStringList{QStringLiteral("1994"), p.Default("1994")}));
}

TEST(PastYearForm, BrowsedFolderStaysUntilThePickerIsCancelled)
{
    Picker p;
    const QString chosen = p.folders.DataDir();
    // The script drives the FileAssist that Browse opens, choosing DataDir and accepting.
    p.services.modal.Drive<shared::FileAssist>([&](shared::FileAssist &picker) {
        picker.SetFolder(chosen);
        picker.accept();
    });
    p.Click("BrowseButton");
    EXPECT_EQ(p.Dir()->text(), chosen);
    p.Year()->setFocus();
    p.Year()->setText(QStringLiteral("1990"));
    p.Dir()->setFocus();
    // A browsed folder is kept when the folder box takes the focus, even after the year has
    // changed.
    EXPECT_EQ(p.Dir()->text(), chosen);

    // A rejected picker empties the folder box, and the next time that box takes the focus it
    // follows the year again.
    p.services.modal.Drive([](QDialog &dialog) { dialog.reject(); });
    p.Click("BrowseButton");
    EXPECT_TRUE(p.Dir()->text().isEmpty());
    p.Year()->setFocus();
    p.Dir()->setFocus();
    EXPECT_EQ(p.Dir()->text(), p.Default("1990"));
}

TEST(PastYearForm, AcceptChecksThenAnswersOnce)
{
    Picker p;
    struct Case
    {
        const char *year;
        const char *message;
    };
    // Each refused year raises one box, answered OK, and puts the focus back in the year box; 3000
    // passes below, while 999 and 3001 do not.
    const Case refused[] = {{"", "Enter past year."},
                            {"999", "Invalid year."},
                            {"3001", "Invalid year."},
                            {"abc", "Invalid year."}};
    for (const Case &c : refused) {
        p.Year()->setText(QString::fromLatin1(c.year));
        p.boxes.Answer(MsgAnswer::OK);
        p.Click("AcceptButton");
        EXPECT_EQ(p.boxes.Last().text, QString::fromLatin1(c.message));
        EXPECT_EQ(p.boxes.Last().title, QStringLiteral("Past Year"));
        EXPECT_TRUE(p.Year()->hasFocus());
    }
    EXPECT_TRUE(p.answers.isEmpty());

    p.Year()->setText(QStringLiteral("3000"));
    p.Dir()->setFocus();
    // With a valid year, an empty folder box is the next refusal, and still nothing is answered.
    p.Dir()->clear();
    p.boxes.Answer(MsgAnswer::OK);
    p.Click("AcceptButton");
    EXPECT_EQ(p.boxes.Last().text, QStringLiteral("Enter past year files location."));
    EXPECT_TRUE(p.answers.isEmpty());

    // After Escape and reject() together there is one answer in all, an empty year with an empty
    // folder.
    QTest::keyClick(p.Dir(), Qt::Key_Escape);
    p.form.reject();
    EXPECT_EQ(p.answers, (QList<QStringList>{{QString(), QString()}}));
}
