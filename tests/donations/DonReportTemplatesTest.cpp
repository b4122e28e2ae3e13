/*
 * Checks the donation report templates against a small parish file built in the fixture's SetUp,
 * then checks that the donation report dialog's print drives the same templates. SetUp copies each
 * template into a temporary program folder, creates this year's and last year's parish files, and
 * fills them with families, gifts, week totals and pledges whose sums the tests trace by hand. Job
 * builds a ReportControl the way the dialog leaves it, and each test overrides formula slots, sort
 * fields and selections on it. Run prints to capture, so both the grouped result and the laid-out
 * document can be read. Level, Summary and Money read the result's groups and totals, with a null
 * value counted as zero.
 */
#include "db/Formats.h"
#include "donations/DonReportForm.h"
#include "donations/rules/DonReportRules.h"
#include "report/ReportControl.h"
#include "report/Template.h"
#include "startup/AppState.h"
#include "support/DataFiles.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/TempFolders.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using report::ReportControl;
using report::ReportResult;

// Eleven template names; SetUp copies each one into the program's Reports folder, and the first
// test loads each one from the source tree.
const QStringList kTemplates = {"DonRep0", "DonRep1", "DonRep2", "DonRep20", "DonRep3", "DonRep4",
                                "DonRep5", "DonRep6", "DonRep7", "DonRep9",  "DonRep10"};

// The texts a page of a laid-out document shows, joined by line breaks.
QString DocumentText(const report::Document &doc)
{
    // Collects text elements page by page in layout order and skips other element kinds, so a test
    // can compare where two strings fall with indexOf.
    QStringList texts;
    for (const report::Page &page : doc.pages)
        for (const report::Element &e : page.elements)
            if (const auto *t = std::get_if<report::TextElement>(&e))
                texts << t->text;
    return texts.join(QLatin1Char('\n'));
}

// A null value counts as zero, so an empty sum or a value missing from a row reads as 0.0 instead
// of failing.
double Money(const report::Value &v)
{
    return v.IsNull() ? 0.0 : v.AsNumber();
}

// A group's summary by name.
double Summary(const report::ReportGroup &g, const QString &name)
{
    // Linear search by name; the first match wins.
    for (const auto &[n, v] : g.summaries)
        if (n == name)
            return Money(v);
    // A missing summary fails the test but still returns 0, so the remaining checks of the case
    // keep running.
    ADD_FAILURE() << "no summary " << name.toStdString();
    return 0;
}

// Returns the groups at one nesting depth, 0 being outermost, in the order the result holds them,
// which the tests treat as print order. The pointers point into result.groups, so the result, and
// the control that owns it, must outlive them.
std::vector<const report::ReportGroup *> Level(const ReportResult &result, int level)
{
    std::vector<const report::ReportGroup *> groups;
    for (const auto &g : result.groups)
        if (g.level == level)
            groups.push_back(&g);
    return groups;
}

