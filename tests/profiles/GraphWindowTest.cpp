/*
 * Tests how profile graphs are built and how the graph window behaves. The free tests pass a
 * GraphPlan to profiles::BuildChart and check the QChart that comes back: its series class, axes,
 * grid lines, legend and colours. The GraphWindowTest fixture opens a Graph1Form on fake services
 * and a temporary picture folder. Its tests click toolbar buttons, answer dialogs through
 * services.modal and message boxes through services.boxes, and then check the files written, the
 * clipboard and the printed PDF. ShownTexts, Plain and ExpectEveryLabelWhole collect every visible
 * text of a laid-out scene, so that each plan that ParishGraphs makes through ProfileGraph and
 * StatisticsGraph can be checked label by label.
 */
#include "profiles/Graph1Form.h"

#include "profiles/GraphChart.h"
#include "shared/rules/ProfileTable.h"
#include "support/FakeServices.h"
#include "support/FormDriver.h"
#include "support/ToolbarClicks.h"
#include "support/TempFolders.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLabel>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedBarSeries>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace vestrel::test {
namespace {

using db::Currency;
using profiles::GraphKind;
using profiles::GraphPlan;

// Builds a plan with one inner vector per series, each int turned into a whole Currency. Totals
// get one zero per label, so the two vectors always match in size. The title and bottom title are
// fixed, so tests can look for them. Legends, pie labels and pulled are left at their defaults.
GraphPlan Plan(GraphKind kind, int style, std::vector<std::vector<int>> values, std::vector<QString> labels)
{
    GraphPlan plan;
    plan.kind = kind;
    plan.style = style;
    for (const auto &series : values) {
        plan.values.emplace_back();
        for (const int value : series)
            plan.values.back().push_back(Currency::FromWhole(value));
    }
    plan.labels = std::move(labels);
    // Sized to the labels: two labels give two zero totals.
    plan.totals.assign(plan.labels.size(), Currency());
    plan.title = QStringLiteral("Language Profile");
    plan.bottomTitle = QStringLiteral("Number of Parishioners and Spouses");
    return plan;
}

// Two series of two points, Parishioners {5, 7} and Spouses {1, 2}, over English and French. The
// style is passed through untouched and picks the series class.
GraphPlan TwoSeriesBar(int style)
{
    GraphPlan plan =
        Plan(GraphKind::Bar, style, {{5, 7}, {1, 2}}, {QStringLiteral("English"), QStringLiteral("French")});
    plan.legends = {QStringLiteral("Parishioners"), QStringLiteral("Spouses")};
    return plan;
}

// One series of {30, 10}. The pie labels carry the count and percentage shown at each slice, and
// pulled = 1 names the second slice, which the pie test expects to be exploded.
GraphPlan Pie()
{
    GraphPlan plan =
        Plan(GraphKind::Pie, 0, {{30, 10}}, {QStringLiteral("Baptized"), QStringLiteral("Unknown")});
    plan.pieLabels = {QStringLiteral("30  (75%)"), QStringLiteral("10  (25%)")};
    plan.pulled = 1;
    return plan;
}

// Styles 0, 2 and 6 give vertical series and styles 1, 3 and 7 horizontal ones. Styles 6 and 7
// give the same classes as 0 and 1.
TEST(GraphChartTest, EachStyleIsItsSeriesKind)
{
    const struct
    {
        int style;
        const char *series;
        bool horizontal;
    } cases[] = {{0, "QBarSeries", false},        {1, "QHorizontalBarSeries", true},
                 {2, "QStackedBarSeries", false}, {3, "QHorizontalStackedBarSeries", true},
                 {6, "QBarSeries", false},        {7, "QHorizontalBarSeries", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        GraphPlan plan = TwoSeriesBar(c.style);
        // The vertical grid is turned on exactly for the horizontal styles, so the bottom axis
        // shows grid lines only in those cases.
        plan.verticalGrid = c.horizontal;
        const std::unique_ptr<QChart> chart(profiles::BuildChart(plan));
        ASSERT_EQ(chart->series().size(), 1);
        EXPECT_STREQ(chart->series().front()->metaObject()->className(), c.series);
        auto *bars = qobject_cast<QAbstractBarSeries *>(chart->series().front());
        ASSERT_EQ(bars->count(), 2);
        EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("Parishioners"));
        // at(1) of the first set is 7, the French parishioners; at(0) of the second set is 1, the
        // English spouses. This checks that values land by series and by point.
        EXPECT_EQ(bars->barSets()[0]->at(1), 7.0);
        EXPECT_EQ(bars->barSets()[1]->at(0), 1.0);
        EXPECT_TRUE(chart->legend()->isVisible());
        EXPECT_EQ(chart->title(), QStringLiteral("Language Profile"));
        EXPECT_NE(bars->barSets()[0]->color(), bars->barSets()[1]->color());
        // The bottom title goes under the bottom axis, whichever axis that is; under vertical bars the chart
        // sets it below the labels it lays out itself.
        const QList<QAbstractAxis *> bottom = chart->axes(Qt::Horizontal);
        ASSERT_EQ(bottom.size(), 1);
        EXPECT_EQ(bottom.front()->titleText(),
                  c.horizontal ? QStringLiteral("Number of Parishioners and Spouses") : QString());
        // Horizontal bars put a QValueAxis at the bottom. Vertical bars put a category axis there,
        // so the cast fails.
        EXPECT_EQ(qobject_cast<QValueAxis *>(bottom.front()) != nullptr, c.horizontal);
        EXPECT_EQ(bottom.front()->isGridLineVisible(), c.horizontal);
        // The left axis shows no grid lines under any style.
        EXPECT_FALSE(chart->axes(Qt::Vertical).front()->isGridLineVisible());
    }
}

// Repeated labels keep a place each: two "Unknown" bars, and the weekly line's sixty places.
TEST(GraphChartTest, EveryPointKeepsItsPlace)
{
    // Two identical labels must still give two categories. With only one series the legend stays
    // hidden.
    GraphPlan twins =
        Plan(GraphKind::Bar, 0, {{4, 6}}, {QStringLiteral("Unknown"), QStringLiteral("Unknown")});
    const std::unique_ptr<QChart> bars(profiles::BuildChart(twins));
    auto *axis = qobject_cast<QBarCategoryAxis *>(bars->axes(Qt::Horizontal).front());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->count(), 2);
    EXPECT_FALSE(bars->legend()->isVisible());

