/*
 * Runs the tax receipt report templates against a Tax table built by WriteTaxRows and checks the
 * captured pages. SetUp copies the Taxrec templates into the program's Reports folder and creates
 * the parish and system files. AddDonors fills the parish, BuildTax writes the Tax rows for a
 * layout, and Job fills a ReportControl the way the donation report dialog does. Each test then
 * runs SetAction(1) and reads LastResult for the grouped data and LastDocument for the printed
 * texts.
 */
#include "db/Formats.h"
#include "donations/rules/TaxRows.h"

#include "db/DBEngine.h"
#include "report/ReportControl.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using donations::TaxLayout;
using report::ReportControl;

// The receipt templates over a small parish: the loose collections (ID 0), Brown (5) and Clark (8) who
// gave, Doyle (6) who did not, Evans (7) whose gifts net below zero.
class TaxReceiptTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString reports = folders.ProgramDir() + QStringLiteral("/Reports");
        // Both folders must exist before the templates are copied into one and the database files
        // are created in the other.
        QDir().mkpath(reports);
        QDir().mkpath(folders.DataDir());
        const QDir source(SourceDir() + QStringLiteral("/reports"));
        // Any copy that fails stops the test here rather than surfacing later as a missing
        // template.
        for (const QString &name : source.entryList({QStringLiteral("Taxrec*.json")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(source.filePath(name), reports + QLatin1Char('/') + name));
        CreateParishFile(folders.DataDir());
        CreateSystemFile(folders.ProgramDir(), QStringLiteral("Fr. John Doyle"), QString());
    }

    QString ParishPath() const { return folders.DataDir() + QStringLiteral("/Parishio.mdb"); }
    QString SystemPath() const { return folders.ProgramDir() + QStringLiteral("/VestSys.mdb"); }

    void AddDonors()
    {
        // Each family's Total Donations is set directly: zero for Doyle and minus five for Evans,
        // so the report's selection leaves them out whatever their gifts are.
        Family(5, QStringLiteral("Brown"), QStringLiteral("    12"), 133.34);
        Family(6, QStringLiteral("Doyle"), QStringLiteral("    14"), 0);
        Family(7, QStringLiteral("Evans"), QStringLiteral("    15"), -5);
        Family(8, QStringLiteral("Clark"), QStringLiteral("     3"), 10);
        // ID 0 is given a positive total too, so leaving out the loose collections cannot come
        // from the total alone.
        QueryRows(ParishPath(),
                  QStringLiteral("UPDATE Parishioners SET [Total Donations] = 55.55 WHERE ID = 0"));
        Gift(0, {2026, 1, 4}, 55.55, QStringLiteral(" "));
        Gift(5, {2026, 1, 7}, 33.33, QStringLiteral(" "));
        Gift(5, {2026, 1, 8}, 33.33, QStringLiteral(" "));
        Gift(5, {2026, 1, 28}, 33.33, QStringLiteral(" "));
        Gift(5, {2026, 1, 29}, 0.01, QStringLiteral(" "));
        Gift(5, {2026, 3, 31}, 0.02, QStringLiteral(" "));
        Gift(5, {2026, 3, 8}, 20, QStringLiteral("A"));
        // Brown's gifts come to 133.34: three of 33.33, 0.01 and 0.02 in the regular fund, 20 in
        // fund A and 13.32 with a Null fund.
        Gift(5, {2026, 11, 9}, 13.32, QVariant());
        Gift(7, {2026, 2, 1}, -5, QStringLiteral(" "));
        Gift(8, {2026, 2, 1}, 10, QStringLiteral("B"));
        // Fund A gets a name so the detailed form can print it as Building.
        QueryRows(ParishPath(), QStringLiteral("UPDATE Funds SET Name = 'Building' WHERE Code = 'A'"));
    }

    void Family(int id, const QString &last, const QString &envelope, double total)
    {
        InsertRow(ParishPath(), QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Last Name"), last},
                   {QStringLiteral("First Name"), QStringLiteral("Pat")},
                   {QStringLiteral("Envelope"), envelope},
                   {QStringLiteral("Street No"), QStringLiteral("12")},
                   {QStringLiteral("Street Name"), QStringLiteral("Main St")},
                   {QStringLiteral("City"), QStringLiteral("Kingston")},
                   {QStringLiteral("Province"), QStringLiteral("ON")},
                   {QStringLiteral("Postal Code"), QStringLiteral("K7L 1A1")},
                   {QStringLiteral("Total Donations"), total}});
    }
    void Gift(int id, const QDate &date, double amount, const QVariant &fund)
    {
        InsertRow(ParishPath(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Envelope"), QStringLiteral("    %1").arg(id, 2, 10, QLatin1Char('0'))},
                   {QStringLiteral("Donation Date"), date},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Fund"), fund}});
    }

    void BuildTax(TaxLayout layout, std::optional<int> family = std::nullopt) const
    {
        // The system file gets the Tax rows and the parish file supplies the gifts; an empty
        // family optional builds for every donor.
        donations::WriteTaxRows(db::DBEngine::Workspaces(0).OpenDatabase(SystemPath()),
                                db::DBEngine::Workspaces(0).OpenDatabase(ParishPath()), layout, family);
    }

    // A receipt job as the donation report dialog sends it; the detailed list reads the parish file thrice.
    ReportControl Job(int form) const
    {
        ReportControl control;
        control.ProgramFolder = folders.ProgramDir();
        // The report is named as a Windows path with a .rpt ending, as the dialog sends it, even
        // though only the .json templates were copied.
        control.ReportFileName = folders.ProgramDir() + QStringLiteral("\\Reports\\Taxrec%1.rpt").arg(form);
        // Form 13 reads the parish file for all three of its data files; the other forms take the
        // system file, which holds Tax, third.
        control.DataFiles = {ParishPath(), ParishPath(), form == 13 ? ParishPath() : SystemPath()};
        // Slots 3 and 4 are left empty here; MonthlyYearlyAndDetailedFormsForOneDonor sets slot 3
        // to a name formula.
        control.Formulas[0] = QStringLiteral("ChurchName= \"St. Mary's Parish\"");
        control.Formulas[1] = QStringLiteral("ChurchAddress= \"1 Church St\"");
        control.Formulas[2] = QStringLiteral("ChurchCity= \"Kingston, ON  K7L 2B2\"");
        control.Formulas[5] = QStringLiteral("Signature= \"Fr. John Doyle\"");
        control.Formulas[6] = QStringLiteral("TaxRegNo= \"Tax Registration No. 12345 RR0001\"");
        control.Formulas[7] = QStringLiteral("TaxPurposes= 'Official Receipt for Income Tax Purposes'");
        control.SortFields[0] = QStringLiteral("+{Donations.Envelope}");
        // Only families with a positive total get a receipt, which drops Doyle (0) and Evans (-5).
        control.SelectionFormula = QStringLiteral("{Parishioners.Total Donations} > 0 ");
        control.Destination = report::ReportDestination::Capture;
        // Fixed so the printed date on the receipt can be compared exactly.
        control.PrintDate = QDate(2027, 1, 15);
        return control;
    }

    TempFolders folders;
};

// Families in the order printed, with their receipt totals as printed.
QStringList Receipts(const ReportControl &control, const QString &totalTable, const QString &totalField)
{
    // Each group is one receipt; its last name and total are read from the group's first row, and
    // the total is formatted to two decimals.
    const report::ReportResult &r = *control.LastResult();
    QStringList out;
    for (const report::ReportGroup &g : r.groups)
        out << r.FieldValue(g.firstRow, QStringLiteral("Parishioners"), QStringLiteral("Last Name"))
                       .AsText() +
                   QLatin1Char(' ') + r.FieldValue(g.firstRow, totalTable, totalField).AsMoney().ToText(2);
    return out;
}

TEST_F(TaxReceiptTemplateTest, WeeklyReceiptsOnePagePerDonorWithTheGrid)
{
    AddDonors();
    BuildTax(TaxLayout::Week);
    ReportControl control = Job(10);
    // An empty string from SetAction means the job ran without an error.
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    EXPECT_EQ(Receipts(control, QStringLiteral("Tax"), QStringLiteral("DonTotal")),
              (QStringList{QStringLiteral("Brown 133.34"), QStringLiteral("Clark 10.00")}))
        << "by envelope; no loose collections, no zero or negative total";
    EXPECT_EQ(control.LastResult()->rows.size(), 2u) << "one gift row carries each receipt";
    EXPECT_TRUE(control.LastResult()->warnings.isEmpty()) << "the selection runs in SQL";
    const report::Document &doc = *control.LastDocument();
    ASSERT_EQ(doc.pages.size(), 2u);
    // Brown's receipt is on the first page because the job sorts by envelope: "    12" before
    // Clark's "     3" as text, since that gives Brown more leading spaces.
    const QStringList brown = doc.pages[0].Texts();
    for (const char *text : {"St. Mary's Parish",
                             "Kingston, ON  K7L 2B2",
                             "Tax Registration No. 12345 RR0001",
                             "Official Receipt for Income Tax Purposes",
                             "Pat Brown",
                             "12 Main St",
                             "Kingston, ON  K7L 1A1",
                             "12",
                             "07/01/2026",
                             "09/11/2026",
                             "January",
                             "$100.00",
                             "$0.01",
                             "$0.02",
                             "$0.03",
                             "$20.00",
                             "$13.32",
                             "$33.32",
                             "$133.34",
                             "Fr. John Doyle"})
        EXPECT_TRUE(brown.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(brown.contains(db::FormatLongDate(QDate(2027, 1, 15))));
    // Brown's week totals: weeks 1, 2 and 4 hold only one January gift of 33.33 each, so each
    // prints once in its cell and once as its total, six in all.
    EXPECT_EQ(brown.count(QStringLiteral("$33.33")), 6) << "weeks 1, 2 and 4 of January, their total row";
    // Weeks and months with no gift print nothing, so no zero amounts appear anywhere on the page.
    EXPECT_FALSE(brown.contains(QStringLiteral("$0.00"))) << "empty cells stay blank";
}

TEST_F(TaxReceiptTemplateTest, MonthlyYearlyAndDetailedFormsForOneDonor)
{
    AddDonors();
    // Only family 5 gets a Tax row in the month layout, and every form in the loop reads it.
    BuildTax(TaxLayout::Month, 5);
    for (const int form : {11, 12, 13}) {
        SCOPED_TRACE(form);
        ReportControl control = Job(form);
        control.SelectionFormula = QStringLiteral("{Parishioners.ID} = 5");
        // Slot 3 is set to a field formula, so each form prints the name as "Brown, Pat".
        control.Formulas[3] =
            QStringLiteral("Name= {Parishioners.Last Name} + ', ' + {Parishioners.First Name}");
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        const report::Document &doc = *control.LastDocument();
        ASSERT_EQ(doc.pages.size(), 1u);
        const QStringList texts = doc.pages[0].Texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("Brown, Pat")));
        EXPECT_TRUE(texts.contains(QStringLiteral("$133.34")));
        if (form == 11) {
            EXPECT_TRUE(texts.contains(QStringLiteral("$100.00"))) << "January, all funds";
            // March is 0.02 in the regular fund plus 20 in fund A; the Null-fund gift is in
            // November in this fixture.
            EXPECT_TRUE(texts.contains(QStringLiteral("$20.02"))) << "March";
        }
        if (form == 13) {
            // Seven rows, one for each of Brown's gifts, since the detailed form lists gifts
            // rather than buckets.
            EXPECT_EQ(control.LastResult()->rows.size(), 7u);
            for (const char *text : {"Regular Sunday", "Building", "Other", "31/03/2026"})
                EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
        }
    }
}

