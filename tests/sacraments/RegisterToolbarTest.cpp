/*
 * Tests the toolbar of the sacrament register forms through their buttons, function keys and hover
 * tips: certificates, reports, sort, find, past year and the mode keys. Each test builds its form
 * with Open, which takes the fixture's state and services, can wire a certificate opener and a
 * report opener that records each call in reports, and then loads and shows the form. Before each
 * click or key that raises a modal dialog or message box, the test queues a driver on
 * services.modal or an answer on services.boxes. Afterwards it reads back Shown, Pending, Boxes or
 * Last. Rows are added with InsertRow or changed through a separately opened database file, so the
 * form has to read them again itself.
 */
#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/DBEngine.h"
#include "sacraments/CertificatePrint.h"
#include "sacraments/RegisterDrivers.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/RegisterForm.h"
#include "sacraments/RegisterOpener.h"
#include "shared/PastYearForm.h"
#include "shared/SacSortForm.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"
#include "ui/DataControl.h"
#include "ui/SimpleCombo.h"
#include "ui/ToolTipController.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace vestrel::test {
namespace {

using sacraments::CertificatePrint;
using sacraments::RegisterForm;
using sacraments::RegisterKind;
using sacraments::RegisterView;

// Pairs a register kind with its table name and the ID of its stored record, so one loop can make
// the same checks on every register.
struct Register
{
    RegisterKind kind;
    // Spelled as the form's messages and dialogs spell it: it is compared with
    // CertificatePrint::Table and built into the "no record" text.
    const char *table;
    qint16 id; // the record the fixture holds
};

// What a register form handed its Reports opener.
struct ReportCall
{
    // The table, folder, record ID and view the form passed, copied as received so a test can
    // compare them after the click.
    QString table;
    QString folder;
    qint16 id;
    // Register or Applicants, depending on which view was active when Reports ran.
    RegisterView view;
};

// Adds helpers that open forms, find their widgets by object name and queue dialog drivers. The
// fixture object is made anew for each test, so reports starts empty in every test.
class RegisterToolbarTest : public RegisterFixture
{
protected:
    // The three registers that the toolbar loops walk; only the placeholder-row test also lists
    // Marriage and Death.
    const Register kRegisters[3] = {{RegisterKind::Baptism, "Baptism", kBaptism},
                                    {RegisterKind::Confirmation, "Confirmation", kConfirmation},
                                    {RegisterKind::FirstEucharist, "First Eucharist", kFirstEucharist}};

