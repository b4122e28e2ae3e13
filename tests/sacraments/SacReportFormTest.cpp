/*
 * Drives the sacrament report dialog through its widgets, as a user would, and checks the print
 * job it hands to its report control, which here only captures results. The RegisterFixture
 * supplies the state, the sacrament data file and services with scripted message boxes and modal
 * dialogs, and SetUp adds three baptisms. Open shows and activates each dialog, because range
 * boxes act when focus leaves them, so the helpers move focus to the Print button after typing. An
 * answer must be queued with services.boxes.Answer before the step that raises its box. The last
 * tests also check the applicant report dialog's access keys and the Reports menu openers.
 */
#include "sacraments/SacReportForm.h"
#include "sacraments/ApplicantReportForm.h"
#include "sacraments/PrintJobCheck.h"
#include "sacraments/RegisterFixture.h"
#include "sacraments/rules/ReportTexts.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <QTest>

namespace vestrel::test {
namespace {

using sacraments::SacReportForm;

// Adds to the register fixture the helpers that open a dialog, fill its range boxes and read back
// what it built.
class SacReportFormTest : public RegisterFixture
{
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        // The current year sets the default date range, as the marriage job reads 01/01/1997 to
        // 31/12/1997.
        state.gCurrentYear = QStringLiteral("1997");
        // Baptisms on both sides of M and of 1997, besides the fixture's O'Neil of 1990.
        const std::tuple<qint16, const char *, QDate> rows[] = {{20, "Adams", QDate(1997, 3, 2)},
                                                                {21, "Zeller", QDate(1997, 12, 31)},
                                                                {22, "Murphy", QDate(1998, 1, 1)}};
        // With the fixture's O'Neil this makes four baptisms, the count the print-everything jobs
        // expect. Adams and Zeller fall within 1997, while Murphy, on 1 January 1998, falls just
        // outside.
        for (const auto &[id, last, date] : rows)
            InsertRow(SacramentFile(), QStringLiteral("Baptism"),
                      {{QStringLiteral("ID"), id},
                       {QStringLiteral("Last Name"), QString::fromLatin1(last)},
                       {QStringLiteral("First Name"), QStringLiteral("Ann")},
                       {QStringLiteral("Baptism Date"), date},
                       {QStringLiteral("Sex"), QStringLiteral("F")},
                       {QStringLiteral("Convert"), true}});
    }