// A parish of three families and the loose collections, a year of gifts that starts in the December the year
// end left in the file, pledges, the week totals, and last year's folder to compare with.
class DonReportTemplatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Reports folder must exist before the templates are copied into it; ASSERT_TRUE stops
        // SetUp at the first copy that fails.
        QDir().mkpath(folders.ProgramDir() + QStringLiteral("/Reports"));
        QDir().mkpath(folders.DataDir());
        QDir().mkpath(PastDir());
        const QDir source(SourceDir() + QStringLiteral("/reports"));
        for (const QString &name : kTemplates)
            ASSERT_TRUE(QFile::copy(source.filePath(name + QStringLiteral(".json")),
                                    folders.ProgramDir() + QStringLiteral("/Reports/") + name +
                                        QStringLiteral(".json")));
        // Both files start from the same empty parish file; the past-year file only ever gets two
        // families and no gifts.
        CreateParishFile(folders.DataDir());
        CreateParishFile(PastDir());

        // Each family's Total Donations equals the sum of its gifts below: Smith 40 + 20 + 25.50 +
        // 150 + 25 = 260.50, O'Brien 10 + 50 = 60, Tremblay 15. Tremblay's envelope is all spaces,
        // so Trim empties it and envelope-scoped selections leave him out.
        AddFamily(ParishFile(), 1, "Smith", "Anna", "     7", 260.50);
        AddFamily(ParishFile(), 2, "O'Brien", "Sean", "    12", 60.00);
        AddFamily(ParishFile(), 3, "Tremblay", "Luc", "      ", 15.00);
        // Last year's totals, 500 and 100, feed report 4's comparison; Tremblay has no row there,
        // so his past amount reads as 0.
        AddFamily(PastDir() + QStringLiteral("/Parishio.mdb"), 1, "Smith", "Anna", "     7", 500.00);
        AddFamily(PastDir() + QStringLiteral("/Parishio.mdb"), 2, "O'Brien", "Sean", "    12", 100.00);
        // The doubled quote is SQL's escape for the apostrophe in St. Mary's. A single space is
        // the regular fund's code in the gift and week rows.
        Execute(ParishFile(), "UPDATE Funds SET Name = 'Building Fund' WHERE Code = 'B'");
        Execute(ParishFile(), "UPDATE Funds SET Name = 'St. Mary''s' WHERE Code = 'C'");

        struct Gift
        {
            int id;
            const char *envelope;
            QDate date;
            double amount;
            const char *fund;
        };
        // Nine gifts totalling 368.83. The first, in December 2025, gives report 9 a month of the
        // old year. The loose collection has ID 0 and no family row, so family-grouped reports
        // drop it. The gifts of 2026-01-11 are Smith 20, O'Brien 10 and the loose 33.33, which the
        // entry-date and week tests total as 63.33.
        const Gift gifts[] = {
            {1, "     7", QDate(2025, 12, 28), 40.00, " "}, {1, "     7", QDate(2026, 1, 11), 20.00, " "},
            {1, "     7", QDate(2026, 1, 18), 25.50, " "},  {1, "     7", QDate(2026, 2, 1), 150.00, "B"},
            {1, "     7", QDate(2026, 3, 8), 25.00, "C"},   {2, "    12", QDate(2026, 1, 11), 10.00, " "},
            {2, "    12", QDate(2026, 3, 8), 50.00, "B"},   {3, "", QDate(2026, 1, 31), 15.00, "B"},
            {0, " LOOSE", QDate(2026, 1, 11), 33.33, " "},
        };
        for (const Gift &g : gifts)
            InsertRow(ParishFile(), QStringLiteral("Donations"),
                      {{QStringLiteral("ID"), g.id},
                       {QStringLiteral("Envelope"), QString::fromLatin1(g.envelope)},
                       {QStringLiteral("Donation Date"), g.date},
                       {QStringLiteral("Amount"), g.amount},
                       {QStringLiteral("Fund"), QString::fromLatin1(g.fund)}});
        struct Week
        {
            QDate date;
            const char *fund;
            double total;
            int entries;
        };
        // The week rows agree with the gifts of the same dates: 20 + 10 + 33.33 = 63.33 over three
        // entries on 2026-01-11. The building fund row of 0.00 on that date is a fund line with
        // nothing in it. All five rows total 163.83.
        const Week weeks[] = {{QDate(2026, 1, 11), " ", 63.33, 3},
                              {QDate(2026, 1, 11), "B", 0.00, 0},
                              {QDate(2026, 1, 18), " ", 25.50, 1},
                              {QDate(2026, 3, 8), "C", 25.00, 1},
                              {QDate(2026, 3, 8), "B", 50.00, 1}};
        for (const Week &w : weeks)
            InsertRow(ParishFile(), QStringLiteral("Weekly"),
                      {{QStringLiteral("Donation Date"), w.date},
                       {QStringLiteral("Fund"), QString::fromLatin1(w.fund)},
                       {QStringLiteral("Total"), w.total},
                       {QStringLiteral("Entries"), w.entries}});
        struct Pledge
        {
            int id;
            double amount, paid;
            const char *fund;
            const char *schedule;
        };
        // Year1 repeats Paid, and Year2 is 120 on family 1's rows and 0 otherwise. With the
        // amount-0 pledge left out, the six-year sum is 500 + 250 + 100 + 120 = 970.
        const Pledge pledges[] = {
            {1, 500.00, 500.00, "B", "Monthly"},  // completed
            {2, 200.00, 250.00, "B", "Weekly"},   // paid beyond the pledge
            {3, 300.00, 100.00, " ", "Monthly"},  // still owing
            {1, 0.00, 35.00, "C", "No schedule"}, // no formal pledge
        };
        for (const Pledge &p : pledges)
            InsertRow(ParishFile(), QStringLiteral("Pledges"),
                      {{QStringLiteral("Parishioner ID"), p.id},
                       {QStringLiteral("Amount"), p.amount},
                       {QStringLiteral("Paid"), p.paid},
                       {QStringLiteral("Year1"), p.paid},
                       {QStringLiteral("Year2"), p.id == 1 ? 120.00 : 0.00},
                       {QStringLiteral("Fund"), QString::fromLatin1(p.fund)},
                       {QStringLiteral("Schedule"), QString::fromLatin1(p.schedule)}});
    }

    QString ParishFile() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QString PastDir() const { return folders.Path(QStringLiteral("2025")); }

    // Fills the address columns that letters and lists print; street number 10 + id keeps each
    // family's address distinct.
    static void AddFamily(const QString &file, int id, const char *last, const char *first,
                          const char *envelope, double total)
    {
        InsertRow(
            file, QStringLiteral("Parishioners"),
            {{QStringLiteral("ID"), id},
             {QStringLiteral("Last Name"), QString::fromLatin1(last)},
             {QStringLiteral("First Name"), QString::fromLatin1(first)},
             {QStringLiteral("Salutation"), QStringLiteral("Mr. and Mrs. ") + QString::fromLatin1(last)},
             {QStringLiteral("Envelope"), QString::fromLatin1(envelope)},
             {QStringLiteral("Street No"), QString::number(10 + id)},
             {QStringLiteral("Street Name"), QStringLiteral("Main St")},
             {QStringLiteral("City"), QStringLiteral("Kingston")},
             {QStringLiteral("Province"), QStringLiteral("ON")},
             {QStringLiteral("Postal Code"), QStringLiteral("K7L 1A1")},
             {QStringLiteral("Total Donations"), total}});
    }

    // Runs a statement through QueryRows and discards any rows it returns.
    static void Execute(const QString &file, const char *sql) { QueryRows(file, QString::fromLatin1(sql)); }

    // A control as the dialog's print leaves it: the template, the report folder's file in every data slot,
    // the letterhead and the printing date.
    ReportControl Job(const QString &templateName, const QString &dataFile = QString()) const
    {
        ReportControl control;
        control.ProgramFolder = folders.ProgramDir();
        // The report path is built in the dialog's backslash form, with the template's name under
        // the program's Reports folder, where SetUp put the template of that name.
        control.ReportFileName =
            folders.ProgramDir() + QStringLiteral("\\Reports\\") + templateName + QStringLiteral(".rpt");
        // Every data slot points at the same file unless a test passes another; tests that compare
        // years or drop slots change DataFiles afterwards.
        for (QString &file : control.DataFiles)
            file = dataFile.isEmpty() ? ParishFile() : dataFile;
        // Capture keeps the result and the laid-out document on the control instead of printing
        // them, which is what LastResult and LastDocument read.
        control.Destination = report::ReportDestination::Capture;
        control.PrintDate = QDate(2026, 12, 14);
        // Slots 0 to 2 hold the letterhead and the printing date; tests fill later slots with each
        // report's own formulas, so the same slot number names different formulas in different
        // reports.
        control.Formulas[0] = QStringLiteral("ChurchName= \"St. Anne's Parish\"");
        control.Formulas[1] =
            QStringLiteral("ChurchAddress= \"12 Main St, Kingston, ON  K7L 1A1   Phone: 555-1234\"");
        control.Formulas[2] = QStringLiteral("Printing Date= PrintDate");
        return control;
    }

    static const ReportResult &Run(ReportControl &control)
    {
        // Action 1 runs the job; an empty error string means success, and a failure is recorded
        // without stopping the test.
        const QString error = control.SetAction(1);
        EXPECT_EQ(error.toStdString(), "");
        // With no result, a shared empty result is returned, so Level finds no groups and the size
        // assertions that follow report the failure. Otherwise the reference points into the
        // control's result, so the control must outlive it.
        static const ReportResult none;
        return control.LastResult() ? *control.LastResult() : none;
    }

    // Every path in the fixture is built from these program, data and past-year folders.
    TempFolders folders;
};

