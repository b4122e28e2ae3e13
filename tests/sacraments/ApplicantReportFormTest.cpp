/*
 * Tests drive ApplicantReportForm through its option buttons, combo box, date or letter boxes and
 * accept button, then check the print job it sets up on Report1. The fixture adds two Confirmation
 * rows and one Marriage row to the RegisterFixture data and fixes the current year at 1997. Open
 * builds each dialog with a callback that counts restores, and sends output to Capture with a
 * fixed print date so results can be compared. Each table row names a source table, a lambda that
 * makes the user's choices, and the report name, selection formula, sort fields and formula edits
 * expected from it.
 */
#include "sacraments/ApplicantReportForm.h"
#include "sacraments/PrintJobCheck.h"
#include "sacraments/RegisterFixture.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vestrel::test {
namespace {

using sacraments::ApplicantReportForm;

class ApplicantReportFormTest : public RegisterFixture
{
protected:
    // The base SetUp runs first because it provides state, services and ApplicantFile used below.
    void SetUp() override
    {
        RegisterFixture::SetUp();
        // The marriage schedule case expects this year to appear as the default Start date,
        // 01/01/1997.
        state.gCurrentYear = QStringLiteral("1997");
        // Two more confirmands: one of St. Patrick's, and two rows naming one teacher.
        const std::tuple<qint16, const char *, const char *, const char *> rows[] = {
            {3, "Byrne", "St. Patrick's", "Ann O'Hara"},
            {4, "Walsh", "St. Anne Catholic School", "Ann O'Hara"}};
        // Both rows name the same teacher, so the teacher combo must list her only once.
        for (const auto &[id, last, school, teacher] : rows)
            InsertRow(ApplicantFile(), QStringLiteral("Confirmation"),
                      {{QStringLiteral("ID"), id},
                       {QStringLiteral("Last Name"), QString::fromLatin1(last)},
                       {QStringLiteral("First Name"), QStringLiteral("Kate")},
                       {QStringLiteral("School"), QString::fromUtf8(school)},
                       {QStringLiteral("Teacher"), QString::fromUtf8(teacher)}});
        // The wedding date falls inside the 1 May to 30 September range entered by the marriage
        // schedule case.
        InsertRow(ApplicantFile(), QStringLiteral("Marriage"),
                  {{QStringLiteral("ID"), qint16(7)},
                   {QStringLiteral("Couple"), QStringLiteral("Abbott - Brady")},
                   {QStringLiteral("Groom Last Name"), QStringLiteral("Abbott")},
                   {QStringLiteral("Groom First Name"), QStringLiteral("Tom")},
                   {QStringLiteral("Bride Last Name"), QStringLiteral("Brady")},
                   {QStringLiteral("Bride First Name"), QStringLiteral("Jo")},
                   {QStringLiteral("Wedding Date"), QDate(1997, 6, 14)},
                   {QStringLiteral("Wedding Time"), QStringLiteral("2:00 PM")}});
    }