    // Makes and loads a form as the dispatcher does, with the dialogs the program gives it.
    std::unique_ptr<RegisterForm> Open(RegisterKind kind, bool withDialogs = true)
    {
        // Built through the same factory for every kind, from the fixture's shared state and
        // services.
        std::unique_ptr<RegisterForm> form(sacraments::MakeRegisterForm(kind, state, services));
        // With false, neither opener is set; the first test uses this to check that both buttons
        // stay disabled.
        if (withDialogs) {
            form->SetCertificateOpener(sacraments::MakeCertificateOpener(state, services, [] {}));
            // Reports does not open a dialog here: each call is appended to reports for the test
            // to inspect.
            form->SetReportOpener(
                [this](const QString &table, const QString &folder, qint16 id, RegisterView view) {
                    reports.push_back({table, folder, id, view});
                });
        }
        // A failed Load is reported as a test failure, but the form is still returned, so later
        // checks in the same test run on it.
        EXPECT_TRUE(form->Load());
        form->show();
        // Makes the form the active window, so the hasFocus and focusWidget checks in the find and
        // hover tests refer to this form.
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // Returns null when no QToolButton has that name; callers dereference the result at once, so
    // the name must exist on the form.
    static QToolButton *Button(const RegisterForm &form, const char *name)
    {
        return form.findChild<QToolButton *>(QString::fromLatin1(name));
    }

    // Two more baptisms: one without a baptism date.
    void AddBaptisms()
    {
        using Row = std::vector<std::pair<QString, QVariant>>;
        // ID 20 has no Baptism Date, so the date-ordered find list leaves it out. In case 1 of the
        // sort test only O'Neil and Brown are listed.
        InsertRow(SacramentFile(), QStringLiteral("Baptism"),
                  Row{{QStringLiteral("ID"), 20},
                      {QStringLiteral("Last Name"), QStringLiteral("Adams")},
                      {QStringLiteral("First Name"), QStringLiteral("Zoe")},
                      {QStringLiteral("Minister"), QStringLiteral("Fr. Ames")}});
        // ID 21 is dated 3 June 2001, so in date order it comes after the fixture's O'Neil, dated
        // 22/04/1990.
        InsertRow(SacramentFile(), QStringLiteral("Baptism"),
                  Row{{QStringLiteral("ID"), 21},
                      {QStringLiteral("Last Name"), QStringLiteral("Brown")},
                      {QStringLiteral("First Name"), QStringLiteral("Liam")},
                      {QStringLiteral("Baptism Date"), QDate(2001, 6, 3)},
                      {QStringLiteral("Minister"), QStringLiteral("Fr. Ames")}});
    }
    // The entries of the form's find combo, in list order.
    static QStringList Entries(const RegisterForm &form)
    {
        return test::Entries(form.findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo")));
    }
    // Dereferences the label it finds, so the name must exist on the form.
    static QString Label(const RegisterForm &form, const char *name)
    {
        return form.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    // Gives the Last Name of Data1's current record, or an empty string when there is no current
    // record, so a test can compare either case with one EXPECT.
    static QString Shown(const RegisterForm &form)
    {
        return form.Data1().HasCurrent() ? form.Data1().Field(QStringLiteral("Last Name")).ToString()
                                         : QString();
    }
    // Queues a driver for the sort dialog; it must be called before the click or key that opens
    // the dialog, since the driver runs when the dialog is shown.
    void DriveSort(int option, const QString &field = {}) { test::DriveSort(services.modal, option, field); }
    // Queues a driver for the past-year dialog with the given year and folder. Passing both empty
    // is how the past-year test cancels.
    void DrivePastYear(const QString &year, const QString &folder)
    {
        test::DrivePastYear(services.modal, year, folder);
    }

    // Each call to the report opener, in order, for the form or forms opened in the current test.
    std::vector<ReportCall> reports;
};

// With no openers, both buttons start disabled. Calling the click handlers directly, without going
// through the disabled buttons, must still show no dialog.
TEST_F(RegisterToolbarTest, ReportsAndCertificateStayDisabledUntilTheFormIsGivenTheirDialogs)
{
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind, false);
        EXPECT_FALSE(Button(*form, "ReportButton")->isEnabled()) << r.table;
        EXPECT_FALSE(Button(*form, "CertificateButton")->isEnabled()) << r.table;
        form->ReportClick();
        form->CertificateClick();
        // Shown adds up across the loop, so it stays empty only if none of the three forms opened
        // anything.
        EXPECT_TRUE(services.modal.Shown().empty());
    }
}

// The button prints the record on show, from the register of the data folder.
TEST_F(RegisterToolbarTest, CertificateButtonOpensTheDialogOnTheRecordShownAndPrintsIt)
{
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind);
        EXPECT_TRUE(Button(*form, "CertificateButton")->isEnabled());
        // MoveLast leaves the empty row the form opens on and lands on the fixture's record. The
        // dialog must carry that record's ID.
        form->Data1().MoveLast();
        // Queued before the click; the lambda runs while the dialog is open and must close it
        // itself.
        services.modal.Drive<CertificatePrint>([&](CertificatePrint &dialog) {
            EXPECT_EQ(dialog.Table(), QString::fromLatin1(r.table));
            EXPECT_EQ(dialog.RecordId(), r.id);
            EXPECT_EQ(dialog.Folder(), folders.DataDir());
            // Capture keeps the printed rows readable through LastResult. Exactly one row is
            // expected for the one record shown.
            dialog.Report1().Destination = report::ReportDestination::Capture;
            Click(&dialog, QStringLiteral("AcceptButton"));
            const report::ReportResult *result = dialog.Report1().LastResult();
            ASSERT_NE(result, nullptr) << r.table;
            EXPECT_EQ(result->rows.size(), 1u) << r.table;
            Click(&dialog, QStringLiteral("CancelButton"));
        });
        Click(form.get(), QStringLiteral("CertificateButton"));
        // Nothing pending means the queued driver was used, so the dialog did open.
        EXPECT_EQ(services.modal.Pending(), 0u) << r.table;
        // A successful print raises no message box.
        EXPECT_TRUE(services.boxes.Boxes().empty()) << r.table;
    }
}

// An applicant's ID would print whichever register record has it: the applicant view offers no certificate,
// while its Reports are the applicants'.
TEST_F(RegisterToolbarTest, TheApplicantViewHidesTheCertificateAndReportsOnTheApplicants)
{
    // Only Confirmation is used here for the applicant view.
    const auto form = Open(RegisterKind::Confirmation);
    // The first click switches to the applicant view; the second click, below, returns to the
    // register.
    Click(form.get(), QStringLiteral("ApplicantButton"));
    EXPECT_TRUE(Button(*form, "CertificateButton")->isHidden());
    // The handler called directly, bypassing the hidden button, still opens nothing.
    form->CertificateClick();
    EXPECT_TRUE(services.modal.Shown().empty());
    // Each view has its own records, so the test moves to the last record again after each switch
    // before Reports.
    form->Data1().MoveLast();
    Click(form.get(), QStringLiteral("ReportButton"));
    Click(form.get(), QStringLiteral("ApplicantButton"));
    EXPECT_FALSE(Button(*form, "CertificateButton")->isHidden());
    form->Data1().MoveLast();
    Click(form.get(), QStringLiteral("ReportButton"));
    // Two calls, in the order made: the applicant view first with kApplicant, then the register
    // view with kConfirmation.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].table, QStringLiteral("Confirmation"));
    EXPECT_EQ(reports[0].folder, folders.DataDir());
    EXPECT_EQ(reports[0].id, kApplicant);
    EXPECT_EQ(reports[0].view, RegisterView::Applicants);
    EXPECT_EQ(reports[1].id, kConfirmation);
    EXPECT_EQ(reports[1].view, RegisterView::Register);
}

