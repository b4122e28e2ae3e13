/*
 * Tests of the mass and stipend report dialog and of the rules behind it. The fixture builds a
 * MassReportsForm over its own state and services and shows it active. Helpers read back the
 * chosen template, the printed values of a field and the rows of the Profile table. Each test
 * drives widgets by object name through Choose, Enter, Click and Print. It queues the message-box
 * answer before the action that raises the box. It then checks Report1's data files, selection
 * formula, sort fields, formulas, run count and last result.
 */
#include "ministries/MassReportsForm.h"

#include "db/Currency.h"
#include "ministries/ReportFixture.h"
#include "ministries/rules/MassReportRules.h"
#include "report/Template.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace vestrel::test {
namespace {

using ministries::MassReportsForm;
namespace massreport = ministries::massreport;

class MassReportsFormTest : public MinistryReportFixture
{
protected:
    // Returns null when OpenMassReport refuses the family; otherwise the dialog is shown and made
    // active together with its Report1, so keyboard entry in the tests reaches its fields.
    std::unique_ptr<MassReportsForm> Open(const char *family)
    {
        auto dialog = std::make_unique<MassReportsForm>(state, services);
        if (!dialog->OpenMassReport(QString::fromLatin1(family)))
            return nullptr;
        ShowActive(*dialog, dialog->Report1());
        return dialog;
    }
    // The name is taken from Report1's file name, so a print of the complete schedule reads back
    // as "Mass0".
    static QString Template(MassReportsForm &dialog)
    {
        return report::TemplateName(dialog.Report1().ReportFileName);
    }
    // The printed rows' values of one field, in the order printed.
    static QStringList Printed(MassReportsForm &dialog, const QString &field)
    {
        QStringList values;
        const report::ReportResult *result = dialog.Report1().LastResult();
        EXPECT_NE(result, nullptr);
        if (!result)
            return values;
        // The field is split at its first dot only: "Mass.Mass Time" gives table "Mass" and name
        // "Mass Time", and any later dots stay in the name.
        const QString table = field.section(QLatin1Char('.'), 0, 0);
        const QString name = field.section(QLatin1Char('.'), 1);
        for (int row = 0; row < int(result->rows.size()); ++row)
            values << result->FieldValue(row, table, name).Display();
        return values;
    }
    // Gives one "ID From" string per Profile row in rowid order, which is insertion order. From is
    // quoted in the SQL because it is a keyword.
    QStringList ProfileRows() const
    {
        QStringList rows;
        for (const QVariantList &row :
             QueryRows(SystemFile(), QStringLiteral("SELECT ID, \"From\" FROM Profile ORDER BY rowid")))
            rows << row[0].toString() + QLatin1Char(' ') + row[1].toString();
        return rows;
    }
};

// The personal schedule takes every role a name holds at a mass, each with its role's code.
TEST(MassReportRulesTest, ScheduleRowsCarryEachRoleTheNameHolds)
{
    // Builds one mass on 20 December 2026 with one value per role, in RoleFields order. A role
    // that no pair names gets a null QVariant, and role fields are matched exactly.
    const auto mass = [](const QString &time, std::vector<std::pair<const char *, const char *>> held) {
        massreport::MassRow row{QDate(2026, 12, 20), time, {}};
        for (const massreport::RoleField &role : massreport::RoleFields()) {
            QVariant value;
            for (const auto &[field, name] : held)
                if (role.field == QLatin1String(field))
                    value = QString::fromUtf8(name);
            row.roles.push_back(value);
        }
        return row;
    };
    // The second mass holds "mary kelly" in lower case, which should match, and "Mary
    // Kelly-Byrne", which is a different name and should not.
    const std::vector<massreport::MassRow> masses{
        mass(QStringLiteral("05:00 PM"),
             {{"Lector1", "Mary Kelly"}, {"Server3", "Mary Kelly"}, {"Celebrant", "Fr. Green"}}),
        mass(QStringLiteral("09:30 AM"), {{"Usher6", "mary kelly"}, {"Minister1", "Mary Kelly-Byrne"}})};
    const std::vector<shared::ProfileRow> rows =
        massreport::ScheduleRows(masses, QStringLiteral("Mary Kelly"));
    // Lector1 and Server3 at the first mass and Usher6 at the second give three rows, and each id
    // is that role's code.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[1].id, 4);
    EXPECT_EQ(rows[1].from, QStringLiteral("05:00 PM"));
    EXPECT_EQ(rows[1].date, QDate(2026, 12, 20));
    EXPECT_EQ(rows[2].id, 6); // the file compares names without regard to case
    // A name that holds no role gives no rows.
    EXPECT_TRUE(massreport::ScheduleRows(masses, QStringLiteral("Nobody")).empty());
}

// Every template of the dialog declares the formulas it sets, so a slot left from another report never
// names a formula the template lacks.
TEST(MassReportRulesTest, TemplatesDeclareTheDialogsFormulas)
{
    // Every template number from 0 up to and including kMassesByIntention is loaded from the
    // reports folder of the source tree.
    for (int number = 0; number <= massreport::kMassesByIntention; ++number) {
        const QString file = SourceDir() + QStringLiteral("/reports/") + massreport::TemplateName(number) +
                             QStringLiteral(".json");
        const report::Template t = report::LoadTemplate(file);
        for (const QString &name : massreport::FormulaNames())
            EXPECT_NE(t.FindFormula(name), nullptr) << file.toStdString() << " lacks " << name.toStdString();
    }
}

// Print at once after a choice: leaving the empty From gives today, with no upper bound; a day's masses
// print in the order of their time.
TEST_F(MassReportsFormTest, PrintAtOnceCoversTodayOnInTimeOrder)
{
    auto dialog = Open("Mass");
    Choose(*dialog, "Combo1", QStringLiteral("Complete Schedule"));
    // Choosing a report puts the focus on the From box.
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("Start"))->hasFocus(), true);
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "Mass0");
    EXPECT_EQ(dialog->Report1().DataFiles[0], ApplicantFile());
    // The empty From becomes the fixture's today, 15 December 2026 as the formula shows, and there
    // is no upper bound.
    EXPECT_EQ(dialog->Report1().SelectionFormula, "({Mass.Mass Date} >= Date(2026,12,15))");
    EXPECT_EQ(dialog->Report1().SortFields[0], "+{Mass.Mass Date}");
    EXPECT_EQ(dialog->Report1().SortFields[1], "+TimeValue({Mass.Mass Time})");
    EXPECT_EQ(dialog->Report1().Formulas[0], "ChurchName= \"St. Mary's Parish\"");
    EXPECT_EQ(dialog->Report1().Formulas[2], "Printing Date= PrintDate");
    // The sort is by date, then by the time's value. So 09:30 AM comes before 05:00 PM on one day,
    // and the 07:00 AM mass falls on a later date.
    EXPECT_EQ(Printed(*dialog, QStringLiteral("Mass.Mass Time")),
              (QStringList{"09:30 AM", "05:00 PM", "07:00 AM"}));
    EXPECT_EQ(dialog->Report1().Runs(), 1);
}

