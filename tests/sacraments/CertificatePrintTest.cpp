/*
 * Tests of the certificate print dialog. Each test opens a CertificatePrint on one register
 * record, either through the fixture's Open or through MakeCertificateOpener. It sets the dialog's
 * radio buttons and check boxes by object name and clicks AcceptButton. It then reads back what
 * Report1 was given and what it produced: the template path, data file, selection formula, formula
 * slots and the captured pages. The restored counter counts calls of the callback handed to the
 * dialog. Printing leaves the counter alone; only closing the dialog (Escape, Cancel or a failed
 * print) moves it.
 */
#include "sacraments/CertificatePrint.h"
#include "db/Formats.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/rules/ReportTexts.h"
#include "shared/WindowHelpers.h"
#include "support/FormDriver.h"
#include "ui/Panel3D.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>

#include <array>

namespace vestrel::test {
namespace {

using sacraments::CertificatePrint;

// Fixture adding dialog helpers to RegisterFixture, which supplies state, services, folders and
// the record ids such as kBaptism and kMarriage used below.
class CertificatePrintTest : public RegisterFixture
{
protected:
    // A dialog on one record whose prints are only computed, as of a fixed day.
    std::unique_ptr<CertificatePrint> Open(const QString &table, qint16 id, const QString &folder = {})
    {
        // The callback only counts calls, so a test can tell whether the dialog was closed.
        auto dialog = std::make_unique<CertificatePrint>(state, services, [this] { ++restored; });
        dialog->OpenCertificate(table, id, folder);
        // Capture runs after OpenCertificate, so the destination and print date set there are the
        // ones in force when Accept is clicked.
        Capture(*dialog);
        return dialog;
    }
    static void Capture(CertificatePrint &dialog)
    {
        // Output is kept in memory instead of printed, which is what LastResult and LastDocument
        // read back.
        dialog.Report1().Destination = report::ReportDestination::Capture;
        // A fixed print date keeps any printed date text the same whatever day the test runs.
        dialog.Report1().PrintDate = QDate(2026, 12, 14);
    }
    static void Choose(const CertificatePrint &dialog, const char *name, bool on = true)
    {
        // QAbstractButton matches both the radio buttons and the check boxes, so one helper sets
        // either by object name.
        auto *button = dialog.findChild<QAbstractButton *>(QString::fromLatin1(name));
        // ASSERT_NE in a void helper returns from the helper only; the test goes on but is already
        // marked failed, with the missing name in the message.
        ASSERT_NE(button, nullptr) << name;
        // Checking a radio button unchecks its siblings; passing false is only meaningful for the
        // check boxes.
        button->setChecked(on);
    }
    // The value a formula took for the printed record.
    static QString Printed(CertificatePrint &dialog, const char *formula)
    {
        const report::ReportResult *result = dialog.Report1().LastResult();
        // A missing result or an empty selection yields a marker text rather than a crash, so the
        // comparison fails and shows it.
        if (!result || result->rows.empty())
            return QStringLiteral("(nothing printed)");
        // Row 0 is the single record chosen by the selection formula.
        return result->FormulaValue(0, QString::fromLatin1(formula)).Display();
    }
    static QStringList PageTexts(CertificatePrint &dialog, size_t page)
    {
        const report::Document *doc = dialog.Report1().LastDocument();
        // A missing document or a page past the end gives an empty list, so a contains() check on
        // it fails instead of indexing out of range.
        return doc && page < doc->pages.size() ? doc->pages[page].Texts() : QStringList();
    }