    // Sixty points of 3, with only the first label set. The line chart's QCategoryAxis holds just
    // that one label, "J", and it ends at 0.0, the x of the first point.
    std::vector<int> weeks(60, 3);
    std::vector<QString> labels(60);
    labels[0] = QStringLiteral("J");
    const std::unique_ptr<QChart> line(profiles::BuildChart(Plan(GraphKind::Line, 0, {weeks}, labels)));
    auto *series = qobject_cast<QLineSeries *>(line->series().front());
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->count(), 60);
    auto *places = qobject_cast<QCategoryAxis *>(line->axes(Qt::Horizontal).front());
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(places->categoriesLabels(), QStringList{QStringLiteral("J")});
    EXPECT_EQ(places->endValue(QStringLiteral("J")), 0.0);
}

// The legend names slices by their labels, while the pie labels show the count and percentage at
// each slice.
TEST(GraphChartTest, PieShowsPercentagesAndNamesItsSlicesInTheLegend)
{
    const std::unique_ptr<QChart> chart(profiles::BuildChart(Pie()));
    auto *pie = qobject_cast<QPieSeries *>(chart->series().front());
    ASSERT_NE(pie, nullptr);
    ASSERT_EQ(pie->count(), 2);
    // Each slice its own colour, which its legend marker shows.
    EXPECT_NE(pie->slices()[0]->color(), pie->slices()[1]->color());
    // Only the slice whose index matches plan.pulled, here 1, is exploded.
    EXPECT_FALSE(pie->slices()[0]->isExploded());
    EXPECT_TRUE(pie->slices()[1]->isExploded());
    const QList<QLegendMarker *> markers = chart->legend()->markers(pie);
    ASSERT_EQ(markers.size(), 2);
    // The marker shows the plain label "Unknown", not the pie label "10  (25%)".
    EXPECT_EQ(markers[1]->label(), QStringLiteral("Unknown"));
    // A pie chart carries no axes at all.
    EXPECT_TRUE(chart->axes().isEmpty());
}