// A data folder made here for the purpose gives registers with no stored record. Both buttons must
// then answer with the table's "no record" box instead of opening anything.
TEST_F(RegisterToolbarTest, APlaceholderOnlyTableOpensNoDialog)
{
    // Points gDataDir at the new folder "empty" before any form is opened, so every form in the
    // loop reads its registers from there.
    state.gDataDir = folders.Path(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(state.gDataDir));
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind);
        for (const char *button : {"ReportButton", "CertificateButton"}) {
            // Each click raises one box, so an answer is queued before each of the two buttons.
            services.boxes.Answer(ui::MsgAnswer::OK);
            Click(form.get(), QString::fromLatin1(button));
            const auto box = services.boxes.Last();
            EXPECT_EQ(box.text,
                      QStringLiteral("There is no record in %1 table.").arg(QLatin1String(r.table)));
            EXPECT_EQ(box.title, QStringLiteral("No record"));
            EXPECT_EQ(box.icon, ui::MsgIcon::Information);
        }
    }
    // Neither opener received anything across all three registers.
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(services.modal.Shown().empty());
}

// Every register opens on its empty placeholder row: a certificate of it would be a blank page, so the
// button and F11 refuse it as Edit does, while the record beside it still prints.
TEST_F(RegisterToolbarTest, TheEmptyPlaceholderRowPrintsNoCertificate)
{
    // All five kinds, with the ID of each one's stored record.
    const Register all[] = {{RegisterKind::Baptism, "Baptism", kBaptism},
                            {RegisterKind::Confirmation, "Confirmation", kConfirmation},
                            {RegisterKind::FirstEucharist, "First Eucharist", kFirstEucharist},
                            {RegisterKind::Marriage, "Marriage", kMarriage},
                            {RegisterKind::Death, "Death", kDeath}};
    for (const Register &r : all) {
        const auto form = Open(r.kind);
        // The row the form opens on has ID 0; the test relies on this to reach the refusal.
        ASSERT_EQ(form->Data1().Field(QStringLiteral("ID")).ToInt(), 0) << r.table;
        // Shown adds up across the loop, so the count for this register is taken from here.
        const std::size_t shownBefore = services.modal.Shown().size();
        // The button path first, then F11; each one must give the same box.
        for (bool byKey : {false, true}) {
            services.boxes.Answer(ui::MsgAnswer::OK);
            if (byKey)
                QTest::keyClick(form.get(), Qt::Key_F11);
            else
                Click(form.get(), QStringLiteral("CertificateButton"));
            const auto box = services.boxes.Last();
            EXPECT_EQ(box.text, QStringLiteral("There is no record to print.")) << r.table;
            EXPECT_EQ(box.title, QStringLiteral("No record"));
            EXPECT_EQ(box.icon, ui::MsgIcon::Information);
        }
        EXPECT_EQ(services.modal.Shown().size(), shownBefore) << r.table;

        // MoveNext reaches the first stored record, and the certificate dialog then opens with a
        // nonzero ID.
        form->Data1().MoveNext();
        services.modal.Drive<CertificatePrint>([&](CertificatePrint &dialog) {
            EXPECT_NE(dialog.RecordId(), 0) << r.table;
            Click(&dialog, QStringLiteral("CancelButton"));
        });
        Click(form.get(), QStringLiteral("CertificateButton"));
        EXPECT_EQ(services.modal.Pending(), 0u) << r.table;
    }
}

