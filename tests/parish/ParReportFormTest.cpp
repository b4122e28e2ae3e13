/*
 * Tests the parish report dialog. SetUp copies the JSON report templates from the source tree into
 * the program folder's Reports, creates a system database holding the letter body, and adds four
 * families. OpenDialog opens the dialog with the Capture destination and a fixed print date, so a
 * print leaves its result, document and error in Report1 for inspection rather than sending them
 * anywhere. The tests choose a report (Combo1), sort (Combo2), scope (Combo3) and range basis
 * (Combo4), press Print, and check the formulas, the lblSQL sentence, the printed family IDs,
 * message boxes and the Profile table in the system database. Message box answers and modal form
 * drivers are queued before the action that raises them.
 */
#include "parish/ParReportForm.h"
#include "parish/FormLetter.h"
#include "parish/ParFormFixture.h"
#include "parish/TagRecordsForm.h"
#include "report/Template.h"
#include "shared/UserDefinedCriterionForm.h"
#include "support/ChangeMeanwhile.h"
#include "support/FormDriver.h"

#include <sqlite3.h>

#include <QAbstractItemView>
#include <QListWidget>
#include <QScopeGuard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vestrel::test {
namespace {

using namespace parish::parreport;
using parish::ParReportForm;

// The family fixture with the committed templates in the program folder's Reports and a system database.
class ParReportFormTest : public ParFormTest
{
protected:
    void SetUp() override
    {
        // Runs first, as in every fixture built on ParFormTest, so the folders and parish database
        // exist before the templates and families are added.
        ParFormTest::SetUp();
        // The church name is the value the registration form report is expected to print.
        state.gChurchName = QStringLiteral("St. Mary's");
        const QString reports = folders.ProgramDir() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        const QDir source(SourceDir() + QStringLiteral("/reports"));
        // Every .json template is copied. A failed copy stops SetUp, because a missing template
        // later shows up as a failed print that closes the dialog.
        for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), reports + QLatin1Char('/') + name));
        // Creates the system database in the program folder with a name and the letter body "Thank
        // you.", which the form letter test reads back.
        CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. John Doyle"),
                         QStringLiteral("Thank you."));
        // Families: 1 envelope user who gave, 2 dormant envelope user, 3 without an envelope, tagged.
        AddFamily(1, QStringLiteral("Adams"), QStringLiteral("Ann"), QStringLiteral("     1"),
                  {{QStringLiteral("Total Donations"), 50.0},
                   {QStringLiteral("Group"), QStringLiteral("St. Jude's")}});
        AddFamily(
            2, QStringLiteral("Brown"), QStringLiteral("Bob"), QStringLiteral("     2"),
            {{QStringLiteral("Total Donations"), 0.0}, {QStringLiteral("City"), QStringLiteral("Kingston")}});
        AddFamily(
            3, QStringLiteral("Clark"), QStringLiteral("Cy"), QStringLiteral("      "),
            {{QStringLiteral("Total Donations"), 0.0}, {QStringLiteral("UserTag"), QStringLiteral("X")}});
        // Family 4 is an envelope user who gave, in Kingston. Envelope numbers are right-aligned
        // in six characters, and six spaces mean no envelope.
        AddFamily(4, QStringLiteral("Young"), QStringLiteral("Yves"), QStringLiteral("     5"),
                  {{QStringLiteral("Total Donations"), 10.0},
                   {QStringLiteral("City"), QStringLiteral("Kingston")}});
    }

    std::unique_ptr<ParReportForm> OpenDialog(const QString &folder = {})
    {
        auto dialog = std::make_unique<ParReportForm>(state, services.Get());
        EXPECT_TRUE(dialog->OpenForm(folder));
        // Capture keeps the print in Report1 for the checks, and the fixed date keeps printed
        // dates the same from run to run.
        dialog->Report1().Destination = report::ReportDestination::Capture;
        dialog->Report1().PrintDate = QDate(2026, 12, 14);
        dialog->show();
        dialog->activateWindow();
        // Waits until the dialog is the active window, because the tests check which control has
        // the focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    // The families the last print held, by ID.
    static std::vector<int> Printed(ParReportForm &dialog)
    {
        const report::ReportResult *result = dialog.Report1().LastResult();
        EXPECT_NE(result, nullptr) << dialog.Report1().LastError().toStdString();
        std::vector<int> ids;
        // A missing result has already failed the EXPECT above with Report1's last error, so an
        // empty list is returned rather than reading a null result.
        if (!result)
            return ids;
        for (int row = 0; row < int(result->rows.size()); ++row)
            ids.push_back(int(
                result->FieldValue(row, QStringLiteral("Parishioners"), QStringLiteral("ID")).AsNumber()));
        // Sorted so the expected IDs do not depend on the report's own sort order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static void PrintIt(ParReportForm &dialog) { Click(&dialog, QStringLiteral("AcceptButton")); }
};

// The report list, which takes the focus as the dialog opens, drops open then, as on every later visit.
TEST_F(ParReportFormTest, TheReportListDropsOpenAsTheDialogOpens)
{
    auto dialog = OpenDialog();
    auto *reports = dialog->findChild<QComboBox *>(QStringLiteral("Combo1"));
    ASSERT_TRUE(reports->hasFocus());
    // The popup opens after the dialog shows, so the test polls until its view is visible and then
    // closes it.
    EXPECT_TRUE(QTest::qWaitFor([reports] { return reports->view()->isVisible(); }));
    reports->hidePopup();
}

TEST_F(ParReportFormTest, ScopesSelectTheirFamilies)
{
    // Envelope users have a non-blank envelope (1, 2, 4). Dormant ones also gave nothing (only 2,
    // as 4 gave 10). Family 3 has no envelope and is the one tagged.
    const std::pair<const char *, std::vector<int>> scopes[] = {
        {"All Parishioners", {1, 2, 3, 4}}, {"Envelope Users", {1, 2, 4}}, {"Non Envelope Users", {3}},
        {"Dormant Envelope Users", {2}},    {"Tagged Records", {3}},
    };
    auto dialog = OpenDialog();
    for (const auto &[scope, ids] : scopes) {
        SCOPED_TRACE(scope);
        // The report is chosen again on each pass, which resets the sort and scope lists for the
        // next scope.
        Choose(dialog.get(), "Combo1", QStringLiteral("Compact List of Parishioners"));
        // The sort list takes the focus and drops down once the choice is over.
        RunDeferred();
        auto *sorts = dialog->findChild<QComboBox *>(QStringLiteral("Combo2"));
        EXPECT_TRUE(sorts->view()->isVisible());
        sorts->hidePopup();
        Choose(dialog.get(), "Combo2", QStringLiteral("Salutation"));
        Choose(dialog.get(), "Combo3", QString::fromLatin1(scope));
        PrintIt(*dialog);
        EXPECT_EQ(Printed(*dialog), ids);
    }
    // The sentence describes the last scope chosen in the loop, Tagged Records.
    EXPECT_EQ(TextOf(dialog.get(), QStringLiteral("lblSQL")),
              QStringLiteral("It consists of all tagged records."));
}

TEST_F(ParReportFormTest, AGroupValueWithAQuoteSelectsItsFamily)
{
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Compact List of Parishioners"));
    Choose(dialog.get(), "Combo3", QStringLiteral("Group Basis"));
    Activate(dialog.get(), "List2", QStringLiteral("St. Jude's"));
    // The value is wrapped in double quotes, so its apostrophe does not end the string in the
    // formula.
    EXPECT_EQ(dialog->ScopeFormula(), QStringLiteral("{Parishioners.Group} = \"St. Jude's\""));
    EXPECT_EQ(TextOf(dialog.get(), QStringLiteral("lblSQL")),
              QStringLiteral("It consists of those belonging to St. Jude's."));
    PrintIt(*dialog);
    EXPECT_EQ(Printed(*dialog), std::vector<int>{1});
}

// The envelope range: bounds padded however the boxes are left, the scope kept, both joined.
TEST_F(ParReportFormTest, AnEnvelopeRangeKeepsTheScope)
{
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Name, Address and Phone"));
    Choose(dialog.get(), "Combo3", QStringLiteral("Envelope Users"));
    Choose(dialog.get(), "Combo4", QStringLiteral("By Envelope Number"));
    auto *start = Find(dialog.get(), QStringLiteral("Start"));
    auto *finish = Find(dialog.get(), QStringLiteral("Finish"));
    start->setFocus();
    // Return in From moves the focus to To. With To still empty, the sentence uses the upper bound
    // 999999.
    start->setText(QStringLiteral("2"));
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(FocusName(), QStringLiteral("Finish"));
    EXPECT_EQ(TextOf(dialog.get(), QStringLiteral("lblSQL")),
              QStringLiteral("It consists of envelope users. It includes only those whose Envelope Number is "
                             "between 2 and 999999."));
    finish->setText(QStringLiteral("25"));
    QTest::keyClick(finish, Qt::Key_Return);
    EXPECT_EQ(FocusName(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(dialog->Report1().LastResult(), nullptr) << "Enter in To moves on; it does not print";
    EXPECT_EQ(TextOf(dialog.get(), QStringLiteral("lblSQL")),
              QStringLiteral("It consists of envelope users. It includes only those whose Envelope Number is "
                             "between 2 and 25."));
    // Both bounds are padded to six characters like the stored envelopes, so the string
    // comparisons in the range formula follow numeric order: "    25" sorts above "     2".
    EXPECT_EQ(start->text(), QStringLiteral("     2"));
    EXPECT_EQ(finish->text(), QStringLiteral("    25"));
    EXPECT_EQ(dialog->RangeFormula(),
              QStringLiteral("{Parishioners.Envelope} >= '     2' and {Parishioners.Envelope} <= '    25'"));
    EXPECT_EQ(dialog->ScopeFormula(), QStringLiteral("{Parishioners.Envelope} <> '      '"));
    EXPECT_EQ(dialog->Report1().SortFields[0], QStringLiteral("+{Parishioners.Envelope}"));
    PrintIt(*dialog);
    // Envelopes 2 (Brown) and 5 (Young) fall between 2 and 25. Envelope 1 is below the range, and
    // family 3 is left out by the scope.
    EXPECT_EQ(Printed(*dialog), (std::vector<int>{2, 4}));
}

// The query replaces the range: its formula, its sentence and its bounds go together.
TEST_F(ParReportFormTest, AUserQueryTakesTheRangeAndItsSentenceAway)
{
    // The query builder is rejected as soon as it opens, so choosing User-Defined Query leaves no
    // query.
    services.modal.Drive<shared::UserDefinedCriterionForm>(
        [](shared::UserDefinedCriterionForm &form) { form.reject(); });
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Compact List of Parishioners"));
    Choose(dialog.get(), "Combo3", QStringLiteral("All Parishioners"));
    Choose(dialog.get(), "Combo4", QStringLiteral("By Envelope Number"));
    auto *start = Find(dialog.get(), QStringLiteral("Start"));
    start->setText(QStringLiteral("1"));
    QTest::keyClick(start, Qt::Key_Return);
    ASSERT_TRUE(TextOf(dialog.get(), QStringLiteral("lblSQL")).contains(QStringLiteral("between 1 and")));
    // The scope list is given the focus first, as when a user picks from it.
    Find<QWidget>(dialog.get(), QStringLiteral("Combo3"))->setFocus();
    Choose(dialog.get(), "Combo3", QStringLiteral("User-Defined Query"));
    // Choosing the query clears the range sentence, both bounds and the range formula together.
    EXPECT_EQ(TextOf(dialog.get(), QStringLiteral("lblSQL")), QString());
    EXPECT_EQ(start->text(), QString());
    EXPECT_EQ(Find(dialog.get(), QStringLiteral("Finish"))->text(), QString());
    EXPECT_EQ(dialog->RangeFormula(), QString());
}

// Alt and a letter reach one control: Print keeps P whatever the report shows.
TEST_F(ParReportFormTest, EachReportsControlsHaveTheirOwnAccessKeys)
{
    auto dialog = OpenDialog();
    for (int report = 0; report < kReportCount; ++report) {
        SCOPED_TRACE(ReportCaptions().at(report).toStdString());
        // The occupation report raises a box here, so an OK answer is queued before it is chosen.
        if (report == kByOccupation)
            services.boxes.Answer(ui::MsgAnswer::OK); // the fixture lists no occupation
        Choose(dialog.get(), "Combo1", ReportCaptions().at(report));
        // An empty list means no access key is shared by two controls for this report.
        EXPECT_EQ(SharedAccessKeys(dialog.get()), QStringList());
    }
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("AcceptButton"))->text().trimmed(),
              QStringLiteral("&Print"));
}

// A ticked "Envelope Number" prints its column from the report choice on, without a click on the box.
TEST_F(ParReportFormTest, ATickedEnvelopeBoxPrintsItsColumn)
{
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Compact List of Parishioners"));
    Choose(dialog.get(), "Combo3", QStringLiteral("All Parishioners"));
    PrintIt(*dialog);
    EXPECT_EQ(dialog->Report1().Formulas[4], QStringLiteral("Envel= {Parishioners.Envelope}"));
    EXPECT_EQ(dialog->Report1().Formulas[5], QStringLiteral("EnvelTitle= 'Envel.'"));
    const report::ReportResult *result = dialog->Report1().LastResult();
    ASSERT_NE(result, nullptr) << dialog->Report1().LastError().toStdString();
    // The first row's envelope prints as its padded "     1", which reads 1 once trimmed.
    EXPECT_EQ(result->FormulaValue(0, QStringLiteral("Envel")).Display().trimmed(), QStringLiteral("1"));

    // Unticked, the slots carry nothing.
    Click(dialog.get(), QStringLiteral("chkEnvel"));
    Choose(dialog.get(), "Combo1", QStringLiteral("Family List"));
    EXPECT_EQ(dialog->Report1().Formulas[4], QStringLiteral("Envel= ''"));
    EXPECT_EQ(dialog->Report1().Formulas[5], QStringLiteral("EnvelTitle= ''"));
}

// A user query with "or" stays whole when a range is joined to it.
TEST_F(ParReportFormTest, AUserQueryWithOrIsJoinedToTheRangeWhole)
{
    services.modal.Drive<shared::UserDefinedCriterionForm>(
        [](shared::UserDefinedCriterionForm &form) { form.reject(); });
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Compact List of Parishioners"));
    Choose(dialog.get(), "Combo3", QStringLiteral("User-Defined Query"));
    // The builder's answer as it writes it.
    dialog->findChild<QLabel *>(QStringLiteral("sqlUDF"))
        ->setText(QStringLiteral("{Parishioners.City} = \"Kingston\" or {Parishioners.ID} = 1"));
    dialog->Report1().SelectionFormula.clear();
    // Selection joins the query and the last-name range. Only if the query stays whole does its
    // "or ID = 1" fail to let Adams past the range.
    const QString selection =
        Selection(dialog->findChild<QLabel *>(QStringLiteral("sqlUDF"))->text(),
                  QStringLiteral("{Parishioners.Last Name} >= 'B' and {Parishioners.Last "
                                 "Name} <= 'Zzz'"));
    report::ReportControl &control = dialog->Report1();
    control.ReportFileName = folders.ProgramDir() + QStringLiteral("/Reports/Parish4.rpt");
    // Report1 is set up by hand and run with SetAction(1). An empty string back means the action
    // ran without error.
    control.DataFiles = {Parish(), Parish(), QString()};
    control.SelectionFormula = selection;
    ASSERT_EQ(control.SetAction(1), QString());
    // Brown (2) and Young (4) are in Kingston and between B and Zzz. Adams matches the query by ID
    // but is below B.
    EXPECT_EQ(Printed(*dialog), (std::vector<int>{2, 4})) << "Adams (ID 1) is below the range";
    // The builder was shown once, when User-Defined Query was chosen; running the report did not
    // open it again.
    EXPECT_EQ(services.modal.Shown().size(), 1u);
}

TEST_F(ParReportFormTest, PrintNeedsAReportAndALabelStock)
{
    auto dialog = OpenDialog();
    // With no report chosen, Print only raises the "No report to print" box.
    services.boxes.Answer(ui::MsgAnswer::OK);
    PrintIt(*dialog);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No report to print"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Missing report"));

    // Mailing Labels with no label size chosen raises the Label Size box, prints nothing and
    // leaves the dialog open.
    Choose(dialog.get(), "Combo1", QStringLiteral("Mailing Labels"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    PrintIt(*dialog);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Label Size"));
    EXPECT_EQ(dialog->Report1().LastResult(), nullptr);
    EXPECT_TRUE(dialog->isVisible());
}

// A user who may not open the ministries module still gets the report: the missing file is made.
TEST_F(ParReportFormTest, AMinistryReportMakesAMissingMinistryFile)
{
    // The ministries file is removed first. Printing must make it again without raising any box
    // and still print.
    QFile::remove(Ministry());
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Parishioners with Ministries"));
    PrintIt(*dialog);
    EXPECT_TRUE(services.boxes.Boxes().empty());
    EXPECT_TRUE(QFile::exists(Ministry()));
    EXPECT_NE(dialog->Report1().LastResult(), nullptr);
}

TEST_F(ParReportFormTest, APrintErrorClosesTheDialog)
{
    // With Parish4's template gone, the print fails: an Error box with the Stop icon, the dialog
    // hidden and no report chosen (-1).
    QFile::remove(folders.ProgramDir() + QStringLiteral("/Reports/Parish4.json"));
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Compact List of Parishioners"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    PrintIt(*dialog);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Stop);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->ReportIndex(), -1);
}

TEST_F(ParReportFormTest, UnusedEnvelopesOfTheDialogsFolderArePrinted)
{
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Unused Envelope Numbers"));
    // The range starts as 1 to 999999.
    EXPECT_EQ(TextOf(dialog.get(), QStringLiteral("Start")), QStringLiteral("1"));
    EXPECT_EQ(TextOf(dialog.get(), QStringLiteral("Finish")), QStringLiteral("999999"));
    PrintIt(*dialog);
    // Envelopes 1, 2 and 5 are used, so the list holds only 3 and 4: it stops at the highest
    // number in use, not at 999999.
    const std::vector<QVariantList> rows =
        QueryRows(state.SystemDbPath(), QStringLiteral("SELECT \"Count 1\" FROM Profile ORDER BY 1"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toInt(), 3);
    EXPECT_EQ(rows[1][0].toInt(), 4);
}

// A long list of numbers (one envelope far above the rest) is written under the progress form, which goes
// once the list is written.
TEST_F(ParReportFormTest, UnusedEnvelopesShowTheirProgress)
{
    // Envelope 5000 stretches the list: 5000 numbers less the 4 in use (1, 2, 5, 5000) leaves 4996
    // rows, enough for several progress steps.
    AddFamily(5, QStringLiteral("Zeller"), QStringLiteral("Zoe"), QStringLiteral("  5000"));
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Unused Envelope Numbers"));
    PrintIt(*dialog);
    const RecordingDataGauge &gauge = services.gauge;
    EXPECT_EQ(gauge.captions, QStringList{QStringLiteral("Listing Unused Envelope Numbers")});
    EXPECT_GT(gauge.percents.size(), 3u);
    EXPECT_EQ(gauge.LastPercent(), 100.0f);
    // The progress form ends at 100 percent, is unloaded once and is no longer shown.
    EXPECT_EQ(gauge.unloadCount, 1);
    EXPECT_FALSE(gauge.shown);
    EXPECT_EQ(QueryRows(state.SystemDbPath(), QStringLiteral("SELECT COUNT(*) FROM Profile")).at(0).at(0).toInt(),
              4996);
}

// A second Print while the preview of the first list still reads it says to close the preview; the dialog
// stays, and the first list is left as it was.
TEST_F(ParReportFormTest, UnusedEnvelopesPrintedAgainUnderTheirPreviewSayToCloseIt)
{
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Unused Envelope Numbers"));
    PrintIt(*dialog);
    ASSERT_NE(dialog->Report1().LastResult(), nullptr);
    // The preview's reading of the list, as another reader of the file.
    sqlite3 *reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(state.SystemDbPath().toUtf8().constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // The guard closes the reader on every way out of the test, failed assertions included.
    const auto closeReader = qScopeGuard([reader] { sqlite3_close(reader); });
    // An open read transaction on the Profile table stands for the preview still reading the first
    // list.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM Profile;", nullptr, nullptr, nullptr), SQLITE_OK);
    services.boxes.Answer(ui::MsgAnswer::OK);
    PrintIt(*dialog);
    // The reader's transaction ends before the checks, which read the system database again.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Unused Envelope Numbers"));
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("Close the preview")));
    EXPECT_TRUE(dialog->isVisible());
    // Runs stays 1 and Profile keeps its 2 rows: the second Print neither ran nor rebuilt the
    // list.
    EXPECT_EQ(dialog->Report1().Runs(), 1);
    EXPECT_EQ(QueryRows(state.SystemDbPath(), QStringLiteral("SELECT COUNT(*) FROM Profile")).at(0).at(0).toInt(),
              2);
}

// The label list opens with no entry looking chosen, not even by the focus frame, and covers the name
// format's caption whole rather than half.
TEST_F(ParReportFormTest, NoLabelSizeLooksChosenBeforeOneIs)
{
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Mailing Labels"));
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("List3"));
    ASSERT_TRUE(list->isVisible());
    EXPECT_TRUE(list->hasFocus());
    // A current row of -1 means no item has the focus frame, and the empty selection means none is
    // highlighted.
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    auto *panel = dialog->findChild<QWidget *>(QStringLiteral("JobPict"));
    auto *caption = dialog->findChild<QWidget *>(QStringLiteral("Label(0)"));
    // The caption's geometry must lie wholly inside the panel's.
    EXPECT_TRUE(panel->geometry().contains(caption->geometry()));
}