// Opens a graph window on fake services rooted in temporary folders. The data folder is made up
// front, so the save test can check that it stays empty.
class GraphWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir().mkpath(folders.DataDir()); }

    std::unique_ptr<profiles::Graph1Form> Open(const GraphPlan &plan)
    {
        // The form writes its exit picture into PictureFolder(); it is drawn before it is shown.
        auto form = std::make_unique<profiles::Graph1Form>(services.Get(), PictureFolder());
        // With deletion on close turned off, the unique_ptr keeps ownership, and tests can still
        // read isVisible() after Exit or Escape has closed the window.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->Draw(plan);
        form->show();
        return form;
    }
    QString PictureFolder() const { return folders.Root() + QStringLiteral("/pictures"); }
    // The file that Exit and Escape are expected to write.
    QString Picture() const { return PictureFolder() + QStringLiteral("/GraphPic.png"); }

    // Declared before services, which is built from it; members are built in declaration order.
    TempFolders folders;
    FakeServices services{folders};
};

// A text a laid-out chart shows: lines joined, and the zero-width blanks that keep places apart left out.
struct Shown
{
    // The text after Plain, so that it compares equal to a plan's own strings passed through
    // Plain.
    QString text;
    // Scene coordinates, so it can be compared directly with the chart's sceneBoundingRect.
    QRectF box;
};

// The pages of a PDF file as pdfinfo counts them.
int PdfPages(const QString &pdf)
{
    // Runs the pdfinfo tool. The result is -1 if it doesn't finish within 30 seconds or prints no
    // "Pages:" line.
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdf});
    if (!tool.waitForFinished(30000))
        return -1;
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Turns newlines into spaces, drops U+200B and collapses runs of blanks, so "A\n  B" becomes "A
// B".
QString Plain(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QChar(0x200B));
    return text.simplified();
}

// Collects every visible rich-text and simple-text item of the scene; items of any other class are
// skipped.
std::vector<Shown> ShownTexts(const QGraphicsScene &scene)
{
    std::vector<Shown> shown;
    for (const QGraphicsItem *item : scene.items()) {
        if (!item->isVisible())
            continue;
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item))
            shown.push_back({Plain(text->toPlainText()), text->sceneBoundingRect()});
        else if (const auto *simple = dynamic_cast<const QGraphicsSimpleTextItem *>(item))
            shown.push_back({Plain(simple->text()), simple->sceneBoundingRect()});
    }
    return shown;
}

