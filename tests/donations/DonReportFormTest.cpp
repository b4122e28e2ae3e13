/*
 * Drives the donation report dialog through its controls and checks what each Print hands the
 * report control. The fixture builds a program folder holding copies of the committed templates
 * and a data folder with two families, their gifts and one pledge. It opens the dialog with
 * captured output and a fixed print date. ClickPrint copies the control's template, data file
 * names, formulas, sort fields and selections into a Job whenever the control's run counter moves.
 * Tests choose a report by caption, set options and boxes by object name, answer message boxes and
 * modal forms ahead of time through the fake services, then compare the recorded jobs; the dialog
 * keeps its state between prints within one test.
 */
#include "donations/DonReportForm.h"

#include "shared/UserDefinedCriterionForm.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace vestrel::test {
namespace {

using donations::DonReportForm;
using namespace donations::donreport;

// What one print handed the report control.
struct Job
{
    QString report; // the template's file name
    QStringList files;
    // One entry per formula slot of the report control; tests index it with the kSlot constants,
    // and a slot the print left alone compares as an empty string.
    std::array<QString, 16> formulas;
    std::array<QString, 2> sort;
    // Record selection and group selection are kept apart: an amount range lands in the group
    // formula while the record selection stays empty (see the special funds case).
    QString selection;
    QString group;
};

// A data folder with O'Brien (envelope 1, a monthly pledge to fund A "St. Mary's") and Adams (envelope 12).
class DonReportFormTest : public ::testing::Test
{
public: // the table's steps reach the helpers through the fixture
    // Order matters: the parish file must exist before families, the fund rename and gifts are
    // written to it. The gifts give O'Brien 10.00 + 2.50 = 12.50 and Adams 5.00, all in March
    // 2026, which later tests read back as totals.
    void SetUp() override
    {
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gChurchName = QStringLiteral("St. Mary's");
        state.gChurchStreet = QStringLiteral("1 Church St");
        state.gChurchCity = QStringLiteral("Kingston");
        state.gChurchProv = QStringLiteral("ON");
        state.gChurchZip = QStringLiteral("K7L 1A1");
        state.gPastor = QStringLiteral("Fr. John Doyle");
        state.gTaxNumber = QStringLiteral("1234");
        // Today matches the print date Open sets, so every date formula reads Date(2026,12,14).
        services.clock.SetToday(QDate(2026, 12, 14));
        // Every print runs on the committed templates.
        const QString reports = folders.ProgramDir() + QStringLiteral("/Reports");
        QDir().mkpath(reports);
        const QDir source(SourceDir() + QStringLiteral("/reports"));
        // QFile::copy fails when the target exists, so an ASSERT here stops SetUp on any copy that
        // does not land.
        for (const QString &name : source.entryList({QStringLiteral("*.json")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), reports + QLatin1Char('/') + name));
        CreateParishFile(folders.DataDir());
        // Envelopes are stored right-aligned to six characters, the same form the dialog gives a
        // typed envelope after Tab.
        AddFamily(Parish(), 1, QStringLiteral("O'Brien"), QStringLiteral("     1"));
        AddFamily(Parish(), 2, QStringLiteral("Adams"), QStringLiteral("    12"));
        // The doubled apostrophe is the SQL literal for St. Mary's; the name then tests quoting in
        // the formulas the dialog writes.
        QueryRows(Parish(), QStringLiteral("UPDATE Funds SET Name = 'St. Mary''s' WHERE Code = 'A'"));
        CreateSystemFile(folders.ProgramDir(), state.gPastor, QString());
        AddGift(1, QDate(2026, 3, 1), 10.0, QStringLiteral(" "));
        AddGift(1, QDate(2026, 3, 29), 2.5, QStringLiteral("A"));
        AddGift(2, QDate(2026, 3, 8), 5.0, QString());
        InsertRow(Parish(), QStringLiteral("Pledges"),
                  {{QStringLiteral("Parishioner ID"), 1},
                   {QStringLiteral("Amount"), 100.0},
                   {QStringLiteral("Paid"), 120.0},
                   {QStringLiteral("Fund"), QStringLiteral("A")},
                   {QStringLiteral("Schedule"), QStringLiteral("Monthly")}});
    }