// The list prints what its build wrote: when the build fails (here the old list cannot be emptied), nothing
// prints, not even the list left from before, and the failure is dealt with as a failed print.
TEST_F(ParReportFormTest, UnusedEnvelopesPrintNothingWhenTheirListCannotBeWritten)
{
    // A leftover row (77) is stored and DELETE on Profile is made to fail, so the build cannot
    // empty the old list.
    InsertRow(state.SystemDbPath(), QStringLiteral("Profile"), {{QStringLiteral("Count 1"), 77.0}});
    RefuseRows(state.SystemDbPath(), QStringLiteral("Profile"), QStringLiteral("DELETE"), QStringLiteral("1"));
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Unused Envelope Numbers"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    PrintIt(*dialog);
    // No run at all: the leftover 77 is not printed either. The failure is shown like a failed
    // print, with an Error box and the dialog closed.
    EXPECT_EQ(dialog->Report1().Runs(), 0);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Stop);
    EXPECT_FALSE(dialog->isVisible());
}

// The letter's greeting follows the salutation choice; the body comes from the system database.
TEST_F(ParReportFormTest, TheFormLetterGreetsByTheChosenForm)
{
    // Family 2 gets a spouse, so the greetings that name both partners have a second name.
    AddSpouse(2, QStringLiteral("Brown"), QStringLiteral("Beth"));
    // Each pair holds the salutation index chosen in the letter form and the greeting expected for
    // Bob and Beth Brown.
    const std::pair<int, const char *> greetings[] = {
        {2, "Dear Bob Brown,"}, {3, "Dear Bob and Beth,"}, {4, "Dear Bob Brown and Beth Brown,"}};
    for (const auto &[choice, greeting] : greetings) {
        SCOPED_TRACE(greeting);
        // When the letter form opens modally, the driver checks its five salutations, picks one
        // and closes it.
        services.modal.Drive<parish::FormLetter>([choice = choice](parish::FormLetter &letter) {
            auto *salutation = letter.findChild<QComboBox *>(QStringLiteral("cboSalutation"));
            ASSERT_EQ(salutation->count(), 5);
            salutation->setCurrentIndex(choice);
            Click(&letter, QStringLiteral("CloseButton"));
        });
        auto dialog = OpenDialog();
        Choose(dialog.get(), "Combo1", QStringLiteral("Form Letter"));
        EXPECT_FALSE(Control(dialog.get(), QStringLiteral("chkPrintDate"))->isVisible());
        Choose(dialog.get(), "Combo2", QStringLiteral("First Name + Last Name"));
        // Dormant Envelope Users selects only family 2, so the printed result has one row to
        // check.
        Choose(dialog.get(), "Combo3", QStringLiteral("Dormant Envelope Users"));
        Click(dialog.get(), QStringLiteral("FormLetButton"));
        PrintIt(*dialog);
        ASSERT_EQ(Printed(*dialog), std::vector<int>{2});
        const report::ReportResult *result = dialog->Report1().LastResult();
        EXPECT_EQ(result->FormulaValue(0, QStringLiteral("Greeting")).Display(),
                  QString::fromLatin1(greeting));
        EXPECT_EQ(result->FormulaValue(0, QStringLiteral("Body")).Display(), QStringLiteral("Thank you."));
    }
}

