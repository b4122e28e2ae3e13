/*
 * Tests how the report engine lays data out on pages. Most cases write or pick a template, fill
 * fixture files through ReportTestBase's helpers, run a ReportControl with SetAction(1), then read
 * its LastResult (rows, groups, summaries) and LastDocument (pages of text and line elements).
 * Positions are checked in points against widths measured by PointMetrics with the same FontTable
 * fonts, and CheckLayout confirms the engine reports only the expected faults. Other cases drive a
 * LayoutJob step by step or through the preview handler and compare it with a whole run. The plain
 * TEST cases cover wrapping, layout checks, template kinds and value formats without data files.
 */
#include "db/Formats.h"
#include "report/ReportTestBase.h"

#include "report/Layout.h"
#include "report/LayoutCheck.h"
#include "report/Template.h"

#include <QFile>
#include <QTextLayout>

#include <optional>

namespace vestrel::test {
namespace {

using namespace report;

// A page's elements are read as copies: the text found is one.
std::optional<TextElement> FindText(const Page &page, const QString &text)
{
    // Returns the first text element whose text matches exactly, or nullopt. Line elements and
    // near matches are skipped, so a test expecting one copy of a text gets that copy.
    for (const Element &e : page.elements)
        if (const auto *t = std::get_if<TextElement>(&e); t && t->text == text)
            return *t;
    return std::nullopt;
}

// All setup and helpers (AddFamily, Control, WriteTemplate, ParishFile, QueryRows) come from
// ReportTestBase; the empty body adds nothing.
class ReportLayoutTest : public ReportTestBase
{
};

TEST_F(ReportLayoutTest, TheThirtyFirstLabelStartsTheSecondSheet)
{
    // Zero-padded names (Family01 to Family31) keep each label's text unique for FindText.
    for (int id = 1; id <= 31; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id, 2, 10, QLatin1Char('0')), QStringLiteral("F"));
    ReportControl control = Control(QStringLiteral("Label1"));
    // Formula slot 3 is set to the last name, so each label shows it as a text element of its own.
    control.Formulas[3] = QStringLiteral("Name= {Parishioners.Last Name}");
    // SetAction returns an error message, and empty means success. Comparing as std::string prints
    // the message if the run fails.
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Document &doc = *control.LastDocument();
    ASSERT_EQ(doc.pages.size(), 2u);
    const std::optional<TextElement> first = FindText(doc.pages[0], QStringLiteral("Family01"));
    const std::optional<TextElement> second = FindText(doc.pages[0], QStringLiteral("Family02"));
    const std::optional<TextElement> fourth = FindText(doc.pages[0], QStringLiteral("Family04"));
    const std::optional<TextElement> last = FindText(doc.pages[1], QStringLiteral("Family31"));
    ASSERT_TRUE(first && second && fourth && last);
    EXPECT_EQ(last->rect.topLeft(), first->rect.topLeft()) << "page 2, row 1, column 1";
    // Labels are 189 + 9 = 198 points apart across and 72 down. Family04 sits under Family01, so a
    // row holds three labels. With 30 labels on the first sheet, that is ten rows.
    EXPECT_DOUBLE_EQ(second->rect.left() - first->rect.left(), 189 + 9) << "labels run across first";
    EXPECT_DOUBLE_EQ(fourth->rect.top() - first->rect.top(), 72) << "then down";
    EXPECT_FALSE(FindText(doc.pages[1], QStringLiteral("Family30")));
    // No post-office box: the town moves up into its line.
    const std::optional<TextElement> street = FindText(doc.pages[0], QStringLiteral("11 Main St"));
    const std::optional<TextElement> town = FindText(doc.pages[0], QStringLiteral("Kingston, ON  K7L 1A1"));
    ASSERT_TRUE(street && town);
    // The 10-point step is one address line, so no blank line is left between street and town.
    EXPECT_DOUBLE_EQ(town->rect.top() - street->rect.top(), 10);
}

TEST_F(ReportLayoutTest, GroupFootersCarryExactTotals)
{
    // Donations are inner-joined to families and grouped by family ID. Each group has a header, a
    // footer total and two summaries (sum and count), and the report footer prints the grand
    // total.
    WriteTemplate(QStringLiteral("GiftsByFamily"), R"json({
      "title": "Gifts by family", "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0},
                 {"name": "Donations", "file": 1, "join": "inner", "on": [["Parishioners.ID", "Donations.ID"]]}],
      "formulas": {"Name": "{Parishioners.Last Name}"},
      "sort": ["+{Donations.Donation Date}"],
      "groups": [{"by": "{Parishioners.ID}",
                  "header": {"height": 14, "items": [{"expr": "{@Name}", "x": 0, "y": 0, "w": 200}]},
                  "footer": {"height": 14, "items": [{"text": "Total", "x": 0, "y": 0, "w": 100},
                                                      {"expr": "{@FamilyTotal}", "x": 100, "y": 0, "w": 100, "format": "money"}]},
                  "summaries": [{"name": "FamilyTotal", "op": "sum", "expr": "{Donations.Amount}"},
                                {"name": "Gifts", "op": "count", "expr": "{Donations.Amount}"}]}],
      "summaries": [{"name": "GrandTotal", "op": "sum", "expr": "{Donations.Amount}"}],
      "bands": {
        "detail": {"height": 12, "items": [{"expr": "{Donations.Amount}", "x": 100, "y": 0, "w": 100, "format": "money"}]},
        "reportFooter": {"height": 14, "items": [{"expr": "{@GrandTotal}", "x": 100, "y": 0, "w": 100, "format": "money"},
                                                  {"expr": "Sum({Donations.Amount})", "x": 200, "y": 0, "w": 100}]}
      }})json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    AddFamily(2, QStringLiteral("Jones"), QStringLiteral("Bob"));
    // Chosen so the binary doubles do not add exactly; 0.10 + 0.20 + 1000.05 must still come to
    // 1000.35.
    for (const auto &[id, amount] :
         std::vector<std::pair<int, double>>{{1, 0.10}, {2, 5.0}, {1, 0.20}, {1, 1000.05}})
        InsertRow(ParishFile(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Donation Date"), QDate(2026, 1, 4)},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Fund"), QStringLiteral(" ")}});

    ReportControl control = Control(QStringLiteral("GiftsByFamily"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const ReportResult &result = *control.LastResult();
    ASSERT_EQ(result.groups.size(), 2u);
    // Currency is held as an integer scaled by 10,000: 1000.35 becomes 10003500, and the grand
    // total of 1005.35 becomes 10053500.
    EXPECT_EQ(result.groups[0].summaries[0].second.AsCurrency(), 10003500)
        << "0.10 + 0.20 + 1000.05, exactly";
    EXPECT_EQ(result.groups[0].summaries[1].second.AsNumber(), 3);
    EXPECT_EQ(result.Total(QStringLiteral("GrandTotal")).AsCurrency(), 10053500);

    // The page's texts follow print order: group header, its detail amounts, footer label and
    // total, the next group the same way, then the grand total. Only that leading run is compared.
    const QStringList texts = control.LastDocument()->pages[0].Texts();
    const QStringList expected = {
        QStringLiteral("Smith"),     QStringLiteral("$0.10"),    QStringLiteral("$0.20"),
        QStringLiteral("$1,000.05"), QStringLiteral("Total"),    QStringLiteral("$1,000.35"),
        QStringLiteral("Jones"),     QStringLiteral("$5.00"),    QStringLiteral("Total"),
        QStringLiteral("$5.00"),     QStringLiteral("$1,005.35")};
    EXPECT_EQ(texts.mid(0, expected.size()), expected);

    // Group selection keeps a whole family when one of its rows qualifies.
    control.GroupSelectionFormula = QStringLiteral("{Donations.Amount} > 999");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    EXPECT_EQ(control.LastResult()->rows.size(), 3u);

    // A group selection on the group's own total; the totals printed are those of the groups kept.
    control.GroupSelectionFormula = QStringLiteral("Sum({Donations.Amount}) < 10");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    ASSERT_EQ(control.LastResult()->rows.size(), 1u);
    EXPECT_EQ(control.LastResult()->Total(QStringLiteral("GrandTotal")).AsCurrency(), 50000);
    EXPECT_TRUE(control.LastDocument()->pages[0].Texts().contains(QStringLiteral("Jones")));
}

TEST_F(ReportLayoutTest, ASummaryMayNameTheGroupItRunsOver)
{
    // Two nested groups, family then fund. The fund footer prints its own Sum inside text, then a
    // Sum named over the outer family group.
    WriteTemplate(QStringLiteral("ByFund"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0},
                 {"name": "Donations", "file": 0, "join": "inner", "on": [["Parishioners.ID", "Donations.ID"]]}],
      "groups": [{"by": "{Parishioners.ID}"},
                 {"by": "{Donations.Fund}",
                  "footer": {"height": 12, "items": [
                    {"expr": "{Donations.Fund} + ':' + ToText(Sum({Donations.Amount}))", "x": 0, "w": 200},
                    {"expr": "Sum({Donations.Amount}, {Parishioners.ID})", "x": 200, "w": 100, "format": "money"}]}}]
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    // Fund A gets 1.5 + 3.0 = 4.5 and fund B gets 2.25; the family's total is 6.75.
    for (const auto &[fund, amount] :
         std::vector<std::pair<QString, double>>{{"A", 1.5}, {"B", 2.25}, {"A", 3.0}})
        InsertRow(ParishFile(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), 1},
                   {QStringLiteral("Donation Date"), QDate(2026, 1, 4)},
                   {QStringLiteral("Amount"), amount},
                   {QStringLiteral("Fund"), fund}});
    ReportControl control = Control(QStringLiteral("ByFund"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const QStringList texts = control.LastDocument()->pages[0].Texts();
    // Two fund footers with two items each give four texts.
    ASSERT_EQ(texts.size(), 4) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QLatin1String("A:"))) << texts[0].toStdString();
    // Both fund footers show 6.75, the outer group's sum, although the funds' own sums are 4.5 and
    // 2.25.
    EXPECT_EQ(texts[1], QStringLiteral("$6.75")) << "the family's total, not the fund's";
    EXPECT_EQ(texts[3], QStringLiteral("$6.75"));

    // The control's file name is cleared while the template is rewritten and set again after, so
    // the next run reads the new template.
    control.ReportFileName.clear();
    WriteTemplate(QStringLiteral("ByFund"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "bands": {"detail": {"height": 12, "items": [{"expr": "Sum({Parishioners.ID}, {Parishioners.City})", "x": 0, "w": 200}]}}
    })json");
    control.ReportFileName = QStringLiteral("ByFund.rpt");
    // A Sum over a field the report is not grouped by fails the run: SetAction returns a message
    // containing "not grouped" instead of an empty string.
    const QString error = control.SetAction(1);
    EXPECT_TRUE(error.contains(QStringLiteral("not grouped"))) << error.toStdString();
}

