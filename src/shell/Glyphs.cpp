/*
 * Paints the program's small pictures in code onto transparent square pixmaps, so no image files
 * are needed. Local helpers each draw one shape, a cross or a padlock, as fractions of the size
 * they are given. The public functions choose the size and colours and call those helpers, so
 * every shape scales with its pixmap.
 */
#include "shell/Glyphs.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace vestrel::shell {

namespace {

QPixmap Blank(int size)
{
    // A pixmap made this way has undefined contents, so it is cleared to transparent before
    // anything is painted.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void DrawCross(QPainter &p, const QRectF &r, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The upright bar is 16% of the width wide, centred, and runs from 12% to 88% of the height.
    // At 32 pixels it spans x 13.44 to 18.56.
    p.drawRect(QRectF(r.center().x() - r.width() * 0.08, r.top() + r.height() * 0.12, r.width() * 0.16,
                      r.height() * 0.76));
    // The crossbar spans 22% to 78% of the width, between 30% and 45% of the height, so it crosses
    // the upright nearer the top.
    p.drawRect(
        QRectF(r.left() + r.width() * 0.22, r.top() + r.height() * 0.3, r.width() * 0.56, r.height() * 0.15));
}

void DrawLock(QPainter &p, int size, bool open, const QColor &body)
{
    const qreal s = size;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), s * 0.09));
    p.setBrush(Qt::NoBrush);
    const QRectF shackle(s * 0.28, s * 0.08, s * 0.44, s * 0.5);
    // Qt angles are in sixteenths of a degree, so 0 to 180*16 draws the upper half of the
    // shackle's ellipse. The open lock moves it 18% right and 4% up, off the body's centre.
    if (open)
        p.drawArc(shackle.translated(s * 0.18, -s * 0.04), 0, 180 * 16);
    else
        p.drawArc(shackle, 0, 180 * 16);
    // The body is painted after the shackle and without a pen, so its fill covers the shackle's
    // ends where the two meet.
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(s * 0.18, s * 0.4, s * 0.64, s * 0.5), s * 0.06, s * 0.06);
}

} // namespace

QPixmap ProductPixmap(int size)
{
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 50, 110));
    p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.15, size * 0.15);
    DrawCross(p, QRectF(0, 0, size, size), QColor(220, 180, 60));
    return pixmap;
}

QIcon ProductIcon()
{
    QIcon icon;
    // Three sizes let the platform pick the closest one for title bars, task lists and larger
    // views.
    for (int size : {16, 32, 48})
        icon.addPixmap(ProductPixmap(size));
    return icon;
}

QPixmap MainButtonIcon(int index)
{
    // One colour per button, with the module's first letter; the Exit button shows a door.
    static const std::array<QColor, 11> colours = {
        QColor(40, 100, 180), QColor(30, 140, 70), QColor(150, 80, 160), QColor(200, 120, 30),
        QColor(40, 150, 200), QColor(190, 60, 60), QColor(90, 90, 90),   QColor(200, 170, 40),
        QColor(210, 90, 140), QColor(120, 70, 40), QColor(160, 40, 40),
    };
    static const char letters[] = "PDMPBCDFMMX";
    const int size = 32;
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Indices wrap around, so index 11 gets the first colour and the first letter again.
    p.setBrush(colours[static_cast<size_t>(index) % colours.size()]);
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter,
               QString(QLatin1Char(letters[static_cast<size_t>(index) % (sizeof(letters) - 1)])));
    return pixmap;
}

QPixmap LockedPicture()
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    DrawLock(p, 32, false, QColor(180, 40, 40));
    return pixmap;
}

QPixmap UnlockedPicture()
{
    QPixmap pixmap = Blank(32);
    QPainter p(&pixmap);
    DrawLock(p, 32, true, QColor(40, 150, 60));
    return pixmap;
}

} // namespace vestrel::shell