// Every template declares the whole formula set of the dialog, runs its default job on an empty file and
// lays out a page with its letterhead and page count.
TEST_F(DonReportTemplatesTest, EveryTemplateRunsItsDefaultJobOnAnEmptyFile)
{
    // An empty parish file in its own folder, so each template runs with no rows at all.
    const QString emptyDir = folders.Path(QStringLiteral("empty"));
    QDir().mkpath(emptyDir);
    CreateParishFile(emptyDir);
    // Twenty-four formula names the dialog may set; every template must declare each one so that
    // any slot the dialog fills finds its formula.
    const QStringList formulaSet = {
        "ChurchName",  "ChurchAddress", "Printing Date", "TopComment",    "ChurchCity",  "Name",
        "SubTitle",    "Title",         "Envel",         "BottomComment", "EnvelTitle",  "Signature",
        "SpecialCode", "SpecialName",   "PastYear",      "PastAmount",    "ChangeTitle", "Change",
        "FundTitle",   "FundCode",      "SchedTitle",    "TaxRegNo",      "TaxPurposes", "ItemTitle"};
    for (const QString &name : kTemplates) {
        SCOPED_TRACE(name.toStdString());
        // Loaded from the source tree, not from the copy SetUp made.
        const report::Template t =
            report::LoadTemplate(SourceDir() + QStringLiteral("/reports/") + name + QStringLiteral(".json"));
        for (const QString &formula : formulaSet)
            EXPECT_NE(t.FindFormula(formula), nullptr) << formula.toStdString();
        // For the other templates, Name must be the same first-then-last expression, which the
        // pledge and reminder tests also set explicitly.
        if (name != QLatin1String("DonRep10")) { // a week's total has no family
            EXPECT_EQ(t.FindFormula(QStringLiteral("Name"))->expr,
                      QStringLiteral("{Parishioners.First Name} + ' ' + {Parishioners.Last Name}"));
        }

        ReportControl control = Job(name, emptyDir + QStringLiteral("/Parishio.mdb"));
        // Clearing the letterhead and date slots leaves the templates' own defaults in force, as
        // in a run with nothing set.
        for (int slot = 0; slot < 3; ++slot)
            control.Formulas[size_t(slot)].clear();
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        ASSERT_NE(control.LastDocument(), nullptr);
        EXPECT_GE(control.LastDocument()->pages.size(), 1u);
        // Only list layouts are checked for the page count; "Page 1 of 1" shows the empty run laid
        // out on a single page.
        if (t.layout == report::LayoutKind::List) {
            EXPECT_TRUE(DocumentText(*control.LastDocument()).contains(QStringLiteral("Page 1 of 1")));
        }
    }
}

