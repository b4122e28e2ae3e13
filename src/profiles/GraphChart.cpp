#include "profiles/GraphChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsLineItem>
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
#include <cmath>
#include <memory>
#include <numbers>

namespace vestrel::profiles {

namespace {

// The chart's place on the graph window, in twips, and the picture's resolution.
constexpr int kChartWidthTwips = 9375, kChartHeightTwips = 5415, kPictureDpi = 288;

// Colours told apart by hue and by lightness, so that a legend matches them on screen and a black-and-white
// printer still tells neighbours apart (a colour-blind safe set, dark and light in turn).
const QColor &PaletteColour(int i)
{
    static const QColor colours[] = {
        QColor(0x33, 0x22, 0x88), QColor(0x88, 0xCC, 0xEE), QColor(0x11, 0x77, 0x33),
        QColor(0xDD, 0xCC, 0x77), QColor(0x88, 0x22, 0x55), QColor(0x44, 0xAA, 0x99),
        QColor(0xCC, 0x66, 0x77), QColor(0x99, 0x99, 0x33), QColor(0xAA, 0x44, 0x99),
        QColor(0xDD, 0xDD, 0xDD), QColor(0x00, 0x00, 0x00)};
    return colours[size_t(i) % std::size(colours)];
}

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

// A text broken at its blanks into lines no wider than width; a word wider than that stands on its own line.
QStringList Wrapped(const QString &text, const QFontMetricsF &metrics, qreal width)
{
    QStringList lines;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.back() + QLatin1Char(' ') + word) <= width)
            lines.back() += QLatin1Char(' ') + word;
        else
            lines << word;
    }
    return lines;
}

// The labels under the bars of a vertical bar graph and its bottom title, laid out here: the chart's own axis
// labels are cut with "..." when wider than their place ("100.00 - ...", "BiWee..."), where these wrap at
// their blanks, and a word still wider than its place takes a smaller size. The chart keeps room for them
// below its plot area, and they follow the plot area wherever the chart lays it.
class LabelsUnderBars : public QObject
{
public:
    LabelsUnderBars(QChart *chart, QAbstractAxis *categories, const GraphPlan &plan)
        : QObject(chart), m_chart(chart), m_font(categories->labelsFont()),
          m_titleFont(categories->titleFont())
    {
        categories->setLabelsVisible(false);
        for (const QString &label : plan.labels) {
            auto *item = new QGraphicsSimpleTextItem(chart);
            item->setBrush(categories->labelsBrush());
            m_labels.push_back({label, item});
        }
        if (!plan.bottomTitle.isEmpty()) {
            m_title = new QGraphicsSimpleTextItem(plan.bottomTitle, chart);
            m_title->setFont(m_titleFont);
            m_title->setBrush(categories->titleBrush());
        }
        connect(chart, &QChart::plotAreaChanged, this, &LabelsUnderBars::Place);
    }

private:
    struct Label
    {
        QString text;
        QGraphicsSimpleTextItem *item;
    };

    // Sets each label to its lines at the largest size (down to 70%) at which they fit its place.
    qreal Fit(qreal place)
    {
        qreal tallest = 0;
        for (Label &label : m_labels) {
            QFont font = m_font;
            QStringList lines;
            for (qreal scale = 1.0;; scale -= 0.05) {
                font.setPointSizeF(m_font.pointSizeF() * scale);
                const QFontMetricsF metrics(font);
                lines = Wrapped(label.text, metrics, place);
                const bool fits = std::all_of(lines.begin(), lines.end(), [&](const QString &line) {
                    return metrics.horizontalAdvance(line) <= place;
                });
                if (fits || scale <= 0.7)
                    break;
            }
            label.item->setFont(font);
            label.item->setText(lines.join(QLatin1Char('\n')));
            tallest = std::max(tallest, label.item->boundingRect().height());
        }
        return tallest;
    }

