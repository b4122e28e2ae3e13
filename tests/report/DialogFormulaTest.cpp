/*
 * Runs formula and selection texts of the kinds the report dialogs write through the Parish4,
 * Label1 and FormLet templates. ReportTestBase's Control loads a template, and SetAction(1) runs
 * it and returns an empty string on success. LastResult and LastDocument then give the rows,
 * formula values and page texts. The three fixture families have a spouse with the same last name,
 * a spouse with a different one, and no spouse, so name formulas reach every branch. One test
 * checks that SQL selection and the interpreter agree across two data files.
 */
#include "report/ReportTestBase.h"

namespace vestrel::test {
namespace {

using report::ReportControl;

// The formula texts the report dialogs write, run through the proof templates: each must parse, bind to a
// declared formula and give the value the dialog means.
class DialogFormulaTest : public ReportTestBase
{
protected:
    void SetUp() override
    {
        ReportTestBase::SetUp();
        // Family 1 keeps a five-space-padded envelope and a spouse sharing its last name. Family
        // 2's spouse is added as its own row with a different last name. Family 3 has no spouse.
        AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("     7"),
                  QStringLiteral("Tom"));
        AddFamily(2, QStringLiteral("O'Brien"), QStringLiteral("Sean"));
        InsertRow(ParishFile(), QStringLiteral("Spouse"),
                  {{QStringLiteral("ID"), 2},
                   {QStringLiteral("Last Name"), QStringLiteral("Roy")},
                   {QStringLiteral("First Name"), QStringLiteral("Lise")}});
        AddFamily(3, QStringLiteral("Tremblay"), QStringLiteral("Luc"));
    }
};

TEST_F(DialogFormulaTest, NameFormatsOfTheParishionerDialog)
{
    struct Case
    {
        QString slot;
        QStringList names; // by family, in last-name order: O'Brien, Smith, Tremblay
    };
    // The cases cover the plain name, the salutation and both spouse-aware formats. Those formats
    // take the IsNull branch for family 3, the same-name branch for family 1 and the two-name
    // branch for family 2. The salutation reads Mr. and Mrs. for all three families, and a
    // condition on the empty Occupation gives blank names.
    const std::vector<Case> cases = {
        {QStringLiteral("Name= {Parishioners.First Name} + ' ' + {Parishioners.Last Name}"),
         {QStringLiteral("Sean O'Brien"), QStringLiteral("Anna Smith"), QStringLiteral("Luc Tremblay")}},
        {QStringLiteral("Name= {Parishioners.Salutation}"),
         {QStringLiteral("Mr. and Mrs. O'Brien"), QStringLiteral("Mr. and Mrs. Smith"),
          QStringLiteral("Mr. and Mrs. Tremblay")}},
        {QStringLiteral(
             "Name= if (IsNull({Spouse.First Name})) then {Parishioners.First Name} + ' ' + "
             "{Parishioners.Last Name} "
             "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.First Name} + ' and ' "
             "+ "
             "{Spouse.First Name} + ' ' + {Parishioners.Last Name} else {Parishioners.First Name} + ' ' + "
             "{Parishioners.Last Name} + ' and ' + {Spouse.First Name} + ' ' + {Spouse.Last Name}"),
         {QStringLiteral("Sean O'Brien and Lise Roy"), QStringLiteral("Anna and Tom Smith"),
          QStringLiteral("Luc Tremblay")}},
        {QStringLiteral(
             "Name= If(IsNull({Spouse.Last Name})) then {Parishioners.Last Name} + ', ' +{Parishioners.First "
             "Name} "
             "else if {Parishioners.Last Name} = {Spouse.Last Name} then {Parishioners.Last Name}+ ', ' + "
             "{Parishioners.First Name} + ' and ' +{Spouse.First Name} else {Parishioners.Last Name} + ', '+"
             "{Parishioners.First Name} + ' and ' + {Spouse.Last Name} + ', '+{Spouse.First Name}"),
         {QStringLiteral("O'Brien, Sean and Roy, Lise"), QStringLiteral("Smith, Anna and Tom"),
          QStringLiteral("Tremblay, Luc")}},
        {QStringLiteral(
             "Name= If({Parishioners.Occupation} = \"Teacher\") then {Parishioners.First Name} + ' ' + "
             "{Parishioners.Last Name} else ''"),
         {QString(), QString(), QString()}},
    };
    for (const Case &c : cases) {
        // Each case takes a fresh control, so no slot carries over. Every slot listed is set, and
        // only slot 3 varies.
        ReportControl control = Control(QStringLiteral("Parish4"));
        control.Formulas[0] = QStringLiteral("ChurchName= \"St. Anne's\"");
        control.Formulas[1] =
            QStringLiteral("ChurchAddress= \"12 Main St, Kingston, ON  K7L 1A1   Phone: 555-1234\"");
        control.Formulas[2] = QStringLiteral("Printing Date= PrintDate");
        control.Formulas[3] = c.slot;
        control.Formulas[4] = QStringLiteral("Envel= {Parishioners.Envelope}");
        control.Formulas[5] = QStringLiteral("EnvelTitle= 'Envel.'");
        // Sorting by last name, then first name, fixes the row order in which the expected names
        // are listed.
        control.SortFields[0] = QStringLiteral("+{Parishioners.Last Name}");
        control.SortFields[1] = QStringLiteral("+{Parishioners.First Name}");
        control.SelectionFormula =
            QStringLiteral("{Parishioners.Last Name} >= 'A' and {Parishioners.Last Name} <= 'Zzz'");
        // An empty return from SetAction means success; any message is printed with the slot that
        // caused it.
        ASSERT_EQ(control.SetAction(1).toStdString(), "") << c.slot.toStdString();
        const auto &result = *control.LastResult();
        ASSERT_EQ(result.rows.size(), 3u);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(result.FormulaValue(r, QStringLiteral("Name")).Display(), c.names[r])
                << c.slot.toStdString();
        // Row 1 is the second family in name order, and its envelope must keep its leading spaces
        // through the formula.
        EXPECT_EQ(result.FormulaValue(1, QStringLiteral("Envel")).Display(), QStringLiteral("     7"));
    }
}

TEST_F(DialogFormulaTest, ScopesAndDaySpansSelectTheRightFamilies)
{
    // A fourth family carries the tag, donations, envelope and wedding date that the selections
    // below test.
    InsertRow(ParishFile(), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 4},
               {QStringLiteral("Last Name"), QStringLiteral("Wed")},
               {QStringLiteral("Envelope"), QStringLiteral("    40")},
               {QStringLiteral("UserTag"), QStringLiteral("X")},
               {QStringLiteral("Wedding Date"), QDate(1990, 2, 1)},
               {QStringLiteral("Total Donations"), 25.5}});
    // Month times 100 plus day turns a date into a comparable month-day number, so 1 February is
    // 201. In the last case the parentheses keep the or apart from the and, so the second family
    // is dropped by the T bound.
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("{Parishioners.UserTag} = 'X'"), {QStringLiteral("Wed")}},
        {QStringLiteral("{Parishioners.Total Donations} >= 20.5 and {Parishioners.Envelope} <> '     '"),
         {QStringLiteral("Wed")}},
        // January 1 to 31 leaves out a 1 February wedding; February 1 to 28 takes it.
        {QStringLiteral(
             "Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date}) >= 101 and "
             "Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date}) <= 131"),
         {}},
        {QStringLiteral(
             "Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date}) >= 201 and "
             "Month({Parishioners.Wedding Date}) * 100 + Day({Parishioners.Wedding Date}) <= 228"),
         {QStringLiteral("Wed")}},
        {QStringLiteral("{Parishioners.Last Name} = \"O'Brien\""), {QStringLiteral("O'Brien")}},
        {QStringLiteral("({Parishioners.Last Name} = 'Smith' or {Parishioners.Last Name} = 'Wed') and "
                        "({Parishioners.Last Name} >= 'T')"),
         {QStringLiteral("Wed")}},
    };
    for (const auto &[selection, names] : cases) {
        ReportControl control = Control(QStringLiteral("Parish4"));
        control.SelectionFormula = selection;
        ASSERT_EQ(control.SetAction(1).toStdString(), "") << selection.toStdString();
        QStringList got;
        for (int r = 0; r < int(control.LastResult()->rows.size()); ++r)
            got << control.LastResult()
                       ->FieldValue(r, QStringLiteral("Parishioners"), QStringLiteral("Last Name"))
                       .Display();
        EXPECT_EQ(got, names) << selection.toStdString();
    }
}

