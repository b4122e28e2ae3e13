/*
 * Checks the family form's toolbar and edit-bar buttons against their keys through
 * CheckToolbarClicks. It is given a window that can build a fresh ParForm and describe the form's
 * state as one line of text. Each entry names a button and its key. An entry may also add a step
 * run on the shown form, and a step that primes the fake services, such as a queued box answer or
 * a dialog to drive. Help has no key and carries the text expected of it instead.
 */
#include "ParFormFixture.h"

#include "parish/SortForm.h"
#include "shared/PastYearForm.h"
#include "support/ToolbarClicks.h"

#include <QApplication>

namespace vestrel::test {
namespace {

using parish::ParForm;
using ui::MsgAnswer;

// Every button of the family form's toolbar and edit bar, clicked where it shows, does what its key does;
// Help, which has no key of the form's own, shows the form's page.
TEST_F(ParFormTest, EveryToolbarButtonDoesOnAClickWhatItsKeyDoes)
{
    AddFamily(1, QStringLiteral("Brown"), QStringLiteral("Peter"));
    AddFamily(2, QStringLiteral("O'Brien"), QStringLiteral("Anne"));
    int reports = 0;
    // Every build sets the report count back to zero, so each try starts from the same state.
    const ToolbarWindow window{[&] {
                                   reports = 0;
                                   auto form = std::make_unique<ParForm>(state, services.Get());
                                   form->SetReportOpener([&](const QString &) { ++reports; });
                                   return std::unique_ptr<QWidget>(std::move(form));
                               },
                               [&](QWidget &shown) {
                                   const auto &form = static_cast<ParForm &>(shown);
                                   // The summary covers record mode, current tab, reports asked
                                   // for, and whether the two panels and the find list's accept
                                   // button show. Any of these that a button or key changes
                                   // therefore gives a different line of text.
                                   return QStringLiteral("mode %1, tab %2, reports %3, ministries %4, donations %5, find list %6")
                                       .arg(static_cast<int>(form.RecordMode()))
                                       .arg(form.findChild<QTabWidget *>()->currentIndex())
                                       .arg(reports)
                                       .arg(form.findChild<QWidget *>(QStringLiteral("MinistriesPanel"))->isVisible())
                                       .arg(form.findChild<QWidget *>(QStringLiteral("DonationsPanel"))->isVisible())
                                       .arg(form.findChild<QWidget *>(QStringLiteral("LstAcceptButton"))->isVisible());
                               }};
    // Accept and Cancel are tried on a form put into editing. Cancel shares Escape with Exit and
    // differs from it only by this step.
    const auto editing = [](QWidget &shown) { static_cast<ParForm &>(shown).EditRecord(); };
    const auto answerNo = [](FakeServices &s) { s.boxes.Answer(MsgAnswer::No); };
    // Sort and Past Year open modal dialogs; each is rejected so the check is not held up by it.
    const auto sortCancelled = [](FakeServices &s) {
        s.modal.Drive<parish::SortForm>([](parish::SortForm &dialog) { dialog.reject(); });
    };
    const auto pastYearCancelled = [](FakeServices &s) {
        s.modal.Drive<shared::PastYearForm>([](shared::PastYearForm &picker) { picker.reject(); });
    };
    CheckToolbarClicks(services, window,
                       {
                           {QStringLiteral("AddButton"), Qt::Key_F4},
                           {QStringLiteral("DeleteButton"), Qt::Key_F5, {}, answerNo},
                           {QStringLiteral("EditButton"), Qt::Key_F6},
                           {QStringLiteral("FindButton"), Qt::Key_F7},
                           {QStringLiteral("SortButton"), Qt::Key_F8, {}, sortCancelled},
                           {QStringLiteral("ReportButton"), Qt::Key_F9},
                           {QStringLiteral("PastYearButton"), Qt::Key_F10, {}, pastYearCancelled},
                           {QStringLiteral("MinistryPanel"), Qt::Key_F11},
                           {QStringLiteral("DonationPanel"), Qt::Key_F12},
                           {QStringLiteral("ExitButton"), Qt::Key_Escape},
                           {QStringLiteral("AcceptButton"), Qt::Key_PageDown, editing},
                           {QStringLiteral("CancelButton"), Qt::Key_Escape, editing},
                           {QStringLiteral("HelpButton"), Qt::Key_unknown, {}, {}, QStringLiteral("help ")},
                       });
}

} // namespace
} // namespace vestrel::test