// The range: To left twice keeps only its last bound; a text that is no date is refused and kept, and
// nothing prints until it is put right.
TEST_F(MassReportsFormTest, DateRangeTakesItsLastBoundAndRefusesNonDates)
{
    auto dialog = Open("Mass");
    Choose(*dialog, "Combo1", QStringLiteral("Lectors"));
    // Dates are entered day first, so "1/12/2026" is 1 December. The label shows each bound
    // zero-padded.
    Enter(*dialog, "Start", QStringLiteral("1/12/2026"));
    Enter(*dialog, "Finish", QStringLiteral("20/12/2026"));
    Enter(*dialog, "Finish", QStringLiteral("31/12/2026"));
    EXPECT_EQ(dialog->RangeCondition(),
              "{Mass.Mass Date} >= Date(2026,12,1) and {Mass.Mass Date} <= Date(2026,12,31)");
    EXPECT_TRUE(
        dialog->findChild<QLabel *>(QStringLiteral("lblSQL"))->text().endsWith("01/12/2026 and 31/12/2026."));

    // The OK answer is queued before the entry that raises the box.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Enter(*dialog, "Start", QStringLiteral("31/02/1997"));
    // The date error box is shown from a deferred call, so pending work runs before the box is
    // checked.
    RunDeferred();
    EXPECT_EQ(services.boxes.Last().text, "Enter a valid date.");
    EXPECT_EQ(services.boxes.Last().title, "Date error");
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("Start"))->text(), "31/02/1997");
    EXPECT_TRUE(dialog->findChild<QLineEdit *>(QStringLiteral("Start"))->hasFocus());
    // While a bound is refused, the range condition stays empty and Accept prints nothing.
    EXPECT_EQ(dialog->RangeCondition(), QString());
    dialog->findChild<QPushButton *>(QStringLiteral("AcceptButton"))->click();
    EXPECT_EQ(dialog->Report1().Runs(), 0);

    services.boxes.Answer(ui::MsgAnswer::OK);
    Enter(*dialog, "Start", QStringLiteral("21/12/2026"));
    // A From of the 21st against a To of the 20th is refused, because From must not be later than
    // To.
    Enter(*dialog, "Finish", QStringLiteral("20/12/2026"));
    EXPECT_EQ(services.boxes.Last().text, "FROM value must be less than or equal to TO value.");
}