// The selection runs as SQL over the attached files; the same text as a display formula runs in the
// interpreter. Both must keep the same families, here with the spouses in a second file.
TEST_F(DialogFormulaTest, SqlAndInterpreterKeepTheSameRowsAcrossTwoFiles)
{
    // A second parish file in another folder holds families 1 and 3 again, plus spouses whose
    // names and occupation differ in case and accents from the literals in the selections.
    const QString past = folders.Path(QStringLiteral("past"));
    QDir().mkpath(past);
    CreateParishFile(past);
    const QString pastFile = past + QStringLiteral("/Parishio.mdb");
    for (int id : {1, 3})
        InsertRow(pastFile, QStringLiteral("Parishioners"),
                  {{QStringLiteral("ID"), id}, {QStringLiteral("Last Name"), QStringLiteral("Past")}});
    InsertRow(pastFile, QStringLiteral("Spouse"),
              {{QStringLiteral("ID"), 1},
               {QStringLiteral("Last Name"), QStringLiteral("SMITH")},
               {QStringLiteral("First Name"), QStringLiteral("Émile")},
               {QStringLiteral("Occupation"), QStringLiteral("nurse")}});
    InsertRow(pastFile, QStringLiteral("Spouse"),
              {{QStringLiteral("ID"), 3},
               {QStringLiteral("Last Name"), QStringLiteral("Côté")},
               {QStringLiteral("First Name"), QStringLiteral("Eve")}});
    // A lowercase accented last name tests the Cote to Côtf range, where case and accents must
    // compare the same way in both engines.
    InsertRow(ParishFile(), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 4},
               {QStringLiteral("Last Name"), QStringLiteral("côte")},
               {QStringLiteral("Envelope"), QStringLiteral("    40")},
               {QStringLiteral("Wedding Date"), QDate(1990, 2, 1)},
               {QStringLiteral("Birth Date"), QDate(1958, 5, 1)},
               {QStringLiteral("Total Donations"), 25.5}});
    // The selections mix literals that differ in case, null checks on spouse fields, padded
    // envelopes, Date calls, and month times 30 plus day, where 1 February gives 61 and sits on
    // the upper bound.
    const char *const selections[] = {
        "{Parishioners.Last Name} >= 'A' and {Parishioners.Last Name} <= 'Zzz'",
        "{Parishioners.Last Name} = \"O'Brien\"",
        "{Parishioners.Last Name} >= 'Cote' and {Parishioners.Last Name} <= 'Côtf'",
        "{Parishioners.Last Name} = {Spouse.Last Name}",
        "{Spouse.Occupation} = \"Nurse\" Or {Parishioners.Occupation} = \"Nurse\"",
        "IsNull({Spouse.First Name})",
        "not IsNull({Spouse.Last Name}) and {Spouse.First Name} >= 'E'",
        "{Parishioners.Envelope} <> '      '",
        "{Parishioners.Envelope} <> '      ' and {Parishioners.Total Donations} = 0",
        "{Parishioners.Total Donations} >= 20.5",
        "{Parishioners.Birth Date} >= Date(1950,1,1) and {Parishioners.Birth Date} <= Date(1960,12,31)",
        ("Month({Parishioners.Wedding Date}) * 30 + Day({Parishioners.Wedding Date}) >= 31 and "
         "Month({Parishioners.Wedding Date}) * 30 + Day({Parishioners.Wedding Date}) <= 61"),
        "({Parishioners.ID} = 1 or {Parishioners.ID} = 2) and ({Parishioners.Last Name} >= 'P')",
    };
    for (const char *text : selections) {
        SCOPED_TRACE(text);
        const QString selection = QString::fromUtf8(text);
        // First run: with no selection, the text becomes the condition of the SubTitle formula,
        // and the interpreter marks each row in or out. The IDs of the in rows form the expected
        // list.
        ReportControl judged = Control(QStringLiteral("Parish4"));
        judged.DataFiles[1] = pastFile;
        judged.Formulas[0] =
            QStringLiteral("SubTitle= if ") + selection + QStringLiteral(" then 'in' else 'out'");
        ASSERT_EQ(judged.SetAction(1).toStdString(), "");
        QList<int> expected;
        const auto &all = *judged.LastResult();
        for (int r = 0; r < int(all.rows.size()); ++r)
            if (all.FormulaValue(r, QStringLiteral("SubTitle")).Display() == QLatin1String("in"))
                expected << int(
                    all.FieldValue(r, QStringLiteral("Parishioners"), QStringLiteral("ID")).AsNumber());

        // Second run: the same text as the selection formula, over the same two data files.
        ReportControl selected = Control(QStringLiteral("Parish4"));
        selected.DataFiles[1] = pastFile;
        selected.SelectionFormula = selection;
        ASSERT_EQ(selected.SetAction(1).toStdString(), "");
        const auto &kept = *selected.LastResult();
        // A warning about filtering record by record would show that the selection fell back to
        // the interpreter instead of becoming SQL.
        EXPECT_FALSE(kept.warnings.join(QLatin1Char(' ')).contains(QStringLiteral("record by record")))
            << "translated to SQL";
        QList<int> got;
        for (int r = 0; r < int(kept.rows.size()); ++r)
            got << int(kept.FieldValue(r, QStringLiteral("Parishioners"), QStringLiteral("ID")).AsNumber());
        // The IDs must match in order as well, and the generated SQL is printed on failure.
        EXPECT_EQ(got, expected) << kept.sql.toStdString();
    }
}