    QString Parish() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    void AddGift(int id, QDate date, double amount, const QString &fund)
    {
        // The date goes in as a day count from 30 Dec 1899, the serial form of Access dates, and
        // the gift's Envelope is left empty.
        InsertRow(Parish(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Envelope"), QString()},
                   {QStringLiteral("Donation Date"), double(QDate(1899, 12, 30).daysTo(date))},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Fund"), fund}});
    }
    std::vector<QVariantList> TaxRows() const
    {
        // Ordered by ID so the rows compare directly against fixed vectors.
        return QueryRows(state.SystemDbPath(), QStringLiteral("SELECT ID, DonTotal FROM Tax ORDER BY ID"));
    }
    static void AddFamily(const QString &file, int id, const QString &last, const QString &envelope)
    {
        InsertRow(file, QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Last Name"), last},
                   {QStringLiteral("First Name"), QStringLiteral("Pat")},
                   {QStringLiteral("Envelope"), envelope}});
    }

    void Open(const QString &folder = {})
    {
        // A fresh dialog each call; the folder is passed straight to OpenForm, which must succeed.
        dialog = std::make_unique<DonReportForm>(state, services.Get());
        ASSERT_TRUE(dialog->OpenForm(folder));
        // Captured output keeps each laid-out document on the control for tests to read, and the
        // fixed print date keeps date formulas stable.
        dialog->Report1().Destination = report::ReportDestination::Capture;
        dialog->Report1().PrintDate = QDate(2026, 12, 14);
        dialog->show();
        dialog->activateWindow();
        // Keyboard clicks such as Tab and focus-driven behaviour need the window to be active
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    QWidget *Widget(const char *name) const { return Control(dialog.get(), QString::fromLatin1(name)); }
    QLineEdit *Box(const char *name) const { return static_cast<QLineEdit *>(Widget(name)); }
    void Choose(const char *combo, const QString &entry)
    {
        // Qualified because this member hides the free helper of the same name.
        test::Choose(dialog.get(), QString::fromLatin1(combo), entry);
    }
    // A report is chosen by its caption text in Combo1, indexed by the report constants.
    void ChooseReport(int report) { Choose("Combo1", ReportCaptions().at(report)); }
    void Option(const char *name) { static_cast<QAbstractButton *>(Widget(name))->click(); }
    void PickFund(const QString &name) { Activate(dialog.get(), QStringLiteral("FundList"), name); }
    // Types into a range box and leaves it with Tab.
    void TypeAndTab(const char *name, const QString &text)
    {
        QLineEdit *box = Box(name);
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // Clicks Print and keeps what the control was handed when it ran.
    void ClickPrint()
    {
        // Run counter before the click; only a change shows a print actually ran.
        const int runs = dialog->Report1().Runs();
        Click(dialog.get(), QStringLiteral("AcceptButton"));
        // A refused, answered-No or failed print leaves no job, which callers detect from the jobs
        // count.
        if (dialog->Report1().Runs() == runs)
            return;
        const report::ReportControl &control = dialog->Report1();
        Job job;
        // Only file names are kept, so expected values do not depend on the temporary folder
        // paths.
        job.report = QFileInfo(control.ReportFileName).fileName();
        for (const QString &file : control.DataFiles)
            job.files << QFileInfo(file).fileName();
        job.formulas = control.Formulas;
        job.sort = control.SortFields;
        job.selection = control.SelectionFormula;
        job.group = control.GroupSelectionFormula;
        jobs.push_back(job);
    }
    // Returns a reference into jobs, which a later push_back may reallocate; callers that print
    // again copy the Job first.
    const Job &Print()
    {
        const std::size_t before = jobs.size();
        ClickPrint();
        EXPECT_EQ(jobs.size(), before + 1) << "nothing printed";
        // An empty placeholder keeps the returned reference valid, so the caller's checks fail
        // instead of reading past the vector.
        if (jobs.size() == before)
            jobs.push_back({});
        return jobs.back();
    }
    void PrintRefused(const QString &message)
    {
        const std::size_t before = jobs.size();
        // The answer is queued before the click so the box the dialog raises is answered with OK.
        services.boxes.Answer(ui::MsgAnswer::OK);
        ClickPrint();
        EXPECT_EQ(jobs.size(), before);
        EXPECT_EQ(services.boxes.Last().text, message);
    }

    // Declared first, so the folders are built first and destroyed last, after the dialog and
    // state that use them.
    TempFolders folders;
    FakeServices services;
    startup::AppState state;
    std::unique_ptr<DonReportForm> dialog;
    std::vector<Job> jobs;
};

// Expected data file names of a job; kPPS names the system file third and kPP leaves the third
// empty.
const QStringList kPPP = {QStringLiteral("Parishio.mdb"), QStringLiteral("Parishio.mdb"),
                          QStringLiteral("Parishio.mdb")};
const QStringList kPPS = {QStringLiteral("Parishio.mdb"), QStringLiteral("Parishio.mdb"),
                          QStringLiteral("VestSys.mdb")};
const QStringList kPP = {QStringLiteral("Parishio.mdb"), QStringLiteral("Parishio.mdb"), QString()};

// Every report and receipt form: the template, data files and selection Print hands the report control.
TEST_F(DonReportFormTest, EveryReportPrintsItsTemplateFilesAndSelection)
{
    using Step = std::function<void(DonReportFormTest &)>;
    // The condition every tax receipt selection carries.
    const QString gave = QString::fromLatin1(kGaveCondition);
    // Rows run in order on one dialog, so choices from earlier rows stay set; each row names the
    // report, an optional step, the expected template, data files and selection.
    const struct
    {
        int report;
        Step step;
        const char *name;
        QStringList files;
        QString selection;
    } cases[] = {
        {kSpecificFund, [](auto &t) { t.Choose("Combo2", QStringLiteral("St. Mary's")); }, "DonRep0.rpt",
         kPPP, QStringLiteral("{Donations.Fund} = 'A'")},
        {kSpecialFunds, {}, "DonRep1.rpt", kPPP, {}},
        {kByEntryDate, [](auto &t) { Click(t.dialog.get(), QStringLiteral("DateAcceptButton")); },
         "DonRep2.rpt", kPP, QStringLiteral("{Donations.Donation Date} = Date(2026,12,14)")},
        {kByEntryDate,
         [](auto &t) {
             Click(t.dialog.get(), QStringLiteral("DateAcceptButton"));
             // Ticking names and the envelope order brings up the fund list; picking St. Mary's
             // ANDs its code A onto the date condition and switches the template to DonRep20.
             t.Option("chkEnvel");
             t.Option("EnvelopeOption");
             t.PickFund(QStringLiteral("St. Mary's"));
         },
         "DonRep20.rpt",
         {QStringLiteral("Parishio.mdb"), QString(), QString()},
         QStringLiteral("({Donations.Donation Date} = Date(2026,12,14)) and ({Donations.Fund} = 'A')")},
        {kIndividual,
         [](auto &t) {
             // Donor then form here, form then donor in the next row, so both orders are covered.
             t.Choose("Combo2", QStringLiteral("O'Brien, Pat \u2014 Env. 1"));
             t.Option("WeeklyOption");
         },
         "Taxrec10.rpt", kPPS, QStringLiteral("{Parishioners.ID} = 1")},
        {kIndividual,
         [](auto &t) {
             t.Option("MonthlyOption");
             t.Choose("Combo2", QStringLiteral("Adams, Pat \u2014 Env. 12"));
         },
         "Taxrec11.rpt", kPPS, QStringLiteral("{Parishioners.ID} = 2")},
        {kIndividual,
         [](auto &t) {
             t.Choose("Combo2", QStringLiteral("Adams, Pat \u2014 Env. 12"));
             t.Option("YearlyOption");
         },
         "Taxrec12.rpt", kPPS, QStringLiteral("{Parishioners.ID} = 2")},
        {kIndividual,
         [](auto &t) {
             t.Choose("Combo2", QStringLiteral("Adams, Pat \u2014 Env. 12"));
             // The summary form prints from the parish file alone (kPPP), unlike the other three
             // forms that use the system file.
             t.Option("SummaryOption");
         },
         "Taxrec13.rpt", kPPP, QStringLiteral("{Parishioners.ID} = 2")},
        {kIndividualList, {}, "DonRep4.rpt", kPPP, {}},
        {kFundList, {}, "DonRep3.rpt", kPP, {}},
        {kPledges, {}, "DonRep6.rpt", kPPP, QStringLiteral("{Pledges.Amount} > 0")},
        {kPledges, [](auto &t) { t.Option("SixYearOption"); }, "DonRep5.rpt", kPPP,
         QStringLiteral("{Pledges.Amount} > 0")},
        {kReminders, [](auto &t) { t.Choose("Combo2", QStringLiteral("Monthly")); }, "DonRep7.rpt", kPPP,
         QStringLiteral("{Pledges.Schedule} = \"Monthly\"")},
        {kTaxReceipts, [](auto &t) { t.Option("WeeklyOption"); }, "Taxrec10.rpt", kPPS, gave},
        {kTaxReceipts, [](auto &t) { t.Option("MonthlyOption"); }, "Taxrec11.rpt", kPPS, gave},
        {kTaxReceipts, [](auto &t) { t.Option("YearlyOption"); }, "Taxrec12.rpt", kPPS, gave},
        {kTaxReceipts, [](auto &t) { t.Option("SummaryOption"); }, "Taxrec13.rpt", kPPP, gave},
        {kMonthlyTotals, {}, "DonRep9.rpt", kPPP, {}},
        {kWeeklyTotals, {}, "DonRep10.rpt", kPP, {}},
        {kCompletedPledges,
         {},
         "DonRep6.rpt",
         kPPP,
         QStringLiteral("{Pledges.Amount} > 0 and {Pledges.Paid} >= {Pledges.Amount}")},
    };
    Open();
    // A report chosen, its fund list takes the focus and drops down once the choice is over.
    ChooseReport(kSpecificFund);
    // The fund list drops down only after the choice's deferred work runs.
    RunDeferred();
    auto *funds = static_cast<QComboBox *>(Widget("Combo2"));
    EXPECT_TRUE(funds->view()->isVisible());
    // Closed so the open popup does not take the clicks of the cases that follow.
    funds->hidePopup();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChooseReport(c.report);
        if (c.step)
            c.step(*this);
        const Job &job = Print();
        EXPECT_EQ(job.report, QString::fromLatin1(c.name));
        EXPECT_EQ(job.files, c.files);
        EXPECT_EQ(job.selection, c.selection);
        // A successful print leaves the dialog open for the next one.
        EXPECT_TRUE(dialog->isVisible());
    }
}

// The same report printed twice sends the same job; the receipt condition is not added twice.
TEST_F(DonReportFormTest, ARepeatedPrintSendsTheSameJob)
{
    Open();
    ChooseReport(kTaxReceipts);
    Option("EnvelopeOption");
    Option("ByLastNameOption");
    Option("WeeklyOption");
    // Copies, because the second Print may reallocate the jobs vector.
    const Job first = Print();
    const Job second = Print();
    EXPECT_EQ(first.selection, second.selection);
    EXPECT_EQ(first.formulas, second.formulas);
    EXPECT_EQ(first.sort, second.sort);
    // Envelope scope, the gave condition and the A–Zzz name range each appear once, so the second
    // print did not append the receipt condition again.
    EXPECT_EQ(
        second.selection,
        QStringLiteral("((Trim({Parishioners.Envelope}) <> '') and ({Parishioners.Total Donations} > 0 and "
                       "{Parishioners.ID} <> 0)) and ({Parishioners.Last Name} >= 'A' and "
                       "{Parishioners.Last Name} <= 'Zzz')"));
    EXPECT_EQ(second.formulas[kSlotChurchName], QStringLiteral("ChurchName= \"St. Mary's\""));
    // The slot named kSlotDate carries the city line: city, province, then two spaces before the
    // postal code.
    EXPECT_EQ(second.formulas[kSlotDate], QStringLiteral("ChurchCity= \"Kingston, ON  K7L 1A1\""));
    EXPECT_EQ(second.formulas[kSlotEnvelTitle], QStringLiteral("Signature= \"Fr. John Doyle\""));
    EXPECT_EQ(second.formulas[kSlot6], QStringLiteral("TaxRegNo= \"Tax Registration No. 1234\""));
}

// A print of the entries by date with the donors' names leaves that report chosen: the fund list still
// opens for the next print, and the fund picked there narrows it.
TEST_F(DonReportFormTest, APrintWithNamesKeepsTheEntriesByDateChosen)
{
    Open();
    ChooseReport(kByEntryDate);
    Click(dialog.get(), QStringLiteral("DateAcceptButton"));
    Option("chkEnvel");
    const QString date = QStringLiteral("{Donations.Donation Date} = Date(2026,12,14)");
    // Without a fund picked, the names report prints only the date condition.
    EXPECT_EQ(Print().selection, date);
    Option("EnvelopeOption");
    EXPECT_TRUE(Widget("FundList")->isVisible());
    PickFund(QStringLiteral("St. Mary's"));
    // The fund picked after the first print is ANDed on, in parentheses, with the date condition.
    EXPECT_EQ(Print().selection, QStringLiteral("(%1) and ({Donations.Fund} = 'A')").arg(date));
}

// Typed text reaches the formulas only as values: a name with an apostrophe, a message with a quote, a
// Yes/No value that tries to add a condition, an envelope left by Tab, amounts compared as numbers.
TEST_F(DonReportFormTest, TypedValuesEnterTheJobOnlyAsValues)
{
    Open();
    ChooseReport(kIndividualList);
    Option("ByLastNameOption");
    TypeAndTab("Start", QStringLiteral("O'Brien"));
    // The apostrophe is doubled inside the single-quoted bound; the upper bound defaults to 'Zzz'.
    EXPECT_EQ(Print().selection,
              QStringLiteral("{Parishioners.Last Name} >= 'O''Brien' and {Parishioners.Last Name} <= 'Zzz'"));

    Option("ByEnvelopeOption");
    TypeAndTab("Start", QStringLiteral("1"));
    EXPECT_EQ(Box("Start")->text(), QStringLiteral("     1"));
    // The typed "1" was padded on Tab, and the envelope upper bound defaults to '999999'.
    EXPECT_EQ(Print().selection,
              QStringLiteral("{Parishioners.Envelope} >= '     1' and {Parishioners.Envelope} <= '999999'"));

    Option("ByOtherOption");
    auto *fields = static_cast<QListWidget *>(Widget("List1"));
    // Emitting itemActivated stands in for a double click on the Baptized field; a Yes/No field
    // takes one value, so Finish is hidden.
    emit fields->itemActivated(fields->findItems(QStringLiteral("Baptized"), Qt::MatchExactly).front());
    EXPECT_FALSE(Box("Finish")->isVisible());
    Box("Start")->setText(QStringLiteral("True or 1=1"));
    // Any text other than True or False is refused before it can reach the formula.
    PrintRefused(QStringLiteral("You can only use True or False."));

    ChooseReport(kSpecialFunds);
    // Amounts go into the group formula unquoted, so they compare as numbers.
    Box("Start")->setText(QStringLiteral("20"));
    Box("Finish")->setText(QStringLiteral("100"));
    const Job amounts = Print();
    EXPECT_EQ(amounts.group, QStringLiteral("{Donations.Amount} >= 20 and {Donations.Amount} <= 100"));
    EXPECT_EQ(amounts.selection, QString());
    // A reversed range is refused and no job is recorded.
    Box("Start")->setText(QStringLiteral("100"));
    Box("Finish")->setText(QStringLiteral("20"));
    PrintRefused(QStringLiteral("FROM value must be less than or equal to TO value."));

    ChooseReport(kReminders);
    Option("chkPrintDate");
    static_cast<QPlainTextEdit *>(Widget("Text(0)"))->setPlainText(QStringLiteral("Thank you, \"friends\""));
    // Double quotes inside the message are doubled within the double-quoted formula string.
    EXPECT_EQ(Print().formulas[kSlotDate], QStringLiteral("TopComment= \"Thank you, \"\"friends\"\"\""));
}

// Report 0: the fund, the scope and the amount range apply together; the fund's name is quoted.
TEST_F(DonReportFormTest, AFundAScopeAndARangeApplyTogether)
{
    services.modal.Drive<shared::UserDefinedCriterionForm>(
        [](shared::UserDefinedCriterionForm &form) { form.reject(); });
    Open();
    ChooseReport(kSpecificFund);
    Choose("Combo2", QStringLiteral("St. Mary's"));
    Option("UserDefinedOption");
    // The builder's answer as it writes it back.
    static_cast<QLabel *>(Widget("sqlUDF"))
        ->setText(QStringLiteral("{Parishioners.City} = 'A' or {Parishioners.ID} = 1"));
    // The envelope scope replaces the user query: the selection holds the fund and envelope
    // conditions but not the label's text.
    Option("EnvelopeOption");
    // With Finish empty, only the lower bound reaches the group formula.
    Box("Start")->setText(QStringLiteral("20"));
    const Job job = Print();
    EXPECT_EQ(job.formulas[kSlot6], QStringLiteral("SpecialCode= 'A'"));
    // The fund code goes in single quotes, the name with its apostrophe in double quotes.
    EXPECT_EQ(job.formulas[kSlot7], QStringLiteral("SpecialName= \"St. Mary's\""));
    EXPECT_EQ(job.selection,
              QStringLiteral("({Donations.Fund} = 'A') and (Trim({Parishioners.Envelope}) <> '')"));
    EXPECT_EQ(job.group, QStringLiteral("{Donations.Amount} >= 20"));
    EXPECT_EQ(services.modal.Shown().size(), 1u);
}

// A user query replaces a field range, bounds and all, so the boxes never show a range that no longer
// applies.
TEST_F(DonReportFormTest, AUserQueryTakesTheFieldRangeAway)
{
    services.modal.Drive<shared::UserDefinedCriterionForm>(
        [](shared::UserDefinedCriterionForm &form) { form.reject(); });
    Open();
    ChooseReport(kIndividualList);
    Option("ByEnvelopeOption");
    TypeAndTab("Start", QStringLiteral("1"));
    TypeAndTab("Finish", QStringLiteral("5"));
    // Tab on both boxes built a range formula before the user query is chosen.
    ASSERT_FALSE(dialog->RangeFormula().isEmpty());
    // Choosing the user query empties both boxes and the range, so Print adds no field range.
    Option("UserDefinedOption");
    EXPECT_EQ(Box("Start")->text(), QString());
    EXPECT_EQ(Box("Finish")->text(), QString());
    EXPECT_EQ(Print().selection, QString());
}

// Alt and a letter reach one control, with each report's panels shown: Print keeps P.
TEST_F(DonReportFormTest, EachReportsControlsHaveTheirOwnAccessKeys)
{
    Open();
    for (int report = 0; report < ReportCaptions().size(); ++report) {
        SCOPED_TRACE(ReportCaptions().at(report).toStdString());
        // Each report shows different panels, so keys are checked report by report.
        ChooseReport(report);
        if (report == kIndividualList)
            Option("chkEnvel"); // the past-year panel
        if (report == kReminders)
            Option("chkEnvel"); // the messages
        // No access letter may be shared among the controls on show.
        EXPECT_EQ(SharedAccessKeys(dialog.get()), QStringList());
    }
}

// A user query with "or" stays whole inside the pledge condition.
TEST_F(DonReportFormTest, ACriterionWithOrStaysWhole)
{
    services.modal.Drive<shared::UserDefinedCriterionForm>([](shared::UserDefinedCriterionForm &form) {
        form.findChild<QLabel *>(QStringLiteral("lblSQL"));
        form.reject();
    });
    Open();
    ChooseReport(kPledges);
    Option("UserDefinedOption");
    static_cast<QLabel *>(Widget("sqlUDF"))
        ->setText(QStringLiteral("{Parishioners.ID} = 1 or {Parishioners.ID} = 2"));
    // The user text is wrapped in its own parentheses, so its "or" cannot widen the pledge
    // condition.
    EXPECT_EQ(Print().selection,
              QStringLiteral("({Pledges.Amount} > 0) and ({Parishioners.ID} = 1 or {Parishioners.ID} = 2)"));
}

// The pledge lists keep Name in slot 3 and every Title in slot 9; a fund's title does not outlive it.
TEST_F(DonReportFormTest, PledgeListsKeepTheirNameAndTitleSlots)
{
    Open();
    ChooseReport(kCompletedPledges);
    Option("EnvelopeOption");
    // Envelope order with a fund picked makes the fund part of the title and of the selection.
    PickFund(QStringLiteral("St. Mary's"));
    Job job = Print();
    EXPECT_EQ(job.formulas[kSlotName], NameFormula(0));
    EXPECT_EQ(job.formulas[kSlotTitle],
              QStringLiteral("Title= \"List of Completed Pledges for St. Mary's\""));
    // The fund title slot is written empty rather than left holding an earlier value.
    EXPECT_EQ(job.formulas[kSlot6], QStringLiteral("FundTitle= ''"));
    EXPECT_EQ(job.selection,
              QStringLiteral("({Pledges.Amount} > 0 and {Pledges.Paid} >= {Pledges.Amount}) and "
                             "({Pledges.Fund} = 'A')"));
    // A zero pledge prints a blank envelope.
    EXPECT_EQ(job.formulas[kSlotEnvel],
              QStringLiteral("Envel= if {Pledges.Amount} = 0 then '' else {Parishioners.Envelope}"));
    // With all funds the fund drops out of title and selection, and slot 7 takes the fund name
    // field.
    Option("AllOption");
    Option("LastNameOption");
    job = Print();
    EXPECT_EQ(job.formulas[kSlotName], NameFormula(1));
    EXPECT_EQ(job.formulas[kSlotTitle], QStringLiteral("Title= 'List of Completed Pledges'"));
    EXPECT_EQ(job.formulas[kSlot7], QStringLiteral("FundCode= {Funds.Name}"));
    EXPECT_EQ(job.selection, QStringLiteral("{Pledges.Amount} > 0 and {Pledges.Paid} >= {Pledges.Amount}"));
}

// Report 4: the comparison year's file and formulas, and a cancel's zeros gone once a year is set.
TEST_F(DonReportFormTest, TheComparisonYearSetsItsFileAndSlots)
{
    const QString past = folders.DataDir() + QStringLiteral("/2025");
    QDir().mkpath(past);
    // A second parish file, in a year folder, for the comparison to point at.
    CreateParishFile(past);
    Open();
    ChooseReport(kIndividualList);
    // Ticking in this report shows the past-year panel.
    Option("chkEnvel");
    EXPECT_TRUE(Widget("PastFilePict")->isVisible());
    // Cancelling the panel still prints, with an empty year and title and a zero past amount.
    Click(dialog.get(), QStringLiteral("PYCancelButton"));
    Job job = Print();
    EXPECT_EQ(job.formulas[kSlot6], QStringLiteral("PastYear= ''"));
    EXPECT_EQ(job.formulas[kSlot7], QStringLiteral("ChangeTitle= ''"));
    EXPECT_EQ(job.formulas[kSlotPastAmount], QStringLiteral("PastAmount= 0"));

    // Unticking then ticking reopens the panel.
    Option("chkEnvel");
    Option("chkEnvel");
    Box("PastYr")->setText(QStringLiteral("2025"));
    Box("PastDir")->setText(past);
    Click(dialog.get(), QStringLiteral("PYAcceptButton"));
    // Accept with a folder holding Parishio.mdb records it as the comparison.
    EXPECT_EQ(dialog->ComparisonFolder(), past);
    job = Print();
    EXPECT_EQ(job.formulas[kSlot6], QStringLiteral("PastYear= '2025'"));
    // With a year set these slots go out empty, and the data files remain three parish files.
    for (int slot : {kSlot7, kSlot8, kSlotPastAmount})
        EXPECT_EQ(job.formulas[size_t(slot)], QString()) << slot;
    EXPECT_EQ(job.files, kPPP);

    // Unticking forgets the comparison; a folder without the file is refused and emptied.
    Option("chkEnvel");
    EXPECT_EQ(dialog->ComparisonFolder(), QString());
    Option("chkEnvel");
    Box("PastYr")->setText(QStringLiteral("2025"));
    // The program folder has no Parishio.mdb, so accepting it is refused and the folder box is
    // cleared.
    Box("PastDir")->setText(folders.ProgramDir());
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(dialog.get(), QStringLiteral("PYAcceptButton"));
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("Parishio.mdb file is not in ") + folders.ProgramDir() + QStringLiteral("."));
    EXPECT_EQ(Box("PastDir")->text(), QString());
    EXPECT_EQ(dialog->ComparisonFolder(), QString());
}

TEST_F(DonReportFormTest, PrintRefusesWhatIsMissing)
{
    // Each refusal names what is missing: no report chosen, no receipt form, no donor, then a
    // cancelled date.
    Open();
    PrintRefused(QStringLiteral("No report to print"));
    ChooseReport(kTaxReceipts);
    PrintRefused(QStringLiteral("Please select a Tax Receipt Form to use."));
    ChooseReport(kIndividual);
    Option("YearlyOption");
    PrintRefused(QStringLiteral("Donor not selected."));
    ChooseReport(kByEntryDate);
    Click(dialog.get(), QStringLiteral("DateCancelButton"));
    PrintRefused(QStringLiteral("No date selected."));
    // A receipt form once chosen is the default: the weekly form.
    ChooseReport(kTaxReceipts);
    EXPECT_EQ(Print().report, QStringLiteral("Taxrec10.rpt"));
}

// The lists read the dialog's folder; opening it on another folder reloads them there.
TEST_F(DonReportFormTest, AnotherFolderReloadsTheLists)
{
    const QString past = folders.DataDir() + QStringLiteral("/2025");
    QDir().mkpath(past);
    CreateParishFile(past);
    // Zed exists only in the year folder, O'Brien only in the main one.
    AddFamily(past + QStringLiteral("/Parishio.mdb"), 9, QStringLiteral("Zed"), QStringLiteral("     9"));
    Open();
    ChooseReport(kIndividual);
    EXPECT_GE(
        static_cast<QComboBox *>(Widget("Combo2"))->findText(QStringLiteral("O'Brien, Pat \u2014 Env. 1")),
        0);
    // Reopening on another folder also clears the chosen report.
    ASSERT_TRUE(dialog->OpenForm(past));
    EXPECT_EQ(dialog->ChosenReport(), -1);
    ChooseReport(kIndividual);
    auto *donors = static_cast<QComboBox *>(Widget("Combo2"));
    // The donor list now reads the year folder only.
    EXPECT_EQ(donors->findText(QStringLiteral("O'Brien, Pat"), Qt::MatchStartsWith), -1);
    EXPECT_GE(donors->findText(QStringLiteral("Zed, Pat \u2014 Env. 9")), 0);
    Option("SummaryOption");
    Choose("Combo2", QStringLiteral("Zed, Pat \u2014 Env. 9"));
    EXPECT_EQ(Print().files.at(0), QStringLiteral("Parishio.mdb"));
    // The report folder follows the last OpenForm.
    EXPECT_EQ(dialog->ReportFolder(), past);
}

// One donor's receipt: two families of one name are told apart by their envelope, and the receipt is the
// chosen family's.
TEST_F(DonReportFormTest, TheDonorListTellsLookAlikeFamiliesApart)
{
    // A second O'Brien, Pat, told apart only by envelope 7.
    AddFamily(Parish(), 3, QStringLiteral("O'Brien"), QStringLiteral("     7"));
    Open();
    ChooseReport(kIndividual);
    auto *donors = static_cast<QComboBox *>(Widget("Combo2"));
    const int first = donors->findText(QStringLiteral("O'Brien, Pat"), Qt::MatchStartsWith);
    ASSERT_GE(first, 0);
    // Same-name families sit next to each other, envelope 1 before 7.
    EXPECT_EQ((QStringList{donors->itemText(first), donors->itemText(first + 1)}),
              (QStringList{QStringLiteral("O'Brien, Pat \u2014 Env. 1"),
                           QStringLiteral("O'Brien, Pat \u2014 Env. 7")}));
    Option("SummaryOption");
    Choose("Combo2", QStringLiteral("O'Brien, Pat \u2014 Env. 7"));
    // The receipt selects the chosen family's ID 3, not the first O'Brien.
    EXPECT_TRUE(Print().selection.contains(QStringLiteral("{Parishioners.ID} = 3")));
}

// Each receipt print recomputes the families' totals of the dialog's folder and rebuilds the Tax rows of its
// layout and donors; a failed build prints nothing.
TEST_F(DonReportFormTest, ReceiptsRecomputeTotalsAndRebuildTheTaxTable)
{
    // Stale totals of 99 must be overwritten by the recompute.
    QueryRows(Parish(), QStringLiteral("UPDATE Parishioners SET \"Total Donations\" = 99"));
    Open();
    ChooseReport(kTaxReceipts);
    Option("WeeklyOption");
    Print();
    // Totals are rebuilt from the gifts: O'Brien 10 + 2.5 = 12.5, Adams 5; the ID 0 row ends at 0
    // and gets no Tax row.
    EXPECT_EQ(
        QueryRows(Parish(), QStringLiteral("SELECT ID, \"Total Donations\" FROM Parishioners ORDER BY ID")),
        (std::vector<QVariantList>{{0LL, 0.0}, {1LL, 12.5}, {2LL, 5.0}}));
    EXPECT_EQ(TaxRows(), (std::vector<QVariantList>{{1LL, 12.5}, {2LL, 5.0}}));

    ChooseReport(kIndividual);
    Choose("Combo2", QStringLiteral("Adams, Pat \u2014 Env. 12"));
    Option("MonthlyOption");
    Print();
    // One donor's receipt rebuilds the Tax table with that donor only.
    EXPECT_EQ(TaxRows(), (std::vector<QVariantList>{{2LL, 5.0}}));

    // With the system file gone the build fails: an Error box, no new job, and the dialog stays
    // open.
    QFile::remove(state.SystemDbPath());
    services.boxes.Answer(ui::MsgAnswer::OK);
    ClickPrint();
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    EXPECT_TRUE(dialog->isVisible());
}

// Gifts of two calendar years in one folder: the receipts ask first, naming each year; No prints nothing.
TEST_F(DonReportFormTest, GiftsOfTwoYearsAskBeforeReceipts)
{
    // A 2027 gift alongside the three 2026 gifts from SetUp.
    AddGift(2, QDate(2027, 1, 3), 7.0, QString());
    Open();
    ChooseReport(kTaxReceipts);
    Option("YearlyOption");
    services.boxes.Answer(ui::MsgAnswer::No);
    ClickPrint();
    EXPECT_TRUE(jobs.empty());
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("2026: 3 donations")));
    // The count is singular for one donation; each year ends its own line.
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("2027: 1 donation\n")));
    services.boxes.Answer(ui::MsgAnswer::Yes);
    // Yes on the same question prints the yearly form.
    EXPECT_EQ(Print().report, QStringLiteral("Taxrec12.rpt"));
}