// A body typed over a letter the other computer changed after the window showed it: Close is refused with
// nothing stored and the typing kept, and the next Close stores it in place of the other computer's.
TEST_F(ParReportFormTest, AFormLetterChangedElsewhereMeanwhileIsRefusedThenStoredInItsPlace)
{
    const QString letter = QStringLiteral("select Letter from System");
    std::optional<parish::FormLetter::Answer> answered;
    // The letter form is opened directly; the callback records an answer only when Close succeeds.
    parish::FormLetter form(state, services.Get());
    ASSERT_TRUE(form.OpenForm(parish::FormLetter::Caller::Parishioners,
                              [&](const parish::FormLetter::Answer &answer) { answered = answer; }));
    auto *body = form.findChild<QPlainTextEdit *>(QStringLiteral("Contents"));
    body->setPlainText(QStringLiteral("Thank you for your gift."));
    {
        // Another computer stores its own while the dialog is open.
        ChangeMeanwhile other(state.SystemDbPath(),
                              QStringLiteral("UPDATE System SET Letter = 'With thanks.'"), 50);
        // The other connection's update has both started and been written before the first Close.
        ASSERT_TRUE(other.Held());
        ASSERT_TRUE(other.Committed());
    }
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(&form, QStringLiteral("CloseButton"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("The form letter was changed on another computer while this window was open, so "
                             "yours was not stored. Close again to store yours in its place."));
    // The database still holds the other computer's letter, the typed text is kept and no answer
    // was given.
    EXPECT_EQ(QueryRows(state.SystemDbPath(), letter), (std::vector<QVariantList>{{"With thanks."}}));
    EXPECT_EQ(body->toPlainText(), QStringLiteral("Thank you for your gift."));
    EXPECT_FALSE(answered.has_value());

    // The second Close stores the typed letter in place of the other one and answers the caller.
    Click(&form, QStringLiteral("CloseButton"));
    EXPECT_TRUE(answered.has_value());
    EXPECT_EQ(QueryRows(state.SystemDbPath(), letter),
              (std::vector<QVariantList>{{"Thank you for your gift."}}));
}

// Every report of the list prints on the fixture's data with its own template and files.
TEST_F(ParReportFormTest, EveryReportPrints)
{
    AddSpouse(1, QStringLiteral("Adams"), QStringLiteral("Al"));
    AddChild(1, 1, QStringLiteral("Amy"));
    // Family 1 gets a spouse, a child, members and an occupation, so each report has a row to
    // print.
    AddMember(1, 0);
    AddMember(1, -1);
    AddMember(1, 1);
    QueryRows(Parish(), QStringLiteral("UPDATE Parishioners SET Occupation = 'Nurse' WHERE ID = 1"));
    // Born and married on the 1st of January, the day spans' default.
    const double newYear = double(QDate(1899, 12, 30).daysTo(QDate(1980, 1, 1)));
    QueryRows(Parish(),
              QStringLiteral("UPDATE Parishioners SET \"Birth Date\" = ?, \"Wedding Date\" = ? WHERE ID = 1"),
              {newYear, newYear});
    QueryRows(Parish(), QStringLiteral("UPDATE Children SET \"Date of Birth\" = ?"), {newYear});
    QueryRows(Parish(), QStringLiteral("UPDATE Parishioners SET Remarks = 'Moved from Perth' WHERE ID = 1"));
    auto dialog = OpenDialog();
    for (int report = 0; report < kReportCount; ++report) {
        const QString caption = ReportCaptions().at(report);
        SCOPED_TRACE(caption.toStdString());
        // Every template is in the tree: a missing one is a failed print that closes the dialog.
        ASSERT_TRUE(report == kMailingLabels ||
                    QFile::exists(SourceDir() + QStringLiteral("/reports/") + TemplateName(report) +
                                  QStringLiteral(".json")));
        Choose(dialog.get(), "Combo1", caption);
        // Some reports need one more choice before they can print: a label size, a field, or the
        // occupation set above.
        if (report == kMailingLabels)
            Activate(dialog.get(), "List3", LabelSizes().at(0));
        if (report == kNameAndField)
            Activate(dialog.get(), "List3", QStringLiteral("Telephone"));
        if (report == kByOccupation)
            Choose(dialog.get(), "Combo3", QStringLiteral("Nurse"));
        PrintIt(*dialog);
        // A failed print hides the dialog, so a visible dialog shows that this report printed, and
        // the message carries Report1's last error.
        ASSERT_TRUE(dialog->isVisible()) << dialog->Report1().LastError().toStdString();
        ASSERT_NE(dialog->Report1().LastDocument(), nullptr);
        QString printed;
        for (const report::Page &page : dialog->Report1().LastDocument()->pages)
            printed += page.Texts().join(QLatin1Char('|'));
        // One value of the fixture each report prints: the family, its child or spouse, an unused number.
        const QString value = report <= kChildrenList                             ? QStringLiteral("Amy")
                              : report == kSpouses || report == kSpouseMinistries ? QStringLiteral("Al")
                              : report == kRegistrationForm ? QStringLiteral("St. Mary's")
                              : report == kUnusedEnvelopes  ? QStringLiteral("3")
                              : report == kWithRemarks      ? QStringLiteral("Moved from Perth")
                              : report == kAnniversaries    ? QStringLiteral("01/01/1980")
                              : report == kFormLetter       ? QStringLiteral("Kingston")
                                                            : QStringLiteral("Adams");
        EXPECT_TRUE(printed.contains(value)) << value.toStdString() << " in " << printed.toStdString();
    }
}

// The 31st label of a 30-label sheet starts the second page.
TEST_F(ParReportFormTest, TheThirtyFirstLabelGoesOnPageTwo)
{
    for (int id = 5; id <= 31; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id, 2, 10, QLatin1Char('0')), QStringLiteral("F"));
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Mailing Labels"));
    Activate(dialog.get(), "List3", LabelSizes().at(0));
    PrintIt(*dialog);
    const report::Document *doc = dialog->Report1().LastDocument();
    ASSERT_NE(doc, nullptr) << dialog->Report1().LastError().toStdString();
    // 31 families in name order (Adams, Brown, Clark, 27 Family names, Young) fill one sheet of 30
    // and start a second.
    ASSERT_EQ(doc->pages.size(), 2u);
    // Adams, Brown, Clark, Family05 to Family31, then Young: the 31st.
    EXPECT_TRUE(doc->pages[0].Texts().join(QLatin1Char(' ')).contains(QStringLiteral("Family31")));
    EXPECT_TRUE(doc->pages[1].Texts().join(QLatin1Char(' ')).contains(QStringLiteral("Young")));
    EXPECT_FALSE(doc->pages[0].Texts().join(QLatin1Char(' ')).contains(QStringLiteral("Young")));
}

