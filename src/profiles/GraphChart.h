#pragma once

#include "profiles/rules/GraphPlan.h"

#include <QGraphicsScene>
#include <QImage>
#include <QSize>

class QChart;
class QPainter;
class QRectF;

namespace vestrel::profiles {

// A fresh chart of the graph: nothing of an earlier drawing (series, grid, axes) is carried over. The caller
// owns it (a chart view or a scene takes it).
QChart *BuildChart(const GraphPlan &plan);

// The graph picture's size: the chart's 9375 x 5415-twip place at 288 pixels to the inch
// (1875 x 1083).
QSize GraphPictureSize();

// The size at which a chart is laid out, in the window and for a picture or a page alike (15 twips a pixel):
// a picture or a page scales it whole, so its texts keep their share of the graph.
QSizeF GraphLayoutSize();

// A chart that no window shows is never laid out: this one is, in a scene of its own, at the layout size.
struct LaidOutGraph
{
    explicit LaidOutGraph(const GraphPlan &plan);

    QGraphicsScene scene;
    QChart *chart;
};

// The graph drawn on white at that size.
QImage RenderGraph(const GraphPlan &plan, QSize size = GraphPictureSize());
// The graph drawn into target of a painter (a printed page), keeping the picture's ratio.
void PaintGraph(const GraphPlan &plan, QPainter &painter, const QRectF &target);

// Writes the graph picture to the file; the format by its suffix ("png", "bmp"). The empty text on success,
// else why not.
QString WriteGraphPicture(const GraphPlan &plan, const QString &file);

} // namespace vestrel::profiles