// Every text of a plan (titles, point and slice labels, legends) is shown whole, inside the chart; no two
// slice labels of a pie cover each other.
void ExpectEveryLabelWhole(const GraphPlan &plan, const QGraphicsScene &scene, const QRectF &chart)
{
    const std::vector<Shown> shown = ShownTexts(scene);
    // The left title is looked for as well. Empty titles are skipped by the check on Plain(text)
    // below.
    std::vector<QString> wanted{plan.title, plan.bottomTitle, plan.leftTitle};
    wanted.insert(wanted.end(), plan.labels.begin(), plan.labels.end());
    wanted.insert(wanted.end(), plan.pieLabels.begin(), plan.pieLabels.end());
    // Legends are expected only with more than one series, since a single series hides its legend.
    if (plan.Series() > 1)
        wanted.insert(wanted.end(), plan.legends.begin(), plan.legends.end());
    for (const QString &text : wanted) {
        if (Plain(text).isEmpty())
            continue;
        const auto whole = std::find_if(shown.begin(), shown.end(), [&](const Shown &s) {
            // The chart rectangle is widened by half a unit on each side, so a text flush with its
            // edge still counts as inside.
            return s.text == Plain(text) && chart.adjusted(-0.5, -0.5, 0.5, 0.5).contains(s.box);
        });
        EXPECT_NE(whole, shown.end()) << "\"" << text.toStdString() << "\" of " << plan.title.toStdString();
    }
    // Holds the box of each shown text that matches a non-empty pie label, then checks every pair
    // for overlap. Two slices with the same label text both land here.
    std::vector<QRectF> slices;
    for (const Shown &s : shown)
        if (std::any_of(plan.pieLabels.begin(), plan.pieLabels.end(),
                        [&](const QString &label) { return !label.isEmpty() && s.text == Plain(label); }))
            slices.push_back(s.box);
    for (size_t i = 0; i < slices.size(); ++i)
        for (size_t j = i + 1; j < slices.size(); ++j)
            EXPECT_FALSE(slices[i].intersects(slices[j])) << plan.title.toStdString();
}