// Report 0: the fund and the scope select the gifts; the amount range keeps the families that gave a gift
// within it, with all their gifts to the fund.
TEST_F(DonReportTemplatesTest, ContributorsToAFundJoinFundScopeAndAmountRange)
{
    struct Case
    {
        const char *name;
        QString selection, groupSelection;
        // The families expected at level 0, in ascending ID order, each with its FamilyTotal.
        std::vector<std::pair<int, double>> families; // ID, total
        double total;
    };
    const QString fund = QStringLiteral("{Donations.Fund} = 'B'");
    const QString envelopes = QStringLiteral("Trim({Parishioners.Envelope}) <> ''");
    const QString range = QStringLiteral("{Donations.Amount} >= 20 and {Donations.Amount} <= 100");
    // Building fund gifts are Smith 150, O'Brien 50 and Tremblay 15, which makes 215; the envelope
    // scope drops Tremblay and leaves 200; the range then keeps only families with a gift between
    // 20 and 100, and of their building fund gifts only O'Brien's 50 is in it. With the range
    // alone, each family with a gift in range keeps all its gifts: Smith 260.50, O'Brien 60 with
    // his 10, and the loose 33.33, together 353.83. Tremblay's only gift, 15, is out of range.
    const std::vector<Case> cases = {
        {"fund", fund, {}, {{1, 150.00}, {2, 50.00}, {3, 15.00}}, 215.00},
        {"fund and scope",
         QStringLiteral("(%1) and (%2)").arg(fund, envelopes),
         {},
         {{1, 150.00}, {2, 50.00}},
         200.00},
        {"fund, scope and range",
         QStringLiteral("(%1) and (%2)").arg(fund, envelopes),
         range,
         {{2, 50.00}},
         50.00},
        {"range alone: Smith's and the loose gifts in it",
         {},
         range,
         {{0, 33.33}, {1, 260.50}, {2, 60.00}},
         353.83},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportControl control = Job(QStringLiteral("DonRep0"));
        // In this report, slots 4 to 7 carry the envelope column and the fund's code and name; the
        // name prints as "Fund: Building Fund" in every case, even with no fund selection.
        control.Formulas[4] = QStringLiteral("Envel= {Parishioners.Envelope}");
        control.Formulas[5] = QStringLiteral("EnvelTitle= 'Envelope'");
        control.Formulas[6] = QStringLiteral("SpecialCode= 'B'");
        control.Formulas[7] = QStringLiteral("SpecialName= \"Building Fund\"");
        control.SelectionFormula = c.selection;
        // The group selection filters whole families after the gift selection, so a family passes
        // or fails together with all its selected gifts.
        control.GroupSelectionFormula = c.groupSelection;
        const ReportResult &result = Run(control);
        const auto families = Level(result, 0);
        ASSERT_EQ(families.size(), c.families.size());
        std::vector<std::pair<int, double>> got;
        // Keys are family IDs, with 0 for the loose collections; sorting lets the comparison
        // ignore print order.
        for (const auto *g : families)
            got.emplace_back(int(g->key.AsNumber()), Summary(*g, QStringLiteral("FamilyTotal")));
        std::sort(got.begin(), got.end());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, c.families[i].first);
            EXPECT_NEAR(got[i].second, c.families[i].second, 1e-9);
        }
        EXPECT_NEAR(Money(result.Total(QStringLiteral("FundTotal"))), c.total, 1e-9);
        const QString text = DocumentText(*control.LastDocument());
        EXPECT_TRUE(text.contains(QStringLiteral("Fund: Building Fund")));
        // The count printed before " contributor" must equal the number of family groups.
        EXPECT_TRUE(text.contains(QString::number(c.families.size()) + QStringLiteral(" contributor")));
    }
}

// Report 1 lists the gifts to every fund but the regular one, by family.
TEST_F(DonReportTemplatesTest, SpecialFundsLeaveTheRegularCollectionOut)
{
    // Only funds B and C: 150, 25, 50 and 15 make four rows totalling 240.
    ReportControl control = Job(QStringLiteral("DonRep1"));
    const ReportResult &result = Run(control);
    EXPECT_EQ(result.rows.size(), 4u);
    EXPECT_NEAR(Money(result.Total(QStringLiteral("FundTotal"))), 240.00, 1e-9);
    const QString text = DocumentText(*control.LastDocument());
    EXPECT_TRUE(text.contains(QStringLiteral("St. Mary's")));
    EXPECT_FALSE(text.contains(QStringLiteral("Regular Sunday")));
}