// A value that stands for a whole family beside each of its gifts is counted and added once per family.
TEST_F(ReportLayoutTest, GroupSumAddsAValueOncePerGroup)
{
    // Total Donations is a family-level value repeated on every joined gift row. GroupSum adds it
    // once per family ID, while the plain Sum in the footer adds it once per row.
    WriteTemplate(QStringLiteral("PerFamily"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0},
                 {"name": "Donations", "file": 0, "join": "inner", "on": [["Parishioners.ID", "Donations.ID"]]}],
      "formulas": {"Families": "GroupCount({Parishioners.ID})",
                   "Recorded": "GroupSum({Parishioners.Total Donations}, {Parishioners.ID})"},
      "groups": [{"by": "{Parishioners.ID}"}],
      "bands": {"reportFooter": {"height": 12, "items": [
        {"expr": "ToText({@Families}, 0) + ' families'", "x": 0, "w": 200},
        {"expr": "{@Recorded}", "x": 200, "w": 100, "format": "money"},
        {"expr": "Sum({Parishioners.Total Donations})", "x": 300, "w": 100, "format": "money"}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    AddFamily(2, QStringLiteral("Jones"), QStringLiteral("Bob"));
    // Family 1 records 10.25 and family 2 records 20.50.
    QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET [Total Donations] = 10.25 * ID"));
    // Three gifts for family 1 and two for family 2, so each family's value repeats on that many
    // joined rows.
    for (const int id : {1, 1, 1, 2, 2})
        InsertRow(ParishFile(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Donation Date"), QDate(2026, 1, 4)},
                   {QStringLiteral("Amount"), 1.0}});
    ReportControl control = Control(QStringLiteral("PerFamily"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    // GroupSum gives 10.25 + 20.50 = 30.75. The plain Sum gives 3 × 10.25 + 2 × 20.50 = 71.75.
    // GroupCount gives the 2 families.
    EXPECT_EQ(control.LastDocument()->pages[0].Texts(), QStringList({"2 families", "$30.75", "$71.75"}))
        << "a plain Sum counts each family per gift";
    // The formula read at row 0 is the same 30.75, scaled by 10,000 to 307500.
    EXPECT_EQ(control.LastResult()->FormulaValue(0, QStringLiteral("Recorded")).AsCurrency(), 307500);
}

// An unsorted group follows the job's sort, not its own key; a key's rows gather where its first row falls.
TEST_F(ReportLayoutTest, AnUnsortedGroupKeepsTheJobsOrder)
{
    // The group is marked unsorted. The detail band prints Minimum over the group's dates, so each
    // of a family's rows shows that family's earliest gift.
    WriteTemplate(QStringLiteral("ByEnvelope"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0},
                 {"name": "Donations", "file": 1, "join": "inner", "on": [["Parishioners.ID", "Donations.ID"]]}],
      "sort": ["+{Parishioners.ID}", "+{Donations.Donation Date}"],
      "groups": [{"by": "{Parishioners.ID}", "sorted": false,
                  "header": {"height": 12, "items": [{"expr": "{Parishioners.Last Name}", "x": 0, "w": 200}]},
                  "summaries": [{"name": "Gifts", "op": "count"},
                                {"name": "LastGift", "op": "max", "expr": "{Donations.Donation Date}"}]}],
      "bands": {"detail": {"height": 12, "items": [
        {"expr": "Minimum({Donations.Donation Date})", "x": 0, "w": 200, "format": "date"}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    AddFamily(2, QStringLiteral("Jones"), QStringLiteral("Bob"));
    AddFamily(3, QStringLiteral("Brown"), QStringLiteral("Cy"));
    // Smith's envelope changed during the year; Jones and Brown share one.
    const std::vector<std::tuple<int, QDate, QString>> gifts = {
        {1, {2026, 3, 1}, QStringLiteral("    30")},
        {3, {2026, 2, 1}, QStringLiteral("    10")},
        {2, {2026, 1, 4}, QStringLiteral("    10")},
        {1, {2026, 1, 11}, QStringLiteral("     5")},
        {3, {2025, 12, 28}, QStringLiteral("    10")}};
    // Every gift is 5.00 and carries its envelope text, left-padded to six characters.
    for (const auto &[id, date, envelope] : gifts)
        InsertRow(ParishFile(), QStringLiteral("Donations"),
                  {{QStringLiteral("ID"), id},
                   {QStringLiteral("Envelope"), envelope},
                   {QStringLiteral("Donation Date"), date},
                   {QStringLiteral("Amount"), 5.0},
                   {QStringLiteral("Fund"), QStringLiteral(" ")}});
    ReportControl control = Control(QStringLiteral("ByEnvelope"));
    // Sort slot 0 now orders by envelope, which spreads one family's gifts apart in the job's
    // order.
    control.SortFields[0] = QStringLiteral("+{Donations.Envelope}");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const ReportResult &result = *control.LastResult();
    ASSERT_EQ(result.groups.size(), 3u) << "one group a family, however its rows were spread";
    QStringList names;
    // Each group is labelled from its first row's last name plus its gift count.
    for (const ReportGroup &g : result.groups)
        names << result.FieldValue(g.firstRow, QStringLiteral("Parishioners"), QStringLiteral("Last Name"))
                         .AsText() +
                     QLatin1Char(':') + QString::number(g.summaries[0].second.AsNumber());
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Smith:2"), QStringLiteral("Jones:1"), QStringLiteral("Brown:2")}));
    // The first and last gift of each family, whatever order its rows come in.
    EXPECT_EQ(result.groups[0].summaries[1].second.AsDate(), QDate(2026, 3, 1));
    // One header per family, then one detail line per gift, each showing the family's earliest
    // date.
    EXPECT_EQ(
        control.LastDocument()->pages[0].Texts(),
        (QStringList{QStringLiteral("Smith"), QStringLiteral("11/01/2026"), QStringLiteral("11/01/2026"),
                     QStringLiteral("Jones"), QStringLiteral("04/01/2026"), QStringLiteral("Brown"),
                     QStringLiteral("28/12/2025"), QStringLiteral("28/12/2025")}));

    // An unsorted group with a sorted group nested inside it is refused; the run's message
    // mentions "unsorted".
    WriteTemplate(QStringLiteral("Nested"),
                  R"json({"layout": "list", "tables": [{"name": "Parishioners", "file": 0}],
      "groups": [{"by": "{Parishioners.City}", "sorted": false}, {"by": "{Parishioners.ID}"}]})json");
    EXPECT_TRUE(Control(QStringLiteral("Nested")).SetAction(1).contains(QStringLiteral("unsorted")));
}

TEST_F(ReportLayoutTest, LettersTakeAPageEachAndWrapTheirBody)
{
    // The fifth argument gives the first family the name its greeting pairs with the first name;
    // the second family has none.
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"), QString(), QStringLiteral("Tom"));
    AddFamily(2, QStringLiteral("Jones"), QStringLiteral("Bob"));
    ReportControl control = Control(QStringLiteral("FormLet"));
    // The letter also needs the system file in data slot 1.
    control.DataFiles[1] = SystemFile();
    // The body is 40 repeats of a 20-character sentence, 800 characters in all, so it must wrap
    // over several lines.
    control.Formulas[3] = QStringLiteral("Contents= '") +
                          QStringLiteral("Many words to wrap. ").repeated(40) + QLatin1Char('\'');
    control.Formulas[4] = QStringLiteral("Dear = \"Dear\"");
    control.Formulas[6] = QStringLiteral("bName = {Parishioners.First Name}");
    control.Formulas[7] = QStringLiteral("cName = {Parishioners.Last Name}");
    control.Formulas[8] = QStringLiteral("dName = {Spouse.First Name}");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Document &doc = *control.LastDocument();
    // One page for each of the two families.
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_TRUE(FindText(doc.pages[0], QStringLiteral("Dear Bob Jones,")))
        << "no spouse: first and last name";
    EXPECT_TRUE(FindText(doc.pages[1], QStringLiteral("Dear Anna and Tom,")))
        << doc.pages[1].Texts().join(QLatin1Char('|')).toStdString();
    const std::optional<TextElement> closing = FindText(doc.pages[1], QStringLiteral("Yours sincerely,"));
    ASSERT_TRUE(closing);
    int bodyLines = 0;
    qreal bodyBottom = 0;
    // Each wrapped body line is its own text element starting with the sentence. None may exceed
    // 468 points, and the closing must start at or below the lowest of them.
    for (const Element &e : doc.pages[1].elements)
        if (const auto *t = std::get_if<TextElement>(&e);
            t && t->text.startsWith(QLatin1String("Many words"))) {
            ++bodyLines;
            bodyBottom = std::max(bodyBottom, t->rect.bottom());
            EXPECT_LE(t->rect.width(), 468.0);
        }
    EXPECT_GT(bodyLines, 3);
    EXPECT_GE(closing->rect.top(), bodyBottom) << "the closing moves down below the wrapped body";
}

TEST_F(ReportLayoutTest, CertificatePrintsOneRecordOnItsPage)
{
    // One baptism record with ID 17; the fields not given stay Null.
    InsertRow(SacramentFile(), QStringLiteral("Baptism"),
              {{QStringLiteral("ID"), 17},
               {QStringLiteral("Last Name"), QStringLiteral("Martin")},
               {QStringLiteral("First Name"), QStringLiteral("Claire")},
               {QStringLiteral("Father"), QStringLiteral("Paul Martin")},
               {QStringLiteral("Baptism Date"), QDate(2020, 5, 3)}});
    ReportControl control = Control(QStringLiteral("Baptism0"));
    // The certificate reads the sacrament file from data slot 0, and the selection keeps only
    // record 17, so exactly one page prints.
    control.DataFiles[0] = SacramentFile();
    control.SelectionFormula = QStringLiteral("{Baptism.ID} = 17");
    control.Formulas[5] = QStringLiteral("Signature= \"Fr. John Doyle\"");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Document &doc = *control.LastDocument();
    ASSERT_EQ(doc.pages.size(), 1u);
    const QStringList texts = doc.pages[0].Texts();
    // The date is expected in the program's long format, produced by the same formatter, so the
    // test does not depend on its spelling.
    for (const QString &t : {QStringLiteral("Claire Martin"), QStringLiteral("Paul Martin"),
                             db::FormatLongDate(QDate(2020, 5, 3)), QStringLiteral("Fr. John Doyle")})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
}

TEST_F(ReportLayoutTest, GroupsMayStartPagesAndATemplateWithoutTablesPrintsOnce)
{
    // Grouped by last name, with a header that starts a new page. The page footer prints
    // PageNumber with the count format.
    WriteTemplate(QStringLiteral("ByCity"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "selection": "{Parishioners.ID} <> 0",
      "groups": [{"by": "{Parishioners.Last Name}",
                  "header": {"height": 14, "newPage": true, "items": [{"expr": "{Parishioners.Last Name}", "x": 0, "w": 200}]}}],
      "bands": {"pageFooter": {"height": 12, "items": [{"expr": "PageNumber", "x": 0, "w": 50, "format": "count"}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    AddFamily(2, QStringLiteral("Jones"), QStringLiteral("Bob"));
    // Two families share a last name, so three families make two groups, and with newPage two
    // pages.
    AddFamily(3, QStringLiteral("Jones"), QStringLiteral("Carl"));
    ReportControl byCity = Control(QStringLiteral("ByCity"));
    ASSERT_EQ(byCity.SetAction(1).toStdString(), "");
    const Document &doc = *byCity.LastDocument();
    ASSERT_EQ(doc.pages.size(), 2u);
    // Groups follow their last-name key, not family ID. The shared name's group prints its header
    // once, on page 1, above page number 1.
    EXPECT_EQ(doc.pages[0].Texts(), (QStringList{QStringLiteral("Jones"), QStringLiteral("1")}));
    EXPECT_EQ(doc.pages[1].Texts(), (QStringList{QStringLiteral("Smith"), QStringLiteral("2")}));

    // A form with no tables: its detail band prints once, from formulas and fixed text alone.
    WriteTemplate(QStringLiteral("Blank"), R"json({
      "layout": "form", "formulas": {"ChurchName": "''"},
      "bands": {"detail": {"height": 100, "items": [{"expr": "{@ChurchName}", "x": 0, "w": 300},
                                                    {"text": "Registration", "x": 0, "y": 20, "w": 300}]}}
    })json");
    ReportControl blank = Control(QStringLiteral("Blank"));
    // With no data files at all, the run must still produce its single page.
    blank.DataFiles = {};
    // Formula slot 0 replaces the template's empty ChurchName.
    blank.Formulas[0] = QStringLiteral("ChurchName= \"St. Anne\"");
    ASSERT_EQ(blank.SetAction(1).toStdString(), "");
    ASSERT_EQ(blank.LastDocument()->pages.size(), 1u);
    EXPECT_EQ(blank.LastDocument()->pages[0].Texts(),
              (QStringList{QStringLiteral("St. Anne"), QStringLiteral("Registration")}));
}

// A group that runs over a page says whose rows the next page holds, and the grand total goes over with the
// last row rather than stand alone on the last page.
TEST_F(ReportLayoutTest, ContinuationPagesSayWhoseAndTheTotalKeepsItsLastRow)
{
    // A letter page holds 720 points of rows: 20 rows of 36 fill the first page.
    WriteTemplate(QStringLiteral("Long"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "selection": "{Parishioners.ID} <> 0",
      "sort": ["+{Parishioners.ID}"],
      "groups": [{"by": "{Parishioners.City}", "sorted": false,
                  "header": {"height": 36, "items": [{"expr": "{Parishioners.City}", "x": 0, "w": 200}]},
                  "continued": {"height": 14, "items": [{"expr": "{Parishioners.City} + ' (continued)'", "x": 0, "w": 300}]}}],
      "bands": {"detail": {"height": 36, "items": [{"expr": "{Parishioners.Last Name}", "x": 20, "w": 200}]},
                "reportFooter": {"height": 20, "items": [{"text": "Grand total", "x": 0, "w": 200}]}}
    })json");
    // The families share one city, as the continuation text shows. A 36-point header plus 19 rows
    // of 36 is 36 + 684 = 720 points, exactly a page, so there is no room for the 20-point grand
    // total.
    for (int id = 1; id <= 19; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"));
    ReportControl control = Control(QStringLiteral("Long"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Document &doc = *control.LastDocument();
    ASSERT_EQ(doc.pages.size(), 2u);
    // The header and 18 rows fill page 1; row 19 would fit but not the total after it: both go over.
    const QStringList second = doc.pages[1].Texts();
    // Page 2 opens with the continued band rather than the group header, then row 19, then the
    // total.
    EXPECT_EQ(second, (QStringList{QStringLiteral("Kingston (continued)"), QStringLiteral("Family19"),
                                   QStringLiteral("Grand total")}));
    EXPECT_FALSE(doc.pages[0].Texts().contains(QStringLiteral("Family19")));
}

TEST_F(ReportLayoutTest, AGroupHeaderIsNotLeftAloneAtTheFootOfAPage)
{
    WriteTemplate(QStringLiteral("ByName"), R"json({
      "title": "By name", "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "sort": ["+{Parishioners.ID}"],
      "groups": [{"by": "{Parishioners.Last Name}",
                  "header": {"height": 20, "items": [{"expr": "{Parishioners.Last Name}", "x": 0, "y": 0, "w": 200}]}}],
      "bands": {"detail": {"height": 14, "items": [{"expr": "{Parishioners.First Name}", "x": 20, "y": 0, "w": 200}]}}
    })json");
    // 20 + 48 * 14 = 692 of the 720 points of a page: the next header fits, but not with its first row.
    for (int id = 1; id <= 50; ++id)
        AddFamily(id, id <= 48 ? QStringLiteral("Alpha") : QStringLiteral("Beta"),
                  QStringLiteral("F%1").arg(id));
    // Page 1 would reach 692 + 20 = 712 points with the next header alone, but 712 + 14 = 726 with
    // its first row, so both go over.
    ReportControl control = Control(QStringLiteral("ByName"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Document &doc = *control.LastDocument();
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_FALSE(FindText(doc.pages[0], QStringLiteral("Beta")));
    const std::optional<TextElement> header = FindText(doc.pages[1], QStringLiteral("Beta"));
    const std::optional<TextElement> row = FindText(doc.pages[1], QStringLiteral("F49"));
    ASSERT_TRUE(header && row);
    // On page 2 the header starts where the page body begins, at 36, and its first row sits one
    // header height lower, at 36 + 20 = 56.
    EXPECT_DOUBLE_EQ(header->rect.top(), 36);
    EXPECT_DOUBLE_EQ(row->rect.top(), 56);
}

TEST_F(ReportLayoutTest, TextWiderThanItsPlaceIsCutVisibly)
{
    WriteTemplate(QStringLiteral("Narrow"), R"json({
      "layout": "list",
      "fonts": {"body": {"family": "DejaVu Sans", "size": 9}},
      "tables": [{"name": "Parishioners", "file": 0}],
      "formulas": {"Name": "''"},
      "bands": {"detail": {"height": 13, "items": [{"expr": "{@Name}", "x": 0, "y": 1, "w": 220}]}}
    })json");
    AddFamily(1, QStringLiteral("Featherstonehaugh"), QStringLiteral("Bartholomew"));
    ReportControl control = Control(QStringLiteral("Narrow"));
    // The first name repeats four times after the last name, so the text cannot fit in 220 points.
    // It is cut and ends with an ellipsis (U+2026).
    control.Formulas[3] = QStringLiteral(
        "Name= {Parishioners.Last Name} + ', ' + {Parishioners.First Name} + ' ' + "
        "{Parishioners.First Name} + ' ' + {Parishioners.First Name} + ' ' + {Parishioners.First Name}");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const QStringList texts = control.LastDocument()->pages[0].Texts();
    const auto name = std::find_if(texts.begin(), texts.end(), [](const QString &t) {
        return t.startsWith(QLatin1String("Featherstonehaugh"));
    });
    ASSERT_NE(name, texts.end());
    EXPECT_TRUE(name->endsWith(QChar(0x2026))) << name->toStdString();
    // The list's own body font and the name column's width.
    FontTable fonts;
    // Rebuilds the template's font override, so the measurement uses the same face and size as the
    // layout.
    fonts.Override(QStringLiteral("body"), {QStringLiteral("DejaVu Sans"), 9, false, false});
    const PointMetrics metrics(fonts.Font(QStringLiteral("body")));
    // Even with the ellipsis added, the cut text fits its column.
    EXPECT_LE(metrics.Width(*name), 220.0);
}

// A figure is never cut short: too wide for its box, it takes a smaller size there, else the free room
// beside it (away from its alignment, up to its neighbour) at the largest size that fits; only with no room
// at all is it cut, and the layout checks report it. Whether the template marks it to shrink or not.
TEST_F(ReportLayoutTest, AFigureTakesASmallerSizeOrTheRoomBesideItNeverACut)
{
    // Margins are zero, so item positions are page coordinates and the right page edge is at 612
    // points. Ten items cover every case in the table below.
    WriteTemplate(QStringLiteral("Figures"), R"json({
      "layout": "form",
      "page": {"margins": [0, 0, 0, 0]},
      "tables": [{"name": "Parishioners", "file": 0}],
      "formulas": {"Envel": "''"},
      "bands": {"detail": {"height": 200, "items": [
        {"expr": "9999999.99", "format": "money", "x": 100, "y": 0, "w": 70, "align": "right"},
        {"text": "Pledged", "x": 0, "y": 20, "w": 60},
        {"expr": "99999999.99", "format": "money", "x": 120, "y": 20, "w": 40, "align": "right"},
        {"text": "WWWWWWWWW", "x": 0, "y": 40, "w": 100},
        {"expr": "99999999.99", "format": "money", "x": 102, "y": 40, "w": 20, "align": "right"},
        {"text": "WWWWWWWWW", "x": 124, "y": 40, "w": 100},
        {"expr": "Trim({@Envel})", "x": 0, "y": 60, "w": 15},
        {"expr": "123456789", "format": "count", "x": 100, "y": 80, "w": 30, "align": "center"},
        {"expr": "{Parishioners.Date Registered}", "format": "longdate", "x": 400, "y": 100, "w": 40},
        {"expr": "'No. ' + ToText({Parishioners.ID}, 0)", "x": 0, "y": 120, "w": 20, "key": true}]}}
    })json");
    // ID 32767 and the fourth argument, read back as the envelope in the y = 60 case, give the
    // figures their widest values.
    AddFamily(32767, QStringLiteral("Smith"), QStringLiteral("Anna"), QStringLiteral("WWWWWW"));
    QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET [Date Registered] = ?"),
              {QDate(2025, 9, 24)});
    ReportControl control = Control(QStringLiteral("Figures"));
    // The envelope as a dialog names it, in a formula the template leaves empty.
    control.Formulas[0] = QStringLiteral("Envel= {Parishioners.Envelope}");
    // The selection keeps only this family, so one page prints.
    control.SelectionFormula = QStringLiteral("{Parishioners.ID} = 32767");
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Document &doc = *control.LastDocument();
    const Page &page = doc.pages.at(0);
    const FontTable fonts;
    const PointMetrics body(fonts.Font(QStringLiteral("body")));
    struct Case
    {
        qreal top, width;
        QString text;
        bool smaller, wider, cut;
    };
    // Each case holds the item's top, its template width, the expected text, and whether it must
    // shrink, take wider room, or be cut. At y = 40 the 20-point figure sits between a text ending
    // at 100 and one starting at 124, leaving no free room, so it is cut.
    const Case cases[] = {
        {0, 70, QStringLiteral("$9,999,999.99"), true, false, false},   // a smaller size in its box
        {20, 40, QStringLiteral("$99,999,999.99"), false, true, false}, // the room up to "Pledged"
        {40, 20, QStringLiteral("$99,999,999.99"), false, false, true}, // hemmed in: cut, as a fault
        {60, 15, QStringLiteral("WWWWWW"), false, true, false},         // an envelope: the room after it
        {80, 30, QStringLiteral("123,456,789"), false, true, false},    // a count: room on both sides
        {100, 40, db::FormatLongDate(QDate(2025, 9, 24)), false, true, false}, // up to the page's margin
        {120, 20, QStringLiteral("No. 32,767"), false, true, false},           // a key column
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::optional<TextElement> found;
        // The case's element is found by its top, within 3 points, skipping the W fillers and the
        // Pledged label.
        for (const Element &e : page.elements)
            if (const auto *t = std::get_if<TextElement>(&e);
                t && !t->text.startsWith(QLatin1String("WWWWWWWWW")) && t->text != QLatin1String("Pledged") &&
                std::abs(t->rect.top() - c.top) < 3)
                found = *t;
        ASSERT_TRUE(found);
        EXPECT_EQ(found->cut, c.cut);
        // A cut text differs from the full figure; an uncut one matches it exactly.
        EXPECT_EQ(found->text == c.text, !c.cut) << found->text.toStdString();
        // size is 0 when the element keeps the body font size; a positive size means it was made
        // smaller.
        EXPECT_EQ(found->size > 0, c.smaller) << found->size;
        QFont font = fonts.Font(QStringLiteral("body"));
        if (found->size > 0)
            font.setPointSizeF(found->size);
        // Whatever was done, the text measured at its final size fits inside its final rect, with
        // 0.01 allowed for rounding.
        const qreal width = PointMetrics(font).Width(found->text);
        EXPECT_LE(width, found->rect.width() + 0.01);
        // A rect wider than the template width shows the figure took room beside its box.
        EXPECT_EQ(found->rect.width() > c.width + 0.01, c.wider) << found->rect.width();
        EXPECT_LE(found->rect.right(), 612.01);
    }
    // The room taken stops short of the neighbour's words.
    const std::optional<TextElement> pledged = FindText(page, QStringLiteral("Pledged"));
    const std::optional<TextElement> total = FindText(page, QStringLiteral("$99,999,999.99"));
    ASSERT_TRUE(pledged && total);
    // The total is right-aligned, so its text starts at the rect's right minus its width. That
    // start must lie right of where Pledged ends.
    EXPECT_GT(total->rect.right() - body.Width(total->text),
              pledged->rect.left() + body.Width(QStringLiteral("Pledged")));
    // The engine itself tells the one figure it had to cut.
    const std::vector<LayoutFault> faults = CheckLayout(doc);
    // Only the hemmed-in amount at y = 40 is reported.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].kind, LayoutFaultKind::FactCut);
    EXPECT_EQ(faults[0].what, TextKind::Amount);
}

// A letterhead wrapped to its box breaks between its parts (the address, the telephone, the fax), never
// inside a telephone number that fits whole on the next line.
TEST_F(ReportLayoutTest, ALetterheadBreaksBetweenItsParts)
{
    const QString address =
        QStringLiteral("12600 Sir John A. Macdonald Boulevard W., Sainte-Catherine, MB  R3C 4A5");
    const QString phone = QStringLiteral("Phone: (204) 347-5521 x2417"),
                  fax = QStringLiteral("Fax: (204) 347-5527 x2418");
    // A box as wide as the address with the telephone's area code, where a plain wrap would break it.
    const PointMetrics body(FontTable().Font(QStringLiteral("body")));
    // The width covers the address, the separating spaces and the telephone up to its area code,
    // rounded up, plus 2 points. A plain word wrap would therefore split the telephone.
    const qreal width = std::ceil(body.Width(address + QStringLiteral("   Phone: (204)"))) + 2;
    // Kept under 560 so the box, starting at x = 20, ends before 580, inside the 612-point page.
    ASSERT_LT(width, 560);
    WriteTemplate(QStringLiteral("Letterhead"), QStringLiteral(R"json({
      "layout": "form",
      "page": {"margins": [0, 0, 0, 0]},
      "formulas": {"ChurchAddress": "''"},
      "bands": {"detail": {"height": 100, "items": [
        {"expr": "{@ChurchAddress}", "x": 20, "y": 10, "w": %1, "align": "center", "wrap": true, "lines": 3}]}}
    })json")
                                                    .arg(width)
                                                    .toUtf8());
    ReportControl control = Control(QStringLiteral("Letterhead"));
    // The three parts are joined by three spaces each; those gaps are the preferred breaks.
    control.Formulas[0] = QStringLiteral("ChurchAddress= \"%1   %2   %3\"").arg(address, phone, fax);
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const QStringList texts = control.LastDocument()->pages.at(0).Texts();
    // Two lines: the address alone, then telephone and fax together since they fit. CheckLayout
    // finds nothing to report.
    EXPECT_EQ(texts, QStringList({address, phone + QStringLiteral("   ") + fax}));
    EXPECT_TRUE(CheckLayout(*control.LastDocument()).empty());
}

TEST_F(ReportLayoutTest, APageCountFilledInAtTheEndIsFittedLikeAnyText)
{
    // The footer text holds TotalPageCount, known only once layout ends, and exceeds 60 points, so
    // it must be cut like any other text.
    WriteTemplate(QStringLiteral("Counted"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "bands": {"pageFooter": {"height": 12, "items": [
        {"expr": "'Page ' + ToText(PageNumber, 0) + ' of ' + ToText(TotalPageCount, 0) + ' of the parish list'",
         "x": 0, "w": 60}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    ReportControl control = Control(QStringLiteral("Counted"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const QStringList texts = control.LastDocument()->pages[0].Texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(QLatin1String("Page 1"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].endsWith(QChar(0x2026))) << texts[0].toStdString();
    const PointMetrics metrics(FontTable().Font(QStringLiteral("body")));
    // The text, with its ellipsis, fits the 60-point box in the body font.
    EXPECT_LE(metrics.Width(texts[0]), 60.0);
}

// Laid out a row at a time, a report comes out as laid out whole, and a page counted finished never changes
// after but for its page count.
TEST_F(ReportLayoutTest, ASteppedLayoutGivesTheSamePages)
{
    // Ninety-five families, every odd one with the fifth argument set, so each of the three
    // templates runs past one page.
    for (int id = 1; id <= 95; ++id)
        AddFamily(id, QStringLiteral("Family%1").arg(id), QStringLiteral("F"), QString(),
                  id % 2 ? QStringLiteral("Chris") : QString());
    for (const char *name : {"Parish4", "Label1", "FormLet"}) {
        SCOPED_TRACE(name);
        ReportControl control = Control(QString::fromLatin1(name));
        // The form letter also reads the system file from data slot 1.
        if (QLatin1String(name) == QLatin1String("FormLet"))
            control.DataFiles[1] = SystemFile();
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        const Document &whole = *control.LastDocument();
        // A new job over a copy of the finished result lays it out again one step at a time.
        LayoutJob job(std::make_shared<ReportResult>(*control.LastResult()));
        std::vector<QStringList> finished;
        // Step(1) returns true once layout is done. After each step, every page already counted
        // finished must be unchanged, and newly finished pages are recorded as they come.
        while (!job.Step(1)) {
            for (int p = 0; p < int(finished.size()); ++p)
                EXPECT_EQ(job.Doc().pages[size_t(p)].Texts(), finished[size_t(p)]) << "page " << p + 1;
            while (int(finished.size()) < job.FinishedPages())
                finished.push_back(job.Doc().pages[finished.size()].Texts());
        }
        ASSERT_GT(whole.pages.size(), 1u);
        ASSERT_EQ(job.Doc().pages.size(), whole.pages.size());
        for (size_t p = 0; p < whole.pages.size(); ++p) {
            EXPECT_EQ(job.Doc().pages[p].Texts(), whole.pages[p].Texts()) << "page " << p + 1;
            const QStringList before = p < finished.size() ? finished[p] : QStringList();
            for (int t = 0; t < before.size(); ++t) {
                // Texts beginning with kPendingText were still waiting to be filled in when
                // recorded and are exempt. Every other recorded text must equal the whole run's
                // text at the same index.
                if (!before[t].startsWith(QChar(kPendingText))) {
                    EXPECT_EQ(before[t], whole.pages[p].Texts()[t]);
                }
            }
        }
    }
}

// The preview's run: its result as read when page 1 showed, and the job then laid out to its end.
struct PreviewRun
{
    // The result's row count when the handler received the job; fewer than a whole run's means
    // rows were still being read.
    size_t rowsAtFirstPage = 0;
    // The job the preview handler received, stepped to its end by RunToPreview.
    std::shared_ptr<LayoutJob> job;
};

// Installs a handler that keeps the job, runs the control to the preview, then removes the
// handler. The row count is read before stepping, then the job is stepped 7 at a time until Step
// reports the end.
PreviewRun RunToPreview(ReportControl &control)
{
    PreviewRun run;
    // The handler captures run by reference and is removed again before run goes out of scope.
    ReportControl::SetPreviewHandler([&run](std::shared_ptr<LayoutJob> job, const QString &) {
        run.job = std::move(job);
        return QString();
    });
    control.Destination = ReportDestination::Preview;
    EXPECT_EQ(control.SetAction(1).toStdString(), "");
    ReportControl::SetPreviewHandler({});
    if (run.job) {
        run.rowsAtFirstPage = control.LastResult()->rows.size();
        while (!run.job->Step(7)) {
        }
    }
    return run;
}

// A list the preview reads as it lays it out comes out as the list read whole: same pages, groups and totals
// to the cent. Where the job's order or the bands need every row first, the preview reads them all first.
TEST_F(ReportLayoutTest, AListReadAsItIsLaidOutComesOutAsReadWhole)
{
    // Look-alike families (John Smiths), one without gifts (13), one whose envelope changed in the year (7).
    const QString weeks =
        QStringLiteral("(WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                       "SELECT i FROM n)");
    // Sixty families from the recursive row source. Every fifth shares one last name and every
    // tenth one first name, and each envelope is the ID right-aligned in six characters by substr
    // with -6.
    QueryRows(
        ParishFile(),
        QStringLiteral("INSERT INTO Parishioners (ID, \"Last Name\", \"First Name\", Envelope) SELECT i, "
                       "CASE WHEN i % 5 = 0 THEN 'Smith' ELSE 'O''Neil-' || (i % 17) END, CASE WHEN i % 10 "
                       "= 0 THEN 'John' ELSE 'Ann' || i END, substr('      ' || i, -6) FROM ") +
            weeks.arg(1).arg(60));
    // Every family except 0 and 13 gets four weekly gifts, w = 0 to 3. Each date is the bound
    // start day count plus 7w; the amount is 5 + 0.37 × ID + w, so family 2 in week 1 gives 6.74;
    // week 3 goes to fund A. Family 7's envelope changes from week 2 on.
    QueryRows(
        ParishFile(),
        QStringLiteral("INSERT INTO Donations (ID, Envelope, \"Donation Date\", Amount, Fund) SELECT p.ID, "
                       "CASE WHEN p.ID = 7 AND w.i > 1 THEN '    99' ELSE p.Envelope END, ?1 + 7 * w.i, "
                       "5 + p.ID * 0.37 + w.i, CASE w.i WHEN 3 THEN 'A' ELSE ' ' END FROM Parishioners AS "
                       "p, ") +
            weeks.arg(0).arg(3) + QStringLiteral(" AS w WHERE p.ID NOT IN (0, 13)"),
        {double(QDate(1899, 12, 30).daysTo(QDate(2026, 1, 4)))});
    // The same list with a grand total in every page's header.
    QFile list(SourceDir() + QStringLiteral("/reports/DonRep4.json"));
    // Reads the DonRep4 template from the source tree and splices a Sum item at the head of its
    // page-header items, making the grand-total variant.
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    QByteArray json = list.readAll();
    const QByteArray header = R"("pageHeader": {"height": 20, "items": [)";
    ASSERT_TRUE(json.contains(header));
    WriteTemplate(QStringLiteral("GrandInHeader"),
                  json.replace(header, header + R"json({"expr": "Sum({Donations.Amount})", "x": 0, "y": 2,
                                                      "w": 90, "format": "money"}, )json"));

    // readAsLaidOut says whether the preview should start laying out before every row is read.
    const struct
    {
        const char *name;
        const char *templateName;
        const char *sortField;
        bool readAsLaidOut;
    } cases[] = {
        {"a family's rows come together in the job's order", "DonRep4", "", true},
        {"the job's order splits a family's rows", "DonRep4", "+{Donations.Envelope}", false},
        {"the page header shows a grand total", "GrandInHeader", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportControl control = Control(QString::fromLatin1(c.templateName));
        // Data slot 2 reuses the parish file, which holds the donations here.
        control.DataFiles[2] = control.DataFiles[0];
        control.Formulas[0] = QStringLiteral("EnvelTitle= 'Envelope'");
        control.Formulas[1] = QStringLiteral("Envel= {Parishioners.Envelope}");
        control.SortFields[0] = QString::fromLatin1(c.sortField);
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        const ReportResult whole = *control.LastResult();
        const Document doc = *control.LastDocument();
        ASSERT_GT(doc.pages.size(), 2u);

        const PreviewRun preview = RunToPreview(control);
        ASSERT_TRUE(preview.job);
        // Fewer rows at page 1 than in the whole run means reading went on during layout; an equal
        // count means everything was read first.
        EXPECT_EQ(preview.rowsAtFirstPage < whole.rows.size(), c.readAsLaidOut);
        const Document &shown = preview.job->Doc();
        ASSERT_EQ(shown.pages.size(), doc.pages.size());
        // Pages are compared as joined text so a mismatch prints both pages whole.
        for (size_t p = 0; p < doc.pages.size(); ++p)
            EXPECT_EQ(shown.pages[p].Texts().join(u'|').toStdString(),
                      doc.pages[p].Texts().join(u'|').toStdString())
                << "page " << p + 1;
        const ReportResult &read = *control.LastResult();
        EXPECT_EQ(read.rows.size(), whole.rows.size());
        ASSERT_EQ(read.groups.size(), whole.groups.size());
        // Every group must span the same first and last rows in both runs.
        for (size_t g = 0; g < whole.groups.size(); ++g) {
            EXPECT_EQ(read.groups[g].firstRow, whole.groups[g].firstRow);
            EXPECT_EQ(read.groups[g].lastRow, whole.groups[g].lastRow);
            ASSERT_EQ(read.groups[g].summaries.size(), whole.groups[g].summaries.size());
        }
        // Totals are compared by their displayed text, to the cent.
        for (const char *total : {"AllGifts", "Gifts"})
            EXPECT_EQ(read.Total(QString::fromLatin1(total)).Display(),
                      whole.Total(QString::fromLatin1(total)).Display());
    }

    // While the preview still reads, its query holds the data files against writers; closed before the end,
    // it lets go of them at once.
    ReportControl control = Control(QStringLiteral("DonRep4"));
    control.DataFiles[2] = control.DataFiles[0];
    control.Destination = ReportDestination::Preview;
    std::shared_ptr<LayoutJob> job;
    ReportControl::SetPreviewHandler([&job](std::shared_ptr<LayoutJob> shown, const QString &) {
        job = std::move(shown);
        return QString();
    });
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    ReportControl::SetPreviewHandler({});
    const QString write = QStringLiteral("UPDATE Parishioners SET City = 'Napanee' WHERE ID = 1");
    // While the preview job lives, its query keeps the file from being written, so the update
    // throws.
    EXPECT_THROW(QueryRows(ParishFile(), write), std::runtime_error);
    ASSERT_TRUE(control.LastDocument());
    EXPECT_TRUE(control.LastDocument()->pages[0].Texts().contains(QStringLiteral("Total for Ann1 O'Neil-1")));
    // Dropping the job releases the files: the same update now succeeds, and the control no longer
    // holds a document or result.
    job.reset();
    EXPECT_NO_THROW(QueryRows(ParishFile(), write));
    // What the preview read and laid out goes with it.
    EXPECT_FALSE(control.LastDocument());
    EXPECT_FALSE(control.LastResult());
}

// Wrapping takes a quicker way for texts well inside their width; near the width, and for characters whose
// width depends on their neighbours, the lines must be those the text engine breaks.
TEST(PointMetricsTest, WrapBreaksAsTheTextEngineDoes)
{
    // A 1×1 image set to 72 dots per inch (72 / 0.0254 dots per meter), so one device unit is one
    // point and QTextLayout's widths match PointMetrics.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(72 / 0.0254));
    device.setDotsPerMeterY(qRound(72 / 0.0254));
    const QFont font = FontTable().Font(QStringLiteral("body"));
    // Reference lines from QTextLayout, each with trailing whitespace removed, as Wrap is expected
    // to return them.
    const auto shaped = [&](const QString &text, qreal width) {
        QStringList lines;
        QTextLayout layout(text, font, &device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            QString piece = text.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
        return lines;
    };
    const PointMetrics metrics(font);
    // Covers doubled spaces, leading and trailing blanks, a tab, soft hyphens, a combining accent,
    // an emoji and a run with no break point.
    const QString texts[] = {
        QStringLiteral("12 Maple Street  Kingston, ON  K7L 1A1"),
        QStringLiteral("  Mrs. O'Brien-Lefèvre, Élise   "),
        QStringLiteral("Tab\there"),
        QStringLiteral("Soft\u00ADhyphen\u00ADated"),
        QStringLiteral("Cafe\u0301 combining"),
        QStringLiteral("Family \U0001F600 picnic"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"),
    };
    for (const QString &text : texts)
        for (const qreal factor : {0.5, 0.95, 0.98, 1.0, 1.02, 1.1, 3.0}) {
            const qreal width = metrics.Width(text) * factor;
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(factor));
            EXPECT_EQ(metrics.Wrap(text, width), shaped(text, width));
        }
}

// A paragraph in a box that keeps its size shrinks to stay inside it and moves nothing below it.
TEST_F(ReportLayoutTest, AFittedTextStaysInsideItsBox)
{
    // A 40-point box at y = 100 that wraps and fits, with a fixed label at y = 150 below it.
    WriteTemplate(QStringLiteral("Fitted"), R"json({
      "layout": "form",
      "page": {"margins": [0, 0, 0, 0]},
      "tables": [{"name": "Parishioners", "file": 0}],
      "bands": {"detail": {"height": 700, "items": [
        {"expr": "{Parishioners.Remarks}", "x": 100, "y": 100, "w": 200, "h": 40, "wrap": true, "fit": true},
        {"text": "Pastor", "x": 100, "y": 150, "w": 200}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    const QString sentence = QStringLiteral("Received into full communion at the Easter Vigil. ");
    // One sentence fits at full size; six and sixty repeats must shrink.
    const std::pair<QString, bool> cases[] = {
        {sentence, false}, {sentence.repeated(6), true}, {sentence.repeated(60), true}};
    for (const auto &[remarks, shrunk] : cases) {
        SCOPED_TRACE(remarks.size());
        QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET Remarks = ?"), {remarks});
        ReportControl control = Control(QStringLiteral("Fitted"));
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        const Page &page = control.LastDocument()->pages.at(0);
        for (const Element &e : page.elements) {
            // std::get assumes every element is text; this page holds only text items.
            const auto &t = std::get<TextElement>(e);
            if (t.text == QLatin1String("Pastor")) {
                EXPECT_DOUBLE_EQ(t.rect.top(), 150);
                continue;
            }
            EXPECT_GE(t.rect.top(), 100);
            // Every line stays above the box bottom at 100 + 40 = 140, with 0.01 allowed for
            // rounding.
            EXPECT_LE(t.rect.bottom(), 140.01) << t.text.toStdString();
            EXPECT_EQ(t.size > 0, shrunk);
        }
        EXPECT_TRUE(CheckLayout(*control.LastDocument()).empty());
    }
}

// A name too wide for its line first takes a smaller size on the same baseline, and only when it does not
// fit even at the smallest size takes a second line inside its box; nothing below it moves.
TEST_F(ReportLayoutTest, AShrinkingTextKeepsItsLineBeforeItTakesASecond)
{
    // The first item has a 32-point box that may wrap. The second, at y = 200, has no wrap and can
    // only shrink or be cut. The "and" at y = 134 must stay put.
    WriteTemplate(QStringLiteral("Shrunk"), R"json({
      "layout": "form",
      "page": {"margins": [0, 0, 0, 0]},
      "tables": [{"name": "Parishioners", "file": 0}],
      "bands": {"detail": {"height": 700, "items": [
        {"expr": "{Parishioners.Remarks}", "x": 100, "y": 100, "w": 200, "h": 32, "font": "title",
         "wrap": true, "fit": true, "shrink": true},
        {"expr": "{Parishioners.Remarks}", "x": 100, "y": 200, "w": 200, "font": "title", "shrink": true},
        {"text": "and", "x": 100, "y": 134, "w": 200}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    const FontTable fonts;
    const PointMetrics full(fonts.Font(QStringLiteral("title")));
    const qreal fullSize = fonts.Face(QStringLiteral("title")).size;
    const std::tuple<QString, int, bool> cases[] = {
        {QStringLiteral("Maximilian Bergeron"), 1, false},                    // fits as it is
        {QStringLiteral("Maximilian Montgomery-Bergeron"), 1, true},          // a smaller size
        {QStringLiteral("Maximilian Anthony Bartholomew Bergeron"), 2, true}, // too wide for any size
    };
    for (const auto &[remarks, lines, shrunk] : cases) {
        SCOPED_TRACE(remarks.toStdString());
        QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET Remarks = ?"), {remarks});
        ReportControl control = Control(QStringLiteral("Shrunk"));
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        const Page &page = control.LastDocument()->pages.at(0);
        std::vector<TextElement> boxed, single;
        for (const Element &e : page.elements) {
            const auto &t = std::get<TextElement>(e);
            if (t.text == QLatin1String("and"))
                EXPECT_DOUBLE_EQ(t.rect.top(), 134);
            else
                (t.rect.top() < 190 ? boxed : single).push_back(t);
        }
        ASSERT_EQ(int(boxed.size()), lines);
        QString joined;
        for (const TextElement &t : boxed) {
            EXPECT_EQ(t.size > 0, shrunk);
            // A smaller size is never below 60% of the title size.
            EXPECT_GE(t.size, shrunk ? fullSize * 0.6 : 0);
            // The box bottom is 100 + 32 = 132.
            EXPECT_LE(t.rect.bottom(), 132.01);
            EXPECT_FALSE(t.cut);
            QFont font = fonts.Font(QStringLiteral("title"));
            if (t.size > 0)
                font.setPointSizeF(t.size);
            EXPECT_LE(PointMetrics(font).Width(t.text), 200.0);
            joined += (joined.isEmpty() ? QString() : QStringLiteral(" ")) + t.text;
        }
        EXPECT_EQ(joined, remarks);
        if (lines == 1 && shrunk) {
            QFont font = fonts.Font(QStringLiteral("title"));
            font.setPointSizeF(boxed[0].size);
            // A shrunk single line keeps the full size's baseline: its top plus its own ascent
            // equals 100 plus the full ascent.
            EXPECT_NEAR(boxed[0].rect.top() + PointMetrics(font).Ascent(), 100 + full.Ascent(), 0.01)
                << "on the baseline of the full size";
        }
        // Without room for a second line, a text that no size fits is cut, and says so.
        ASSERT_EQ(single.size(), 1u);
        // The unwrapped copy is cut exactly when the boxed copy needed two lines, and shrinks only
        // when one smaller line sufficed.
        EXPECT_EQ(single[0].cut, lines > 1);
        EXPECT_EQ(single[0].size > 0, lines == 1 && shrunk);
    }
}

// A name kept to its lines takes a second line at its own size before it takes a smaller one, never goes
// below six points, and the lines below it move by the lines it takes, as a label's address does.
TEST_F(ReportLayoutTest, ANameKeptToItsLinesMovesTheLinesBelow)
{
    // A name at y = 12 kept to two lines, in an 8-point body font, with street and town 10 points
    // apart below it.
    WriteTemplate(QStringLiteral("Lines"), R"json({
      "layout": "form",
      "page": {"margins": [0, 0, 0, 0]},
      "fonts": {"body": {"family": "DejaVu Sans", "size": 8}},
      "tables": [{"name": "Parishioners", "file": 0}],
      "bands": {"detail": {"height": 100, "items": [
        {"expr": "{Parishioners.Remarks}", "x": 10, "y": 12, "w": 170, "wrap": true, "lines": 2},
        {"text": "Street", "x": 10, "y": 22, "w": 170},
        {"text": "Town", "x": 10, "y": 32, "w": 170}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    const QString couple = QStringLiteral(
        "Jean-Baptiste-Michel Fitzgerald-O'Donnell and Marie-Thérèse-Louise Montgomery-Whitfield");
    const FontTable fonts;
    QFont body = fonts.Font(QStringLiteral("body"));
    body.setPointSizeF(8);
    struct Case
    {
        QString name;
        int lines;
        bool smaller, cut;
    };
    // The cases are one line at 8 points, two lines at 8 points, two smaller lines, and a text too
    // long even at the smallest size, so it is cut.
    const Case cases[] = {
        {QStringLiteral("Anna Smith"), 1, false, false},
        {QStringLiteral("Marie-Thérèse-Louise Montgomery-Whitfield"), 2, false, false},
        {couple, 2, true, false},
        {couple + QStringLiteral(" with their children ") + couple, 2, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET Remarks = ?"), {c.name});
        ReportControl control = Control(QStringLiteral("Lines"));
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        const Page &page = control.LastDocument()->pages.at(0);
        std::vector<TextElement> name;
        for (const Element &e : page.elements)
            if (const auto &t = std::get<TextElement>(e);
                t.text != QLatin1String("Street") && t.text != QLatin1String("Town"))
                name.push_back(t);
        ASSERT_EQ(int(name.size()), c.lines);
        QString joined;
        for (const TextElement &t : name) {
            EXPECT_EQ(t.size > 0, c.smaller);
            // A smaller size is at least 6 points and below the 8-point body size.
            EXPECT_TRUE(t.size == 0 || (t.size >= 6 && t.size < 8)) << t.size;
            QFont font = body;
            if (t.size > 0)
                font.setPointSizeF(t.size);
            EXPECT_LE(PointMetrics(font).Width(t.text), 170.0) << t.text.toStdString();
            joined += t.text;
        }
        EXPECT_EQ(name.back().cut, c.cut);
        // Spaces are removed before comparing, since a break may drop one; uncut lines rebuild the
        // full name.
        EXPECT_EQ(joined.remove(QLatin1Char(' ')).startsWith(QString(c.name).remove(QLatin1Char(' '))),
                  !c.cut);
        // The lines below move down by the lines the name took beyond its first.
        const qreal grown =
            name.back().rect.bottom() - name.front().rect.top() - PointMetrics(body).LineHeight();
        EXPECT_NEAR(FindText(page, QStringLiteral("Street"))->rect.top(), 22 + std::max<qreal>(0, grown),
                    0.01);
        EXPECT_NEAR(FindText(page, QStringLiteral("Town"))->rect.top(), 32 + std::max<qreal>(0, grown), 0.01);
        EXPECT_TRUE(CheckLayout(*control.LastDocument()).empty());
    }
}

// A formula the dialog sets tells the checks what it shows: a spouse's name in a slot the template leaves
// empty is a name, and cutting it is a fault; a street in the same slot is not.
TEST_F(ReportLayoutTest, ANameADialogPrintsIsKnownAsOne)
{
    WriteTemplate(QStringLiteral("Spouses"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "selection": "{Parishioners.ID} = 1",
      "formulas": {"SpouseName": "''"},
      "bands": {"detail": {"height": 14, "items": [{"expr": "{@SpouseName}", "x": 0, "y": 0, "w": 40}]}}
    })json");
    AddFamily(1, QStringLiteral("Montgomery-Whitfield"), QStringLiteral("Marie-Thérèse"));
    // The same formula slot is filled once with a name and once with a street. Only the name's cut
    // counts as a fault.
    const std::pair<const char *, TextKind> given[] = {
        {"SpouseName= {Parishioners.First Name} + ' ' + {Parishioners.Last Name}", TextKind::Name},
        {"SpouseName= {Parishioners.Street Name} + 'Boulevard Saint-Joseph'", TextKind::Plain}};
    for (const auto &[slot, kind] : given) {
        SCOPED_TRACE(slot);
        ReportControl control = Control(QStringLiteral("Spouses"));
        control.Formulas[0] = QString::fromUtf8(slot);
        ASSERT_EQ(control.SetAction(1).toStdString(), "");
        const Page &page = control.LastDocument()->pages.at(0);
        // The 40-point column cuts both texts to one element.
        ASSERT_EQ(page.elements.size(), 1u);
        const auto cut = std::get<TextElement>(page.elements[0]);
        EXPECT_TRUE(cut.cut);
        EXPECT_EQ(cut.kind, kind);
        EXPECT_EQ(CheckLayout(*control.LastDocument()).size(), kind == TextKind::Name ? 1u : 0u);
    }
}

// A mark placed after a text follows the end of whatever that text turned out to be.
TEST_F(ReportLayoutTest, AnItemAfterATextFollowsItsEnd)
{
    // Each of rows 1 and 2 prints one text chosen by "when". The "(continued)" mark, with after
    // set, follows whichever text printed.
    WriteTemplate(QStringLiteral("After"), R"json({
      "layout": "list",
      "tables": [{"name": "Parishioners", "file": 0}],
      "selection": "{Parishioners.ID} <> 0",
      "sort": ["+{Parishioners.ID}"],
      "bands": {"detail": {"height": 16, "items": [
        {"expr": "{Parishioners.Remarks}", "x": 0, "y": 2, "w": 400, "font": "bold", "when": "{Parishioners.ID} = 1"},
        {"expr": "{Parishioners.First Name}", "x": 0, "y": 2, "w": 400, "align": "center", "when": "{Parishioners.ID} = 2"},
        {"text": "(continued)", "x": 6, "y": 3, "w": 100, "font": "small", "after": true}]}}
    })json");
    AddFamily(1, QStringLiteral("x"), QStringLiteral("x"));
    AddFamily(2, QStringLiteral("x"), QStringLiteral("Bartholomew"));
    QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET Remarks = ? WHERE ID = 1"),
              {QStringLiteral("Wednesday, 30 September 2026")});
    ReportControl control = Control(QStringLiteral("After"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Document &doc = *control.LastDocument();
    const FontTable fonts;
    // Row 1's text is left-aligned at 36. Row 2's is centred in 400 points, so its centre is 36 +
    // 200.
    const std::tuple<QString, QString, qreal> rows[] = {
        {QStringLiteral("Wednesday, 30 September 2026"), QStringLiteral("bold"), 36},
        {QStringLiteral("Bartholomew"), QStringLiteral("body"), 36 + 200}};
    std::vector<qreal> marks;
    for (const Element &e : doc.pages.at(0).elements)
        if (const auto *t = std::get_if<TextElement>(&e); t && t->text == QLatin1String("(continued)"))
            marks.push_back(t->rect.left());
    ASSERT_EQ(marks.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto &[text, role, left] = rows[i];
        const qreal width = PointMetrics(fonts.Font(role)).Width(text);
        // A left-aligned text ends at left + width, a centred one at centre + width / 2. The
        // mark's x of 6 is added to that end.
        const qreal end = i == 0 ? left + width : left + width / 2;
        EXPECT_NEAR(marks[i], end + 6, 0.01) << text.toStdString();
    }
    EXPECT_TRUE(CheckLayout(doc).empty());
}

// Texts side by side that both wrap push the line below them by the taller of the two, not by both.
TEST_F(ReportLayoutTest, SideBySideWrapsPushTheNextLineByTheTaller)
{
    // Two wrapping columns at y = 100, the right one twice as long, and Below 20 points under them
    // at y = 120.
    WriteTemplate(QStringLiteral("Columns"), R"json({
      "layout": "form",
      "page": {"margins": [0, 0, 0, 0]},
      "tables": [{"name": "Parishioners", "file": 0}],
      "bands": {"detail": {"height": 700, "items": [
        {"expr": "{Parishioners.Remarks}", "x": 0, "y": 100, "w": 100, "wrap": true},
        {"expr": "{Parishioners.Remarks} + ' ' + {Parishioners.Remarks}", "x": 200, "y": 100, "w": 100, "wrap": true},
        {"text": "Below", "x": 0, "y": 120, "w": 100}]}}
    })json");
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("Anna"));
    QueryRows(ParishFile(), QStringLiteral("UPDATE Parishioners SET Remarks = ?"),
              {QStringLiteral("one two three four five six seven eight nine ten eleven")});
    ReportControl control = Control(QStringLiteral("Columns"));
    ASSERT_EQ(control.SetAction(1).toStdString(), "");
    const Page &page = control.LastDocument()->pages.at(0);
    qreal lowest = 0;
    for (const Element &e : page.elements)
        if (const auto &t = std::get<TextElement>(e); t.text != QLatin1String("Below"))
            lowest = std::max(lowest, t.rect.bottom());
    const std::optional<TextElement> below = FindText(page, QStringLiteral("Below"));
    ASSERT_TRUE(below);
    const qreal line = PointMetrics(FontTable().Font(QStringLiteral("body"))).LineHeight();
    // Below moves by the taller column's growth: lowest bottom minus one line. If the right column
    // takes four lines of height h, Below lands at 120 + 3h.
    EXPECT_NEAR(below->rect.top(), lowest + 20 - line, 0.01);
}

// The layout checks find each fault once and pass a clean page.
TEST(LayoutCheckTest, FindsOverprintsRulesOffPageAndCutKeys)
{
    // Builds a 200 × 12 text element at x, y in the body font, with optional key, cut, kind and
    // size.
    const auto text = [](qreal x, qreal y, const QString &s, bool key = false, bool cut = false,
                         TextKind kind = TextKind::Plain, qreal size = 0) {
        TextElement t{QRectF(x, y, 200, 12), s, QStringLiteral("body"), Qt::AlignLeft};
        t.key = key;
        t.cut = cut;
        t.kind = kind;
        t.size = size;
        return t;
    };
    Document doc;
    doc.pages.resize(2);
    // The rule at y = 53 lies between texts at 36 and 60 and crosses neither. The faults here are
    // the cut key, the cut date, name and amount, and the 5.5-point text. The cut plain remark and
    // the 6-point text pass.
    doc.pages[0].elements = {
        text(36, 36, QStringLiteral("Total")),
        text(36, 60, QStringLiteral("Smith")),
        LineElement{QLineF(36, 53, 576, 53), 0.5},
        text(36, 80, QStringLiteral("Brown")),
        text(300, 80, QStringLiteral("(613) 533-68\u2026"), true, true),
        text(36, 100, QStringLiteral("Cut remark\u2026"), false, true),
        text(36, 120, QStringLiteral("Wednesday, 30 Septem\u2026"), false, true, TextKind::Date),
        text(36, 140, QStringLiteral("Montgomery-Whitf\u2026"), false, true, TextKind::Name),
        text(36, 160, QStringLiteral("Montgomery-Whitfield"), false, false, TextKind::Name),
        text(36, 180, QStringLiteral("$99,99\u2026"), false, true, TextKind::Amount),
        text(36, 200, QStringLiteral("Fine print"), false, false, TextKind::Plain, 5.5),
        text(36, 220, QStringLiteral("Six points"), false, false, TextKind::Plain, 6)};
    // The totals at y 36 and 37 are 34 points apart in 200-point boxes, so they overlap, and the
    // rule at 42 runs through both. The box at x = 580 passes the 612-point width, and the one at
    // y = 785 passes the bottom.
    doc.pages[1].elements = {
        text(36, 36, QStringLiteral("$139,700.00")), text(70, 37, QStringLiteral("$112,250.00")),
        LineElement{QLineF(36, 42, 576, 42), 0.5}, text(580, 300, QStringLiteral("Wide total")),
        text(36, 785, QStringLiteral("Below"))};
    std::vector<std::pair<LayoutFaultKind, int>> found;
    QStringList cutFacts;
    for (const LayoutFault &f : CheckLayout(doc)) {
        // Faults are recorded as kind and zero-based page, in the order CheckLayout returns them.
        found.emplace_back(f.kind, f.page);
        if (f.kind == LayoutFaultKind::FactCut)
            cutFacts << f.Describe().section(QStringLiteral(": "), 1);
    }
    // Both totals cross the rule and each other; two texts leave the page; a plain remark may be cut; a
    // text below six points is too small to read.
    const std::vector<std::pair<LayoutFaultKind, int>> expected = {
        {LayoutFaultKind::KeyCut, 0},  {LayoutFaultKind::FactCut, 0},    {LayoutFaultKind::FactCut, 0},
        {LayoutFaultKind::FactCut, 0}, {LayoutFaultKind::TooSmall, 0},   {LayoutFaultKind::AcrossRule, 1},
        {LayoutFaultKind::Overlap, 1}, {LayoutFaultKind::AcrossRule, 1}, {LayoutFaultKind::OffPage, 1},
        {LayoutFaultKind::OffPage, 1}};
    EXPECT_EQ(found, expected);
    EXPECT_EQ(cutFacts, QStringList({QStringLiteral("date cut: \"Wednesday, 30 Septem\u2026\""),
                                     QStringLiteral("name cut: \"Montgomery-Whitf\u2026\""),
                                     QStringLiteral("amount cut: \"$99,99\u2026\"")}));
}

// What a field shows, for the checks: a date or an amount by its format, a person's name by the fields it
// reads, itself or through the template's formulas; a street, a fund or a ministry is no one's name.
TEST(LayoutCheckTest, TemplatesKnowTheDatesNamesAndAmountsTheyShow)
{
    const std::pair<const char *, TextKind> cases[] = {
        {R"({"expr": "{Parishioners.Birth Date}", "format": "longdate")", TextKind::Date},
        {R"({"expr": "{Parishioners.Total Donations}", "format": "money")", TextKind::Amount},
        {R"({"expr": "{Parishioners.Last Name}")", TextKind::Name},
        {R"({"expr": "{@Name} + ' (continued)'")", TextKind::Name},
        {R"({"expr": "{@Parents}")", TextKind::Name},
        {R"({"expr": "{Baptism.First Sponsor}")", TextKind::Name},
        {R"({"expr": "{Mass.Organist}")", TextKind::Name},
        {R"({"expr": "{Mass.Choir}")", TextKind::Name},
        {R"({"expr": "{Mass.Lector2} + ', ' + {Mass.Usher6}")", TextKind::Name},
        {R"({"expr": "{Death.Minister}")", TextKind::Name},
        {R"({"expr": "{@Title}", "shows": "name")", TextKind::Name},
        {R"({"expr": "{Mass.Intention}")", TextKind::Plain},
        {R"({"expr": "{Parishioners.Street Name}")", TextKind::Plain},
        {R"({"expr": "{Funds.Name}")", TextKind::Plain},
        {R"({"expr": "{@Title}")", TextKind::Plain},
        {R"({"text": "Last Name")", TextKind::Plain},
    };
    for (const auto &[item, kind] : cases) {
        SCOPED_TRACE(item);
        // Each item goes into a minimal list template. Name reaches name fields directly, Parents
        // through Name, and Title is a plain string.
        const QByteArray json = QByteArray(R"({"layout": "list", "formulas": {
            "Name": "{Parishioners.Last Name} + ', ' + {Parishioners.First Name}",
            "Parents": "{@Name} + ' and ' + {@Title}", "Title": "'Parents'"},
            "bands": {"detail": {"items": [)") +
                                item + R"(, "w": 100}]}}})";
        const Template t = ParseTemplate(json, QStringLiteral("Kinds.json"));
        // shows is the kind ParseTemplate assigns to the first detail item.
        EXPECT_EQ(t.detail.items.at(0).shows, kind);
    }
}

TEST(FormatValueTest, FormatsMoneyCountsAndDates)
{
    // Currency is scaled by 10,000, so 12345678900 is 1,234,567.89.
    EXPECT_EQ(FormatValue(Value::Currency(12345678900), QStringLiteral("money")),
              QStringLiteral("$1,234,567.89"));
    // -50 is -0.005, which rounds away from zero to -$0.01. -49 is -0.0049, which rounds to zero
    // and prints with no sign.
    EXPECT_EQ(FormatValue(Value::Currency(-50), QStringLiteral("money")), QStringLiteral("-$0.01"));
    EXPECT_EQ(FormatValue(Value::Currency(-49), QStringLiteral("money")), QStringLiteral("$0.00"))
        << "no minus on an amount that rounds to nothing";
    // Number format keeps two decimals with grouping; count shows whole numbers with grouping.
    EXPECT_EQ(FormatValue(Value::Number(-1234.005), QStringLiteral("number")), QStringLiteral("-1,234.01"));
    EXPECT_EQ(FormatValue(Value::Number(-1234567), QStringLiteral("count")), QStringLiteral("-1,234,567"));
    EXPECT_EQ(FormatValue(Value::Number(1234567), QStringLiteral("count")), QStringLiteral("1,234,567"));
    EXPECT_EQ(FormatValue(Value::FromDate(QDate(2026, 2, 1)), QStringLiteral("date")),
              QStringLiteral("01/02/2026"));
    // Null formats as an empty string, and text passes through whatever the format.
    EXPECT_EQ(FormatValue(Value::Null(), QStringLiteral("money")), QString());
    EXPECT_EQ(FormatValue(Value::Text(QStringLiteral("x")), QStringLiteral("money")), QStringLiteral("x"));
}

} // namespace
} // namespace vestrel::test
