/*
 * Draws a panel face filled with a BBGGRR back colour, with an outer bevel and an optional inner
 * bevel. It then shows either a word-wrapped caption or, once a flood percentage has been set, a
 * gauge bar whose filled part shows the percentage in white on dark blue. The setters store a
 * value and schedule a repaint. The mouse handlers turn left-button presses and releases into
 * signals, and emit Clicked only when a seen press ends with a release inside the panel.
 */
#include "ui/Panel3D.h"

#include "ui/Colours.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vestrel::ui {

Panel3D::Panel3D(QWidget *parent) : QWidget(parent)
{
    // Hover handling and mouse tracking let moves with no button held reach mouseMoveEvent, which
    // reports each one as MouseMoved.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

// Delegating to the parent-only constructor keeps its hover and tracking setup for captioned
// panels too.
Panel3D::Panel3D(const QString &caption, QWidget *parent) : Panel3D(parent)
{
    m_caption = caption;
}

void Panel3D::SetCaption(const QString &caption)
{
    // An unchanged caption costs no repaint.
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void Panel3D::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void Panel3D::SetBevelOuter(Bevel bevel)
{
    m_bevelOuter = bevel;
    update();
}

void Panel3D::SetBevelInner(Bevel bevel)
{
    m_bevelInner = bevel;
    update();
}

void Panel3D::SetBevelWidth(int width)
{
    // A negative width becomes 0, which DrawBevel treats as no bevel at all.
    m_bevelWidth = std::max(0, width);
    update();
}

void Panel3D::SetBackColor(quint32 bbggrr)
{
    m_backColor = bbggrr;
    update();
}

void Panel3D::SetFloodPercent(float percent)
{
    // NaN or infinity becomes 0 first, because std::clamp passes a NaN through unchanged.
    if (!std::isfinite(percent))
        percent = 0;
    m_floodPercent = std::clamp(percent, 0.0f, 100.0f);
    // Any percentage, 0 included, turns the panel into a gauge, and nothing here turns it back.
    m_flood = true;
    update();
}

QSize Panel3D::sizeHint() const
{
    // An empty caption is measured as "100%" so a gauge's widest text fits; 16 by 10 pixels of
    // padding go around it.
    const QSize text =
        fontMetrics().size(Qt::TextSingleLine, m_caption.isEmpty() ? QStringLiteral("100%") : m_caption);
    return text + QSize(16, 10);
}

void DrawBevel(QPainter &painter, QRect &rect, Panel3D::Bevel bevel, int width)
{
    if (bevel == Panel3D::None || width <= 0)
        return;
    const QColor light = Qt::white;
    const QColor dark = QColor(128, 128, 128);
    const QColor topLeft = bevel == Panel3D::Raised ? light : dark;
    const QColor bottomRight = bevel == Panel3D::Raised ? dark : light;
    // Each pass draws one ring and shrinks rect by a pixel on every side, so width 2 on a 20x10
    // rect leaves 16x6. The loop stops once rect is a pixel or less across.
    for (int i = 0; i < width && rect.width() > 1 && rect.height() > 1; ++i) {
        painter.setPen(topLeft);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

QRect Panel3D::CaptionRect() const
{
    // The outer width, plus the inner width with its one-pixel gap; outer width 2 with an inner
    // bevel gives 5, plus 2 more pixels at the sides.
    const int bevels =
        (m_bevelOuter != None ? m_bevelWidth : 0) + (m_bevelInner != None ? 1 + m_bevelWidth : 0);
    return rect().adjusted(bevels + 2, bevels, -bevels - 2, -bevels);
}

void Panel3D::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect rect = this->rect();
    // The whole face is filled before the bevels are drawn over its edges.
    painter.fillRect(rect, BgrColor(m_backColor));
    DrawBevel(painter, rect, m_bevelOuter, m_bevelWidth);
    if (m_bevelInner != None) {
        // Leaves a one-pixel band of back colour between the two bevels, which CaptionRect counts
        // as its 1.
        rect.adjust(1, 1, -1, -1);
        DrawBevel(painter, rect, m_bevelInner, m_bevelWidth);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    if (!m_flood) {
        painter.drawText(CaptionRect(), int(m_alignment) | Qt::TextWordWrap, m_caption);
        return;
    }
    // Rounds half away from zero, so 42.5 shows as "43%".
    const QString percent = QString::number(int(std::lround(m_floodPercent))) + QLatin1Char('%');
    QRect filled = rect;
    // Measured inside the bevels: 25% of a 200-pixel face fills 50 pixels from the left.
    filled.setWidth(int(std::lround(rect.width() * m_floodPercent / 100.0f)));
    // Drawn once across the whole face in the text colour, so the part right of the bar keeps that
    // colour.
    painter.drawText(rect, Qt::AlignCenter, percent);
    // The filled part shows its share of the text inverted, as a gauge does.
    painter.fillRect(filled, QColor(0, 0, 128));
    painter.save();
    painter.setClipRect(filled);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, percent);
    painter.restore();
}

void Panel3D::mousePressEvent(QMouseEvent *event)
{
    // Other buttons get the default widget handling and no signals.
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    emit MousePressed();
}

void Panel3D::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Every left release clears the press. A press, a drag off the panel and a release outside
    // emits MouseReleased but not Clicked.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    emit MouseReleased();
    if (wasPressed && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void Panel3D::mouseMoveEvent(QMouseEvent *event)
{
    emit MouseMoved();
    QWidget::mouseMoveEvent(event);
}

void Panel3D::enterEvent(QEnterEvent *event)
{
    // Entering emits MouseMoved as well, so listeners hear of the pointer before its first move.
    emit MouseMoved();
    QWidget::enterEvent(event);
}

} // namespace vestrel::ui