// What a preprinted form leaves out is blank but in its place; the signature stays.
TEST_F(TaxReceiptTemplateTest, PreprintedFormLeavesTheChurchBlockEmpty)
{
    AddDonors();
    BuildTax(TaxLayout::Week, 8);
    ReportControl control = Job(10);
    // Each slot keeps its formula name before the '=' and gets an empty text, e.g. "ChurchName=
    // ''"; slot 5, the signature, is left as it is.
    for (const int slot : {0, 1, 2, 6, 7})
        control.Formulas[size_t(slot)] =
            control.Formulas[size_t(slot)].section(QLatin1Char('='), 0, 0) + QStringLiteral("= ''");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const QStringList texts = control.LastDocument()->pages[0].Texts();
    EXPECT_FALSE(texts.contains(QStringLiteral("St. Mary's Parish")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Official Receipt for Income Tax Purposes")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Fr. John Doyle")));
    EXPECT_TRUE(texts.contains(QStringLiteral("$10.00")));
}

// Each receipt form runs its own default job on files without a single gift.
TEST_F(TaxReceiptTemplateTest, DefaultJobsRunOnEmptyFiles)
{
    for (const int form : {10, 11, 12, 13}) {
        SCOPED_TRACE(form);
        // A bare ReportControl: no formulas, selection or sort, and the report is named without a
        // folder.
        ReportControl control;
        control.ProgramFolder = folders.ProgramDir();
        control.ReportFileName = QStringLiteral("Taxrec%1.rpt").arg(form);
        control.DataFiles = {ParishPath(), ParishPath(), form == 13 ? ParishPath() : SystemPath()};
        control.Destination = report::ReportDestination::Capture;
        // No Tax rows are built here, so the job runs on a Tax table with no rows.
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        EXPECT_TRUE(control.LastResult()->rows.empty());
        // Even with no rows the form prints one page.
        EXPECT_EQ(control.LastDocument()->pages.size(), 1u);
    }
}

} // namespace
} // namespace vestrel::test
