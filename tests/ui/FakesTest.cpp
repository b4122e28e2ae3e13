#include "support/FakeServices.h"
#include "support/FormDriver.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace vestrel;
using ui::MsgAnswer;
using ui::MsgButtons;
using ui::MsgIcon;

TEST(ScriptedMessageBoxes, AnswersInOrderAndRecordsEachBox)
{
    test::ScriptedMessageBoxes boxes;
    // Answers are used in the order the boxes come, No for the question and then OK for the plain
    // box; Answer returns the object, so the calls chain.
    boxes.Answer(MsgAnswer::No).Answer(MsgAnswer::OK);
    // The queued No makes AskYesNo return false, and the box is still recorded with its title, a
    // question icon and Yes/No buttons, as the checks below show.
    EXPECT_FALSE(
        boxes.AskYesNo(QStringLiteral("Do you wish to exit Vestrel?"), QStringLiteral("Exit Vestrel")));
    // A plain box given no title is recorded under the title "Vestrel" with no icon, and it takes
    // the queued OK.
    boxes.Plain(QStringLiteral("Saved."));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].title, QStringLiteral("Exit Vestrel"));
    EXPECT_EQ(boxes.Boxes()[0].icon, MsgIcon::Question);
    EXPECT_EQ(boxes.Boxes()[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Vestrel"));
    EXPECT_EQ(boxes.Last().icon, MsgIcon::None);
    // Both queued answers were used, so none is pending; one left over would be reported when the
    // object is destroyed, as the last case of the next test but one shows.
    EXPECT_EQ(boxes.Pending(), 0u);
}

TEST(ScriptedMessageBoxes, AnUnexpectedBoxFailsTheTestInsteadOfWaiting)
{
    // With nothing queued, Show reports a failure naming the box's title and text and still
    // returns an answer: OK for an OK box.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedMessageBoxes boxes;
            EXPECT_EQ(boxes.Show(QStringLiteral("Enter a valid date."), QStringLiteral("Date error"),
                                 MsgIcon::Exclamation, MsgButtons::OK),
                      MsgAnswer::OK);
        },
        "Unexpected message box \"Date error\": \"Enter a valid date.\"");
    // An unasked Yes/No box gets No, so an unexpected question is taken as declined.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedMessageBoxes boxes;
            EXPECT_EQ(boxes.Show(QStringLiteral("Delete?"), QStringLiteral("Delete Record"),
                                 MsgIcon::Question, MsgButtons::YesNo),
                      MsgAnswer::No);
        },
        "Unexpected message box");
}

TEST(ScriptedMessageBoxes, AnswersThatDoNotFitOrAreLeftOverFail)
{
    // A queued Yes offered to an error box is reported as not fitting that box.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedMessageBoxes boxes;
            boxes.Answer(MsgAnswer::Yes);
            boxes.Error(QStringLiteral("Disk full"));
        },
        "does not fit");
    // An answer still queued when the object is destroyed is reported as never used.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedMessageBoxes boxes;
            boxes.Answer(MsgAnswer::OK);
        },
        "never used");
}

namespace {

// A small dialog in the shape of the program's pickers.
class NameDialog : public QDialog
{
public:
    // The controls get object names because test::Type and test::Click find them by name within
    // the dialog.
    NameDialog()
    {
        auto *name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("PastYear"));
        auto *ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("OKButton"));
        // OK copies the typed text into chosen before accept, so the test can read it once the
        // dialog has closed.
        connect(ok, &QPushButton::clicked, this, [this, name] {
            chosen = name->text();
            accept();
        });
    }
    QString chosen;
};

} // namespace

TEST(ScriptedModalHost, DrivesADialogWithoutAnEventLoop)
{
    // Drive queues a function for the next NameDialog, and Run hands that dialog to it and returns
    // the result it left: Accepted here, from accept.
    test::ScriptedModalHost host;
    host.Drive<NameDialog>([](NameDialog &dialog) {
        test::Type(&dialog, QStringLiteral("PastYear"), QStringLiteral("1996"));
        test::Click(&dialog, QStringLiteral("OKButton"));
    });
    NameDialog dialog;
    EXPECT_EQ(host.Run(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.chosen, QStringLiteral("1996"));
    // accept hid the dialog, and the host keeps each dialog it ran in Shown.
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(host.Shown().size(), 1u);
}

TEST(ScriptedModalHost, UnexpectedOrAbandonedDialogsFail)
{
    // Run with nothing queued reports the dialog as unexpected and returns Rejected.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedModalHost host;
            NameDialog dialog;
            EXPECT_EQ(host.Run(dialog), QDialog::Rejected);
        },
        "Unexpected modal dialog");
    // A function that returns without closing the dialog is reported as having left it open; Run
    // then returns Rejected with the dialog hidden.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedModalHost host;
            host.Drive([](QDialog &) {});
            NameDialog dialog;
            EXPECT_EQ(host.Run(dialog), QDialog::Rejected);
            EXPECT_FALSE(dialog.isVisible());
        },
        "left dialog");
    // A function queued for a type that is never run is reported as never used when the host is
    // destroyed.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedModalHost host;
            host.Drive<QLineEdit>([](QLineEdit &) {});
        },
        "never used");
}

TEST(FakeServices, BundlesTheFakesWithSettingsInATemporaryFile)
{
    test::FakeServices fakes;
    // The fakes convert to ui::Services, the bundle the forms take, so anything written through
    // that interface can be read back through the fake's own Settings.
    const ui::Services &services = fakes;
    services.settings.Write(QStringLiteral("Onlookup"), QStringLiteral("1"));
    EXPECT_EQ(fakes.Settings().Read(QStringLiteral("Onlookup"), QStringLiteral("0")), QStringLiteral("1"));
    EXPECT_TRUE(fakes.SettingsFile().endsWith(QStringLiteral("settings.ini")));
    EXPECT_EQ(services.clock.Today(), QDate(2026, 6, 15));
    // The fake clock starts on a fixed day and SetToday moves it, so date rules can be tested on
    // any day.
    fakes.clock.SetToday(QDate(1997, 1, 2));
    EXPECT_EQ(services.clock.Today(), QDate(1997, 1, 2));
    EXPECT_TRUE(services.programFolder.File(QStringLiteral("VestSys.mdb"))
                    .endsWith(QStringLiteral("program/VestSys.mdb")));
    // Each ShowTopic call is recorded in help.requests with its context number for the test to
    // read back.
    services.help.ShowTopic(ui::kHelpFile, 14);
    ASSERT_EQ(fakes.help.requests.size(), 1u);
    EXPECT_EQ(fakes.help.requests[0].context, 14);
}