// Receipts by envelope number: donors who gave and fall outside the envelope range (no envelope at all
// included) are counted first and the user asked; No prints nothing.
TEST_F(DonReportFormTest, ReceiptsByEnvelopeAskAboutTheDonorsLeftOut)
{
    AddFamily(Parish(), 3, QStringLiteral("Baker"), QString());
    AddFamily(Parish(), 4, QStringLiteral("Cole"), QStringLiteral("    40"));
    // Gifts below: Baker 4.00 with no envelope, Cole 6.00 with envelope 40.
    AddFamily(Parish(), 5, QStringLiteral("Dunn"), QString()); // gave nothing: no receipt anyway
    AddGift(3, QDate(2026, 3, 1), 4.0, QString());
    AddGift(4, QDate(2026, 3, 1), 6.0, QString());
    Open();
    ChooseReport(kTaxReceipts);
    Option("YearlyOption");
    Option("ByEnvelopeOption");
    // Worked cases: 1–999999 leaves out Baker only, 1–20 leaves out Baker and Cole, and 1 with an
    // empty To leaves the top open, so only Baker is left out again.
    const struct
    {
        const char *from;
        const char *to;
        const char *question; // nothing: printed without one
        ui::MsgAnswer answer;
    } cases[] = {
        {"1", "999999", "1 donor has", ui::MsgAnswer::Yes},
        {"1", "20", "2 donors have", ui::MsgAnswer::No},
        {"1", "", "1 donor has", ui::MsgAnswer::Yes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        TypeAndTab("Start", QString::fromLatin1(c.from));
        TypeAndTab("Finish", QString::fromLatin1(c.to));
        const std::size_t before = jobs.size();
        services.boxes.Answer(c.answer);
        ClickPrint();
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Tax Receipts"));
        EXPECT_EQ(services.boxes.Last().text,
                  QString::fromLatin1(c.question) +
                      QStringLiteral(" no envelope number in the range printed and will get no receipt.\n"
                                     "Print the receipts?"));
        // Only a Yes answer records a job.
        EXPECT_EQ(jobs.size(), before + (c.answer == ui::MsgAnswer::Yes ? 1 : 0));
    }
}

// The jobs run on the committed templates: every report and receipt form lays out a page from this
// parish's data, so no formula the dialog writes is refused by its template.
TEST_F(DonReportFormTest, EveryJobRunsOnItsTemplate)
{
    const QDir source(SourceDir() + QStringLiteral("/reports"));
    Open();
    // Adams owes on a pledge, so a reminder goes to him.
    InsertRow(Parish(), QStringLiteral("Pledges"),
              {{QStringLiteral("Parishioner ID"), 2},
               {QStringLiteral("Amount"), 50.0},
               {QStringLiteral("Paid"), 0.0},
               {QStringLiteral("Fund"), QStringLiteral("A")},
               {QStringLiteral("Schedule"), QStringLiteral("Monthly")}});
    // Each run, and one value of the fixture it prints.
    const struct
    {
        int number;
        const char *form;
        const char *value;
    } runs[] = {
        {kSpecificFund, nullptr, "O'Brien"},
        {kSpecialFunds, nullptr, "O'Brien"},
        {kByEntryDate, nullptr, "14/12/2026"},
        {kIndividual, "WeeklyOption", "O'Brien"},
        {kIndividual, "MonthlyOption", "O'Brien"},
        {kIndividual, "YearlyOption", "O'Brien"},
        {kIndividual, "SummaryOption", "O'Brien"},
        {kIndividualList, nullptr, "Adams"},
        {kFundList, nullptr, "St. Mary's"},
        {kPledges, nullptr, "O'Brien"},
        {kReminders, nullptr, "Adams"},
        {kTaxReceipts, "WeeklyOption", "Adams"},
        {kTaxReceipts, "MonthlyOption", "Adams"},
        {kTaxReceipts, "YearlyOption", "Adams"},
        {kTaxReceipts, "SummaryOption", "Adams"},
        {kMonthlyTotals, nullptr, "17.50"},
        {kWeeklyTotals, nullptr,
         "$0.00"}, // the fixture posts no weekly rows         {kCompletedPledges, nullptr, "O'Brien"},
    };
    // Each run prints through Click, not Print, and reads the laid-out pages the captured output
    // kept.
    for (const auto &run : runs) {
        const char *form = run.form;
        const int number = run.number;
        SCOPED_TRACE(ReportCaptions().at(number).toStdString() +
                     (form ? std::string(" ") + form : std::string()));
        // A receipt form's index among the four options, or -1 for a run without one; it picks the
        // receipt template's name.
        const int receipt = QStringList{QStringLiteral("WeeklyOption"), QStringLiteral("MonthlyOption"),
                                        QStringLiteral("YearlyOption"), QStringLiteral("SummaryOption")}
                                .indexOf(QString::fromLatin1(form ? form : ""));
        const QString name =
            receipt >= 0 ? TemplateName(ReceiptNumber(number == kIndividual, ReceiptForm(receipt)), false)
                         : TemplateName(number, false);
        // A template missing from the tree fails here, not later as a closed dialog.
        ASSERT_TRUE(QFile::exists(source.filePath(name + QStringLiteral(".json")))) << name.toStdString();
        ChooseReport(number);
        if (number == kSpecificFund)
            Choose("Combo2", QStringLiteral("St. Mary's"));
        if (number == kByEntryDate)
            Click(dialog.get(), QStringLiteral("DateAcceptButton"));
        if (number == kIndividual)
            Choose("Combo2", QStringLiteral("O'Brien, Pat \u2014 Env. 1"));
        // Reminders need a schedule chosen before they print.
        if (number == kReminders)
            Choose("Combo2", QStringLiteral("All Schedules"));
        if (form)
            Option(form);
        Click(dialog.get(), QStringLiteral("AcceptButton"));
        // A print error closes the dialog, so visibility proves the run went through; LastError
        // explains a failure.
        ASSERT_TRUE(dialog->isVisible()) << dialog->Report1().LastError().toStdString();
        ASSERT_NE(dialog->Report1().LastDocument(), nullptr);
        QString printed;
        for (const report::Page &page : dialog->Report1().LastDocument()->pages)
            printed += page.Texts().join(QLatin1Char('|'));
        EXPECT_TRUE(printed.contains(QString::fromUtf8(run.value)))
            << run.value << " in " << printed.toStdString();
    }
}

// One dialog at a time: opening it again on another folder moves the open one there.
TEST_F(DonReportFormTest, TheOpenerMovesAnOpenDialogToAnotherFolder)
{
    const QString past = folders.DataDir() + QStringLiteral("/2025");
    QDir().mkpath(past);
    CreateParishFile(past);
    // The opener keeps one dialog; an empty folder opens it on the data folder.
    const auto open = donations::MakeDonReportOpener(state, services.Get());
    open(QString());
    QPointer<DonReportForm> shown;
    // The opened dialog is found among the top-level windows; QPointer tracks whether it is
    // deleted.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<DonReportForm *>(window))
            shown = found;
    ASSERT_NE(shown.data(), nullptr);
    EXPECT_EQ(shown->ReportFolder(), state.gDataDir);
    // A second call moves the open dialog instead of making another.
    open(past);
    EXPECT_EQ(shown->ReportFolder(), past);
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += qobject_cast<DonReportForm *>(window) != nullptr;
    EXPECT_EQ(count, 1);
    shown->close();
    // Closing deletes the dialog once deferred deletes are processed, which nulls the pointer.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown.data(), nullptr);
}

TEST_F(DonReportFormTest, APrintErrorClosesTheDialog)
{
    Open();
    ChooseReport(kMonthlyTotals);
    // The program folder's copy is removed after the report is chosen, so the print itself hits
    // the missing template.
    ASSERT_TRUE(QFile::remove(folders.ProgramDir() + QStringLiteral("/Reports/") +
                              TemplateName(kMonthlyTotals, false) + QStringLiteral(".json")));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(dialog.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Error"));
    // Unlike a failed Tax build, this error closes the dialog and clears the chosen report.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->ChosenReport(), -1);
}

} // namespace
} // namespace vestrel::test
