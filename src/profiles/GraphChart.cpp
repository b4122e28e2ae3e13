#include "profiles/GraphChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QImageWriter>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <memory>

namespace vestrel::profiles {

namespace {

// The chart's place on the graph window, in twips, and the picture's resolution.
constexpr int kChartWidthTwips = 9375, kChartHeightTwips = 5415, kPictureDpi = 288;

// A category axis keeps one place per distinct text: repeated labels (two "Unknown", the weekly line's empty
// ones) are told apart by zero-width blanks, so every point keeps its place and shows its label as given.
QStringList DistinctLabels(const std::vector<QString> &labels)
{
    QStringList out;
    for (const QString &label : labels) {
        // An empty category is refused outright, so an empty label starts as one zero-width blank.
        QString text = label.isEmpty() ? QString(QChar(0x200B)) : label;
        while (out.contains(text))
            text += QChar(0x200B);
        out << text;
    }
    return out;
}

QAbstractBarSeries *BarSeriesFor(int style)
{
    switch (style) {
    case 1:
    case 7:
        return new QHorizontalBarSeries;
    case 2:
        return new QStackedBarSeries;
    case 3:
        return new QHorizontalStackedBarSeries;
    default:
        return new QBarSeries;
    }
}

bool Horizontal(int style)
{
    return style == 1 || style == 3 || style == 7;
}

// The value axis from 0 (or the lowest value) to the highest bar, stacked bars counted whole.
QValueAxis *ValueAxis(const GraphPlan &plan, bool stacked)
{
    double low = 0, high = 0;
    for (int p = 0; p < plan.Points(); ++p) {
        double up = 0, down = 0;
        for (const std::vector<db::Currency> &series : plan.values) {
            const double value = series[size_t(p)].ToDouble();
            if (stacked)
                (value < 0 ? down : up) += value;
            else
                up = std::max(up, value), down = std::min(down, value);
        }
        high = std::max(high, up);
        low = std::min(low, down);
    }
    auto *axis = new QValueAxis;
    axis->setRange(low, high > low ? high : low + 1);
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.10g"));
    return axis;
}

void AddAxes(QChart *chart, QAbstractSeries *series, QAbstractAxis *categories, QAbstractAxis *values,
             bool horizontal, const GraphPlan &plan)
{
    QAbstractAxis *bottom = horizontal ? values : categories;
    QAbstractAxis *left = horizontal ? categories : values;
    bottom->setTitleText(plan.bottomTitle);
    left->setTitleText(plan.leftTitle);
    // No grid unless the graph asks for vertical lines.
    left->setGridLineVisible(false);
    bottom->setGridLineVisible(plan.verticalGrid);
    chart->addAxis(bottom, Qt::AlignBottom);
    chart->addAxis(left, Qt::AlignLeft);
    series->attachAxis(bottom);
    series->attachAxis(left);
}

void AddBars(QChart *chart, const GraphPlan &plan)
{
    QAbstractBarSeries *series = BarSeriesFor(plan.style);
    for (int s = 0; s < plan.Series(); ++s) {
        auto *set = new QBarSet(s < int(plan.legends.size()) ? plan.legends[size_t(s)] : QString());
        for (const db::Currency value : plan.values[size_t(s)])
            *set << value.ToDouble();
        series->append(set);
    }
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(DistinctLabels(plan.labels));
    AddAxes(chart, series, categories, ValueAxis(plan, plan.style == 2 || plan.style == 3),
            Horizontal(plan.style), plan);
}

// A line's points stand at 0 .. P - 1; each label at its own point, and points without one show none (the
// weekly line labels only each month's first week).
void AddLines(QChart *chart, const GraphPlan &plan)
{
    auto *places = new QCategoryAxis;
    places->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    places->setRange(-0.5, plan.Points() - 0.5);
    QStringList shown;
    for (int p = 0; p < plan.Points(); ++p) {
        if (plan.labels[size_t(p)].isEmpty())
            continue;
        QString text = plan.labels[size_t(p)];
        while (shown.contains(text))
            text += QChar(0x200B);
        shown << text;
        places->append(text, p);
    }
    QValueAxis *values = ValueAxis(plan, false);
    bool axesAdded = false;
    for (int s = 0; s < plan.Series(); ++s) {
        auto *series = new QLineSeries;
        series->setName(s < int(plan.legends.size()) ? plan.legends[size_t(s)] : QString());
        for (int p = 0; p < plan.Points(); ++p)
            series->append(p, plan.values[size_t(s)][size_t(p)].ToDouble());
        chart->addSeries(series);
        if (!axesAdded) {
            AddAxes(chart, series, places, values, false, plan);
            axesAdded = true;
        } else {
            series->attachAxis(places);
            series->attachAxis(values);
        }
    }
}

void AddPie(QChart *chart, const GraphPlan &plan)
{
    auto *series = new QPieSeries;
    series->setPieSize(0.7);
    for (int p = 0; p < plan.Points(); ++p) {
        const QString label = p < int(plan.pieLabels.size()) ? plan.pieLabels[size_t(p)] : QString();
        QPieSlice *slice = series->append(label, std::max(0.0, plan.values.front()[size_t(p)].ToDouble()));
        slice->setLabelVisible(!label.isEmpty());
        slice->setExploded(p == plan.pulled);
    }
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    // The slices show their percentages; the legend names them by the point labels.
    const QList<QLegendMarker *> markers = chart->legend()->markers(series);
    for (int p = 0; p < markers.size() && p < plan.Points(); ++p)
        markers[p]->setLabel(plan.labels[size_t(p)]);
    if (!plan.bottomTitle.isEmpty()) {
        auto *under = new QGraphicsSimpleTextItem(plan.bottomTitle, chart);
        QObject::connect(chart, &QChart::plotAreaChanged, chart, [under](const QRectF &area) {
            const QRectF box = under->boundingRect();
            under->setPos(area.center().x() - box.width() / 2, area.bottom() - box.height());
        });
    }
}

} // namespace

QChart *BuildChart(const GraphPlan &plan)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    chart->setTitle(plan.title);
    if (plan.Points() > 0 && plan.Series() > 0) {
        switch (plan.kind) {
        case GraphKind::Bar:
            AddBars(chart, plan);
            break;
        case GraphKind::Line:
            AddLines(chart, plan);
            break;
        case GraphKind::Pie:
            AddPie(chart, plan);
            break;
        }
    }
    chart->legend()->setVisible(plan.kind == GraphKind::Pie || plan.Series() > 1);
    return chart;
}

