/*
 * Tests the ministry report dialog and the rule functions behind it. The rule tests call the
 * minreport functions directly: selection and title formulas, field picker entries, letter slots,
 * and which formulas each report template declares. The fixture tests open the dialog through
 * Open, drive its widgets by object name, call Print, and then read back from Report1 the template
 * name, numbered formula slots, selection formula, data files and the row count of the last
 * result. Message box answers and modal dialog scripts are set on services before the step that
 * triggers them.
 */
#include "ministries/MinistryReportForm.h"

#include "ministries/MinistryForm.h"
#include "ministries/ReportFixture.h"
#include "ministries/rules/MinistryReportRules.h"
#include "report/Template.h"
#include "support/DataFiles.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace vestrel::test {
namespace {

using ministries::MinistryReportForm;
namespace minreport = ministries::minreport;

class MinistryReportFormTest : public MinistryReportFixture
{
protected:
    // Returns nullptr when OpenForm refuses the ministry; otherwise the dialog goes to ShowActive
    // with its report before being returned. The callback passed to the constructor increments
    // restored, so a test can count how often the dialog hands control back.
    std::unique_ptr<MinistryReportForm> Open(std::optional<minreport::MinistryRef> ministry)
    {
        auto dialog = std::make_unique<MinistryReportForm>(state, services, [this] { ++restored; });
        if (!dialog->OpenForm(ministry))
            return nullptr;
        ShowActive(*dialog, dialog->Report1());
        return dialog;
    }
    // Ministry number 1 is the one the member list selection matches, as in {Members.MinistryID} =
    // 1.
    static minreport::MinistryRef Lectors() { return {1, QStringLiteral("Lectors")}; }
    // Reduces the report's file name to its bare template name, so tests compare against names
    // like "Ministr1".
    static QString Template(MinistryReportForm &dialog)
    {
        return report::TemplateName(dialog.Report1().ReportFileName);
    }
    // Gives 0 when no result exists yet, so a refused print reads the same as an empty report.
    static size_t Rows(MinistryReportForm &dialog)
    {
        const report::ReportResult *result = dialog.Report1().LastResult();
        return result ? result->rows.size() : 0;
    }
    int restored = 0;
};

// The cases show how Exclude works. Exclude::Active keeps only Inactive = True, and
// Exclude::Inactive keeps Inactive = False. kMinistries ignores the ministry it is given. With no
// ministry, the selection asks for an empty Ministry Name.
TEST(MinistryReportRulesTest, MemberSelectionReadsTheMinistryByNumberAndExcludeAsCaptioned)
{
    using minreport::Exclude;
    const struct
    {
        minreport::Kind kind;
        std::optional<minreport::MinistryRef> ministry;
        Exclude exclude;
        const char *selection;
    } cases[] = {
        {minreport::kMinistries, minreport::MinistryRef{1, "Lectors"}, Exclude::Active,
         "{Ministries.Name} <> ' '"},
        {minreport::kNames, minreport::MinistryRef{7, "St. Mary's Choir"}, Exclude::None,
         "{Members.MinistryID} = 7 and {Members.Last Name} <> ''"},
        {minreport::kLabels, minreport::MinistryRef{7, "Choir"}, Exclude::Active,
         "{Members.MinistryID} = 7 and {Members.Inactive} = True and {Members.Last Name} <> ''"},
        {minreport::kLetters, minreport::MinistryRef{7, "Choir"}, Exclude::Inactive,
         "{Members.MinistryID} = 7 and {Members.Inactive} = False and {Members.Last Name} <> ''"},
        {minreport::kFields, std::nullopt, Exclude::None,
         "{Members.Ministry Name} = '' and {Members.Last Name} <> ''"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(minreport::Selection(c.kind, c.ministry, c.exclude), c.selection);
    // Embedded double quotes are doubled inside the quoted title, while the apostrophe passes
    // through unchanged.
    EXPECT_EQ(minreport::TitleFormula(minreport::kNames, QStringLiteral("St. Mary's \"Choir\"")),
              "Title= \"St. Mary's \"\"Choir\"\" Members List\"");
}

// Each picker entry carries its column: two equal labels stay apart, a label "Address" is its own field,
// and blank labels are not offered.
TEST(MinistryReportRulesTest, PickerEntriesCarryTheirColumns)
{
    ministries::FieldLabels labels;
    labels[3] = QStringLiteral("Pledge");  // 2nd Currency Field, the first left blank
    labels[4] = QStringLiteral("Address"); // Text Field1
    labels[5] = QStringLiteral("Day");     // Text Field2
    labels[6] = QStringLiteral("  ");      // Text Field3, blank
    labels[7] = QStringLiteral("Day");     // Text Field4
    // PickerEntries always puts Address and Telephone first, then each non-blank label in slot
    // order. Slot 6 is dropped, so entries[5] is the second "Day", from slot 7.
    const std::vector<minreport::Picker> entries = minreport::PickerEntries(labels);
    QStringList shown;
    for (const minreport::Picker &entry : entries)
        shown << entry.label;
    EXPECT_EQ(shown, (QStringList{"Address", "Telephone", "Pledge", "Address", "Day", "Day"}));
    // The first argument is a zero-based slot index, written one-based: index 0 gives Content1.
    // Entry 0, the fixed Address, joins street number, street name and city. Entry 3, the label
    // "Address", maps to Text Field1 instead.
    EXPECT_EQ(minreport::ContentFormula(0, entries[0]),
              "Content1= {Parishioners.Street No}+' '+{Parishioners.Street Name}+', '+{Parishioners.City}");
    EXPECT_EQ(minreport::ContentFormula(1, entries[1]), "Content2= {Parishioners.Telephone}");
    EXPECT_EQ(minreport::ContentFormula(2, entries[2]), "Content3= {Members.2nd Currency Field}");
    EXPECT_EQ(minreport::ContentFormula(0, entries[3]), "Content1= {Members.Text Field1}");
    // Both "Day" entries share a caption, but entries[5] still maps to Text Field4, not Text
    // Field2.
    EXPECT_EQ(minreport::ContentFormula(0, entries[5]), "Content1= {Members.Text Field4}");
    // FieldFormula writes the caption, quoted, as the slot's heading, here Field3 for index 2.
    EXPECT_EQ(minreport::FieldFormula(2, entries[5]), "Field3= \"Day\"");
}

TEST(MinistryReportRulesTest, LetterSlotsFollowTheSalutation)
{
    const struct
    {
        const char *salutation;
        const char *bName, *cName;
    } cases[] = {{"0", "bName = ''", "cName = ''"},
                 {"1", "bName = {Members.First Name}", "cName = ''"},
                 {"2", "bName = {Members.First Name}", "cName = {Members.Last Name}"}};
    // The salutation "0", "1" or "2" controls how many name parts follow aName. Under all three,
    // aName stays the salutation, and the date and the greeting are quoted verbatim, including the
    // greeting's leading space.
    for (const auto &c : cases) {
        auto letter = minreport::LetterSlots(QStringLiteral("14 December 2026"), QStringLiteral(" Dear"),
                                             QString::fromLatin1(c.salutation));
        EXPECT_EQ(letter[minreport::kAName], "aName = {Members.Salutation}");
        EXPECT_EQ(letter[minreport::kBName], c.bName);
        EXPECT_EQ(letter[minreport::kCName], c.cName);
        EXPECT_EQ(letter[minreport::kLetterDate], "PrintingDate= \"14 December 2026\"");
        EXPECT_EQ(letter[minreport::kDear], "Dear = \" Dear\"");
    }
}

// Every template of the dialog declares the formulas it sets.
TEST(MinistryReportRulesTest, TemplatesDeclareTheDialogsFormulas)
{
    // Three list templates and the letter template, followed by the six label stock templates from
    // LabelTemplate(0) to LabelTemplate(5).
    QStringList names{QStringLiteral("Ministr1"), QStringLiteral("Ministr2"), QStringLiteral("Ministr5"),
                      QStringLiteral("FormLetM")};
    for (int stock = 0; stock < 6; ++stock)
        names << minreport::LabelTemplate(stock);
    for (const QString &name : names) {
        const report::Template t =
            report::LoadTemplate(SourceDir() + QStringLiteral("/reports/") + name + QStringLiteral(".json"));
        // Every template must declare every name in FormulaNames. A failure names both the
        // template and the missing formula.
        for (const QString &formula : minreport::FormulaNames())
            EXPECT_NE(t.FindFormula(formula), nullptr)
                << name.toStdString() << " lacks " << formula.toStdString();
    }
}

// Opened on a ministry, the member list is chosen at once and prints that ministry's members by its number,
// under its name, with the church's letterhead; Exclude reads as its caption.
TEST_F(MinistryReportFormTest, MemberListPrintsTheMinistrysOwnMembers)
{
    // Renamed since its members joined: they still print under it.
    QueryRows(MinistryFile(), QStringLiteral("UPDATE Ministries SET Name = 'Readers' WHERE ID = 1"));
    // The ministry still has number 1 but is now named "Readers". Selection goes by the number,
    // and the title uses the name passed in.
    auto dialog = Open(minreport::MinistryRef{1, QStringLiteral("Readers")});
    EXPECT_EQ(dialog->windowTitle(), "Ministries Reports");
    // The member list is already chosen because the dialog was opened on a ministry.
    EXPECT_EQ(dialog->findChild<QComboBox *>(QStringLiteral("NameCombo"))->currentText(),
              "Name, Address and Phone");
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "Ministr1");
    EXPECT_EQ(dialog->Report1().SelectionFormula, "{Members.MinistryID} = 1 and {Members.Last Name} <> ''");
    // Slot layout checked here: 0 holds the church name, 1 the letterhead (with exactly one Fax),
    // 3 the title and 4 the name order.
    EXPECT_EQ(dialog->Report1().Formulas[3], "Title= \"Readers Members List\"");
    EXPECT_EQ(dialog->Report1().Formulas[4], "Name= {Members.First Name}+' '+{Members. Last Name}");
    EXPECT_EQ(dialog->Report1().Formulas[0], "ChurchName= \"St. Mary's Parish\"");
    EXPECT_EQ(dialog->Report1().Formulas[1].count("Fax"), 1);
    EXPECT_EQ(dialog->Report1().DataFiles[1], ParishFile());
    EXPECT_EQ(Rows(*dialog), 2u);
    EXPECT_TRUE(dialog->Report1().LastError().isEmpty()) << dialog->Report1().LastError().toStdString();

    // Excluding active members leaves one row, matching the rule that Exclude::Active keeps
    // Inactive = True.
    Click(dialog.get(), "OptionActive");
    Print(*dialog);
    EXPECT_EQ(Rows(*dialog), 1u); // Ann Byrne, the inactive lector
    Click(dialog.get(), "OptionInactive");
    // The last-name option switches slot 4 to "Last, First".
    Click(dialog.get(), "LastNameOption");
    Print(*dialog);
    EXPECT_EQ(Rows(*dialog), 1u);
    EXPECT_EQ(dialog->Report1().Formulas[4], "Name= {Members.Last Name}+', '+{Members. First Name}");
}

// Labels: no stock is refused; each print takes the stock chosen then and gets no letterhead.
TEST_F(MinistryReportFormTest, LabelsTakeTheStockChosenEachTime)
{
    auto dialog = Open(Lectors());
    Choose(*dialog, "NameCombo", QStringLiteral("Mailing Labels"));
    // Labels hide the include options.
    EXPECT_FALSE(dialog->findChild<QGroupBox *>(QStringLiteral("IncludeFrame"))->isVisible());
    // The OK answer is queued before Print raises the box. Runs() at 0 then shows that nothing was
    // printed.
    services.boxes.Answer(ui::MsgAnswer::OK);
    Print(*dialog);
    EXPECT_EQ(services.boxes.Last().text, "Label size not specified.");
    EXPECT_EQ(services.boxes.Last().title, "Label");
    EXPECT_EQ(dialog->Report1().Runs(), 0);

    auto *stocks = dialog->findChild<QComboBox *>(QStringLiteral("LabelCombo"));
    ASSERT_EQ(stocks->count(), 6);
    // Stock index 1 gives miLabel2 and index 4 gives miLabel5, so each print uses the stock chosen
    // at that moment.
    Choose(*dialog, "LabelCombo", stocks->itemText(1));
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "miLabel2");
    // An empty slot 0 means labels get no church letterhead.
    EXPECT_EQ(dialog->Report1().Formulas[0], QString());
    EXPECT_EQ(Rows(*dialog), 2u);
    Choose(*dialog, "LabelCombo", stocks->itemText(4));
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "miLabel5");
}