    int restored = 0;
};

// What each choice of the dialog prints: the template, the file and record, and the slots it fills.
TEST_F(CertificatePrintTest, EachChoicePrintsItsTemplateFromTheRegisterFile)
{
    struct Job
    {
        const char *table;
        qint16 id;
        bool pastYear, lastFirst, letterhead, remarks, notification;
        const char *templateName;
        // True where Formulas[slot] is non-empty after Accept. For example, the Marriage row
        // expects all seven slots filled, while the other sacraments leave slots 3 and 4 empty.
        std::array<bool, 7> slotSet; // slots 0 to 6 written
        const char *printedName;     // the Name (or Groom) formula's value
    };
    // The template names follow the choices. The remarks rows print the "4" templates, the rows
    // without remarks print the "0" ones, and Confirm3 shows that a notification takes its "3"
    // template even with remarks checked.
    const Job jobs[] = {
        {"Baptism",
         kBaptism,
         false,
         false,
         true,
         true,
         false,
         "Baptism4",
         {1, 1, 1, 0, 0, 1, 1},
         "Mary O'Neil"},
        {"Confirmation",
         kConfirmation,
         false,
         false,
         true,
         true,
         true,
         "Confirm3",
         {1, 1, 1, 0, 0, 1, 0},
         "Daniel Murphy"},
        {"Confirmation",
         kConfirmation,
         false,
         true,
         false,
         false,
         false,
         "Confirm0",
         {1, 1, 1, 0, 0, 1, 0},
         "Murphy, Daniel"},
        {"First Eucharist",
         kFirstEucharist,
         false,
         false,
         true,
         false,
         false,
         "Firsteu0",
         {1, 1, 1, 0, 0, 1, 0},
         "Anna Nguyen"},
        {"Death",
         kDeath,
         false,
         true,
         true,
         true,
         false,
         "Death4",
         {1, 1, 1, 0, 0, 1, 0},
         "Kowalski, Stanislaw"},
        {"Marriage",
         kMarriage,
         false,
         false,
         true,
         true,
         false,
         "Marriag4",
         {1, 1, 1, 1, 1, 1, 1},
         "Daniel Murphy"},
        {"Baptism",
         kBaptism,
         true,
         false,
         true,
         false,
         false,
         "Baptism0",
         {1, 1, 1, 0, 0, 1, 1},
         "Erik Lindqvist"},
    };
    for (const Job &job : jobs) {
        const QString table = QString::fromLatin1(job.table);
        SCOPED_TRACE(job.templateName);
        // An empty folder means the current data folder; pastYear rows open on the fixture's past
        // folder instead.
        auto dialog = Open(table, job.id, job.pastYear ? PastDir() : QString());
        EXPECT_EQ(dialog->findChild<ui::Panel3D *>(QStringLiteral("certificatePanel"))->Caption(), table);
        // The ReportFrame group box is expected to show only for Confirmation and Marriage, the
        // two tables whose rows here choose between certificate and notification.
        EXPECT_EQ(!dialog->findChild<QGroupBox *>(QStringLiteral("ReportFrame"))->isHidden(),
                  table == QLatin1String("Confirmation") || table == QLatin1String("Marriage"));
        // Without this the dialog keeps its default first-name-first order.
        if (job.lastFirst)
            Choose(*dialog, "LastNameOption");
        Choose(*dialog, "chkLetHead", job.letterhead);
        Choose(*dialog, "chkRemarks", job.remarks);
        if (job.notification)
            Choose(*dialog, "OptionNotification");
        Click(dialog.get(), QStringLiteral("AcceptButton"));

        const report::ReportControl &control = dialog->Report1();
        // Comparing with an empty std::string makes gtest print the error text on failure.
        ASSERT_EQ(control.LastError().toStdString(), "");
        EXPECT_EQ(control.ReportFileName,
                  folders.ProgramDir() + QStringLiteral("/Reports/%1.rpt").arg(job.templateName));
        // The data file follows the folder chosen at open, e.g. PastDir() + "/Sacramen.mdb" for
        // the last Baptism row.
        EXPECT_EQ(control.DataFiles[0], (job.pastYear ? PastDir() : folders.DataDir()) + "/Sacramen.mdb");
        // For example, the Death row expects "{Death.ID} = " followed by kDeath.
        EXPECT_EQ(control.SelectionFormula, QStringLiteral("{%1.ID} = %2").arg(table).arg(job.id));
        for (size_t slot = 0; slot < job.slotSet.size(); ++slot)
            EXPECT_EQ(!control.Formulas[slot].isEmpty(), job.slotSet[slot])
                << "slot " << slot << ": " << control.Formulas[slot].toStdString();
        // The selection must match exactly one register row, the one the dialog was opened on.
        ASSERT_EQ(control.LastResult()->rows.size(), 1u);
        // Marriage prints the groom in a Groom formula; the other tables use Name.
        const char *nameFormula = table == QLatin1String("Marriage") ? "Groom" : "Name";
        EXPECT_EQ(Printed(*dialog, nameFormula), QString::fromUtf8(job.printedName));
        // With the letterhead box unchecked the ChurchName formula prints empty.
        EXPECT_EQ(Printed(*dialog, "ChurchName"), job.letterhead ? state.gChurchName : QString());
        EXPECT_EQ(Printed(*dialog, "Signature"), state.gPastor);
    }
    // Accept prints but never closes the dialog, so the restore callback is not called in any
    // iteration.
    EXPECT_EQ(restored, 0);
}

TEST_F(CertificatePrintTest, ALetterAfterACertificateCarriesNeitherRiteNorState)
{
    // A certificate first, so slots 4 and 6 hold State and Rite before the letter is printed on
    // the same dialog.
    auto dialog = Open(QStringLiteral("Marriage"), kMarriage);
    Click(dialog.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(dialog->Report1().Formulas[4],
              QStringLiteral("State= 'And in conformity with the laws of the Province of Ontario'"));
    EXPECT_EQ(dialog->Report1().Formulas[6],
              QStringLiteral("Rite= 'According to the Rite of the Roman Catholic Church'"));
    EXPECT_TRUE(
        PageTexts(*dialog, 0).contains(QStringLiteral("According to the Rite of the Roman Catholic Church")));

    Choose(*dialog, "OptionNotification");
    Click(dialog.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(dialog->Report1().LastError().toStdString(), "");
    EXPECT_TRUE(dialog->Report1().ReportFileName.endsWith(QLatin1String("/Marriag3.rpt")));
    // Switching to the notification empties slots 4 and 6, so text from the certificate does not
    // carry into the letter.
    EXPECT_EQ(dialog->Report1().Formulas[4], QString());
    EXPECT_EQ(dialog->Report1().Formulas[6], QString());
    // The letter prints once per church of baptism: the groom's church on page 0 and the bride's
    // on page 1.
    ASSERT_EQ(dialog->Report1().LastDocument()->pages.size(), 2u) << "a letter to each church of baptism";
    const QStringList groomsChurch = PageTexts(*dialog, 0), bridesChurch = PageTexts(*dialog, 1);
    EXPECT_TRUE(groomsChurch.contains(QStringLiteral("St. Patrick's Church")));
    EXPECT_TRUE(bridesChurch.contains(QStringLiteral("St. Anne's Church")));
    // Neither letter page may contain any text mentioning the rite or the civil-law conformity.
    for (const QStringList &page : {groomsChurch, bridesChurch})
        for (const QString &text : page)
            EXPECT_FALSE(text.contains(QLatin1String("Rite")) || text.contains(QLatin1String("conformity")))
                << text.toStdString();
}

// A notification letter has the sacrament dialog's letterhead: the address, then telephone, fax and e-mail
// on a line of their own; the certificate keeps them in its address.
TEST_F(CertificatePrintTest, ANotificationLetterCarriesTheWholeContactLine)
{
    auto dialog = Open(QStringLiteral("Confirmation"), kConfirmation);
    Choose(*dialog, "OptionNotification");
    Click(dialog.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(dialog->Report1().LastError().toStdString(), "");
    // The expected church address comes from NotificationLetterheadFormulas, the same rule the
    // dialog is expected to use for slot 1.
    const sacraments::NotificationLetterhead head = sacraments::NotificationLetterheadFormulas(state, true);
    EXPECT_EQ(dialog->Report1().Formulas[1], head.churchAddress);
    // On a notification the Fax formula carries the whole contact line, while the address holds no
    // Phone text.
    EXPECT_EQ(Printed(*dialog, "Fax"),
              QStringLiteral(" Phone: 613-555-0100   Fax: 613-555-0101   E Mail: office@stmarys.example"));
    EXPECT_FALSE(Printed(*dialog, "ChurchAddress").contains(QLatin1String("Phone")));

    // Back to the certificate on the same dialog: the phone moves into the address and Fax prints
    // empty.
    Choose(*dialog, "OptionCertificate");
    Click(dialog.get(), QStringLiteral("AcceptButton"));
    EXPECT_TRUE(Printed(*dialog, "ChurchAddress").contains(QLatin1String("Phone: 613-555-0100")));
    EXPECT_EQ(Printed(*dialog, "Fax"), QString());
}

// Print and the letterhead box answer to their own keys.
TEST_F(CertificatePrintTest, EachControlHasItsOwnAccessKey)
{
    for (const char *table : {"Baptism", "Marriage"}) {
        SCOPED_TRACE(table);
        // Only the table name changes between the dialogs; kMarriage is just a record id to open
        // on.
        auto dialog = Open(QString::fromLatin1(table), kMarriage);
        // An empty list means no two controls in the dialog answer to the same access key.
        EXPECT_EQ(SharedAccessKeys(dialog.get()), QStringList());
    }
}

TEST_F(CertificatePrintTest, AMarriageLastNameFirstJoinsTheNamesWithABlank)
{
    auto dialog = Open(QStringLiteral("Marriage"), kMarriage);
    // The name formulas change as soon as the option is chosen, before any Accept; last and first
    // names are joined with a single blank, e.g. "Murphy Daniel".
    Choose(*dialog, "LastNameOption");
    EXPECT_EQ(dialog->Report1().Formulas[2],
              QStringLiteral("Groom= {Marriage.Groom Last Name} + ' ' + {Marriage.Groom First Name}"));
    EXPECT_EQ(dialog->Report1().Formulas[3],
              QStringLiteral("Bride= {Marriage.Bride Last Name} + ' ' + {Marriage.Bride First Name}"));
    Click(dialog.get(), QStringLiteral("AcceptButton"));
    EXPECT_EQ(Printed(*dialog, "Groom"), QStringLiteral("Murphy Daniel"));
    EXPECT_EQ(Printed(*dialog, "Bride"), QStringLiteral("O'Neil Mary"));
}

TEST_F(CertificatePrintTest, ChurchTextAndThePastorPrintAsTyped)
{
    // The church name holds both kinds of quote to show that it prints exactly as typed.
    state.gChurchName = QStringLiteral("St. Mary's \"Old\" Church");
    // A street of blanks is left out of the address, and with phone and fax cleared nothing
    // follows the postal code.
    state.gChurchStreet = QStringLiteral("  ");
    state.gChurchPhone.clear();
    state.gChurchFax.clear();
    state.gChurchZip = QStringLiteral("K7L 1A1 ");
    state.gPastor = QStringLiteral(" Fr. Michael O'Brien ");
    auto dialog = Open(QStringLiteral("Baptism"), kBaptism);
    Click(dialog.get(), QStringLiteral("AcceptButton"));
    ASSERT_EQ(dialog->Report1().LastError().toStdString(), "");
    EXPECT_EQ(Printed(*dialog, "ChurchName"), state.gChurchName);
    // The trailing blank of the postal code is kept: "K7L 1A1 " ends the address.
    EXPECT_EQ(Printed(*dialog, "ChurchAddress"), QStringLiteral("Kingston, ON  K7L 1A1 "));
    // The pastor's name loses its surrounding blanks.
    EXPECT_EQ(Printed(*dialog, "Signature"), QStringLiteral("Fr. Michael O'Brien"));
}

// The register forms hand their record to the opener; the dialog stays for another print until Exit.
TEST_F(CertificatePrintTest, TheOpenerShowsTheRecordPrintsItAndEscapeClosesIt)
{
    const sacraments::CertificateOpener open =
        sacraments::MakeCertificateOpener(state, services, [this] { ++restored; });
    // The driver is set up before open is called and acts on the dialog that open shows.
    services.modal.Drive<CertificatePrint>([this](CertificatePrint &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Print a Certificate"));
        // The dialog is expected at the centre of the screen's available geometry.
        EXPECT_EQ(dialog.pos(), shared::CentredPosition(dialog.size(), services.screen.AvailableGeometry()));
        EXPECT_EQ(dialog.Table(), QStringLiteral("First Eucharist"));
        EXPECT_EQ(dialog.Folder(), folders.DataDir()) << "no folder is the data folder";
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QStringLiteral("FirstNameOption"))->isChecked());
        EXPECT_TRUE(dialog.findChild<QCheckBox *>(QStringLiteral("chkLetHead"))->isChecked());
        EXPECT_FALSE(dialog.findChild<QCheckBox *>(QStringLiteral("chkRemarks"))->isChecked());
        // The opener builds the dialog itself, so capture and the fixed date must be set inside
        // the driver.
        Capture(dialog);
        Click(&dialog, QStringLiteral("AcceptButton"));
        EXPECT_EQ(Printed(dialog, "Name"), QStringLiteral("Anna Nguyen"));
        EXPECT_TRUE(PageTexts(dialog, 0).contains(db::FormatLongDate(QDate(2025, 5, 25))));
        // After a print the dialog stays on show and the restore callback has not run.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(restored, 0);

        // Enter turns a check box over; the next print takes the remarks.
        auto *remarks = dialog.findChild<QCheckBox *>(QStringLiteral("chkRemarks"));
        remarks->setFocus();
        // Return on the focused check box toggles it; Enter from the keypad (292) toggles it back.
        Press(&dialog, QStringLiteral("chkRemarks"), Qt::Key_Return);
        EXPECT_TRUE(remarks->isChecked());
        Click(&dialog, QStringLiteral("AcceptButton"));
        // With remarks checked the First Eucharist print switches to Firsteu4, which prints the
        // remarks text.
        EXPECT_TRUE(dialog.Report1().ReportFileName.endsWith(QLatin1String("/Firsteu4.rpt")));
        EXPECT_TRUE(PageTexts(dialog, 0).contains(QStringLiteral("Prepared at home.")));
        Press(&dialog, QStringLiteral("chkRemarks"), Qt::Key_Enter);
        EXPECT_FALSE(remarks->isChecked());

        // Escape closes the dialog; open then returns and the restore callback has run once.
        Press(&dialog, QStringLiteral("FirstNameOption"), Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
    });
    open(QStringLiteral("First Eucharist"), kFirstEucharist, QString());
    EXPECT_EQ(restored, 1) << "closing brings back the main panel";

    // A second driver serves the second call of the same opener, on a new record.
    services.modal.Drive<CertificatePrint>([](CertificatePrint &dialog) {
        EXPECT_EQ(dialog.RecordId(), kDeath);
        // Cancel closes the dialog the same way Escape does and counts a second restore.
        Click(&dialog, QStringLiteral("CancelButton"));
    });
    open(QStringLiteral("Death"), kDeath, QString());
    EXPECT_EQ(restored, 2);
}

TEST_F(CertificatePrintTest, AFailedPrintShowsAPlainBoxAndCloses)
{
    // Removing the Death0 template makes the Death certificate print fail.
    ASSERT_TRUE(QFile::remove(ReportsDir() + QStringLiteral("/Death0.json")));
    const sacraments::CertificateOpener open =
        sacraments::MakeCertificateOpener(state, services, [this] { ++restored; });
    services.modal.Drive<CertificatePrint>([](CertificatePrint &dialog) {
        Capture(dialog);
        Click(&dialog, QStringLiteral("AcceptButton"));
    });
    // The answer is queued before open so the message box shown on failure is dismissed.
    services.boxes.Answer(ui::MsgAnswer::OK);
    open(QStringLiteral("Death"), kDeath, QString());
    ASSERT_EQ(services.boxes.Boxes().size(), 1u);
    const auto box = services.boxes.Last();
    // The failure box has the program's title, no icon, and text naming the missing template.
    EXPECT_EQ(box.title, QStringLiteral("Vestrel"));
    EXPECT_EQ(box.icon, ui::MsgIcon::None);
    EXPECT_TRUE(box.text.contains(QLatin1String("Death0"))) << box.text.toStdString();
    // After the failure the dialog closes, so the callback runs once.
    EXPECT_EQ(restored, 1);
}

} // namespace
} // namespace vestrel::test
