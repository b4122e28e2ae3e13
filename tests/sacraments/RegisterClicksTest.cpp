/*
 * Runs the same click checks on each of the five register kinds. A factory builds each form with
 * fake services and swaps its report and certificate openers for counters. A second function
 * describes the form's state as a string. The first test checks that clicking each toolbar and
 * edit-bar button leaves the same state string as its key; buttons without a key must leave a
 * given text. The second test checks that the checkable buttons of a shown record do not change on
 * a mouse click.
 */
#include "sacraments/RegisterDrivers.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "support/ToolbarClicks.h"
#include "ui/DataControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QToolButton>

namespace vestrel::test {
namespace {

using sacraments::RegisterForm;
using sacraments::RegisterKind;

// Combines the register fixture with a RegisterKind parameter, so each test runs once per kind.
class RegisterClicksTest : public RegisterFixture, public ::testing::WithParamInterface<RegisterKind>
{
protected:
    // The factory zeroes the counters on every make, so each window's count starts at 0. The
    // describer reads mode, file mode, past year and both counters, so a click and a key agree
    // only if all of these match.
    ToolbarWindow Window(RegisterKind kind)
    {
        return {[this, kind] {
                    reports = certificates = 0;
                    std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(kind, state, services));
                    form->SetReportOpener([this](const QString &, const QString &, qint16, auto) { ++reports; });
                    form->SetCertificateOpener([this](const QString &, qint16, const QString &) { ++certificates; });
                    EXPECT_TRUE(form->Load());
                    return std::unique_ptr<QWidget>(std::move(form));
                },
                [this](QWidget &window) {
                    const auto &form = static_cast<RegisterForm &>(window);
                    return QStringLiteral("mode %1, %2 %3, reports %4, certificates %5")
                        .arg(static_cast<int>(form.RecordMode()))
                        .arg(form.FileMode(), form.SavedPastYear())
                        .arg(reports)
                        .arg(certificates);
                }};
    }

