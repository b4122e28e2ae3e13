/*
 * Tests the report templates of the five register families directly, and checks the formula names
 * the certificate dialog writes. The first test scans the source reports folder and requires each
 * register template to declare every name in SacramentFormulaNames.
 * CertificateTemplateRunTest::Run builds a ReportControl the way the dialogs would, with formulas
 * from the same rule functions (LetterheadFormulas, NameFormulas, RiteFormula, SignatureFormula,
 * StateFormula). It then runs a template into a captured document whose page texts the tests
 * search. Expected dates are written in US long form and converted by AsPrinted to the machine's
 * long date before comparison.
 */
#include "db/Formats.h"
#include "report/ReportControl.h"
#include "report/Template.h"
#include "report/formula/FormulaTree.h"
#include "sacraments/CertificatePrint.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/rules/ReportJob.h"
#include "support/FormDriver.h"

#include <QAbstractButton>
#include <QDir>
#include <QLocale>

namespace vestrel::test {
namespace {

using namespace sacraments;

// An expected date written "May 25, 2025" as the templates print it: in the machine's long date.
QString AsPrinted(const QString &text)
{
    // The C locale gives a fixed parse of English month names. For example, "May 25, 2025" becomes
    // FormatLongDate of 25 May 2025, while a non-date such as "Anna Nguyen" parses invalid and is
    // returned unchanged.
    const QDate date = QLocale::c().toDate(text, QStringLiteral("MMMM d, yyyy"));
    return date.isValid() ? db::FormatLongDate(date) : text;
}

bool IsRegisterTemplate(const QString &file)
{
    // The match is a case-insensitive prefix test, so every variant of a family (…0, …3, …4 and so
    // on) counts, and other reports in the folder are skipped.
    for (const char *prefix : {"Baptism", "Confirm", "Firsteu", "Marriag", "Death"})
        if (file.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

// Every template of the register families declares each formula the dialogs set, so a slot left from an
// earlier print never names a formula the template lacks.
TEST(CertificateTemplateTest, RegisterTemplatesDeclareEveryFormulaTheDialogsSet)
{
    // Templates are read from the source tree's reports folder, not the program folder the prints
    // use.
    const QDir folder(SourceDir() + QStringLiteral("/reports"));
    int checked = 0;
    for (const QString &file : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        if (!IsRegisterTemplate(file))
            continue;
        ++checked;
        // FindFormula returns nullptr when the template does not declare the name.
        const report::Template t = report::LoadTemplate(folder.filePath(file));
        for (const QString &name : SacramentFormulaNames())
            EXPECT_NE(t.FindFormula(name), nullptr) << file.toStdString() << " lacks " << name.toStdString();
    }
    // The fixed count catches a scan that finds fewer files, which would otherwise pass with
    // nothing checked.
    EXPECT_EQ(checked, 38);
}

// Fixture that runs one template outside any dialog, keeping the control so the returned document
// stays readable until the next Run.
class CertificateTemplateRunTest : public RegisterFixture
{
protected:
    // Runs a template on one record (every record for id 0) of a file with the formulas the dialogs give it.
    const report::Document *Run(const QString &templateName, const QString &table, qint16 id,
                                const QString &file)
    {
        // A fresh control per run, so formulas, selection and results from an earlier run cannot
        // leak into this one.
        control = report::ReportControl();
        control.ProgramFolder = state.programDir;
        control.Destination = report::ReportDestination::Capture;
        control.PrintDate = QDate(2026, 12, 14);
        control.ReportFileName = report::ReportFilePath(state.programDir, templateName);
        control.DataFiles[0] = file;
        // The letterhead with the postal code trimmed, split into the church name and address
        // formulas.
        const auto [churchName, churchAddress] = LetterheadFormulas(state, true, PostalCode::Trimmed);
        const QStringList names = NameFormulas(table, NameOrder::FirstLast);
        // Slot 2 is left empty and the names go in slots 3 and 4. Each formula names itself in its
        // text (as in "Groom= …"), so the slot index does not select the formula.
        control.Formulas = {churchName,
                            churchAddress,
                            QString(),
                            names.value(0),
                            names.value(1),
                            RiteFormula(table, state.gChurchReligion),
                            SignatureFormula(state.gPastor, QLatin1Char('\''))};
        // Only a marriage gets the civil-law State formula, in an eighth slot.
        if (table == QLatin1String("Marriage"))
            control.Formulas[7] = StateFormula(state.gStateOrProvince);
        // Templates ending in '3' are the notification letters; as in the dialog, they get neither
        // the rite nor the state formula.
        if (templateName.endsWith(QLatin1Char('3')))
            control.Formulas[5] = control.Formulas[7] = QString();
        // An id of 0 leaves the selection empty, so every record in the file prints.
        control.SelectionFormula = id ? RecordSelection(table, id) : QString();
        // SetAction(1) runs the report and returns an error text, which is empty on success.
        const QString error = control.SetAction(1);
        EXPECT_EQ(error.toStdString(), "") << templateName.toStdString();
        // A failed run returns nullptr so the caller's ASSERT_NE stops that case.
        return error.isEmpty() ? control.LastDocument() : nullptr;
    }

    report::ReportControl control;
};

// Each template prints its record's entries, its wording and the pastor's name, from the register and, for
// the plain certificates, from the applicants' file too.
TEST_F(CertificateTemplateRunTest, EachTemplatePrintsItsRecord)
{
    const QString rite = QStringLiteral("According to the Rite of the Roman Catholic Church");
    struct Job
    {
        const char *templateName, *table;
        qint16 id;
        bool applicant;
        // Texts that must each appear on page 0, with dates in the "May 25, 2025" form AsPrinted
        // converts.
        QStringList texts;
    };
    const std::vector<Job> jobs = {
        {"Baptism0",
         "Baptism",
         kBaptism,
         false,
         {"Certificate of Baptism", "Mary Catherine O'Neil", "Patrick O'Neil", "Anne Walsh", "March 14, 1990",
          "April 22, 1990", "Kingston, Ontario", "Thomas Walsh", "Brigid Kelly", rite,
          "Confirmed on May 18, 2003 at St. Anne's Church, Kingston",
          "Married on August 20, 2016 to Daniel Murphy at St. Mary's Parish, Kingston"}},
        {"Baptism0",
         "Baptism",
         kApplicant,
         true,
         {"Certificate of Baptism", "Leo Catherine Martin", "April 22, 1990", rite}},
        {"Baptism4",
         "Baptism",
         kBaptism,
         false,
         {"Mary Catherine O'Neil", "Certificate requested for marriage preparation.",
          "The above is a true extract from the baptismal register of this parish."}},
        {"Confirm0",
         "Confirmation",
         kConfirmation,
         false,
         {"Certificate of Confirmation", "Daniel Murphy", "Francis", "February 5, 2012",
          "St. Patrick's Church", "Ottawa, Ontario", "May 11, 2025", "Most Rev. Michael Mulhall",
          "Sean Murphy"}},
        {"Confirm0", "Confirmation", kApplicant, true, {"Certificate of Confirmation", "Daniel Murphy"}},
        {"Confirm4",
         "Confirmation",
         kConfirmation,
         false,
         {"Daniel Murphy", "Received into full communion."}},
        {"Confirm3",
         "Confirmation",
         kConfirmation,
         false,
         {"Re: Notification of Confirmation", "The Pastor", "St. Patrick's Church", "120 Queen St",
          "Ottawa, Ontario", "Daniel Murphy", "Kevin Murphy", "Rose Byrne", "February 5, 2012",
          "May 11, 2025", "St. Mary's Parish", "Most Rev. Michael Mulhall"}},
        {"Firsteu0",
         "First Eucharist",
         kFirstEucharist,
         false,
         {"Certificate of First Holy Communion", "Anna Nguyen", "Minh Nguyen", "December 3, 2017",
          "September 16, 2018", "Holy Family Church", "Toronto, Ontario", "May 25, 2025"}},
        {"Firsteu0",
         "First Eucharist",
         kApplicant,
         true,
         {"Certificate of First Holy Communion", "Anna Nguyen"}},
        {"Firsteu4", "First Eucharist", kFirstEucharist, false, {"Anna Nguyen", "Prepared at home."}},
        {"Marriag0",
         "Marriage",
         kMarriage,
         false,
         {"Certificate of Marriage", "Daniel Murphy", "Mary O'Neil", "Kevin Murphy", "Anne Walsh",
          "August 20, 2016", "Fr. John Doyle", "Sean Murphy", "Brigid Kelly", rite,
          "And in conformity with the laws of the Province of Ontario"}},
        {"Marriag0", "Marriage", kApplicant, true, {"Certificate of Marriage", "Daniel Chen", "Mary Rossi"}},
        {"Marriag4", "Marriage", kMarriage, false, {"Daniel Murphy", "Dispensation from banns granted."}},
        {"Death0",
         "Death",
         kDeath,
         false,
         {"Certificate of Death and Burial", "Stanislaw Kowalski", "84", "15 Elm St, Kingston",
          "November 2, 2025", "November 6, 2025", "St. Mary's Cemetery", "Fr. John Doyle"}},
        {"Death4",
         "Death",
         kDeath,
         false,
         {"Stanislaw Kowalski", "Next of Kin and other remarks",
          "Teresa Kowalski (wife), 15 Elm St, Kingston"}},
    };
    for (const Job &job : jobs) {
        // The trace separates the two runs of a template, register and applicant, e.g. "Baptism0
        // (applicant)".
        SCOPED_TRACE(std::string(job.templateName) + (job.applicant ? " (applicant)" : ""));
        const report::Document *doc =
            Run(QString::fromLatin1(job.templateName), QString::fromLatin1(job.table), job.id,
                job.applicant ? ApplicantFile() : SacramentFile());
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->pages.size(), 1u);
        const QStringList printed = doc->pages[0].Texts();
        // The pastor's name is expected on every template, so it is added to each list.
        for (const QString &text : job.texts + QStringList{state.gPastor})
            EXPECT_TRUE(printed.contains(AsPrinted(text))) << "missing: " << text.toStdString();
        // Only applicant prints get the next check.
        if (!job.applicant)
            continue;
        for (const QString &text : printed) {
            // A page printed from the applicants' file may not claim to come from a register, in
            // any letter case.
            EXPECT_FALSE(text.contains(QLatin1String("register"), Qt::CaseInsensitive))
                << "not true of an applicant: " << text.toStdString();
        }
    }
}

// From the report dialogs the templates print many records, a page each; a marriage's letters go to the
// groom's church and the bride's, a page each.
TEST_F(CertificateTemplateRunTest, ManyRecordsPrintAPageEachAndAMarriageTwoLetters)
{
    // With id 0 every marriage in the file prints, and the two expected pages show the file holds
    // two.
    const report::Document *certificates =
        Run(QStringLiteral("Marriag0"), QStringLiteral("Marriage"), 0, SacramentFile());
    ASSERT_NE(certificates, nullptr);
    EXPECT_EQ(certificates->pages.size(), 2u);

    const report::Document *letters =
        Run(QStringLiteral("Marriag3"), QStringLiteral("Marriage"), 0, SacramentFile());
    ASSERT_NE(letters, nullptr);
    // Four letter pages for the two marriages: the groom's church and then the bride's for each,
    // as the expected list below shows page by page.
    ASSERT_EQ(letters->pages.size(), 4u);
    const std::pair<int, QStringList> expected[] = {
        {0, {"Daniel Murphy", "St. Patrick's Church", "Ottawa, Ontario", "July 10, 1988", "Mary O'Neil"}},
        {1, {"Mary O'Neil", "St. Anne's Church", "42 Main St", "Kingston, Ontario", "April 22, 1990"}},
        {2, {"Daniel Chen", "St. Patrick's Church", "Mary Rossi"}},
        {3, {"Mary Rossi", "St. Anne's Church", "Daniel Chen"}},
    };
    for (const auto &[page, texts] : expected) {
        // Pages are indexed by size_t, hence the cast of the int page number.
        const QStringList printed = letters->pages[size_t(page)].Texts();
        for (const QString &text :
             texts + QStringList{QStringLiteral("Re: Notification of Marriage"), state.gPastor})
            EXPECT_TRUE(printed.contains(AsPrinted(text)))
                << "page " << page + 1 << " lacks " << text.toStdString();
    }
}

// What the certificate dialog writes into its slots are formulas of the family's list.
TEST_F(CertificateTemplateRunTest, TheCertificateDialogSetsOnlyTheFamilysFormulas)
{
    // Every table with both report options, and always the last-name order, so every naming
    // formula the dialog can write is produced.
    for (const char *table : {"Baptism", "Confirmation", "First Eucharist", "Marriage", "Death"}) {
        for (const char *report : {"OptionCertificate", "OptionNotification"}) {
            // The dialog is built without a restore callback, since it is never closed here.
            CertificatePrint dialog(state, services, {});
            dialog.OpenCertificate(QString::fromLatin1(table), 1, QString());
            dialog.Report1().Destination = report::ReportDestination::Capture;
            dialog.findChild<QAbstractButton *>(QString::fromLatin1(report))->setChecked(true);
            dialog.findChild<QAbstractButton *>(QStringLiteral("LastNameOption"))->setChecked(true);
            Click(&dialog, QStringLiteral("AcceptButton"));
            // Empty slots carry no formula and are skipped.
            for (const QString &slot : dialog.Report1().Formulas) {
                if (!slot.isEmpty()) {
                    EXPECT_TRUE(
                        SacramentFormulaNames().contains(report::SplitAssignment(slot).name.trimmed()))
                        << table << ": " << slot.toStdString();
                }
            }
        }
    }
}

} // namespace
} // namespace vestrel::test