// Only the second picker used: its two slots and no others; equal labels keep their own columns.
TEST_F(MinistryReportFormTest, FieldPickersWriteTheirOwnSlots)
{
    // Both ministry captions read "Mass", but member data is only in Text Field2. A "Second" in
    // the result therefore proves which column was used.
    QueryRows(MinistryFile(),
              QStringLiteral(
                  "UPDATE Ministries SET \"Text Field1\" = 'Mass', \"Text Field2\" = 'Mass' WHERE ID = 1"));
    QueryRows(MinistryFile(),
              QStringLiteral("UPDATE Members SET \"Text Field2\" = 'Second' WHERE MinistryID = 1"));
    auto dialog = Open(Lectors());
    Choose(*dialog, "NameCombo", QStringLiteral("Name + 3 other fields"));
    auto *second = dialog->findChild<QComboBox *>(QStringLiteral("FieldsCombo(1)"));
    // The four entries are Address, Telephone, Mass and Mass. Index 3 is the Mass from Text
    // Field2.
    ASSERT_EQ(second->count(), 4);
    second->setCurrentIndex(3);
    // In Qt, setCurrentIndex does not emit activated, so the signal is emitted here by hand as a
    // user's pick would.
    emit second->activated(3);
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "Ministr5");
    const auto &f = dialog->Report1().Formulas;
    // The second picker owns slots 7 and 8. Slots 5 and 6 (first picker) and 9 and 10 (third
    // picker) must stay empty.
    EXPECT_EQ(f[7], "Field2= \"Mass\"");
    EXPECT_EQ(f[8], "Content2= {Members.Text Field2}");
    for (size_t slot : {5u, 6u, 9u, 10u})
        EXPECT_EQ(f[slot], QString()) << slot;
    const report::ReportResult *result = dialog->Report1().LastResult();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->rows.size(), 2u);
    EXPECT_EQ(result->FormulaValue(0, QStringLiteral("Content2")).AsText(), "Second");
}