TEST_F(DialogFormulaTest, LabelAndLetterSlots)
{
    // A family without a town: the address line starts with the province, not a comma.
    InsertRow(ParishFile(), QStringLiteral("Parishioners"),
              {{QStringLiteral("ID"), 9},
               {QStringLiteral("Last Name"), QStringLiteral("Rural")},
               {QStringLiteral("Province"), QStringLiteral("ON")},
               {QStringLiteral("Postal Code"), QStringLiteral("K0H 2B0")}});
    // The rural family has no city, so its expected line joins province and postal code with two
    // spaces and no leading comma.
    ReportControl labels = Control(QStringLiteral("Label1"));
    labels.Formulas[0] = QStringLiteral("Envel= {Parishioners.Envelope}");
    labels.Formulas[1] = QStringLiteral("Other= {Parishioners.City}");
    labels.Formulas[2] = QStringLiteral("Printing Date= ''");
    labels.Formulas[3] = QStringLiteral("Name= {Parishioners.Last Name} + ', ' + {Parishioners.First Name}");
    labels.Formulas[4] = QStringLiteral("StreetAddress= {Parishioners.PO Box}");
    ASSERT_EQ(labels.SetAction(1).toStdString(), "");
    EXPECT_TRUE(labels.LastDocument()->pages[0].Texts().contains(QStringLiteral("Smith, Anna")));
    EXPECT_TRUE(labels.LastDocument()->pages[0].Texts().contains(QStringLiteral("ON  K0H 2B0")));

    ReportControl letter = Control(QStringLiteral("FormLet"));
    letter.DataFiles[1] = SystemFile();
    letter.Formulas[2] = QStringLiteral("Name= {Parishioners.Salutation}");
    letter.Formulas[3] = QStringLiteral("Contents= \"\"");
    letter.Formulas[4] = QStringLiteral("Dear = \"Dear\"");
    letter.Formulas[5] = QStringLiteral("aName = {Parishioners.Salutation}");
    letter.Formulas[6] = QStringLiteral("bName = ''");
    letter.Formulas[7] = QStringLiteral("cName = ''");
    letter.Formulas[8] = QStringLiteral("dName = ''");
    letter.Formulas[9] = QStringLiteral("eName = ''");
    letter.Formulas[10] = QStringLiteral("PrintingDate= \"Monday, December 14, 2026\"");
    // Only family 1 is selected, so page 0 holds its letter.
    letter.SelectionFormula = QStringLiteral("{Parishioners.ID} = 1");
    ASSERT_EQ(letter.SetAction(1).toStdString(), "");
    const QStringList texts = letter.LastDocument()->pages[0].Texts();
    // The greeting joins the Dear slot, a space, the salutation and a comma. The thank-you
    // sentence is expected even though the Contents slot is empty.
    EXPECT_TRUE(texts.contains(QStringLiteral("Dear Mr. and Mrs. Smith,")))
        << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Monday, December 14, 2026")));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("We thank you for your generous support of the parish this year.")));

    // An empty greeting word leaves the names at the start of the line.
    letter.Formulas[4] = QStringLiteral("Dear = \"\"");
    // Rerunning the same control with an empty greeting word must drop the space too, so the line
    // starts with the salutation.
    ASSERT_EQ(letter.SetAction(1).toStdString(), "");
    EXPECT_TRUE(letter.LastDocument()->pages[0].Texts().contains(QStringLiteral("Mr. and Mrs. Smith,")));
}

} // namespace
} // namespace vestrel::test