// The name list, then a sort on each kind of field, as queries and as the find list they give.
TEST_F(RegisterToolbarTest, SortOrdersTheRecordsAndOpensTheFindListOnTheNewOrder)
{
    AddBaptisms();
    const auto form = Open(RegisterKind::Baptism);
    // option is the sort dialog's choice: 0 for name, 1 for date, 2 for a chosen field. data1 and
    // data2 are the record sources expected on Data1 and Data2, and entries is the find list that
    // results.
    struct SortCase
    {
        int option;
        const char *field;
        const char *caption;
        const char *data1;
        const char *data2;
        QStringList entries;
    };
    // Worked cases. Option 1 lists only dated rows, so Adams (ID 20) drops out and O'Neil, dated
    // 1990, comes before Brown, dated 2001. Option 2 on Minister breaks the tie between the two
    // Fr. Ames rows by Last Name, giving Adams then Brown. Option 0 ends on name order.
    const SortCase cases[] = {
        {1,
         "",
         "Baptism Date - Name",
         "Select * From Baptism Order By [Baptism Date], [Last Name]",
         "Select CStr([Baptism Date]) + ' - ' + [Last Name] as Name, ID From Baptism where [Baptism Date] Is "
         "Not Null Order By [Baptism Date], [Last Name]",
         {"22/04/1990 - O'Neil", "03/06/2001 - Brown"}},
        {2,
         "Minister",
         "Minister - Name",
         "Select * From Baptism Order By [Minister], [Last Name]",
         "Select [Minister] + ' - ' + [Last Name] as Name, ID From Baptism where [Minister] Is Not Null "
         "Order By "
         "[Minister], [Last Name]",
         {"Fr. Ames - Adams", "Fr. Ames - Brown", "Fr. John Doyle - O'Neil"}},
        {0,
         "",
         "Name",
         "Select * From Baptism Order By [Last Name], [First Name]",
         "Select [Last Name] + ', ' + [First Name] as Name, ID from Baptism Order By [Last Name], [First "
         "Name]",
         {"Adams, Zoe", "Brown, Liam", "O'Neil, Mary"}},
    };
    for (const SortCase &c : cases) {
        DriveSort(c.option, QString::fromLatin1(c.field));
        Click(form.get(), QStringLiteral("SortButton"));
        // A completed sort leaves the form in find mode, showing the list in its new order.
        EXPECT_EQ(form->RecordMode(), RegisterForm::FindMode) << c.caption;
        EXPECT_EQ(Label(*form, "FieldName"), QString::fromLatin1(c.caption));
        EXPECT_EQ(form->Data1().RecordSource(), QString::fromLatin1(c.data1));
        EXPECT_EQ(form->Data2().RecordSource(), QString::fromLatin1(c.data2));
        EXPECT_EQ(Entries(*form), c.entries) << c.caption;
        // Escape in the find list returns the form to view mode without choosing a record.
        Press(form.get(), QStringLiteral("FindCombo"), Qt::Key_Escape);
        EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    }

    // Cancel, or the field choice with no field, keeps the order.
    DriveSort(1);
    // Date order is set first, so "keeps the order" can be checked as SortField staying Baptism
    // Date.
    Click(form.get(), QStringLiteral("SortButton"));
    Press(form.get(), QStringLiteral("FindCombo"), Qt::Key_Escape);
    // Option -1 and option 2 with no field must both leave the form in view mode with the date
    // order from above.
    for (int option : {-1, 2}) {
        DriveSort(option);
        Click(form.get(), QStringLiteral("SortButton"));
        EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
        EXPECT_EQ(form->SortField(), QStringLiteral("Baptism Date"));
    }

    // A field that cannot be ordered: its message, and everything back in name order.
    services.modal.Drive<shared::SacSortForm>([](shared::SacSortForm &dialog) {
        // The lister ignores both arguments and offers only Remarks, a text field, so the one
        // field that can be picked is one the form refuses.
        dialog.SetFieldLister([](const QString &, const QString &) {
            return QList<shared::FieldInfo>{{QStringLiteral("Remarks"), db::FieldType::Text}};
        });
        // Option 2 is the field choice; the field is then picked by emitting itemClicked on the
        // list's first item, as a user's click would.
        dialog.findChild<QRadioButton *>(QStringLiteral("OptionSort(2)"))->setChecked(true);
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("LstFields"));
        emit list->itemClicked(list->item(0));
    });
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("SortButton"));
    const auto box = services.boxes.Last();
    EXPECT_EQ(box.text, QStringLiteral("You can not sort on field Remarks"));
    EXPECT_EQ(box.title, QStringLiteral("Sort"));
    EXPECT_EQ(box.icon, ui::MsgIcon::Stop);
    // After the refusal the form goes back to name order, not to the date order it had before.
    EXPECT_EQ(form->SortField(), QStringLiteral("Last Name"));
    EXPECT_EQ(form->Data1().RecordSource(),
              QStringLiteral("Select * From Baptism Order By [Last Name], [First Name]"));
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
}

// Find opens the name list, Enter shows the chosen record, and the list is read again at each
// opening.
TEST_F(RegisterToolbarTest, FindShowsTheChosenRecordAndReadsItsListAtEveryOpening)
{
    AddBaptisms();
    const auto form = Open(RegisterKind::Baptism);
    Click(form.get(), QStringLiteral("FindButton"));
    ASSERT_EQ(form->RecordMode(), RegisterForm::FindMode);
    EXPECT_EQ(Label(*form, "FieldName"), QStringLiteral("Name"));
    // ToolBarPict is hidden while the find list is open.
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("ToolBarPict"))->isHidden());
    EXPECT_EQ(Entries(*form), (QStringList{"Adams, Zoe", "Brown, Liam", "O'Neil, Mary"}));

    // Nothing chosen: Page Down says so and the list stays.
    services.boxes.Answer(ui::MsgAnswer::OK);
    // Page Down with nothing chosen leaves the form in find mode after its box.
    Press(form.get(), QStringLiteral("FindCombo"), Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No item is selected."));
    EXPECT_EQ(form->RecordMode(), RegisterForm::FindMode);

    // The first letter typed is a capital on this form; Enter takes the entry chosen.
    auto *list = form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"));
    QTest::keyClick(list->LineEdit(), Qt::Key_B);
    EXPECT_EQ(list->Text(), QStringLiteral("B"));
    // Index 1 is Brown in the name order Adams, Brown, O'Neil.
    list->SetListIndex(1);
    QTest::keyClick(list->LineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    EXPECT_EQ(Shown(*form), QStringLiteral("Brown"));
    // After the choice, focus goes back to the Find button.
    EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("FindButton"))->hasFocus());

    // An edited name is in the list at the next Find, though the count is the same; Escape keeps the record.
    {
        // The change goes through a separate handle and the row count stays the same. The new name
        // shows only if Find reads the list contents again, not just the count.
        const db::Database file = db::DBEngine::Workspaces(0).OpenDatabase(SacramentFile());
        file.Execute(QStringLiteral("Update Baptism Set [Last Name] = 'Abbott' where ID = 20"));
    }
    Click(form.get(), QStringLiteral("FindButton"));
    // Abbott now sorts before Brown and O'Neil, so it is the first entry.
    EXPECT_EQ(Entries(*form).front(), QStringLiteral("Abbott, Zoe"));
    Press(form.get(), QStringLiteral("FindCombo"), Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    EXPECT_TRUE(form->isVisible());
    // Escape leaves the record shown before Find: still Brown.
    EXPECT_EQ(Shown(*form), QStringLiteral("Brown"));
}