// Graphs of the sizes a parish gives, with the longest names its fields allow.
std::vector<GraphPlan> ParishGraphs()
{
    using profiles::ProfileGraphRequest;
    using profiles::ProfileKind;
    using shared::ProfileRow;
    // Asks ProfileGraph for one graph with a fixed year and fund name. When no plan comes back,
    // the test fails and the empty plan keeps the list going.
    const auto drawn = [](ProfileKind profile, GraphKind kind, const std::vector<ProfileRow> &rows,
                          bool donors = false) {
        ProfileGraphRequest request;
        request.profile = profile;
        request.kind = kind;
        request.workingYear = QStringLiteral("2024");
        request.donors = donors;
        request.fundName = QStringLiteral("St. Anne's Roof Fund");
        const profiles::GraphOutcome outcome = profiles::ProfileGraph(request, rows);
        EXPECT_TRUE(outcome.plan) << profiles::CodeOf(profile);
        return outcome.plan.value_or(GraphPlan());
    };
    const auto whole = [](int n) { return std::optional(Currency::FromWhole(n)); };
    std::vector<GraphPlan> plans;

    std::vector<ProfileRow> ranges;
    const char *const bounds[][2] = {{"0", "49.99"},
                                     {"50.00", "99.99"},
                                     {"100.00", "499.99"},
                                     {"500.00", "999.99"},
                                     {"1000.00", "99999.99"}};
    // Five amount ranges. For k = 0 the counts are 900 and 120 and the total is 31000.57; for k =
    // 4 they are 300 and 40 and the total is 7000.57. Counts 2, 4 and 5 stay empty.
    for (int k = 0; k < 5; ++k) {
        ProfileRow row;
        row.from = QString::fromLatin1(bounds[k][0]);
        row.to = QString::fromLatin1(bounds[k][1]);
        row.count = {whole(900 - 150 * k), std::nullopt, whole(120 - 20 * k), std::nullopt, std::nullopt};
        row.total = Currency::FromText(QStringLiteral("%1.57").arg(31000 - 6000 * k));
        ranges.push_back(row);
    }
    for (const GraphKind kind : {GraphKind::Bar, GraphKind::Pie})
        plans.push_back(drawn(ProfileKind::AmountGiven, kind, ranges));
    // Donors by average gift: the pie names the whole of its slices under it.
    plans.push_back(drawn(ProfileKind::AmountGiven, GraphKind::Pie, ranges, true));

    std::vector<ProfileRow> classes(7);
    for (int c = 0; c < 7; ++c) {
        // For c = 6 this gives counts of 799 and 23, against a total of only 40, so the last class
        // makes a very thin slice.
        classes[size_t(c)].count = {whole(3799 - 500 * c), std::nullopt, whole(83 - 10 * c), std::nullopt,
                                    std::nullopt};
        classes[size_t(c)].total = Currency::FromWhole(c == 6 ? 40 : 120000 - 15000 * c);
    }
    plans.push_back(drawn(ProfileKind::FrequencyOfGiving, GraphKind::Bar, classes, true));
    plans.push_back(drawn(ProfileKind::FrequencyOfGiving, GraphKind::Pie, classes));
    plans.push_back(drawn(ProfileKind::FrequencyOfGiving, GraphKind::Pie, classes, true));

    // Eleven ministries under 20-letter names; three past years without a folder.
    std::vector<ProfileRow> ministries;
    for (int i = 0; i < 11; ++i) {
        ProfileRow row;
        // Names that differ only in the last letter, a through k, so the labels can be told apart
        // only at their end.
        row.group = QStringLiteral("Catholic Women's L%1").arg(QChar(u'a' + i));
        row.total = Currency::FromWhole(40 - i);
        row.count[0] = Currency::FromWhole(38 - i);
        row.count[1] = Currency::FromWhole(30 - i);
        ministries.push_back(row);
    }
    plans.push_back(drawn(ProfileKind::Ministries, GraphKind::Bar, ministries));
    plans.push_back(drawn(ProfileKind::Ministries, GraphKind::Pie, ministries));

    // Eleven languages, the last ones small.
    std::vector<ProfileRow> languages;
    const int people[] = {412, 233, 98, 40, 22, 12, 9, 6, 4, 3, 2, 1};
    // Twelve rows named "Language Number 10" to "Language Number 21". The second count is half of
    // the first, rounded down by int division: 3 gives 1, and 1 gives 0.
    for (int i = 0; i < 12; ++i) {
        ProfileRow row;
        row.group = QStringLiteral("Language Number %1").arg(i + 10);
        row.count[0] = Currency::FromWhole(people[i]);
        row.count[1] = Currency::FromWhole(people[i] / 2);
        row.total = Currency::FromWhole(people[i] + people[i] / 2);
        languages.push_back(row);
    }
    plans.push_back(drawn(ProfileKind::Language, GraphKind::Bar, languages));
    plans.push_back(drawn(ProfileKind::Language, GraphKind::Pie, languages));
    // Marital status is drawn from the same rows as the languages.
    plans.push_back(drawn(ProfileKind::MaritalStatus, GraphKind::Bar, languages));

    // A small slice pulled out: children not baptized, parishioners of unknown age.
    ProfileRow status;
    // Counts of 240, 5 and 0, so the second slice is small beside the first.
    status.count = {whole(240), whole(5), whole(0), std::nullopt, std::nullopt};
    for (const ProfileKind profile : {ProfileKind::BaptismStatus, ProfileKind::ConfirmationStatus,
                                      ProfileKind::FirstEucharistStatus, ProfileKind::CatechismStatus})
        plans.push_back(drawn(profile, GraphKind::Pie, {status}));
    std::vector<ProfileRow> ages;
    const char *const years[][2] = {{"0", "17"}, {"18", "34"}, {"35", "49"}, {"50", "64"}, {"65", "120"}};
    for (const auto &range : years) {
        ProfileRow row;
        row.from = QString::fromLatin1(range[0]);
        row.to = QString::fromLatin1(range[1]);
        row.count = {whole(60), whole(45), whole(0), std::nullopt, std::nullopt};
        ages.push_back(row);
    }
    // An age row whose from is "Unknown", with counts of 3 and 1 and an empty to.
    ProfileRow unknown;
    unknown.from = QStringLiteral("Unknown");
    unknown.count = {whole(3), whole(1), whole(0), std::nullopt, std::nullopt};
    ages.push_back(unknown);
    plans.push_back(drawn(ProfileKind::ParishionersAge, GraphKind::Bar, ages));
    plans.push_back(drawn(ProfileKind::ParishionersAge, GraphKind::Pie, ages));

    // Sixty weekly rows with ids 1 to 60 and the largest whole total, 99999, in each.
    std::vector<ProfileRow> weeks(60);
    for (int s = 0; s < 60; ++s) {
        weeks[size_t(s)].id = s + 1;
        weeks[size_t(s)].total = Currency::FromWhole(99999);
    }
    plans.push_back(drawn(ProfileKind::WeeklyCollections, GraphKind::Pie, weeks));
    // The first twelve of the same rows serve as the months.
    weeks.resize(12);
    plans.push_back(drawn(ProfileKind::MonthlyCollections, GraphKind::Bar, weeks));

    // The statistics of the working year and of six years.
    std::vector<profiles::StatisticsGraphRow> sacraments;
    // Eleven ids, each for the six years 2019 to 2024, valued at 12 + id.
    for (const int id : {0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 23})
        for (int year = 2019; year <= 2024; ++year)
            sacraments.push_back({id, year, QStringLiteral("Baptisms"), Currency::FromWhole(12 + id)});
    // Five statistics entries, each drawn as a bar and as a pie, add ten plans.
    for (const int entry : {0, 1, 3, 9, 10})
        for (const GraphKind kind : {GraphKind::Bar, GraphKind::Pie}) {
            const profiles::GraphOutcome outcome =
                profiles::StatisticsGraph(entry, kind, QStringLiteral("2024"), sacraments);
            EXPECT_TRUE(outcome.plan) << entry;
            plans.push_back(outcome.plan.value_or(GraphPlan()));
        }
    return plans;
}