QSize GraphPictureSize()
{
    return {kChartWidthTwips * kPictureDpi / 1440, kChartHeightTwips * kPictureDpi / 1440};
}

namespace {

// The chart as the graph window lays it out (15 twips a pixel), in a scene of its own, laid out at once; a
// picture or a page scales it whole, so its texts keep their share of the graph.
struct ChartScene
{
    QGraphicsScene scene;
    QChart *chart;

    explicit ChartScene(const GraphPlan &plan) : chart(BuildChart(plan))
    {
        scene.addItem(chart);
        chart->setGeometry(QRectF(0, 0, kChartWidthTwips / 15.0, kChartHeightTwips / 15.0));
        scene.setSceneRect(chart->geometry());
        if (chart->layout())
            chart->layout()->activate();
    }
};

} // namespace

void PaintGraph(const GraphPlan &plan, QPainter &painter, const QRectF &target)
{
    ChartScene made(plan);
    const QRectF source = made.scene.sceneRect();
    // The largest rectangle of the picture's ratio that fits, centred.
    const qreal scale = std::min(target.width() / source.width(), target.height() / source.height());
    const QSizeF size = source.size() * scale;
    const QRectF place(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(place, Qt::white);
    made.scene.render(&painter, place, source);
    painter.restore();
}

QImage RenderGraph(const GraphPlan &plan, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintGraph(plan, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QString WriteGraphPicture(const GraphPlan &plan, const QString &file)
{
    QImageWriter writer(file, QFileInfo(file).suffix().toLower().toLatin1());
    if (writer.write(RenderGraph(plan)))
        return {};
    return writer.errorString();
}

} // namespace vestrel::profiles