// Two entries read alike: each reaches its own record; typed text takes the first entry it starts.
TEST_F(RegisterToolbarTest, FindReachesEachOfTwoLookAlikesAndTypedTextItsFirstMatch)
{
    AddBaptisms();
    // IDs 30 and 31 have the same name, so the list holds two identical "Smith, John" entries.
    for (int id : {30, 31})
        InsertRow(SacramentFile(), QStringLiteral("Baptism"),
                  std::vector<std::pair<QString, QVariant>>{
                      {QStringLiteral("ID"), id},
                      {QStringLiteral("Last Name"), QStringLiteral("Smith")},
                      {QStringLiteral("First Name"), QStringLiteral("John")}});
    const auto form = Open(RegisterKind::Baptism);
    auto *list = form->findChild<ui::SimpleCombo *>(QStringLiteral("FindCombo"));
    const auto shownId = [&] { return form->Data1().Field(QStringLiteral("ID")).ToInt(); };
    // twin 0 picks the first of the pair and twin 1 the second; each must reach the ID stored with
    // that entry.
    for (int twin = 0; twin < 2; ++twin) {
        Click(form.get(), QStringLiteral("FindButton"));
        // FindExact gives the first index; the check below requires the next entry to have the
        // same text.
        const int first = list->FindExact(QStringLiteral("Smith, John"));
        ASSERT_GE(first, 0);
        ASSERT_EQ(list->List(first + 1), QStringLiteral("Smith, John"));
        list->SetListIndex(first + twin);
        // The expected ID comes from the entry's item data, since the two entries cannot be told
        // apart by their text.
        const int expected = list->ItemData(first + twin).toInt();
        QTest::keyClick(list->LineEdit(), Qt::Key_Return);
        EXPECT_EQ(shownId(), expected) << "entry " << first + twin;
    }

    const struct
    {
        const char *typed;
        const char *lastName;
    } typed[] = {{"Smi", "Smith"}, {"bro", "Brown"}, {"Adams, Zoe", "Adams"}};
    // "Smi" takes the first Smith by prefix, "bro" reaches Brown though its case differs, and
    // "Adams, Zoe" matches a whole entry.
    for (const auto &c : typed) {
        Click(form.get(), QStringLiteral("FindButton"));
        // SetText puts the text in directly, without key presses, so the capital-first rule of
        // typed keys is not used here.
        list->SetText(QString::fromUtf8(c.typed));
        QTest::keyClick(list->LineEdit(), Qt::Key_Return);
        EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode) << c.typed;
        EXPECT_EQ(Shown(*form), QString::fromUtf8(c.lastName)) << c.typed;
    }
}

TEST_F(RegisterToolbarTest, PastYearShowsThatYearsRegisterUntilCurrentYear)
{
    const auto form = Open(RegisterKind::Baptism);
    // Uses isHidden, which reads the widget's own hidden flag, so the result does not depend on
    // whether its parents are shown.
    auto visible = [&](const char *name) {
        return !form->findChild<QWidget *>(QString::fromLatin1(name))->isHidden();
    };

    // Cancel changes nothing; a folder without the register file names the year typed.
    DrivePastYear(QString(), QString());
    Click(form.get(), QStringLiteral("PastYearButton"));
    EXPECT_TRUE(form->SavedPastDir().isEmpty());
    // A folder path that does not exist: the message names the year typed, 2019, and the form
    // stays on the current year.
    DrivePastYear(QStringLiteral("2019"), folders.Path(QStringLiteral("nowhere")));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("PastYearButton"));
    const auto box = services.boxes.Last();
    EXPECT_EQ(box.text, QStringLiteral("2019 Sacramen.Mdb file does not exist."));
    EXPECT_EQ(box.title, QStringLiteral("Past Year"));
    EXPECT_EQ(box.icon, ui::MsgIcon::Exclamation);
    EXPECT_TRUE(form->SavedPastDir().isEmpty());
    EXPECT_TRUE(visible("PastYearButton"));
    EXPECT_TRUE(visible("ApplicantButton"));
    EXPECT_FALSE(visible("lblPastFiles"));

    // A sort made before is dropped; the past year's records, label and folder are shown.
    DriveSort(1);
    // A date sort made before the switch must not carry over to the past year.
    Click(form.get(), QStringLiteral("SortButton"));
    Press(form.get(), QStringLiteral("FindCombo"), Qt::Key_Escape);
    DrivePastYear(QStringLiteral("2025"), PastDir());
    // F10 on the toolbar in view mode opens the past-year dialog, as the button does.
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_F10);
    EXPECT_EQ(form->SavedPastDir(), PastDir());
    EXPECT_EQ(Label(*form, "lblPastFiles"), QStringLiteral("2025 file"));
    EXPECT_TRUE(visible("lblPastFiles"));
    EXPECT_TRUE(visible("CurrentYearButton"));
    EXPECT_FALSE(visible("PastYearButton"));
    EXPECT_FALSE(visible("ApplicantButton"));
    // The past register opens in name order, dropping the date sort.
    EXPECT_EQ(form->SortField(), QStringLiteral("Last Name"));
    form->Data1().MoveLast();
    // Lindqvist is the last record of the past register, and the only entry in its find list.
    EXPECT_EQ(Shown(*form), QStringLiteral("Lindqvist"));
    Click(form.get(), QStringLiteral("FindButton"));
    EXPECT_EQ(Entries(*form), QStringList{QStringLiteral("Lindqvist, Erik")});
    Press(form.get(), QStringLiteral("FindCombo"), Qt::Key_Escape);
    services.modal.Drive<CertificatePrint>([&](CertificatePrint &dialog) {
        // The certificate is printed from the past folder, not from the data folder.
        EXPECT_EQ(dialog.Folder(), PastDir());
        Click(&dialog, QStringLiteral("CancelButton"));
    });
    // F11 opens the certificate dialog, which the queued driver cancels.
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_F11);
    Click(form.get(), QStringLiteral("ReportButton"));
    ASSERT_EQ(reports.size(), 1u);
    // Reports also get the past folder.
    EXPECT_EQ(reports[0].folder, PastDir());

    // A record added in a past year is linked to no family.
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_F4);
    EXPECT_EQ(form->RecordMode(), RegisterForm::AddMode);
    // The record being added has no family lookup waiting.
    EXPECT_FALSE(form->LookupPending());
    // Escape in the first field cancels the add.
    Press(form.get(), QStringLiteral("bText(0)"), Qt::Key_Escape);

    // F10 returns to the current year.
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_F10);
    EXPECT_TRUE(form->SavedPastDir().isEmpty());
    EXPECT_FALSE(visible("lblPastFiles"));
    EXPECT_TRUE(visible("PastYearButton"));
    EXPECT_TRUE(visible("ApplicantButton"));
    form->Data1().MoveLast();
    // The current data folder's last record is shown again, and Reports use the data folder once
    // more.
    EXPECT_EQ(Shown(*form), QStringLiteral("O'Neil"));
    Click(form.get(), QStringLiteral("ReportButton"));
    EXPECT_EQ(reports.back().folder, folders.DataDir());
}