// Every label of every graph shows whole inside the chart, in the window and in the picture that prints.
TEST_F(GraphWindowTest, EveryLabelIsDrawnWholeInsideTheChart)
{
    // One window is redrawn with every plan. processEvents lets each new chart lay out before its
    // texts are read.
    auto form = Open(Pie());
    for (const GraphPlan &plan : ParishGraphs()) {
        SCOPED_TRACE(plan.title.toStdString());
        form->Draw(plan);
        QApplication::processEvents();
        QChart *shown = form->Graph1()->chart();
        // The window's chart is kept at GraphLayoutSize whatever the plan, so both layouts are
        // checked at the same size.
        ASSERT_EQ(shown->size(), profiles::GraphLayoutSize());
        ExpectEveryLabelWhole(plan, *form->Graph1()->scene(), shown->sceneBoundingRect());
        // The print layout is built on its own scene and checked separately from the window.
        const profiles::LaidOutGraph printed(plan);
        ExpectEveryLabelWhole(plan, printed.scene, printed.chart->sceneBoundingRect());
    }
}

// A pie after a stacked bar graph has its one series, and nothing of the bars' grid.
TEST_F(GraphWindowTest, EachDrawingStartsAFreshChart)
{
    // Style 3 is horizontal stacked bars with the vertical grid on, so it leaves axes and a grid
    // that the pie must not keep.
    GraphPlan stacked = TwoSeriesBar(3);
    stacked.verticalGrid = true;
    auto form = Open(stacked);
    form->Draw(Pie());
    QChart *chart = form->Graph1()->chart();
    ASSERT_EQ(chart->series().size(), 1);
    EXPECT_NE(qobject_cast<QPieSeries *>(chart->series().front()), nullptr);
    EXPECT_TRUE(chart->axes().isEmpty());
}