// Report 4, with last year's file to compare and without: the same gifts; last year's column and the change
// only with the comparison.
TEST_F(DonReportTemplatesTest, IndividualDonationsWithAndWithoutComparison)
{
    // Runs the same report twice: once with last year's file in data slot 1, and once with the
    // comparison formulas forced to zero.
    for (const bool compare : {false, true}) {
        SCOPED_TRACE(compare ? "comparison" : "none");
        ReportControl control = Job(QStringLiteral("DonRep4"));
        control.SortFields[0] = QStringLiteral("+{Parishioners.Last Name}");
        control.Formulas[6] = QStringLiteral("PastYear= '2025'");
        if (compare) {
            // Only slot 1 changes, to last year's file in backslash form; the other slots keep
            // this year's file.
            control.DataFiles[1] = PastDir() + QStringLiteral("\\Parishio.mdb");
        } else {
            // Without a past file, the change title, the change and the past amount are set to
            // empty and zero, so no Change column prints.
            control.Formulas[7] = QStringLiteral("ChangeTitle= ''");
            control.Formulas[8] = QStringLiteral("Change= 0");
            control.Formulas[10] = QStringLiteral("PastAmount= 0");
        }
        const ReportResult &result = Run(control);
        // The loose collections are no family's gifts.
        const auto families = Level(result, 0);
        ASSERT_EQ(families.size(), 3u);
        struct Expected
        {
            double total, past;
        };
        // This year's total against last year's, per family: Smith 260.50 against 500 changes by
        // -239.50, O'Brien 60 against 100 by -40, and Tremblay 15 against nothing by 15.
        const std::map<int, Expected> expected = {
            {1, {260.50, 500.00}}, {2, {60.00, 100.00}}, {3, {15.00, 0}}};
        for (const auto *g : families) {
            const int id = int(g->key.AsNumber());
            SCOPED_TRACE(id);
            const Expected e = expected.at(id);
            // FamilyTotal is read on the family's first row and Change on its last; both must
            // already hold the whole family's figure.
            EXPECT_NEAR(Money(result.FormulaValue(g->firstRow, QStringLiteral("FamilyTotal"))), e.total,
                        1e-9);
            EXPECT_NEAR(Money(result.FormulaValue(g->lastRow, QStringLiteral("Change"))),
                        compare ? e.total - e.past : 0.0, 1e-9);
        }
        // Family gifts only: 368.83 minus the loose 33.33 is 335.50.
        EXPECT_NEAR(Money(result.Total(QStringLiteral("AllGifts"))), 335.50, 1e-9);
        // Last year's total and the change count each family once, however many gifts it made.
        EXPECT_EQ(Money(result.FormulaValue(0, QStringLiteral("Families"))), 3);
        // 500 + 100 = 600, and 335.50 - 600 = -264.50; Tremblay adds 15 to this year and nothing
        // to last year.
        EXPECT_NEAR(Money(result.FormulaValue(0, QStringLiteral("PastTotal"))), compare ? 600.00 : 0, 1e-9);
        EXPECT_NEAR(Money(result.FormulaValue(0, QStringLiteral("ChangeTotal"))), compare ? -264.50 : 0,
                    1e-9);
        const QString text = DocumentText(*control.LastDocument());
        EXPECT_EQ(text.contains(QStringLiteral("Change")), compare);
        // Smith's change prints as currency with the minus sign before the dollar sign.
        EXPECT_EQ(text.contains(QStringLiteral("-$239.50")), compare) << "Smith gave 239.50 less";
    }
}

// Report 9 over a file whose gifts run from December into January: December of the old year comes first,
// each month's funds add up to the month and the months to the year.
TEST_F(DonReportTemplatesTest, MonthlyTotalsKeepDecemberBeforeJanuary)
{
    ReportControl control = Job(QStringLiteral("DonRep9"));
    const ReportResult &result = Run(control);
    const auto years = Level(result, 0);
    // Year groups in date order, so 2025, holding only Smith's December gift, comes before 2026.
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[0]->key.AsNumber(), 2025);
    EXPECT_NEAR(Summary(*years[0], QStringLiteral("YearTotal")), 40.00, 1e-9);
    // 2026 is 368.83 minus December's 40.
    EXPECT_NEAR(Summary(*years[1], QStringLiteral("YearTotal")), 328.83, 1e-9);
    const auto months = Level(result, 1);
    ASSERT_EQ(months.size(), 4u);
    // December's 40; January 20 + 25.50 + 10 + 15 + 33.33 = 103.83; February Smith's 150; March 25
    // + 50 = 75.
    const double monthTotals[] = {40.00, 103.83, 150.00, 75.00};
    const int monthNumbers[] = {12, 1, 2, 3};
    for (size_t i = 0; i < months.size(); ++i) {
        EXPECT_EQ(months[i]->key.AsNumber(), monthNumbers[i]);
        EXPECT_NEAR(Summary(*months[i], QStringLiteral("MonthTotal")), monthTotals[i], 1e-9);
    }
    // January: the regular fund and the building fund.
    const auto funds = Level(result, 2);
    std::vector<double> january;
    // A fund group belongs to January when its row span lies inside January's.
    for (const auto *g : funds)
        if (g->firstRow >= months[1]->firstRow && g->lastRow <= months[1]->lastRow)
            january.push_back(Summary(*g, QStringLiteral("FundTotal")));
    // The regular fund's 20 + 25.50 + 10 + 33.33 = 88.83 comes before the building fund's 15.
    EXPECT_EQ(january, (std::vector<double>{88.83, 15.00}));
    EXPECT_NEAR(Money(result.Total(QStringLiteral("AllTotal"))), 368.83, 1e-9);
    const QString text = DocumentText(*control.LastDocument());
    // Month headings print as month name and year; their first positions must be in date order.
    EXPECT_LT(text.indexOf(QStringLiteral("December 2025")), text.indexOf(QStringLiteral("January 2026")));

    // The profiles window's titles.
    ReportControl profile = Job(QStringLiteral("DonRep9"));
    // Slots 3 and 4 here take the title and the item-column heading that the profiles window sets.
    profile.Formulas[3] = QStringLiteral("Title= 'Total Monthly Contributions'");
    profile.Formulas[4] = QStringLiteral("ItemTitle= 'Funds'");
    Run(profile);
    EXPECT_TRUE(
        DocumentText(*profile.LastDocument()).contains(QStringLiteral("Total Monthly Contributions")));
}