    // A dialog shown and active, whose prints are only computed.
    std::unique_ptr<SacReportForm> Open(const QString &table, const QString &folder = {})
    {
        // OpenForm returning false, as for a past year without its data file, yields nullptr to
        // the caller.
        auto dialog = std::make_unique<SacReportForm>(state, services);
        if (!dialog->OpenForm(table, folder))
            return nullptr;
        // Fixing the print date keeps any printed date the same on every run.
        dialog->Report1().Destination = report::ReportDestination::Capture;
        dialog->Report1().PrintDate = QDate(2026, 12, 14);
        dialog->show();
        dialog->activateWindow();
        // Focus moves in Enter only give focus-out events in an active window, so the test waits
        // for activation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    static QLineEdit *Box(const SacReportForm &dialog, const char *name)
    {
        // Returns null when the dialog has no box of that name.
        return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    // Types a value into a range box and leaves it for the Print button, as a user tabbing on would.
    static void Enter(SacReportForm &dialog, const char *box, const QString &text)
    {
        QLineEdit *edit = Box(dialog, box);
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(text);
        // Moving focus to the Print button is what makes the box lose focus and check its value.
        dialog.findChild<QWidget *>(QStringLiteral("AcceptButton"))->setFocus(Qt::TabFocusReason);
    }
    static void Range(SacReportForm &dialog, const QString &from, const QString &to)
    {
        // From is entered before To, because leaving To is where a backwards range is caught.
        Enter(dialog, "Start", from);
        Enter(dialog, "Finish", to);
    }
    static QString Description(const SacReportForm &dialog)
    {
        // The lblSQL label holds the plain-English description of the selection.
        return dialog.findChild<QLabel *>(QStringLiteral("lblSQL"))->text();
    }
    static size_t Printed(SacReportForm &dialog)
    {
        const report::ReportResult *result = dialog.Report1().LastResult();
        // With no result the count is zero, so a failed print reads as nothing printed.
        return result ? result->rows.size() : 0;
    }
    QString Template(SacReportForm &dialog) const
    {
        // Gives the template's name from the report file, for comparison with names such as
        // "Baptism2".
        return report::TemplateName(dialog.Report1().ReportFileName);
    }
};

// What each run of choices hands to the report control and what the run selects.
TEST_F(SacReportFormTest, ChoicesMakeTheirPrintJobs)
{
    using Job = PrintJob<SacReportForm>;
    // After the name, table and choices, each job lists the expected template, selection formula,
    // two sort entries, formula slots by index (an empty text means a cleared slot) and the number
    // of rows printed.
    const Job jobs[] = {
        {"print at once",
         "Baptism",
         [](SacReportForm &) {},
         "Baptism0",
         "({Baptism.Last Name} <> '')",
         "+{Baptism.Last Name}",
         "+{Baptism.First Name}",
         {{2, "Printing Date= PrintDate"},
          {3, "Name= {Baptism.Last Name} + ', ' + {Baptism.First Name}"},
          {6, "Signature= 'Fr. Michael O''Brien'"}},
         4},
        {"list A to M",
         "Baptism",
         [this](SacReportForm &d) {
             // With the range A to M only Adams is printed: "Murphy" sorts after "M" because it is
             // longer, and O'Neil also falls past M.
             Click(&d, "ReportOption2");
             Click(&d, "ByLastNameOption");
             Range(d, "A", "M");
         },
         "Baptism1",
         "({Baptism.Last Name} >= 'A' and {Baptism.Last Name} <= 'M')",
         "+{Baptism.Last Name}",
         "+{Baptism.First Name}",
         {{2, "Printing Date= PrintDate"}, {8, ""}},
         1},
        {"certificates with remarks",
         "Baptism",
         [](SacReportForm &d) { Click(&d, "ReportOption1"); },
         "Baptism4",
         "",
         "+{Baptism.Last Name}",
         "",
         {{2, ""}, {5, "Rite= 'According to the Rite of the Roman Catholic Church'"}},
         4},
        {"certificates without remarks",
         "Baptism",
         [](SacReportForm &d) {
             // The same certificate choice uses Baptism4 with chkPrintDate checked and Baptism0
             // without it. Slot 2 stays cleared either way.
             Click(&d, "ReportOption1");
             d.findChild<QCheckBox *>(QStringLiteral("chkPrintDate"))->setChecked(false);
         },
         "Baptism0",
         "",
         "+{Baptism.Last Name}",
         "",
         {{2, ""}},
         4},
        {"a year of marriages",
         "Marriage",
         [this](SacReportForm &d) {
             // The range frame says "Marriage Date" although the field is Wedding Date. Its boxes
             // start on the current year in dd/MM/yyyy before being replaced by 2016.
             Click(&d, "ReportOption2");
             Click(&d, "BySacramentDateOption");
             EXPECT_EQ(d.findChild<QGroupBox *>(QStringLiteral("RangeFrame"))->title(), "Marriage Date");
             EXPECT_EQ(Box(d, "Start")->text(), "01/01/1997");
             EXPECT_EQ(Box(d, "Finish")->text(), "31/12/1997");
             Range(d, "01/01/2016", "31/12/2016");
         },
         "Marriag1",
         "({Marriage.Wedding Date} >= Date(2016,1,1) and {Marriage.Wedding Date} <= Date(2016,12,31))",
         "+{Marriage.Wedding Date}",
         "",
         {{3, "Groom= {Marriage.Groom Last Name} + ', ' + {Marriage.Groom First Name}"},
          {4, "Bride= {Marriage.Bride Last Name} + ', ' + {Marriage.Bride First Name}"},
          {7, ""}},
         2},
        {"baptisms of 1997 by date",
         "Baptism",
         [this](SacReportForm &d) {
             // Dates without leading zeros are accepted and become Date(1997,1,1).
             Click(&d, "ReportOption2");
             Click(&d, "BySacramentDateOption");
             Range(d, "1/1/1997", "31/12/1997");
         },
         "Baptism1",
         "({Baptism.Baptism Date} >= Date(1997,1,1) and {Baptism.Baptism Date} <= Date(1997,12,31))",
         "+{Baptism.Baptism Date}",
         "",
         {},
         2},
        {"confirmation notifications",
         "Confirmation",
         [](SacReportForm &d) { Click(&d, "ReportOption4"); },
         "Confirm3",
         "",
         "+{Confirmation.Last Name}",
         "+{Confirmation.Last Name}",
         {{1, "ChurchAddress= \"42 Main St, Kingston, ON  K7L 1A1\""},
          {2, ""},
          {3, "Name= {Confirmation.Last Name} + ', ' + {Confirmation.First Name}"},
          {9, "Fax= \" Phone: 613-555-0100   Fax: 613-555-0101   E Mail: office@stmarys.example\""}},
         1},
        {"notifications without letterhead",
         "Confirmation",
         [this](SacReportForm &d) {
             // Printing once before unchecking the letterhead shows that the next print empties
             // slot 9, which the first print had filled.
             Click(&d, "ReportOption4");
             Click(&d, "AcceptButton");
             d.findChild<QCheckBox *>(QStringLiteral("chkLetHead"))->setChecked(false);
         },
         "Confirm3",
         "",
         "+{Confirmation.Last Name}",
         "+{Confirmation.Last Name}",
         {{0, "ChurchName= ''"}, {1, "ChurchAddress= ''"}, {9, ""}},
         1},
        {"list after the register",
         "Baptism",
         [](SacReportForm &d) {
             // Passing through the register does not carry over its template: the list still uses
             // Baptism1, with the first-name order chosen first.
             Click(&d, "FirstNameOption");
             Click(&d, "ReportOption3");
             Click(&d, "ReportOption2");
         },
         "Baptism1",
         "",
         "+{Baptism.Last Name}",
         "",
         {{3, "Name= {Baptism.First Name} + ' ' + {Baptism.Last Name}"}},
         4},
        {"female only",
         "Baptism",
         [this](SacReportForm &d) {
             // Sex takes a single value, so Finish hides and the label reads "Value". The typed
             // "female" is shown as "Female" and selected as 'F', and all four baptisms match.
             Click(&d, "ReportOption2");
             Click(&d, "ByOtherOption");
             auto *list = d.findChild<QListWidget *>(QStringLiteral("List1"));
             list->setCurrentItem(list->findItems(QStringLiteral("Sex"), Qt::MatchExactly).value(0));
             Press(&d, "List1", Qt::Key_Return);
             EXPECT_FALSE(Box(d, "Finish")->isVisible());
             EXPECT_EQ(d.findChild<QLabel *>(QStringLiteral("lblFrom"))->text(), "Value");
             Type(&d, "Start", "female");
             EXPECT_EQ(Box(d, "Start")->text(), "Female");
             Press(&d, "Start", Qt::Key_Return);
         },
         "Baptism1",
         "({Baptism.Sex} = 'F')",
         "+{Baptism.Sex}",
         "",
         {},
         4},
    };
    // A fresh dialog for each job keeps one job's choices out of the next.
    for (const Job &job : jobs) {
        SCOPED_TRACE(job.name);
        auto dialog = Open(QString::fromLatin1(job.table));
        ASSERT_NE(dialog, nullptr);
        job.choose(*dialog);
        Click(dialog.get(), "AcceptButton");
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after a print";
        ExpectPrintJob(*dialog, SacramentFile(), job);
    }
}

TEST_F(SacReportFormTest, DescriptionFollowsScopeAndRange)
{
    auto dialog = Open(QStringLiteral("Baptism"));
    // Before any choice the description covers all records.
    EXPECT_EQ(Description(*dialog), "It consists of all records.");
    Click(dialog.get(), "ReportOption2");
    Click(dialog.get(), "ByLastNameOption");
    Range(*dialog, "A", "M");
    EXPECT_EQ(Description(*dialog),
              "It consists of all records. It Includes only those whose Last Name is between A and M.");
    // Leaving To again replaces the upper bound.
    Enter(*dialog, "Finish", "P");
    EXPECT_EQ(dialog->RangeCondition(), "{Baptism.Last Name} >= 'A' and {Baptism.Last Name} <= 'P'");
    EXPECT_TRUE(Description(*dialog).endsWith("between A and P."));

    // A backwards range warns and keeps what was built.
    Enter(*dialog, "Start", "M");
    // The answer is queued before leaving To raises the warning.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Enter(*dialog, "Finish", "B");
    EXPECT_EQ(services.boxes.Last().text, "FROM value must be less than or equal to TO value.");
    EXPECT_EQ(dialog->RangeCondition(), "{Baptism.Last Name} >= 'M' and {Baptism.Last Name} <= 'B'");
}

// The query replaces the range: its condition, its sentence and its bounds go together.
TEST_F(SacReportFormTest, AUserQueryTakesTheRangeAway)
{
    // The query builder is rejected as soon as it shows, so choosing a user query leaves nothing
    // behind.
    services.modal.Drive([](QDialog &builder) { builder.reject(); });
    auto dialog = Open(QStringLiteral("Baptism"));
    Click(dialog.get(), "ReportOption2");
    Click(dialog.get(), "ByLastNameOption");
    Range(*dialog, "A", "M");
    ASSERT_TRUE(Description(*dialog).endsWith("between A and M."));
    // After the rejected builder, the description, both bounds and the range condition are all
    // empty.
    Click(dialog.get(), "UserDefinedOption");
    EXPECT_EQ(Description(*dialog), QString());
    EXPECT_EQ(Box(*dialog, "Start")->text(), QString());
    EXPECT_EQ(Box(*dialog, "Finish")->text(), QString());
    EXPECT_EQ(dialog->RangeCondition(), QString());
}

// Leaving From while To holds its default describes the whole range, never "between A.".
TEST_F(SacReportFormTest, LeavingFromAloneDescribesTheWholeRange)
{
    auto dialog = Open(QStringLiteral("Baptism"));
    Click(dialog.get(), "ReportOption2");
    Click(dialog.get(), "ByLastNameOption");
    // Only From is entered, so To keeps its default "Zzz" in both the description and the
    // condition.
    Enter(*dialog, "Start", "B");
    EXPECT_EQ(Description(*dialog),
              "It consists of all records. It Includes only those whose Last Name is between B and Zzz.");
    EXPECT_EQ(dialog->RangeCondition(), "{Baptism.Last Name} >= 'B' and {Baptism.Last Name} <= 'Zzz'");
}

// A marriage notification names both partners in the order the dialog shows; its contact line has a
// slot of its own, so no slot carries two formulas.
TEST_F(SacReportFormTest, MarriageNotificationsNameBothPartnersInOneOrder)
{
    // Each name order gets its own dialog, so the first order chosen does not stay set.
    for (const char *order : {"FirstNameOption", "LastNameOption"}) {
        SCOPED_TRACE(order);
        auto dialog = Open(QStringLiteral("Marriage"));
        Click(dialog.get(), order);
        Click(dialog.get(), "ReportOption4");
        Click(dialog.get(), "AcceptButton");
        const report::ReportResult *result = dialog->Report1().LastResult();
        ASSERT_NE(result, nullptr) << dialog->Report1().LastError().toStdString();
        ASSERT_FALSE(result->rows.empty());
        // The fixture's marriage is between Daniel Murphy and Mary O'Neil.
        const bool firstLast = QString::fromLatin1(order) == "FirstNameOption";
        EXPECT_EQ(result->FormulaValue(0, QStringLiteral("Groom")).Display(),
                  firstLast ? "Daniel Murphy" : "Murphy, Daniel");
        EXPECT_EQ(result->FormulaValue(0, QStringLiteral("Bride")).Display(),
                  firstLast ? "Mary O'Neil" : "O'Neil, Mary");
        EXPECT_TRUE(result->FormulaValue(0, QStringLiteral("Fax")).Display().contains("E Mail:"));
        // Names are taken from the left of each slot's first '='. The set has the list's size only
        // when no name repeats.
        QStringList names;
        for (const QString &slot : dialog->Report1().Formulas)
            if (!slot.isEmpty())
                names << slot.section(QLatin1Char('='), 0, 0).trimmed();
        EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size())
            << names.join(", ").toStdString();
    }
}

// Alt and a letter reach one control, whatever the register and report: Print keeps P.
TEST_F(SacReportFormTest, EachReportsControlsHaveTheirOwnAccessKeys)
{
    // Options hidden for a register are skipped. Only Confirmation and Marriage show option 4.
    for (const char *table : {"Baptism", "Confirmation", "Marriage"}) {
        auto dialog = Open(QString::fromLatin1(table));
        for (const char *option : {"ReportOption1", "ReportOption2", "ReportOption3", "ReportOption4"}) {
            SCOPED_TRACE(std::string(table) + " " + option);
            if (dialog->findChild<QWidget *>(QString::fromLatin1(option))->isVisible())
                Click(dialog.get(), option);
            EXPECT_EQ(SharedAccessKeys(dialog.get()), QStringList());
        }
    }
    // The applicant dialog takes a callback as its third argument, which is empty here.
    auto applicants = std::make_unique<sacraments::ApplicantReportForm>(state, services, [] {});
    ASSERT_TRUE(applicants->OpenForm(QStringLiteral("Baptism"), QString()));
    for (const char *option :
         {"ReportOption1", "ReportOption2", "ReportOption3", "ReportOption4", "ReportOption5"}) {
        SCOPED_TRACE(option);
        Click(applicants.get(), option);
        EXPECT_EQ(SharedAccessKeys(applicants.get()), QStringList());
    }
}

TEST_F(SacReportFormTest, RefusedBoundsBuildNothing)
{
    auto dialog = Open(QStringLiteral("Baptism"));
    Click(dialog.get(), "ReportOption2");
    Click(dialog.get(), "BySacramentDateOption");
    services.boxes.Answer(ui::MsgAnswer::OK);
    // 31 February is not a date. The warning comes with the title "Date error", no condition is
    // built, and the typed text stays in the box.
    Enter(*dialog, "Start", "31/02/1997");
    EXPECT_EQ(services.boxes.Last().text, "Enter a valid date.");
    EXPECT_EQ(services.boxes.Last().title, "Date error");
    EXPECT_TRUE(dialog->RangeCondition().isEmpty());
    EXPECT_EQ(Box(*dialog, "Start")->text(), "31/02/1997") << "never today's date";
    // Set without moving focus, unlike Enter, so no check runs.
    Box(*dialog, "Start")->setText(QStringLiteral("1/1/1997"));

    // A Yes/No field takes True or False only.
    Click(dialog.get(), "ByOtherOption");
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("List1"));
    list->setCurrentItem(list->findItems(QStringLiteral("Convert"), Qt::MatchExactly).value(0));
    Press(dialog.get(), "List1", Qt::Key_Return);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblFrom"))->text(), "Value");
    // Anything but True or False is refused when Return is pressed in the value box.
    Box(*dialog, "Start")->setText(QStringLiteral("True or 1=1"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Press(dialog.get(), "Start", Qt::Key_Return);
    EXPECT_EQ(services.boxes.Last().text, "You can only use True or False.");
    // Another field brings both boxes back.
    Click(dialog.get(), "ByOtherOption");
    list->setCurrentItem(list->findItems(QStringLiteral("Last Name"), Qt::MatchExactly).value(0));
    Press(dialog.get(), "List1", Qt::Key_Return);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("lblFrom"))->text(), "From:");
    EXPECT_TRUE(Box(*dialog, "Finish")->isVisible());
}

TEST_F(SacReportFormTest, RegisterPagesStartAtTheGivenNumber)
{
    auto dialog = Open(QStringLiteral("Baptism"));
    Click(dialog.get(), "ReportOption3");
    services.boxes.Answer(ui::MsgAnswer::OK);
    // Zero is refused: the box goes back to 1 and slot 8 carries "StartPage= 1".
    Enter(*dialog, "PageNum", "0");
    EXPECT_EQ(services.boxes.Last().text, "Page Number must be greater than 0");
    EXPECT_EQ(Box(*dialog, "PageNum")->text(), "1");
    EXPECT_EQ(dialog->Report1().Formulas[8], "StartPage= 1");
    // A page number of 47 prints with template Baptism2, and its first page shows "Page 47".
    Enter(*dialog, "PageNum", "47");
    Click(dialog.get(), "AcceptButton");
    EXPECT_EQ(Template(*dialog), "Baptism2");
    const report::Document *doc = dialog->Report1().LastDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->pages.empty());
    EXPECT_TRUE(doc->pages[0].Texts().contains(QStringLiteral("Page 47")));
}