// Save starts in the user's Pictures folder, then where the last graph went, never in the data folder; a full
// path typed in the name box is the file written.
TEST_F(GraphWindowTest, SaveWritesTheChosenPictureOrNothing)
{
    // Made so the Save dialog can start in it. It is removed at the end of the test.
    const QString pictures = QDir::homePath() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    const QString saved = folders.Root() + QStringLiteral("/saved graphs");
    ASSERT_TRUE(QDir().mkpath(saved));
    auto form = Open(TwoSeriesBar(0));
    // The type chosen decides the format and the suffix of a name typed without one.
    const struct
    {
        const char *typed;
        const char *type;
        const char *written;
        const char *format;
    } cases[] = {{"Parish graph.png", nullptr, "Parish graph.png", "png"},
                 {"Parish graph", nullptr, "Parish graph.bmp", "bmp"},
                 {"Parish graph 2", "PNG pictures (*.png)", "Parish graph 2.png", "png"}};
    // The first dialog proposes Graph.bmp in Pictures. Each later one proposes it in the folder
    // the previous picture went to.
    QString startsIn = pictures;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QString proposed;
        // Acts as the user in the Save dialog: it records the proposed file, picks the file type
        // when the case has one, types the full path into the name box and accepts.
        services.modal.Drive<QFileDialog>([&](QFileDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save Graph"));
            EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("bmp"));
            proposed = dialog.selectedFiles().value(0);
            if (c.type) {
                // As the user's choice of the type does.
                dialog.selectNameFilter(QString::fromLatin1(c.type));
                emit dialog.filterSelected(QString::fromLatin1(c.type));
            }
            // Typed whole into the name box, as a user does.
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(saved + QLatin1Char('/') + QString::fromLatin1(c.typed));
            static_cast<QDialog &>(dialog).accept();
        });
        // The dialog callback above runs while this click is being handled, so proposed is set
        // once it returns.
        Click(form.get(), QStringLiteral("SaveButton"));
        EXPECT_EQ(proposed, startsIn + QStringLiteral("/Graph.bmp"));
        const QString written = saved + QLatin1Char('/') + QString::fromLatin1(c.written);
        QImage read;
        // The file is read back in the expected format, which checks both the name and the format
        // chosen. A name typed with no suffix gets .bmp, or .png once the PNG filter has been
        // picked.
        ASSERT_TRUE(read.load(written, c.format));
        EXPECT_EQ(read.size(), profiles::GraphPictureSize());
        // A pixel near the corner must be white, the background of the picture written.
        EXPECT_EQ(read.pixelColor(2, 2), QColor(Qt::white));
        startsIn = saved;
    }
    // None of the three saves wrote anything into the data folder.
    EXPECT_TRUE(QDir(folders.DataDir()).isEmpty());
    // A cancelled dialog must leave no file behind, even with a name already selected.
    services.modal.Drive<QFileDialog>([&](QFileDialog &dialog) {
        dialog.selectFile(saved + QStringLiteral("/Cancelled.bmp"));
        dialog.reject();
    });
    Click(form.get(), QStringLiteral("SaveButton"));
    EXPECT_FALSE(QFile::exists(saved + QStringLiteral("/Cancelled.bmp")));
    // A file that cannot be written says so and the window stays.
    services.modal.Drive<QFileDialog>([&](QFileDialog &dialog) {
        // A path in a folder that doesn't exist makes the write fail. The box answered with OK
        // below must carry the Save Graph title.
        dialog.selectFile(saved + QStringLiteral("/no such folder/Graph.bmp"));
        static_cast<QDialog &>(dialog).done(QDialog::Accepted);
    });
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("SaveButton"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Save Graph"));
    EXPECT_TRUE(form->isVisible());
    QDir(pictures).removeRecursively();
}

TEST_F(GraphWindowTest, CopyPutsThePictureOnTheClipboard)
{
    // The clipboard is cleared first, so the image size checked can only come from this copy.
    auto form = Open(Pie());
    QApplication::clipboard()->clear();
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("CopyButton"));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Graph is copied to the Clipboard"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Graph Copy"));
    EXPECT_EQ(services.boxes.Last().icon, ui::MsgIcon::Information);
    EXPECT_EQ(QApplication::clipboard()->image().size(), profiles::GraphPictureSize());
}