    void Place(const QRectF &area)
    {
        if (m_labels.empty() || area.width() <= 0)
            return;
        const qreal slot = area.width() / qreal(m_labels.size());
        const qreal tallest = Fit(slot - 6);
        const qreal top = area.bottom() + kGap;
        for (size_t p = 0; p < m_labels.size(); ++p) {
            QGraphicsSimpleTextItem *item = m_labels[p].item;
            const qreal centre = area.left() + (qreal(p) + 0.5) * slot;
            item->setPos(centre - item->boundingRect().width() / 2, top);
        }
        qreal needed = tallest + 2 * kGap;
        if (m_title) {
            const QRectF box = m_title->boundingRect();
            m_title->setPos(area.center().x() - box.width() / 2, top + tallest + kGap);
            needed += box.height() + kGap;
        }
        // Room below the plot area for what stands there; the chart lays itself out again once.
        QMargins margins = m_chart->margins();
        if (std::abs(margins.bottom() - needed) > 1) {
            margins.setBottom(int(std::ceil(needed)));
            m_chart->setMargins(margins);
        }
    }

    static constexpr qreal kGap = 6;
    QChart *m_chart;
    QFont m_font;
    QFont m_titleFont;
    std::vector<Label> m_labels;
    QGraphicsSimpleTextItem *m_title = nullptr;
};