// A criterion with OR and a range print as two parenthesised parts; All Records then drops the criterion.
TEST_F(MassReportsFormTest, CriterionAndRangeJoinAndAllRecordsDropsTheCriterion)
{
    // This script runs on the criterion builder when the dialog opens it modally. It sets
    // Celebrant equal to Fr. Paul Green, OR, and Preacher equal to the same name, then accepts.
    services.modal.Drive([](QDialog &builder) {
        builder.show();
        QApplication::setActiveWindow(&builder);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&builder));
        const auto pick = [&builder](const char *list, const char *item) {
            auto *combo = builder.findChild<QComboBox *>(QString::fromLatin1(list));
            combo->setFocus();
            combo->setCurrentIndex(combo->findText(QString::fromLatin1(item)));
            QTest::keyClick(combo, Qt::Key_Return);
        };
        const auto value = [&builder](const char *box, const char *text) {
            auto *edit = builder.findChild<QLineEdit *>(QString::fromLatin1(box));
            edit->setText(QString::fromLatin1(text));
            QTest::keyClick(edit, Qt::Key_Return);
        };
        pick("FieldCombo(0)", "Celebrant");
        pick("OperatorCombo(0)", "Equal to");
        value("Start(0)", "Fr. Paul Green");
        builder.findChild<QRadioButton *>(QStringLiteral("OrOption"))->click();
        pick("FieldCombo(1)", "Preacher");
        pick("OperatorCombo(1)", "Equal to");
        value("Start(1)", "Fr. Paul Green");
        auto *accept = builder.findChild<QPushButton *>(QStringLiteral("AcceptButton"));
        // The focus moves to Accept first, as a mouse click would move it, before the click.
        accept->setFocus(Qt::MouseFocusReason);
        accept->click();
    });
    auto dialog = Open("Mass");
    Choose(*dialog, "Combo1", QStringLiteral("Celebrant/Preacher"));
    // Choosing the user-defined option opens the builder driven by the script above.
    Click(dialog.get(), "UserDefinedOption");
    ASSERT_TRUE(dialog->CriterionCondition().contains(" or ")) << dialog->CriterionCondition().toStdString();
    // The dialog is made active again after the builder closes, so that the date entries reach its
    // fields.
    QApplication::setActiveWindow(dialog.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Enter(*dialog, "Start", QStringLiteral("1/1/2026"));
    Enter(*dialog, "Finish", QStringLiteral("31/12/2026"));
    Print(*dialog);
    EXPECT_EQ(dialog->Report1().SelectionFormula,
              "(" + dialog->CriterionCondition() + ") and (" + dialog->RangeCondition() + ")");
    // Only masses 4 and 2 match the criterion within the year, and they print in date-and-time
    // order.
    EXPECT_EQ(Printed(*dialog, QStringLiteral("Mass.ID")), (QStringList{"4", "2"}));

    Click(dialog.get(), "AllOption");
    Print(*dialog);
    // With All Records, only the parenthesised range is left in the formula, and all four masses
    // of 2026 print.
    EXPECT_EQ(dialog->Report1().SelectionFormula, "(" + dialog->RangeCondition() + ")");
    EXPECT_EQ(Printed(*dialog, QStringLiteral("Mass.ID")).size(), 4u);
}