// Report 11 prints the completed pledges (paid at least the amount), an over-paid one among them; its balance
// is nothing owing, not a negative debt, and report 6's balance total is what is still owed.
TEST_F(DonReportTemplatesTest, CompletedPledgesIncludeTheOverPaidOne)
{
    ReportControl completed = Job(QStringLiteral("DonRep6"));
    completed.Formulas[3] =
        QStringLiteral("Name= {Parishioners.First Name} + ' ' + {Parishioners.Last Name}");
    completed.Formulas[4] =
        QStringLiteral("Envel= if {Pledges.Amount} = 0 then '' else {Parishioners.Envelope}");
    completed.Formulas[5] = QStringLiteral("EnvelTitle= 'Envelope'");
    completed.Formulas[8] = QStringLiteral("SchedTitle= ' '");
    completed.Formulas[9] = QStringLiteral("Title= 'List of Completed Pledges'");
    // Pledge 1 paid exactly 500 and pledge 2 paid 250 against 200, which gives two rows; pledge 3
    // still owes, and the amount-0 row fails Amount > 0.
    completed.SelectionFormula =
        QStringLiteral("{Pledges.Amount} > 0 and {Pledges.Paid} >= {Pledges.Amount}");
    const ReportResult &result = Run(completed);
    ASSERT_EQ(result.rows.size(), 2u);
    // Pledge 2's 200 - 250 must show a balance of 0, not -50, so no "-$" can appear in the text.
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(Money(result.FormulaValue(r, QStringLiteral("Balance"))), 0.0);
    // 500 + 250 = 750.
    EXPECT_NEAR(Money(result.Total(QStringLiteral("PaidTotal"))), 750.00, 1e-9);
    EXPECT_NEAR(Money(result.Total(QStringLiteral("BalanceTotal"))), 0.00, 1e-9);
    const QString text = DocumentText(*completed.LastDocument());
    EXPECT_TRUE(text.contains(QStringLiteral("List of Completed Pledges")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sean O'Brien")));
    EXPECT_FALSE(text.contains(QStringLiteral("-$"))) << text.toStdString();

    ReportControl all = Job(QStringLiteral("DonRep6"));
    // All formal pledges make three rows, and only Tremblay's 300 - 100 = 200 is owed; pledge 2's
    // excess does not lower the total.
    all.SelectionFormula = QStringLiteral("{Pledges.Amount} > 0");
    const ReportResult &open = Run(all);
    EXPECT_EQ(open.rows.size(), 3u);
    EXPECT_NEAR(Money(open.Total(QStringLiteral("BalanceTotal"))), 200.00, 1e-9);

    // The six-year form: each year's column and the sum of the six.
    ReportControl six = Job(QStringLiteral("DonRep5"));
    // Slot 7 in this report is the fund code.
    six.Formulas[7] = QStringLiteral("FundCode= {Funds.Code}");
    six.SelectionFormula = QStringLiteral("{Pledges.Amount} > 0");
    const ReportResult &years = Run(six);
    // Year1 repeats Paid, so 500 + 250 + 100 = 850; Year2 adds family 1's 120, giving 970.
    EXPECT_NEAR(Money(years.Total(QStringLiteral("Year1Total"))), 850.00, 1e-9);
    EXPECT_NEAR(Money(years.Total(QStringLiteral("SixYearTotal"))), 970.00, 1e-9);
}

// Report 7 writes one letter for each pledge still owing, with the messages and the signature.
TEST_F(DonReportTemplatesTest, ReminderLettersGoToPledgesStillOwing)
{
    ReportControl control = Job(QStringLiteral("DonRep7"));
    // Here slots 2 to 5 carry the opening message, the name, the closing message and the
    // signature; slot 2 no longer holds the printing date.
    control.Formulas[2] = QStringLiteral("TopComment= \"Thank you for your pledge to the parish.\"");
    control.Formulas[3] = QStringLiteral("Name= {Parishioners.First Name} + ' ' + {Parishioners.Last Name}");
    control.Formulas[4] = QStringLiteral("BottomComment= ''");
    control.Formulas[5] = QStringLiteral("Signature= \"Fr. John O'Neil\"");
    // Amount > 0 still matches three pledges, yet one row is expected: only Tremblay's pledge
    // still owes, and his letter shows 300 pledged, 100 paid and a balance of 200.
    control.SelectionFormula = QStringLiteral("{Pledges.Amount} > 0");
    const ReportResult &result = Run(control);
    ASSERT_EQ(result.rows.size(), 1u);
    // The single letter fills exactly one page.
    ASSERT_EQ(control.LastDocument()->pages.size(), 1u);
    const QString text = DocumentText(*control.LastDocument());
    // The letter's date is the control's print date in the long format from db/Formats.
    for (const QString &expected :
         {QStringLiteral("Luc Tremblay"), QStringLiteral("Dear Mr. and Mrs. Tremblay,"),
          QStringLiteral("Thank you for your pledge"), QStringLiteral("$300.00"), QStringLiteral("$100.00"),
          QStringLiteral("$200.00"), QStringLiteral("Fr. John O'Neil"),
          db::FormatLongDate(QDate(2026, 12, 14))})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

// Reports 2 and 20: one date's batches by fund, with their counts and totals; with names or without.
TEST_F(DonReportTemplatesTest, EntryDateListsCountAndTotalEachBatch)
{
    for (const QString &name : {QStringLiteral("DonRep2"), QStringLiteral("DonRep20")}) {
        SCOPED_TRACE(name.toStdString());
        ReportControl control = Job(name);
        // Report 2 runs without the third data file, and report 20 without the second and the
        // third.
        control.DataFiles[2].clear();
        if (name == QLatin1String("DonRep20"))
            control.DataFiles[1].clear();
        // The subtitle is printed as given; the selection alone does the filtering.
        control.Formulas[3] = QStringLiteral("SubTitle= 'Entry Date: 11/01/2026'");
        control.SortFields[0] = QStringLiteral("+{Donations.Envelope}");
        // Three gifts on 2026-01-11, all in the regular fund: one batch of three entries totalling
        // 20 + 10 + 33.33 = 63.33.
        control.SelectionFormula = QStringLiteral("{Donations.Donation Date} = Date(2026,1,11)");
        const ReportResult &result = Run(control);
        ASSERT_EQ(result.rows.size(), 3u);
        const auto batches = Level(result, 0);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(Summary(*batches[0], QStringLiteral("Entries")), 3);
        EXPECT_NEAR(Money(result.Total(QStringLiteral("DateTotal"))), 63.33, 1e-9);
        const QString text = DocumentText(*control.LastDocument());
        EXPECT_TRUE(text.contains(QStringLiteral("Entry Date: 11/01/2026")));
        // Only report 20 prints the donor names.
        EXPECT_EQ(text.contains(QStringLiteral("Anna Smith")), name == QLatin1String("DonRep20"));
    }
}

// Report 5 lists the named funds and any code that took gifts, with the year's totals adding up to every
// gift.
TEST_F(DonReportTemplatesTest, FundsListTotalsEveryGift)
{
    ReportControl control = Job(QStringLiteral("DonRep3"));
    const ReportResult &result = Run(control);
    const auto funds = Level(result, 0);
    // Three fund groups, because every gift is in one of the three codes.
    ASSERT_EQ(funds.size(), 3u); // regular, B and C
    // The regular fund comes first: 40 + 20 + 25.50 + 10 + 33.33 = 128.83.
    EXPECT_NEAR(Summary(*funds[0], QStringLiteral("FundTotal")), 128.83, 1e-9);
    EXPECT_NEAR(Money(result.Total(QStringLiteral("YearTotal"))), 368.83, 1e-9);
    // Each of the nine gifts from SetUp is counted once.
    EXPECT_EQ(Money(result.Total(QStringLiteral("YearGifts"))), 9);
}

// Report 10: the week totals by date, each fund on its line, the date's total under them.
TEST_F(DonReportTemplatesTest, WeeklyTotalsByDateAndFund)
{
    ReportControl control = Job(QStringLiteral("DonRep10"));
    const ReportResult &result = Run(control);
    const auto dates = Level(result, 0);
    // Three dates: 2026-01-11, 2026-01-18 and 2026-03-08.
    ASSERT_EQ(dates.size(), 3u);
    // January 11 has two lines, 63.33 and the empty building fund line.
    EXPECT_NEAR(Summary(*dates[0], QStringLiteral("DayTotal")), 63.33, 1e-9);
    // March 8 is 25 + 50 = 75, from two lines of one entry each.
    EXPECT_NEAR(Summary(*dates[2], QStringLiteral("DayTotal")), 75.00, 1e-9);
    EXPECT_EQ(Summary(*dates[2], QStringLiteral("DayEntries")), 2);
    // All five week rows: 63.33 + 0 + 25.50 + 25 + 50 = 163.83.
    EXPECT_NEAR(Money(result.Total(QStringLiteral("AllTotal"))), 163.83, 1e-9);
    const QString text = DocumentText(*control.LastDocument());
    // Compares the first printed mention of each fund name.
    EXPECT_LT(text.indexOf(QStringLiteral("Building Fund")), text.indexOf(QStringLiteral("St. Mary's")));
}

// What the donation report dialog prints runs through the templates: each report's own slots, sort fields
// and selections bind to the formulas the template declares and select what the report names.
class DonReportDialogJobTest : public DonReportTemplatesTest
{
public:
    void SetUp() override
    {
        DonReportTemplatesTest::SetUp();
        // The dialog reads its folders, church name and pastor from the app state, which here
        // points at the fixture's folders.
        state.programDir = folders.ProgramDir();
        state.gDataDir = folders.DataDir();
        state.gChurchName = QStringLiteral("St. Anne's");
        state.gPastor = QStringLiteral("Fr. John O'Neil");
        // 2026-01-11 has three gifts; the entry-date cases accept the date without changing it and
        // expect three rows.
        services.clock.SetToday(QDate(2026, 1, 11));
        dialog = std::make_unique<donations::DonReportForm>(state, services.Get());
        // OpenForm with an empty argument must succeed before any control is touched.
        ASSERT_TRUE(dialog->OpenForm(QString()));
        // Captures the dialog's report control so the test can read its result and run count
        // instead of printing.
        dialog->Report1().Destination = report::ReportDestination::Capture;
        // The window must be active before simulated clicks and combo choices reach it.
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }

    void Choose(const char *combo, const QString &entry)
    {
        // Forwards to the shared form driver with the combo's object name.
        test::Choose(dialog.get(), QString::fromLatin1(combo), entry);
    }
    void Option(const char *name)
    {
        // Finds the named control and clicks it as a button, which fires its handlers as a user's
        // click would.
        static_cast<QAbstractButton *>(Control(dialog.get(), QString::fromLatin1(name)))->click();
    }

    // Declared before dialog, so services and state are built before the form and destroyed after
    // it.
    FakeServices services;
    startup::AppState state;
    std::unique_ptr<donations::DonReportForm> dialog;
};

TEST_F(DonReportDialogJobTest, EveryDonationReportRunsTheDialogsJob)
{
    using namespace donations::donreport;
    using Step = std::function<void(DonReportDialogJobTest &)>;
    // Each case picks a report, runs an optional step that sets its options, and expects this many
    // rows: 8 for the individual list is the nine gifts without the loose one, 9 for the funds and
    // monthly reports is every gift, 5 for the weekly report is every week row, and 3 for the
    // pledge reports counts pledges with an amount above 0.
    const struct
    {
        int report;
        const char *name;
        Step step;
        size_t rows;
    } cases[] = {
        {kSpecificFund, "fund", [](auto &t) { t.Choose("Combo2", QStringLiteral("Building Fund")); }, 3},
        {kSpecificFund, "fund, envelope users and an amount range",
         [](auto &t) {
             t.Choose("Combo2", QStringLiteral("Building Fund"));
             t.Option("EnvelopeOption");
             // The amount range goes into the Start and Finish boxes as text; with the building
             // fund and envelope users, only O'Brien's 50 remains.
             static_cast<QLineEdit *>(Control(t.dialog.get(), QStringLiteral("Start")))->setText("20");
             static_cast<QLineEdit *>(Control(t.dialog.get(), QStringLiteral("Finish")))->setText("100");
         },
         1},
        {kSpecialFunds, "special funds", {}, 4},
        {kByEntryDate, "entry date",
         [](auto &t) { Click(t.dialog.get(), QStringLiteral("DateAcceptButton")); }, 3},
        {kByEntryDate, "entry date with names",
         [](auto &t) {
             Click(t.dialog.get(), QStringLiteral("DateAcceptButton"));
             // Accepts the date, then turns on the names for the entry-date list.
             t.Option("chkEnvel");
         },
         3},
        {kIndividualList, "individual donations", [](auto &t) { t.Option("ByLastNameOption"); }, 8},
        {kFundList, "funds", {}, 9},
        {kPledges, "pledges", {}, 3},
        {kPledges, "pledges over six years", [](auto &t) { t.Option("SixYearOption"); }, 3},
        {kReminders, "reminders", [](auto &t) { t.Choose("Combo2", QStringLiteral("All Schedules")); }, 1},
        {kMonthlyTotals, "monthly", {}, 9},
        {kWeeklyTotals, "weekly", {}, 5},
        {kCompletedPledges, "completed pledges", {}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Combo1 selects the report by its caption from ReportCaptions.
        Choose("Combo1", ReportCaptions().at(c.report));
        // An empty step leaves the dialog's settings as the previous case left them.
        if (c.step)
            c.step(*this);
        // Comparing run counts proves that Accept printed a new job and did not just leave an
        // earlier result in place.
        const int runs = dialog->Report1().Runs();
        Click(dialog.get(), QStringLiteral("AcceptButton"));
        ASSERT_EQ(dialog->Report1().Runs(), runs + 1) << "nothing printed";
        EXPECT_EQ(dialog->Report1().LastError().toStdString(), "");
        ASSERT_NE(dialog->Report1().LastResult(), nullptr);
        EXPECT_EQ(dialog->Report1().LastResult()->rows.size(), c.rows);
    }
}

} // namespace
} // namespace vestrel::test