// A birthday span across the new year takes December and January.
TEST_F(ParReportFormTest, ABirthdaySpanCrossesTheYearEnd)
{
    const std::pair<int, QDate> born[] = {
        {1, QDate(1980, 12, 20)}, {2, QDate(1975, 1, 10)}, {3, QDate(1990, 6, 1)}, {4, QDate(1960, 2, 2)}};
    for (const auto &[id, date] : born)
        QueryRows(Parish(), QStringLiteral("UPDATE Parishioners SET \"Birth Date\" = ? WHERE ID = ?"),
                  {double(QDate(1899, 12, 30).daysTo(date)), id});
    auto dialog = OpenDialog();
    Choose(dialog.get(), "Combo1", QStringLiteral("Parishioners' or Spouses' Birthday"));
    Choose(dialog.get(), "Combo2", QStringLiteral("First Name + Last Name"));
    Choose(dialog.get(), "MonthCombo(0)", QStringLiteral("Dec"));
    Choose(dialog.get(), "MonthCombo(1)", QStringLiteral("Jan"));
    // The span runs from December (day 1, the default) to 31 January.
    Find(dialog.get(), QStringLiteral("bDay(1)"))->setText(QStringLiteral("31"));
    PrintIt(*dialog);
    // Only the 20 Dec and 10 Jan birthdays fall in the span; June and 2 February fall outside.
    EXPECT_EQ(Printed(*dialog), (std::vector<int>{1, 2}));
    EXPECT_EQ(dialog->Report1().Formulas[6], QStringLiteral("bStart= 1201"));
    // The bounds are written as month × 100 + day: 12 × 100 + 1 = 1201 and 1 × 100 + 31 = 131.
    EXPECT_EQ(dialog->Report1().Formulas[7], QStringLiteral("bFinish= 131"));
}

// Each template of the dialog declares every formula name the dialog can set.
TEST_F(ParReportFormTest, EveryTemplateDeclaresTheDialogsFormulas)
{
    QStringList templates;
    // Reports whose template name is empty are skipped; each label size adds its own template, for
    // 26 in all.
    for (int report = 0; report < kReportCount; ++report)
        if (!TemplateName(report).isEmpty())
            templates << TemplateName(report);
    for (int label = 0; label < LabelSizes().size(); ++label)
        templates << LabelTemplate(label);
    ASSERT_EQ(templates.size(), 26);
    for (const QString &name : templates) {
        SCOPED_TRACE(name.toStdString());
        // The template is looked up by its .rpt name in the source tree's reports folder. An empty
        // path means it was not found there.
        const QString file =
            report::FindTemplateFile(name + QStringLiteral(".rpt"), SourceDir() + QStringLiteral("/reports"));
        ASSERT_FALSE(file.isEmpty()) << "no template";
        const report::Template t = report::LoadTemplate(file);
        // Every formula name the dialog can set must be declared in each template.
        for (const QString &formula : FormulaNames())
            EXPECT_NE(t.FindFormula(formula), nullptr) << formula.toStdString();
    }
}

} // namespace
} // namespace vestrel::test