// The Letter step writes the letter's slots; choosing another kind empties them again.
TEST_F(MinistryReportFormTest, FormLetterTakesTheLetterDialogsAnswer)
{
    // Scripted before the dialog opens: the letter dialog picks salutation index 1 and closes. The
    // slots that follow match the "1" case of LetterSlots.
    services.modal.Drive([](QDialog &letter) {
        auto *salutation = letter.findChild<QComboBox *>(QStringLiteral("cboSalutation"));
        salutation->setCurrentIndex(1);
        letter.findChild<QPushButton *>(QStringLiteral("CloseButton"))->click();
    });
    auto dialog = Open(Lectors());
    Choose(*dialog, "NameCombo", QStringLiteral("Form Letters"));
    // Form letters hide the print-date check box.
    EXPECT_FALSE(dialog->findChild<QWidget *>(QStringLiteral("chkPrintDate"))->isVisible());
    Click(dialog.get(), "FormLetButton");
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "FormLetM");
    const auto &f = dialog->Report1().Formulas;
    EXPECT_EQ(f[2], QString());
    EXPECT_EQ(f[6], "bName = {Members.First Name}");
    EXPECT_EQ(f[7], "cName = ''");
    EXPECT_EQ(f[11], "Dear = \" Dear\"");
    // The letter reads the system file as its third data file.
    EXPECT_EQ(dialog->Report1().DataFiles[2], SystemFile());
    EXPECT_EQ(Rows(*dialog), 2u);
    EXPECT_TRUE(dialog->Report1().LastError().isEmpty()) << dialog->Report1().LastError().toStdString();

    // f is a reference, so this reads the slots just after the kind changes, before any print.
    // Switching kinds has already emptied the letter's greeting.
    Choose(*dialog, "NameCombo", QStringLiteral("List of Ministries"));
    EXPECT_EQ(f[11], QString());
    Print(*dialog);
    EXPECT_EQ(Template(*dialog), "Ministr2");
    EXPECT_EQ(dialog->Report1().SelectionFormula, "{Ministries.Name} <> ' '");
    // The ministries list puts its title in single quotes, unlike the member list's double-quoted
    // title.
    EXPECT_EQ(f[3], "Title= 'List of Ministries'");
    EXPECT_EQ(Rows(*dialog), 4u);
}

