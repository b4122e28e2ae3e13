/*
 * Runs OpenPastYear with a scripted PastYearForm dialog and with steps that record what the flow
 * asks of the form. Choose sets how the modal dialog will be driven, either cancelled when the
 * folder is empty or accepted with year 1995 and that folder, then runs the flow and returns its
 * outcome. The steps log each answer as year|dir and count reverts. They also call open and revert
 * hooks, which a test replaces so that they throw EngineErrors, letting each failure's message,
 * title and icon be checked.
 */
#include "shared/PastYearFlow.h"

#include "db/EngineError.h"
#include "shared/PastYearForm.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace vestrel;
using shared::PastYearOutcome;

namespace {

// A form's past-year steps, recording what the flow asked of them.
struct PastYearForm
{
    test::TempFolders folders;
    test::FakeServices services{folders};
    QStringList answers;
    int reverts = 0;
    // Both hooks do nothing by default; a test swaps in one that throws to make opening or going
    // back fail.
    std::function<void()> open = [] {};
    std::function<void()> revert = [] {};

    PastYearOutcome Choose(const QString &folder)
    {
        // The script is set before OpenPastYear runs, for the PastYearForm dialog the flow will
        // show.
        services.modal.Drive<shared::PastYearForm>([folder](shared::PastYearForm &dialog) {
            if (folder.isEmpty()) {
                test::Click(&dialog, QStringLiteral("CancelButton"));
                return;
            }
            dialog.findChild<QLineEdit *>(QStringLiteral("PastYear"))->setText(QStringLiteral("1995"));
            dialog.findChild<QLineEdit *>(QStringLiteral("PastDir"))->setText(folder);
            test::Click(&dialog, QStringLiteral("AcceptButton"));
        });
        shared::PastYearSteps steps;
        steps.answer = [this](const QString &year, const QString &dir) {
            answers << year + QLatin1Char('|') + dir;
        };
        steps.open = [this] { open(); };
        steps.revert = [this] {
            ++reverts;
            revert();
        };
        // This builds the text for a year not found in a folder; the failures below expect it for
        // FileNotFound and InvalidPath, and the engine's own description otherwise.
        steps.missingFile = [](const QString &year, const QString &dir) {
            return year + QStringLiteral(" not in ") + dir;
        };
        steps.missingIcon = ui::MsgIcon::Information;
        return shared::OpenPastYear(services, nullptr, QStringLiteral("1997"), folders.DataDir(), steps);
    }
};

} // namespace

// The picker's answer reaches the form before its files open; a year that does not open is given up and
// the form's own files come back, whatever the cause; cancelling touches no file.
TEST(PastYearFlow, OpensTheYearOrSaysWhyAndGoesBack)
{
    PastYearForm form;
    const QString dir = form.folders.Root() + QStringLiteral("/1995/");
    EXPECT_EQ(form.Choose(dir), PastYearOutcome::Opened);
    EXPECT_EQ(form.answers, QStringList{QStringLiteral("1995|") + dir});
    EXPECT_EQ(form.reverts, 0);

    form.answers.clear();
    EXPECT_EQ(form.Choose(QString()), PastYearOutcome::Cancelled);
    // Cancelling still answers, with an empty year and folder, and no revert follows.
    EXPECT_EQ(form.answers.last(), QStringLiteral("|"));
    EXPECT_EQ(form.reverts, 0);

    const struct
    {
        db::ErrorNumber error;
        QString text;
        ui::MsgIcon icon;
    } failures[] = {
        {db::ErrorNumber::FileNotFound, QStringLiteral("1995 not in ") + dir, ui::MsgIcon::Information},
        {db::ErrorNumber::InvalidPath, QStringLiteral("1995 not in ") + dir, ui::MsgIcon::Information},
        {db::ErrorNumber::CannotSortMemo, db::EngineError(db::ErrorNumber::CannotSortMemo).Description(),
         ui::MsgIcon::Stop},
    };
    for (const auto &f : failures) {
        form.answers.clear();
        form.reverts = 0;
        // f is captured by reference; the array outlives every call, including the one after the
        // loop.
        form.open = [&f] { throw db::EngineError(f.error); };
        // One OK answers the single box each failure raises.
        form.services.boxes.Answer(ui::MsgAnswer::OK);
        EXPECT_EQ(form.Choose(dir), PastYearOutcome::NotOpened);
        const auto box = form.services.boxes.Last();
        EXPECT_EQ(box.text, f.text);
        EXPECT_EQ(box.title, QStringLiteral("Past Year"));
        EXPECT_EQ(box.icon, f.icon);
        EXPECT_EQ(form.answers.last(), QStringLiteral("|"));
        // After a failure, the last answer is empty again and the form's own files are restored by
        // exactly one revert.
        EXPECT_EQ(form.reverts, 1);
    }

    // Going back can fail too: that is said as well.
    form.revert = [] { throw db::EngineError(db::ErrorNumber::FileNotFound); };
    // open still throws the last failure's error, so two boxes come up, the open failure's and
    // then the revert's, whose title is Error.
    form.services.boxes.Answer(ui::MsgAnswer::OK).Answer(ui::MsgAnswer::OK);
    EXPECT_EQ(form.Choose(dir), PastYearOutcome::NotOpened);
    EXPECT_EQ(form.services.boxes.Last().title, QStringLiteral("Error"));
}
