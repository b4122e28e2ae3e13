/*
 * Tests report::ReportControl on top of the ReportTestBase fixture, whose Control, AddFamily,
 * WriteTemplate and folder helpers set up templates and data files. Each test changes formula
 * slots, sort fields, the selection formula, data files or the destination on a control, then
 * calls SetAction(1). It then checks the returned error text, LastResult (rows, SQL, bound
 * parameters, formula and field values) or LastDocument. An empty string from SetAction means the
 * run succeeded, and LastResult stays null until an action of 1 has run.
 */
#include "report/ReportTestBase.h"

namespace vestrel::test {
namespace {

using report::ReportControl;

class ReportControlTest : public ReportTestBase
{
protected:
    void SetUp() override
    {
        ReportTestBase::SetUp();
        // Two families, IDs 1 and 2, are present in every test.
        AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("     7"));
        AddFamily(2, QStringLiteral("O'Brien"), QStringLiteral("Sean"), QStringLiteral("    12"),
                  QStringLiteral("Mary"));
    }

    static QString NameOf(const ReportControl &control, int row = 0)
    {
        // Reads the displayed value of the Name formula on a row of the last result. It needs a
        // successful SetAction(1) first, because LastResult is null before one.
        return control.LastResult()->FormulaValue(row, QStringLiteral("Name")).Display();
    }
};

TEST_F(ReportControlTest, SlotsBindByNameKeepTheirTextAndClearWhenEmptied)
{
    ReportControl control = Control(QStringLiteral("Parish4"));
    // Slots 5 and 3 both define Name, so the outcome shows which slot takes precedence.
    control.Formulas[5] = QStringLiteral("Name= 'from slot five'");
    control.Formulas[3] = QStringLiteral("Name = {Parishioners.First Name}"); // blank before "=" is allowed
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    EXPECT_EQ(NameOf(control), QStringLiteral("Sean")) << "the lowest slot naming a formula wins";

    // Nothing changed between runs: the slots still hold their text.
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    EXPECT_EQ(control.Formulas[3], QStringLiteral("Name = {Parishioners.First Name}"));
    EXPECT_EQ(NameOf(control), QStringLiteral("Sean"));

    // With slot 3 cleared, slot 5's definition of Name applies. Once both are cleared, the
    // template's own Name formula comes back.
    control.Formulas[3].clear();
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    EXPECT_EQ(NameOf(control), QStringLiteral("from slot five"));

    control.Formulas[5].clear();
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    EXPECT_EQ(NameOf(control), QStringLiteral("O'Brien, Sean")) << "the template's default";
}

TEST_F(ReportControlTest, FailuresComeBackAsReadableText)
{
    struct Case
    {
        const char *what;
        std::function<void(ReportControl &)> change;
        QStringList mentions;
    };
    // Each case makes one change that must make SetAction fail, and lists the words the error text
    // must contain. An empty list only requires a non-empty error.
    const std::vector<Case> cases = {
        {"a formula the template does not declare",
         [](ReportControl &c) { c.Formulas[4] = QStringLiteral("Bogus= 'x'"); },
         {QStringLiteral("Bogus"), QStringLiteral("Parish4")}},
        {"a missing template",
         [](ReportControl &c) { c.ReportFileName = QStringLiteral("C:\\Nowhere\\Reports\\Parish99.rpt"); },
         {QStringLiteral("Parish99")}},
        {"a missing data file",
         [this](ReportControl &c) { c.DataFiles[0] = folders.DataDir() + QStringLiteral("\\Missing.mdb"); },
         {QStringLiteral("Missing.mdb")}},
        {"a broken selection",
         [](ReportControl &c) { c.SelectionFormula = QStringLiteral("{Parishioners.Group} = "); },
         {QStringLiteral("selection")}},
        {"an unknown field",
         [](ReportControl &c) { c.SortFields[0] = QStringLiteral("+{Parishioners.Colour}"); },
         {QStringLiteral("Colour")}},
        {"a table the template lacks",
         [](ReportControl &c) { c.Formulas[3] = QStringLiteral("Name= {Members.ID}"); },
         {QStringLiteral("Members")}},
        {"a slot without a name", [](ReportControl &c) { c.Formulas[2] = QStringLiteral("= 'x'"); }, {}},
        {"a formula that fails on a row",
         [](ReportControl &c) { c.Formulas[3] = QStringLiteral("Name= {Parishioners.Last Name} * 2"); },
         {QStringLiteral("Name")}},
        {"formulas that name each other in a circle",
         [](ReportControl &c) {
             // Name and Envel refer to each other, and this cycle has to come back as an error.
             c.Formulas[3] = QStringLiteral("Name= {@Envel}");
             c.Formulas[4] = QStringLiteral("Envel= {@Name}");
         },
         {}},
    };
    for (const Case &c : cases) {
        // A fresh control for each case keeps the changes from piling up.
        ReportControl control = Control(QStringLiteral("Parish4"));
        c.change(control);
        const QString error = control.SetAction(1);
        EXPECT_FALSE(error.isEmpty()) << c.what;
        for (const QString &word : c.mentions)
            EXPECT_TRUE(error.contains(word)) << c.what << ": " << error.toStdString();
        // LastError holds the same text that SetAction returned.
        EXPECT_EQ(control.LastError(), error);
    }
}

TEST_F(ReportControlTest, TemplateNameIgnoresCaseAndActionOtherThanOneDoesNothing)
{
    ReportControl control = Control(QStringLiteral("pARISH4"));
    // An action of 0 returns no error and runs nothing, so LastResult stays null.
    EXPECT_EQ(control.SetAction(0), QString());
    EXPECT_EQ(control.LastResult(), nullptr);
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    ASSERT_NE(control.LastResult(), nullptr);
    EXPECT_EQ(control.LastResult()->rows.size(), 2u) << "the loose-collections row is left out";
    // The file path joins the base folder, "Reports" and the template name with ".rpt".
    EXPECT_EQ(report::ReportFilePath(QStringLiteral("/opt/vestrel"), QStringLiteral("Baptism4")),
              QStringLiteral("/opt/vestrel/Reports/Baptism4.rpt"));
}

TEST_F(ReportControlTest, SortFieldsComeBeforeTheTemplateSortAndQuotesStayText)
{
    ReportControl control = Control(QStringLiteral("Parish4"));
    // The leading "+" asks for an ascending sort on Envelope, and it is applied before the
    // template's own sort.
    control.SortFields[0] = QStringLiteral("+{Parishioners.Envelope}");
    control.SelectionFormula =
        QStringLiteral("{Parishioners.Last Name} >= 'A' and {Parishioners.Last Name} <= 'Zzz'");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const auto &result = *control.LastResult();
    ASSERT_EQ(result.rows.size(), 2u);
    EXPECT_EQ(result.FieldValue(0, QStringLiteral("Parishioners"), QStringLiteral("Last Name")).AsText(),
              QStringLiteral("Smith"));
    EXPECT_FALSE(result.sql.contains(QStringLiteral("'A'")))
        << "literals are bound, not pasted: " << result.sql.toStdString();
    EXPECT_TRUE(result.parameters.contains(QStringLiteral("Zzz")));

    // A double-quoted literal with an apostrophe inside stays one text value and matches only the
    // O'Brien row.
    control.SelectionFormula = QStringLiteral("{Parishioners.Last Name} = \"O'Brien\"");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    ASSERT_EQ(control.LastResult()->rows.size(), 1u);
}

// A sort on a plain field runs in SQL, one on a formula here; both order text the same way.
TEST_F(ReportControlTest, SortingOnAFormulaOrdersAsSortingOnTheField)
{
    AddFamily(3, QStringLiteral("émond"), QStringLiteral("Luc"));
    AddFamily(4, QStringLiteral("Eve"), QStringLiteral("Ann"));
    // The same descending sort runs once on the field and once on a formula copy of it, and both
    // must give the same order.
    for (const QString &sort : {QStringLiteral("-{Parishioners.Last Name}"), QStringLiteral("-{@Name}")}) {
        ReportControl control = Control(QStringLiteral("Parish4"));
        control.Formulas[3] = QStringLiteral("Name= {Parishioners.Last Name}");
        control.SortFields[0] = sort;
        ASSERT_EQ(control.SetAction(1).toStdString(), "") << sort.toStdString();
        // DESC reaches the SQL only for the plain field. A formula sort must not also be sent to
        // SQL.
        EXPECT_EQ(control.LastResult()->sql.contains(QLatin1String(" DESC")),
                  !sort.contains(QLatin1Char('@')))
            << "one sort in each place: " << control.LastResult()->sql.toStdString();
        QStringList names;
        for (int r = 0; r < int(control.LastResult()->rows.size()); ++r)
            names << NameOf(control, r);
        // émond comes after Eve in descending order, so é is ordered as the letter e rather than
        // by its code point.
        EXPECT_EQ(names, (QStringList{QStringLiteral("Smith"), QStringLiteral("O'Brien"),
                                      QStringLiteral("Eve"), QStringLiteral("émond")}))
            << sort.toStdString();
    }
}

TEST_F(ReportControlTest, TheSameTableFromTwoFilesGoesUnderAnAlias)
{
    // The template reads Parishioners from file 0 and again from file 1 under the alias Past,
    // joined on ID.
    WriteTemplate(QStringLiteral("LastYear"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0},
                 {"name": "Parishioners", "alias": "Past", "file": 1, "on": [["Parishioners.ID", "Past.ID"]]}],
      "selection": "{Parishioners.ID} <> 0",
      "formulas": {"Name": "{Parishioners.Last Name}"},
      "bands": {"detail": {"height": 12, "items": [{"expr": "{@Name} + ' ' + {Past.Last Name}", "x": 0, "w": 300}]}}
    })json");
    // A second parish file in the 2025 folder holds one row, ID 1, with the last name Smyth.
    QDir().mkpath(folders.Path(QStringLiteral("2025")));
    CreateParishFile(folders.Path(QStringLiteral("2025")));
    InsertRow(folders.Path(QStringLiteral("2025/Parishio.mdb")), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 1}, {QStringLiteral("Last Name"), QStringLiteral("Smyth")}});

    ReportControl control = Control(QStringLiteral("LastYear"));
    // The path uses a backslash and a different case from the created Parishio.mdb, yet it must
    // resolve to that file.
    control.DataFiles[1] = folders.Path(QStringLiteral("2025\\PARISHIO.MDB"));
    // Only family 1 has a Past row with a last name, so a single row is left.
    control.SelectionFormula = QStringLiteral("{Past.Last Name} <> ''");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    ASSERT_EQ(control.LastResult()->rows.size(), 1u);
    // The detail item joins the Name formula from file 0 with the aliased field from file 1.
    EXPECT_EQ(control.LastDocument()->pages[0].Texts(), QStringList{QStringLiteral("Smith Smyth")});
}

TEST_F(ReportControlTest, PdfDestinationWritesTheFile)
{
    ReportControl control = Control(QStringLiteral("Parish4"));
    control.Destination = report::ReportDestination::File;
    control.PrintFileName = folders.Path(QStringLiteral("list.pdf"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    // More than 500 bytes on disk shows that a real document was written to the file.
    EXPECT_GT(QFileInfo(control.PrintFileName).size(), 500);
}

TEST_F(ReportControlTest, PreviewWithoutAWindowIsAnErrorNotSilence)
{
    // With an empty preview handler, a preview run must return error text rather than succeed
    // silently.
    ReportControl::SetPreviewHandler({});
    ReportControl control = Control(QStringLiteral("Parish4"));
    control.Destination = report::ReportDestination::Preview;
    EXPECT_FALSE(control.SetAction(1).isEmpty());
}

} // namespace
} // namespace vestrel::test