TEST_F(SacReportFormTest, OptionsByRegister)
{
    // Option 4 is visible only for Confirmation and Marriage, and each title is the table name
    // followed by " Reports".
    for (const char *table : {"Baptism", "Death", "First Eucharist", "Confirmation", "Marriage"}) {
        auto dialog = Open(QString::fromLatin1(table));
        const bool notifications =
            QString::fromLatin1(table) == "Confirmation" || QString::fromLatin1(table) == "Marriage";
        EXPECT_EQ(dialog->findChild<QRadioButton *>(QStringLiteral("ReportOption4"))->isVisible(),
                  notifications)
            << table;
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(table) + " Reports");
    }
    auto death = Open(QStringLiteral("Death"));
    // Death's frame reads "Death Date" while the range field is "Date of Death".
    Click(death.get(), "BySacramentDateOption");
    EXPECT_EQ(death->findChild<QGroupBox *>(QStringLiteral("RangeFrame"))->title(), "Death Date");
    EXPECT_EQ(death->RangeField(), "Date of Death");
}

TEST_F(SacReportFormTest, PastYearFoldersAndPrintErrors)
{
    // A past-year folder makes the dialog read that folder's Sacramen.mdb, which holds a single
    // baptism.
    auto past = Open(QStringLiteral("Baptism"), PastDir());
    Click(past.get(), "AcceptButton");
    EXPECT_EQ(past->Report1().DataFiles[0], PastDir() + "/Sacramen.mdb");
    EXPECT_EQ(Printed(*past), 1u);

    // A past year without the register file says so and does not open.
    services.boxes.Answer(ui::MsgAnswer::OK);
    // The empty 2019 folder has no register file, so Open returns nullptr and the message names
    // Sacramen.mdb.
    QDir().mkpath(folders.Path(QStringLiteral("2019")));
    EXPECT_EQ(Open(QStringLiteral("Baptism"), folders.Path(QStringLiteral("2019"))), nullptr);
    EXPECT_TRUE(services.boxes.Last().text.contains("Sacramen.mdb"));

    // A print that fails shows the error and closes the dialog.
    ASSERT_TRUE(QFile::remove(ReportsDir() + "/Death1.json"));
    auto dialog = Open(QStringLiteral("Death"));
    Click(dialog.get(), "ReportOption2");
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(dialog.get(), "AcceptButton");
    EXPECT_EQ(services.boxes.Last().title, "Error");
    EXPECT_FALSE(dialog->isVisible());
}