    // Returns nullptr when OpenForm fails, and each caller asserts against that before use.
    // Capture and the print date are set only after OpenForm succeeds, and the wait for activation
    // lets later focus changes and key presses reach the dialog.
    std::unique_ptr<ApplicantReportForm> Open(const QString &table)
    {
        auto dialog = std::make_unique<ApplicantReportForm>(state, services, [this] { ++restored; });
        if (!dialog->OpenForm(table, {}))
            return nullptr;
        dialog->Report1().Destination = report::ReportDestination::Capture;
        dialog->Report1().PrintDate = QDate(2026, 12, 14);
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // Focus moves to AcceptButton after the text is set, so any handling tied to the box losing
    // focus sees the new text before Accept is clicked.
    static void Enter(ApplicantReportForm &dialog, const char *box, const QString &text)
    {
        auto *edit = dialog.findChild<QLineEdit *>(QString::fromLatin1(box));
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(text);
        dialog.findChild<QWidget *>(QStringLiteral("AcceptButton"))->setFocus(Qt::TabFocusReason);
    }
    static QComboBox *Combo(const ApplicantReportForm &dialog)
    {
        return dialog.findChild<QComboBox *>(QStringLiteral("Combo1"));
    }
    // Closes any open popup, selects the entry by its text, then presses Return on the combo to
    // confirm the choice. If the text is absent, findText gives -1 and the selection is cleared.
    static void Pick(ApplicantReportForm &dialog, const QString &name)
    {
        QComboBox *combo = Combo(dialog);
        combo->hidePopup();
        combo->setCurrentIndex(combo->findText(name));
        Press(&dialog, "Combo1", Qt::Key_Return);
    }

    // Counts calls of the restore callback passed to the dialog in Open.
    int restored = 0;
};

// Each job gets a fresh dialog, so choices made for one case cannot leak into the next.
TEST_F(ApplicantReportFormTest, ChoicesMakeTheirPrintJobs)
{
    using Job = PrintJob<ApplicantReportForm>;
    const Job jobs[] = {
        {"print at once",
         "Baptism",
         [](ApplicantReportForm &) {},
         "Baptism5",
         "({Baptism.Last Name} <> '')",
         "+{Baptism.Last Name}",
         "+{Baptism.First Name}",
         {{2, "Printing Date= PrintDate"}, {6, ""}},
         1},
        {"school",
         "Confirmation",
         [](ApplicantReportForm &d) {
             Click(&d, "ReportOption2");
             // Choosing the second option relabels the combo's caption as School.
             EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("lblReport"))->text(), "School");
             Pick(d, QStringLiteral("St. Patrick's"));
         },
         "Confirm6",
         "({Confirmation.School} = \"St. Patrick's\")",
         "+{Confirmation.Last Name}",
         "+{Confirmation.First Name}",
         {{4, "School= \"School: St. Patrick's\""}},
         1},
        {"teacher",
         "Confirmation",
         [](ApplicantReportForm &d) {
             Click(&d, "ReportOption3");
             // Two rows name Ann O'Hara, yet the list holds her once.
             EXPECT_EQ(Combo(d)->count(), 1) << "each teacher once";
             Pick(d, QStringLiteral("Ann O'Hara"));
         },
         "Confirm7",
         "({Confirmation.Teacher} = \"Ann O'Hara\")",
         "+{Confirmation.Last Name}",
         "+{Confirmation.First Name}",
         {{4, "Teacher= \"Teacher: Ann O'Hara\""}},
         2},
        {"marriage schedule",
         "Marriage",
         [](ApplicantReportForm &d) {
             Click(&d, "ReportOption2");
             EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("Start"))->text(), "01/01/1997");
             // Dates are read day first, so 1/5/1997 becomes Date(1997,5,1) in the expected
             // formula.
             Enter(d, "Start", "1/5/1997");
             Enter(d, "Finish", "30/9/1997");
         },
         "Marriag6",
         "({Marriage.Wedding Date} >= Date(1997,5,1) and {Marriage.Wedding Date} <= Date(1997,9,30))",
         "+{Marriage.Wedding Date}",
         "+{Marriage.Groom Last Name}",
         {},
         1},
        {"list after RCIA",
         "Baptism",
         [](ApplicantReportForm &d) {
             Click(&d, "ReportOption3");
             // Option 3 sorts by Course Date. Going back to option 1 must restore the Last Name
             // sort and leave an empty selection.
             EXPECT_EQ(d.Report1().SortFields[0], "+{Baptism.Course Date}");
             Click(&d, "ReportOption1");
         },
         "Baptism5",
         "",
         "+{Baptism.Last Name}",
         "",
         {},
         1},
        {"attendance A to N",
         "Baptism",
         [](ApplicantReportForm &d) {
             Click(&d, "ReportOption4");
             // Letters bound the last-name range in the formula, from 'A' through 'N'.
             Enter(d, "Start", "A");
             Enter(d, "Finish", "N");
         },
         "Baptism8",
         "({Baptism.Last Name} >= 'A' and {Baptism.Last Name} <= 'N')",
         "+{Baptism.Last Name}",
         "+{Baptism.First Name}",
         {{2, ""}},
         1},
        {"certificate",
         "Marriage",
         [](ApplicantReportForm &d) { Click(&d, "ReportOption5"); },
         "Marriag0",
         "",
         "+{Marriage.Groom Last Name}",
         "",
         {{2, ""},
          {5, "Rite= 'According to the Rite of the Roman Catholic Church'"},
          {6, "Signature= 'Fr. Michael O''Brien'"},
          {7, "State= 'And in conformity with the laws of the Province of Ontario'"}},
         2},
    };
    for (const Job &job : jobs) {
        // Labels any failure below with the job's name.
        SCOPED_TRACE(job.name);
        auto dialog = Open(QString::fromLatin1(job.table));
        ASSERT_NE(dialog, nullptr);
        job.choose(*dialog);
        Click(dialog.get(), "AcceptButton");
        ExpectPrintJob(*dialog, ApplicantFile(), job);
    }
}

// Choosing school or teacher and accepting without a pick must show a message box and print
// nothing.
TEST_F(ApplicantReportFormTest, SchoolAndTeacherMustBeChosen)
{
    auto dialog = Open(QStringLiteral("First Eucharist"));
    Click(dialog.get(), "ReportOption2");
    // The OK answer is queued before Accept, so the message box shown on Accept returns at once.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(dialog.get(), "AcceptButton");
    EXPECT_EQ(services.boxes.Last().text, "Enter the school.");
    EXPECT_EQ(services.boxes.Last().title, "Missing school");
    Click(dialog.get(), "ReportOption3");
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(dialog.get(), "AcceptButton");
    EXPECT_EQ(services.boxes.Last().text, "Enter the teacher's name.");
    EXPECT_EQ(dialog->Report1().LastResult(), nullptr) << "nothing printed";
}

TEST_F(ApplicantReportFormTest, EscapeClosesAndBringsBackTheMainPanel)
{
    auto dialog = Open(QStringLiteral("Baptism"));
    // Escape in the Start box hides the dialog and calls the restore callback exactly once.
    Press(dialog.get(), "Start", Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(restored, 1);
}

} // namespace
} // namespace vestrel::test