// Text typed into the report list chooses nothing: Print says so and the dialog stays; Exit gives the main
// panel back.
TEST_F(MinistryReportFormTest, TypedReportTextPrintsNothing)
{
    // Opened on no ministry, the report list starts with nothing selected.
    auto dialog = Open(std::nullopt);
    auto *list = dialog->findChild<QComboBox *>(QStringLiteral("NameCombo"));
    EXPECT_EQ(list->currentIndex(), -1);
    Choose(*dialog, "NameCombo", QStringLiteral("Mailing Labels"));
    // Typed text that matches no item counts as no report. Print refuses with a message and leaves
    // the dialog open.
    list->lineEdit()->setText(QStringLiteral("Labels please"));
    services.boxes.Answer(ui::MsgAnswer::OK);
    Print(*dialog);
    EXPECT_EQ(services.boxes.Last().text, "No report to print");
    EXPECT_EQ(services.boxes.Last().title, "Missing report");
    EXPECT_TRUE(dialog->isVisible());
    // Cancel calls the restore callback exactly once.
    Click(dialog.get(), "CancelButton");
    EXPECT_EQ(restored, 1);
}

// The ministry table's Report button opens the dialog on no ministry.
TEST_F(MinistryReportFormTest, MinistryTableReportButtonOpensTheDialog)
{
    std::vector<QString> shown;
    // Each modal dialog records its object name and is rejected, so the click below returns
    // without blocking.
    services.modal.Drive([&shown](QDialog &dialog) {
        shown.push_back(dialog.objectName());
        dialog.reject();
    });
    // The report opener is built with an empty third argument and wired into the host's table
    // Report action with no ministry.
    const auto openReports = ministries::MakeMinistryReportOpener(state, services, {});
    ministries::MinistryHost host;
    host.tableReports = [openReports] { openReports(std::nullopt); };
    const auto openTable = ministries::MakeMinistryOpener(state, services, host);
    openTable();
    QWidget *table = nullptr;
    // Finds the visible ministry table among the top-level windows; if there are several, the last
    // match wins.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("MinistryForm") && w->isVisible())
            table = w;
    ASSERT_NE(table, nullptr);
    table->findChild<QToolButton *>(QStringLiteral("ReportButton"))->click();
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("MinistryReportForm")}));
    table->close();
}

// Every caption shows whole at the dialog's size: the chosen report in its box, each option and check box
// with its mark, each label.
TEST_F(MinistryReportFormTest, EveryCaptionShowsWhole)
{
    auto dialog = Open(Lectors());
    ASSERT_TRUE(dialog);
    auto *names = dialog->findChild<QComboBox *>(QStringLiteral("NameCombo"));
    // The pixel advance of each item's text must fit the combo box's edit field.
    const int field = names->lineEdit()->width();
    for (int i = 0; i < names->count(); ++i)
        EXPECT_LE(names->fontMetrics().horizontalAdvance(names->itemText(i)), field)
            << names->itemText(i).toStdString();
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        // Only radio buttons and check boxes are checked, since their size hint includes the
        // indicator mark beside the text.
        if (qobject_cast<QRadioButton *>(button) || qobject_cast<QCheckBox *>(button)) {
            EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
        }
    }
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        // Empty labels have nothing to show, so they are skipped.
        if (!label->text().isEmpty()) {
            EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
        }
    }
}

} // namespace
} // namespace vestrel::test