// Each Reports menu item opens its dialog on its table of the data folder; the dialog shows modally.
TEST_F(SacReportFormTest, MenuItemsOpenTheirDialogsOnTheirTables)
{
    // The applicant opener's callback counts its calls in restored.
    const auto openSac = sacraments::MakeSacReportOpener(state, services);
    int restored = 0;
    const auto openApplicants = sacraments::MakeApplicantReportOpener(state, services, [&] { ++restored; });
    for (const sacraments::ReportMenuItem &entry : sacraments::ReportMenuItems()) {
        SCOPED_TRACE(entry.item);
        const QString table = QString::fromLatin1(entry.table);
        // The driver runs when the dialog is shown modally. It checks the dialog's class, table
        // and folder, then cancels it.
        services.modal.Drive([&](QDialog &shown) {
            auto *dialog = dynamic_cast<sacraments::ReportDialog *>(&shown);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->metaObject()->className(),
                      QString::fromLatin1(entry.applicants ? "vestrel::sacraments::ApplicantReportForm"
                                                           : "vestrel::sacraments::SacReportForm"));
            EXPECT_EQ(dialog->SacTable(), table);
            EXPECT_EQ(dialog->PastDir(), state.gDataDir);
            Click(dialog, "CancelButton");
        });
        (entry.applicants ? openApplicants : openSac)(table, state.gDataDir);
    }
    // No queued driver is left unused.
    EXPECT_EQ(services.modal.Pending(), 0u);
    // The test expects the restore callback to run four times over the whole menu.
    EXPECT_EQ(restored, 4);
}

} // namespace
} // namespace vestrel::test