// An older past register gains its reference field once; the first eucharist register has none to gain.
TEST_F(RegisterToolbarTest, PastYearBringsAnOlderRegisterToThePresentLayoutOnce)
{
    // before and after are the table's field counts when the older file is built and after the
    // form opens it. Baptism goes from 25 to 26 by gaining Reference; Confirmation goes from 19 to
    // 21 by gaining Reference and Birth Date.
    struct Upgrade
    {
        RegisterKind kind;
        const char *table;
        int before;
        int after;
    };
    // The confirmation register gains its birth date too, which the form shows.
    for (const Upgrade &u : {Upgrade{RegisterKind::Baptism, "Baptism", 25, 26},
                             Upgrade{RegisterKind::Confirmation, "Confirmation", 19, 21}}) {
        const QString folder = folders.Path(QString::fromLatin1(u.table) + QStringLiteral("-old"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // A copy of the present schema with its relations cleared, Reference removed from every
        // table and Birth Date removed from Confirmation.
        datastore::DatabaseSpec older = datastore::SacramentSchema();
        older.relations.clear();
        for (datastore::TableSpec &table : older.tables) {
            const bool confirmation = table.name == QLatin1String("Confirmation");
            std::erase_if(table.fields, [confirmation](const datastore::FieldSpec &f) {
                return f.name == QLatin1String("Reference") ||
                       (confirmation && f.name == QLatin1String("Birth Date"));
            });
        }
        // Writes the older Sacramen.mdb into the folder that the past-year dialog will be given.
        datastore::BuildDatabaseFile(older, folder, {});
        // Each call opens its own handle and closes it on return, so it reads the file as the form
        // left it.
        const auto fields = [&] {
            const db::Database file =
                db::DBEngine::Workspaces(0).OpenDatabase(folder + QStringLiteral("/Sacramen.mdb"));
            return file.TableDefs().Item(QString::fromLatin1(u.table)).Fields().Count();
        };
        ASSERT_EQ(fields(), u.before) << u.table;
        const auto form = Open(u.kind);
        // Two rounds: the second opening must leave the count at after, not add the fields again.
        for (int i = 0; i < 2; ++i) {
            DrivePastYear(QStringLiteral("2010"), folder);
            Click(form.get(), QStringLiteral("PastYearButton"));
            EXPECT_EQ(form->SavedPastDir(), folder);
            EXPECT_EQ(fields(), u.after) << u.table;
            // Back to the current year between rounds, so the next PastYearButton click opens the
            // folder again.
            Click(form.get(), QStringLiteral("CurrentYearButton"));
        }
    }
}

TEST_F(RegisterToolbarTest, PastYearLeavesTheFirstEucharistRegisterAsItIs)
{
    // Counts the First Eucharist fields in the fixture's past file before and after the form opens
    // it.
    const auto count = [&] {
        const db::Database file =
            db::DBEngine::Workspaces(0).OpenDatabase(PastDir() + QStringLiteral("/Sacramen.mdb"));
        return file.TableDefs().Item(QStringLiteral("First Eucharist")).Fields().Count();
    };
    const int before = count();
    const auto form = Open(RegisterKind::FirstEucharist);
    DrivePastYear(QStringLiteral("2025"), PastDir());
    Click(form.get(), QStringLiteral("PastYearButton"));
    EXPECT_EQ(form->SavedPastDir(), PastDir());
    // Opening the past year must leave the count unchanged.
    EXPECT_EQ(count(), before);
}

// (mode, view, key) -> what runs; a key whose button is hidden does nothing.
TEST_F(RegisterToolbarTest, TheKeysRunTheToolbarCommandsOfTheMode)
{
    // One row per key: the view it is pressed in, the dialog or message expected, and the mode
    // afterwards.
    struct KeyCase
    {
        const char *what;
        bool applicants;
        Qt::Key key;
        const char *dialog; // the dialog shown, or nullptr
        const char *box;    // the start of the message shown, or nullptr
        qint16 mode;        // RecordMode afterwards
    };
    // In the applicant view, F10, F11 and F5 run other commands, or nothing at all. F2 and F12 run
    // nothing in either view.
    const KeyCase cases[] = {
        {"F4 adds", false, Qt::Key_F4, nullptr, nullptr, RegisterForm::AddMode},
        {"F6 edits", false, Qt::Key_F6, nullptr, nullptr, RegisterForm::EditMode},
        {"F7 finds", false, Qt::Key_F7, nullptr, nullptr, RegisterForm::FindMode},
        {"F8 sorts", false, Qt::Key_F8, "SacSortForm", nullptr, RegisterForm::ViewMode},
        {"F10 past year", false, Qt::Key_F10, "PastYearForm", nullptr, RegisterForm::ViewMode},
        {"F10 applicants", true, Qt::Key_F10, nullptr, nullptr, RegisterForm::ViewMode},
        {"F11 certificate", false, Qt::Key_F11, "CertificatePrint", nullptr, RegisterForm::ViewMode},
        {"F11 transfer", true, Qt::Key_F11, nullptr, "All applicant records", RegisterForm::ViewMode},
        {"F5 register", false, Qt::Key_F5, nullptr, nullptr, RegisterForm::ViewMode},
        {"F5 delete", true, Qt::Key_F5, nullptr, "Delete ", RegisterForm::ViewMode},
        {"F2", false, Qt::Key_F2, nullptr, nullptr, RegisterForm::ViewMode},
        {"F12", false, Qt::Key_F12, nullptr, nullptr, RegisterForm::ViewMode},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh form for each case, so one key's effects do not carry over into the next case.
        const auto form = Open(RegisterKind::Baptism);
        if (c.applicants)
            Click(form.get(), QStringLiteral("ApplicantButton"));
        form->Data1().MoveLast();
        // The driver rejects whichever dialog opens; it is queued only when a dialog is expected.
        if (c.dialog)
            services.modal.Drive([](QDialog &dialog) { dialog.reject(); });
        // No declines the action the message asks to confirm, so nothing is transferred or
        // deleted.
        if (c.box)
            services.boxes.Answer(ui::MsgAnswer::No);
        // Baselines, since both lists add up across the cases.
        const std::size_t boxes = services.boxes.Boxes().size();
        const std::size_t dialogs = services.modal.Shown().size();
        // Keys are pressed with focus on AddButton, a toolbar button in view mode.
        Press(form.get(), QStringLiteral("AddButton"), c.key);
        EXPECT_EQ(form->RecordMode(), c.mode);
        if (c.dialog) {
            ASSERT_EQ(services.modal.Shown().size(), dialogs + 1);
            // Matched by the end of the recorded name, which may carry a prefix before the class
            // name.
            EXPECT_TRUE(services.modal.Shown().back().endsWith(QLatin1String(c.dialog)));
        } else {
            EXPECT_EQ(services.modal.Shown().size(), dialogs);
        }
        if (c.box) {
            ASSERT_EQ(services.boxes.Boxes().size(), boxes + 1);
            EXPECT_TRUE(services.boxes.Last().text.startsWith(QLatin1String(c.box)));
        } else {
            EXPECT_EQ(services.boxes.Boxes().size(), boxes);
        }
        // None of these keys reaches the report opener.
        EXPECT_TRUE(reports.empty());
        form->Unload();
    }

    // F9 reports; Page Up and Page Down move; in edit mode only F4, F5 and Page Down act, and Escape steps
    // back one mode at a time.
    AddBaptisms();
    const auto form = Open(RegisterKind::Baptism);
    // Starting from the empty row, two Page Downs go through Adams to Brown in name order, and
    // Page Up goes back to Adams.
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_PageDown);
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_PageDown);
    EXPECT_EQ(Shown(*form), QStringLiteral("Brown"));
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_PageUp);
    EXPECT_EQ(Shown(*form), QStringLiteral("Adams"));
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_F9);
    ASSERT_EQ(reports.size(), 1u);
    // F9 reports the record shown: Adams, ID 20.
    EXPECT_EQ(reports[0].id, 20);
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_F6);
    ASSERT_EQ(form->RecordMode(), RegisterForm::EditMode);
    const std::size_t dialogs = services.modal.Shown().size();
    // Pressed in the first text field while editing; none of these keys may change the mode,
    // report, or open a dialog.
    for (Qt::Key key : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_PageUp})
        Press(form.get(), QStringLiteral("bText(0)"), key);
    EXPECT_EQ(form->RecordMode(), RegisterForm::EditMode);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(services.modal.Shown().size(), dialogs);
    // Clearing the first field makes Page Down's save fail with the name message, and the form
    // stays in edit mode.
    form->findChild<QLineEdit *>(QStringLiteral("bText(0)"))->clear();
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(form.get(), QStringLiteral("bText(0)"), Qt::Key_PageDown);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("First and Last Name must have a value."));
    EXPECT_EQ(form->RecordMode(), RegisterForm::EditMode);
    // Escape drops the edit, and the stored Adams is shown unchanged.
    Press(form.get(), QStringLiteral("bText(0)"), Qt::Key_Escape);
    EXPECT_EQ(form->RecordMode(), RegisterForm::ViewMode);
    EXPECT_EQ(Shown(*form), QStringLiteral("Adams"));
    EXPECT_TRUE(form->isVisible());
    // A second Escape, now in view mode, hides the form.
    Press(form.get(), QStringLiteral("AddButton"), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// Each tip of the toolbar reads whole in the form's font, and goes when the mouse leaves its button.
TEST_F(RegisterToolbarTest, EveryToolbarTipShowsWholeAndGoesWhenTheMouseLeaves)
{
    // Each tip must show whole and stay inside its parent. Leaving a button must hide the tip and
    // stop the timer.
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind);
        const auto *tip = form->findChild<QLabel *>(QStringLiteral("txtToolTip"));
        QWidget *box = form->findChild<QWidget *>(QStringLiteral("ToolTipBox"));
        // The Note Pad tip's code moves with the register's toolbarNotePad trait, so it is
        // computed rather than listed.
        const int notePad = 11 + form->Traits().toolbarNotePad;
        for (int code : {1, 3, 4, 5, 7, 8, 13, 17, notePad}) {
            form->ToolTips().ShowTip(code);
            ASSERT_FALSE(box->isHidden()) << r.table << " " << code;
            // The label is at least as wide as its text in the label's own font.
            EXPECT_GE(tip->width(), tip->fontMetrics().horizontalAdvance(tip->text()))
                << r.table << " " << tip->text().toStdString();
            EXPECT_GE(box->width(), tip->width());
            EXPECT_GE(box->height(), tip->fontMetrics().height()) << r.table;
            // The box's right edge lies inside its parent, so no tip runs off the form.
            EXPECT_LE(box->geometry().right(), box->parentWidget()->width() - 1) << r.table;
        }
        QWidget *certificate = form->findChild<QWidget *>(QStringLiteral("CertificateButton"));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(certificate, &enter);
        // Tick runs the timer's step at once instead of waiting for it to fire.
        form->ToolTips().Tick();
        ASSERT_EQ(tip->text(), QStringLiteral("Certificate"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(certificate, &leave);
        EXPECT_TRUE(box->isHidden()) << r.table;
        // Leave must also stop the timer, or a pending Tick could show the tip again.
        EXPECT_FALSE(form->ToolTips().Timer().isActive()) << r.table;
    }
}

TEST_F(RegisterToolbarTest, RestingTheMouseOnAButtonShowsItsTip)
{
    for (const Register &r : kRegisters) {
        const auto form = Open(r.kind);
        QWidget *find = form->findChild<QWidget *>(QStringLiteral("FindButton"));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(find, &enter);
        // Entering only starts the timer; the tip comes with the Tick below.
        EXPECT_TRUE(form->ToolTips().Timer().isActive());
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), find->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(find, &move);
        form->ToolTips().Tick();
        const auto *tip = form->findChild<QLabel *>(QStringLiteral("txtToolTip"));
        EXPECT_EQ(tip->text(), QStringLiteral("Find")) << r.table;
        EXPECT_FALSE(form->findChild<QWidget *>(QStringLiteral("ToolTipBox"))->isHidden());
        // Hovering gives the button the focus on the one-panel forms.
        EXPECT_EQ(find->hasFocus(), r.kind != RegisterKind::Baptism) << r.table;
        QEnterEvent onPanel(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        // Entering the panel beside the buttons hides the tip and stops the timer.
        QApplication::sendEvent(form->findChild<QWidget *>(QStringLiteral("Panel3D1")), &onPanel);
        EXPECT_TRUE(form->findChild<QWidget *>(QStringLiteral("ToolTipBox"))->isHidden());
        EXPECT_FALSE(form->ToolTips().Timer().isActive());

        // While a record is typed a hover shows the tip but leaves the focus in the field.
        Click(form.get(), QStringLiteral("AddButton"));
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        // The button's index is 1 minus toolbarNotePad: NotePadButton(1) when the trait is 0,
        // NotePadButton(0) when it is 1.
        const QString notePad = QStringLiteral("NotePadButton(%1)").arg(1 - form->Traits().toolbarNotePad);
        QEnterEvent onNotePad(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(form->findChild<QWidget *>(notePad), &onNotePad);
        form->ToolTips().Tick();
        EXPECT_EQ(tip->text(), QStringLiteral("Note Pad")) << r.table;
        EXPECT_EQ(QApplication::focusWidget(), focused) << r.table;
        // Leaves add mode before the loop's next register.
        form->CancelRecord();
    }
}

} // namespace
} // namespace vestrel::test