void AddBars(QChart *chart, const GraphPlan &plan)
{
    QAbstractBarSeries *series = BarSeriesFor(plan.style);
    for (int s = 0; s < plan.Series(); ++s) {
        auto *set = new QBarSet(s < int(plan.legends.size()) ? plan.legends[size_t(s)] : QString());
        set->setColor(PaletteColour(s));
        set->setBorderColor(PaletteColour(s));
        for (const db::Currency value : plan.values[size_t(s)])
            *set << value.ToDouble();
        series->append(set);
    }
    // Bars side by side share their place: wide enough to read however many there are.
    series->setBarWidth(plan.Series() > 1 ? 0.9 : 0.6);
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(DistinctLabels(plan.labels));
    const bool horizontal = Horizontal(plan.style);
    AddAxes(chart, series, categories, ValueAxis(plan, plan.style == 2 || plan.style == 3), horizontal, plan);
    if (!horizontal) {
        categories->setTitleText(QString());
        new LabelsUnderBars(chart, categories, plan);
    }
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
        series->setPen(QPen(PaletteColour(s), 2));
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

// The labels of a pie's slices, laid out here in a column on each side of the pie, each joined to its slice
// by a line: the chart's own labels run off the chart or vanish for a small slice pulled out of the pie. The
// columns keep the labels apart, and the pie shrinks to leave them room inside the plot area; a bottom title
// stands under the pie.
class PieLabels : public QObject
{
public:
    PieLabels(QChart *chart, QPieSeries *series, const GraphPlan &plan)
        : QObject(chart), m_chart(chart), m_series(series)
    {
        const QFont font = series->slices().isEmpty() ? QFont() : series->slices().front()->labelFont();
        const QBrush ink(chart->legend()->labelColor());
        for (int p = 0; p < series->count() && p < int(plan.pieLabels.size()); ++p) {
            if (plan.pieLabels[size_t(p)].isEmpty())
                continue;
            auto *text = new QGraphicsSimpleTextItem(plan.pieLabels[size_t(p)], chart);
            text->setFont(font);
            text->setBrush(ink);
            auto *line = new QGraphicsLineItem(chart);
            line->setPen(QPen(QColor(0x60, 0x60, 0x60), 0.8));
            m_labels.push_back({series->slices()[p], text, line, 0, false});
        }
        if (!plan.bottomTitle.isEmpty()) {
            m_title = new QGraphicsSimpleTextItem(plan.bottomTitle, chart);
            QFont bold = font;
            bold.setBold(true);
            m_title->setFont(bold);
            m_title->setBrush(ink);
        }
        connect(chart, &QChart::plotAreaChanged, this, &PieLabels::Place);
    }

private:
    struct Label
    {
        QPieSlice *slice;
        QGraphicsSimpleTextItem *text;
        QGraphicsLineItem *line;
        qreal y;
        bool right;
    };

    static constexpr qreal kArm = 14;

    void Place(const QRectF &plot)
    {
        QRectF area = plot;
        if (m_title) {
            // Under the pie, and whole within the chart where it is wider than the room beside the legend.
            const QRectF box = m_title->boundingRect();
            const QRectF chart = m_chart->rect().adjusted(4, 0, -4, 0);
            const qreal left = std::clamp(area.center().x() - box.width() / 2, chart.left(),
                                          std::max(chart.left(), chart.right() - box.width()));
            m_title->setPos(left, area.bottom() - box.height());
            area.setBottom(area.bottom() - box.height() - 4);
        }
        qreal widest = 0;
        for (const Label &label : m_labels)
            widest = std::max(widest, label.text->boundingRect().width());
        // The pie as large as leaves a column of labels on each side, at most seven tenths of the area.
        const qreal side = std::min(area.width(), area.height());
        const qreal exploded = 1 + m_series->slices().front()->explodeDistanceFactor();
        const qreal diameter =
            std::clamp(std::min(side * 0.7, (area.width() - 2 * (widest + kArm + 4)) / exploded), side * 0.3,
                       side * 0.7);
        m_series->setPieSize(diameter / side);
        const QPointF centre = area.center();
        const qreal radius = diameter / 2;
        m_series->setHorizontalPosition((centre.x() - plot.left()) / plot.width());
        m_series->setVerticalPosition((centre.y() - plot.top()) / plot.height());

        std::vector<Label *> left, right;
        for (Label &label : m_labels) {
            const qreal angle =
                (label.slice->startAngle() + label.slice->angleSpan() / 2) * std::numbers::pi / 180;
            label.right = std::sin(angle) >= 0;
            const qreal reach = radius * (label.slice->isExploded() ? exploded : 1) + kArm;
            const qreal height = label.text->boundingRect().height();
            label.y = centre.y() - std::cos(angle) * reach - height / 2;
            (label.right ? right : left).push_back(&label);
        }
        for (std::vector<Label *> *column : {&left, &right}) {
            Stack(*column, area);
            for (Label *label : *column) {
                const qreal angle =
                    (label->slice->startAngle() + label->slice->angleSpan() / 2) * std::numbers::pi / 180;
                const qreal rim = radius * (label->slice->isExploded() ? exploded : 1);
                const QPointF from(centre.x() + std::sin(angle) * rim, centre.y() - std::cos(angle) * rim);
                const QRectF box = label->text->boundingRect();
                const qreal edge = label->right ? centre.x() + radius * exploded + kArm
                                                : centre.x() - radius * exploded - kArm;
                label->text->setPos(label->right ? edge + 2 : edge - 2 - box.width(), label->y);
                label->line->setLine(QLineF(from, QPointF(edge, label->y + box.height() / 2)));
            }
        }
    }

    // Labels of one side from the top down, each below the one before and all inside the area.
    static void Stack(std::vector<Label *> &column, const QRectF &area)
    {
        std::sort(column.begin(), column.end(), [](const Label *a, const Label *b) { return a->y < b->y; });
        qreal next = area.top();
        for (Label *label : column) {
            label->y = std::max(label->y, next);
            next = label->y + label->text->boundingRect().height() + 1;
        }
        qreal limit = area.bottom();
        for (auto it = column.rbegin(); it != column.rend(); ++it) {
            const qreal height = (*it)->text->boundingRect().height();
            (*it)->y = std::min((*it)->y, limit - height);
            limit = (*it)->y - 1;
        }
    }

    QChart *m_chart;
    QPieSeries *m_series;
    std::vector<Label> m_labels;
    QGraphicsSimpleTextItem *m_title = nullptr;
};

void AddPie(QChart *chart, const GraphPlan &plan)
{
    auto *series = new QPieSeries;
    for (int p = 0; p < plan.Points(); ++p) {
        QPieSlice *slice =
            series->append(plan.labels[size_t(p)], std::max(0.0, plan.values.front()[size_t(p)].ToDouble()));
        slice->setColor(PaletteColour(p));
        slice->setBorderColor(Qt::white);
        slice->setLabelVisible(false);
        slice->setExploded(p == plan.pulled);
    }
    chart->addSeries(series);
    chart->legend()->setAlignment(Qt::AlignRight);
    // The legend names the slices by the point labels.
    const QList<QLegendMarker *> markers = chart->legend()->markers(series);
    for (int p = 0; p < markers.size() && p < plan.Points(); ++p)
        markers[p]->setLabel(plan.labels[size_t(p)]);
    new PieLabels(chart, series, plan);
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

QSizeF GraphLayoutSize()
{
    return {kChartWidthTwips / 15.0, kChartHeightTwips / 15.0};
}

LaidOutGraph::LaidOutGraph(const GraphPlan &plan) : chart(BuildChart(plan))
{
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), GraphLayoutSize()));
    scene.setSceneRect(chart->geometry());
    if (chart->layout())
        chart->layout()->activate();
}

void PaintGraph(const GraphPlan &plan, QPainter &painter, const QRectF &target)
{
    LaidOutGraph made(plan);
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