    int reports = 0;
    int certificates = 0;
};

// This cast is only valid for widgets built by Window's factory.
RegisterForm &Form(QWidget &window)
{
    return static_cast<RegisterForm &>(window);
}

// On the last record of the register, or of the applicants.
void OnRecord(QWidget &window)
{
    // Commands that need a current record are set up by moving to the last one.
    Form(window).Data1().MoveLast();
}
void OnApplicant(QWidget &window)
{
    // ApplicantClick switches the form to the applicants before the move, so the record selected
    // is an applicant.
    Form(window).ApplicantClick();
    OnRecord(window);
}

// Every button of the toolbar and the edit bar of each register, clicked where it shows, does what its key
// does; the buttons without a key do their own command.
TEST_P(RegisterClicksTest, EveryToolbarButtonDoesOnAClickWhatItsKeyDoes)
{
    // The sort is cancelled with option -1, and the past-year dialog is cancelled by passing an
    // empty folder. Answering No keeps Delete and Transfer from changing the data.
    const auto sortCancelled = [](FakeServices &s) { DriveSort(s.modal, -1); };
    const auto pastYearCancelled = [](FakeServices &s) { DrivePastYear(s.modal, QString(), QString()); };
    const auto answerNo = [](FakeServices &s) { s.boxes.Answer(ui::MsgAnswer::No); };
    // Puts the last record in edit mode, so that Accept, Cancel and the edit bar's note pad are
    // shown.
    const auto editing = [](QWidget &w) {
        OnRecord(w);
        Form(w).EditRecord();
    };
    // Accepts the past-year dialog for 2025 first, so the form is in a past year when
    // CurrentYearButton is clicked.
    const auto pastYear = [this](QWidget &w) {
        DrivePastYear(services.modal, QStringLiteral("2025"), PastDir());
        Form(w).PastYearClick();
    };

    {
        const ToolbarWindow window = Window(GetParam());
        // A throwaway form is built only to read its traits and name, and it is destroyed before
        // any clicks.
        std::unique_ptr<QWidget> probe = window.make();
        SCOPED_TRACE(probe->objectName().toStdString());
        const sacraments::RegisterTraits &traits = Form(*probe).Traits();
        const QString toolbarNotePad = QStringLiteral("NotePadButton(%1)").arg(traits.toolbarNotePad);
        // The two note pads take the indices 0 and 1; for example, toolbarNotePad 1 makes the edit
        // bar's button NotePadButton(0).
        const QString editNotePad = QStringLiteral("NotePadButton(%1)").arg(1 - traits.toolbarNotePad);
        probe.reset();

        // Each entry gives a name, a key, an optional setup, an optional modal script, and, for
        // keyless buttons, the expected text. PastYearButton and CurrentYearButton share F10.
        std::vector<ToolbarButton> buttons = {
            {QStringLiteral("AddButton"), Qt::Key_F4},
            {QStringLiteral("EditButton"), Qt::Key_F6, OnRecord},
            {QStringLiteral("FindButton"), Qt::Key_F7},
            {QStringLiteral("SortButton"), Qt::Key_F8, {}, sortCancelled},
            {QStringLiteral("ReportButton"), Qt::Key_F9, OnRecord},
            {QStringLiteral("CertificateButton"), Qt::Key_F11, OnRecord},
            {QStringLiteral("PastYearButton"), Qt::Key_F10, {}, pastYearCancelled},
            {QStringLiteral("CurrentYearButton"), Qt::Key_F10, pastYear},
            {QStringLiteral("ExitButton"), Qt::Key_Escape},
            {QStringLiteral("AcceptButton"), Qt::Key_PageDown, editing},
            {QStringLiteral("CancelButton"), Qt::Key_Escape, editing},
            {QStringLiteral("HelpButton"), Qt::Key_unknown, {}, {},
             QStringLiteral("help %1").arg(traits.helpContext)},
            {toolbarNotePad, Qt::Key_unknown, {}, {}, QStringLiteral("started")},
            {editNotePad, Qt::Key_unknown, editing, {}, QStringLiteral("started")},
        };
        // These three buttons are only checked on registers whose traits have applicants.
        if (traits.hasApplicants) {
            buttons.push_back({QStringLiteral("ApplicantButton"), Qt::Key_unknown, {}, {},
                               QStringLiteral("mode 0, Applicant")});
            buttons.push_back({QStringLiteral("DeleteButton"), Qt::Key_F5, OnApplicant, answerNo});
            buttons.push_back({QStringLiteral("TransferButton"), Qt::Key_F11, OnApplicant, answerNo});
        }
        CheckToolbarClicks(services, window, buttons);
    }
}

// The clicks the toolbar keeps are not the record's: a shown record's check boxes and options ignore the mouse.
TEST_P(RegisterClicksTest, AShownRecordsButtonsIgnoreTheMouse)
{
    const ToolbarWindow window = Window(GetParam());
    std::unique_ptr<QWidget> form = window.make();
    form->show();
    QApplication::setActiveWindow(form.get());
    OnRecord(*form);
    int clicked = 0;
    // Unchecked, hidden and tool buttons are skipped, so only the record's own check boxes and
    // options are clicked.
    for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
        if (!button->isCheckable() || !button->isVisible() || qobject_cast<QToolButton *>(button))
            continue;
        const bool checked = button->isChecked();
        MouseClick(button);
        EXPECT_EQ(button->isChecked(), checked) << button->objectName().toStdString();
        ++clicked;
    }
    // The clicks must leave the form in view mode.
    EXPECT_EQ(Form(*form).RecordMode(), RegisterForm::ViewMode);
    // Baptism must reach at least three such buttons, so the loop is not empty for it.
    if (GetParam() == RegisterKind::Baptism) {
        EXPECT_GE(clicked, 3);
    }
}

// The array is indexed by the enum's integer value, so its order must follow the enum's.
std::string KindName(const ::testing::TestParamInfo<RegisterKind> &param)
{
    const char *const kinds[] = {"Baptism", "Confirmation", "FirstEucharist", "Marriage", "Death"};
    return kinds[static_cast<int>(param.param)];
}

INSTANTIATE_TEST_SUITE_P(Registers, RegisterClicksTest,
                         ::testing::Values(RegisterKind::Baptism, RegisterKind::Confirmation,
                                           RegisterKind::FirstEucharist, RegisterKind::Marriage,
                                           RegisterKind::Death),
                         KindName);

} // namespace
} // namespace vestrel::test