// The personal schedule prints its name's rows under its title; before a name is chosen it prints nothing.
TEST_F(MassReportsFormTest, PersonalScheduleWritesProfileThenTitles)
{
    // This stray row is gone by the next check, so choosing a name replaces all the Profile rows.
    InsertRow(SystemFile(), QStringLiteral("Profile"), {{"ID", 9}, {"From", "another writer"}});
    auto dialog = Open("Mass");
    Choose(*dialog, "Combo1", QStringLiteral("Personal Schedule"));
    auto *names = dialog->findChild<QComboBox *>(QStringLiteral("Combo2"));
    EXPECT_TRUE(names->isVisible());
    // The name list takes the place of the scope frame for this report.
    EXPECT_FALSE(dialog->findChild<QGroupBox *>(QStringLiteral("ScopeFrame"))->isVisible());
    QStringList shown;
    for (int i = 0; i < names->count(); ++i)
        shown << names->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Fr. Michael O'Brien", "Fr. Paul Green", "Mary Kelly", "John Kelly",
                                  "Ann Byrne"}));

    // Printing before a name is chosen raises the "Name" box and runs no report.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Print(*dialog);
    EXPECT_EQ(services.boxes.Last().text, "Name not specified.");
    EXPECT_EQ(services.boxes.Last().title, "Name");
    EXPECT_EQ(dialog->Report1().Runs(), 0);

    Choose(*dialog, "Combo2", QStringLiteral("Fr. Michael O'Brien"));
    // Each ID is the role code the name holds at that mass: code 1 at two masses and code 2 at
    // one.
    EXPECT_EQ(ProfileRows(), (QStringList{"1 05:00 PM", "2 09:30 AM", "1 07:00 AM"}));
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "Mass7");
    // This report prints the Profile rows from the system file, not the applicant file, sorted by
    // date and then by time.
    EXPECT_EQ(dialog->Report1().DataFiles[0], SystemFile());
    EXPECT_EQ(dialog->Report1().Formulas[3], "Title= \"Fr. Michael O'Brien Schedule\"");
    EXPECT_EQ(dialog->Report1().SortFields[1], "+TimeValue({Profile.From})");
    EXPECT_EQ(Printed(*dialog, QStringLiteral("Profile.From")),
              (QStringList{"09:30 AM", "05:00 PM", "07:00 AM"}));

    // Lector1 and Server3 at one mass: two rows, codes 3 and 4.
    Choose(*dialog, "Combo1", QStringLiteral("Personal Schedule"));
    Choose(*dialog, "Combo2", QStringLiteral("Mary Kelly"));
    EXPECT_EQ(ProfileRows(), (QStringList{"3 05:00 PM", "4 05:00 PM", "5 09:30 AM"}));

    // A write that fails half-way keeps the earlier name's rows and title.
    RefuseRows(SystemFile(), QStringLiteral("Profile"), QStringLiteral("INSERT"),
               QStringLiteral("NEW.ID = 6"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Choose(*dialog, "Combo2", QStringLiteral("John Kelly"));
    EXPECT_EQ(services.boxes.Last().title, "Error");
    EXPECT_EQ(ProfileRows(), (QStringList{"3 05:00 PM", "4 05:00 PM", "5 09:30 AM"}));
    EXPECT_EQ(dialog->Report1().Formulas[3], "Title= \"Mary Kelly Schedule\"");
}

// The stipend family: the intention list selects its masses under their title; choosing the list of
// stipends afterwards carries neither; the totals add to the cent.
TEST_F(MassReportsFormTest, StipendReportsByIntentionAndTotals)
{
    // The same dialog opened for the stipend family takes that family's title and hides the scope
    // frame.
    auto dialog = Open("Stipend");
    EXPECT_EQ(dialog->windowTitle(), "Stipend Reports");
    EXPECT_FALSE(dialog->findChild<QGroupBox *>(QStringLiteral("ScopeFrame"))->isVisible());
    Choose(*dialog, "Combo1", QStringLiteral("Masses By Intention"));
    auto *intentions = dialog->findChild<QComboBox *>(QStringLiteral("Combo2"));
    EXPECT_EQ(intentions->count(), 2); // the stipend without an intention is not offered
    Choose(*dialog, "Combo2", QStringLiteral("For the O'Brien family"));
    Enter(*dialog, "Start", QStringLiteral("1/1/2026"));
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "Mass11");
    // The chosen intention becomes a Stipend ID condition, here 1, and is joined to the date range
    // as two parenthesised parts.
    EXPECT_EQ(dialog->Report1().SelectionFormula,
              "({Mass.Stipend ID} = 1) and ({Mass.Mass Date} >= Date(2026,1,1))");
    EXPECT_EQ(dialog->Report1().Formulas[3], "Title= \"Masses for For the O'Brien family\"");
    EXPECT_EQ(Printed(*dialog, QStringLiteral("Mass.Mass Time")), (QStringList{"09:30 AM", "05:00 PM"}));
    EXPECT_FALSE(intentions->isVisible());

    Choose(*dialog, "Combo1", QStringLiteral("List of Stipends"));
    // For the list of stipends the date frame is retitled, and its bound then applies to
    // Stipend.Payment Date.
    EXPECT_EQ(dialog->findChild<QGroupBox *>(QStringLiteral("DateFrame"))->title(), "Payment Date");
    Enter(*dialog, "Start", QStringLiteral("1/1/2026"));
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "Mass10");
    EXPECT_EQ(dialog->Report1().SelectionFormula, "({Stipend.Payment Date} >= Date(2026,1,1))");
    // The intention report's title formula and its second sort field are cleared, so neither
    // carries over into this report.
    EXPECT_EQ(dialog->Report1().Formulas[3], QString());
    EXPECT_EQ(dialog->Report1().SortFields[1], QString());
    const report::ReportResult *result = dialog->Report1().LastResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->rows.size(), 3u);
    // The total is compared as an exact Currency value, so 55.65 must match to the cent.
    EXPECT_EQ(result->Total(QStringLiteral("TotalPaid")).AsMoney(),
              *db::Currency::FromText(QStringLiteral("55.65")));
}

// Print with no report chosen says so and leaves the dialog as it was.
TEST_F(MassReportsFormTest, PrintWithoutAReportIsRefused)
{
    // No report is chosen in Combo1 before Print.
    auto dialog = Open("Mass");
    services.boxes.Answer(ui::MsgAnswer::OK);
    Print(*dialog);
    EXPECT_EQ(services.boxes.Last().text, "No report to print");
    EXPECT_EQ(services.boxes.Last().title, "Missing report");
    // After the refusal the dialog stays open.
    EXPECT_TRUE(dialog->isVisible());
}

} // namespace
} // namespace vestrel::test