// The print dialog offers the one page there is, and the copies asked for are printed.
TEST_F(GraphWindowTest, PrintPutsTheChartOnALandscapePage)
{
    // Style 2 gives vertical stacked bars. The printer is pointed at a PDF, so the pages can be
    // counted with pdfinfo.
    auto form = Open(TwoSeriesBar(2));
    const QString pdf = folders.Root() + QStringLiteral("/graph.pdf");
    services.modal.Drive<QPrintDialog>([&](QPrintDialog &dialog) {
        EXPECT_EQ(dialog.printer()->pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_EQ(dialog.maxPage(), 1);
        dialog.printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog.printer()->setOutputFileName(pdf);
        dialog.printer()->setCopyCount(2);
        static_cast<QDialog &>(dialog).done(QDialog::Accepted);
    });
    Click(form.get(), QStringLiteral("PrintButton"));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    // Two copies of the one page give a two-page file, and printing shows no message box.
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

// Exit and Escape write the picture (making its folder) and say so; the title-bar close writes nothing.
TEST_F(GraphWindowTest, ExitWritesThePictureAndCloses)
{
    // Both ways out, the Exit button and Escape on the chart, are run on a fresh window. The
    // picture folder is removed first, so the form must make it again.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        QDir(PictureFolder()).removeRecursively();
        auto form = Open(Pie());
        QSignalSpy exited(form.get(), &profiles::Graph1Form::Exited);
        if (escape)
            Press(form.get(), QStringLiteral("Graph1"), Qt::Key_Escape);
        else
            Click(form.get(), QStringLiteral("ExitButton"));
        EXPECT_EQ(exited.count(), 1);
        EXPECT_FALSE(form->isVisible());
        QImage read;
        ASSERT_TRUE(read.load(Picture(), "png"));
        // The written picture has a fixed size, whatever the window's size.
        EXPECT_EQ(read.size(), QSize(1875, 1083));
    }
    // Closing through close() must neither emit Exited nor write the picture.
    QFile::remove(Picture());
    auto form = Open(Pie());
    QSignalSpy exited(form.get(), &profiles::Graph1Form::Exited);
    form->close();
    EXPECT_EQ(exited.count(), 0);
    EXPECT_FALSE(QFile::exists(Picture()));
}

TEST_F(GraphWindowTest, ExitReportsAPictureFolderThatCannotBeMade)
{
    // A file stands where the folder should be.
    QFile blocker(PictureFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto form = Open(Pie());
    QSignalSpy exited(form.get(), &profiles::Graph1Form::Exited);
    services.boxes.Answer(ui::MsgAnswer::OK);
    Click(form.get(), QStringLiteral("ExitButton"));
    // The failure is reported by a box naming GraphPic.png, yet Exited is still emitted and the
    // window hides.
    EXPECT_TRUE(services.boxes.Last().text.contains(QStringLiteral("GraphPic.png")));
    EXPECT_EQ(exited.count(), 1);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(GraphWindowTest, ToolbarTipsAndBevels)
{
    auto form = Open(Pie());
    auto *copy = form->findChild<QWidget *>(QStringLiteral("CopyButton"));
    auto *save = form->findChild<QWidget *>(QStringLiteral("SaveButton"));
    // Hovering the Copy button gives it focus and a bevel of 2, while Save keeps a bevel of 1.
    QTest::mouseMove(copy);
    QApplication::processEvents();
    EXPECT_TRUE(copy->hasFocus());
    EXPECT_EQ(copy->property("BevelWidth").toInt(), 2);
    EXPECT_EQ(save->property("BevelWidth").toInt(), 1);
    // After 600 ms the tooltip box shows "Clipboard". Moving the mouse onto the chart's viewport
    // hides it again.
    QTest::qWait(600);
    auto *tip = form->findChild<QWidget *>(QStringLiteral("ToolTipBox"));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("txtToolTip"))->text(), QStringLiteral("Clipboard"));
    QTest::mouseMove(form->Graph1()->viewport());
    QApplication::processEvents();
    EXPECT_FALSE(tip->isVisible());
}

// Each button of the graph window's bar takes the mouse where it shows.
TEST_F(GraphWindowTest, ToolbarButtonsTakeTheMouse)
{
    auto form = Open(TwoSeriesBar(0));
    // The window is made active before the helper checks that each button of "Picture1" takes the
    // mouse.
    QApplication::setActiveWindow(form.get());
    ExpectToolbarTakesMouse(Control(form.get(), QStringLiteral("Picture1")));
}

} // namespace
} // namespace vestrel::test
