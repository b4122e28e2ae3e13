// Draws the pictures the program folder carries: the church picture of the main window, the
// splash picture and the background of the certificate dialog. Drawn at build time so the tree holds no
// binary art.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <cstdio>

namespace {

// Every point is given as a fraction of the area through `at`, so one drawing fills both the
// 327×247 main picture and a 200×252 part of the splash: in QRectF(24, 24, 200, 252), at(0.5, 0.5)
// is (124, 150).
void DrawChurch(QPainter &p, const QRectF &area)
{
    const qreal w = area.width();
    const qreal h = area.height();
    auto at = [&](qreal x, qreal y) { return QPointF(area.left() + x * w, area.top() + y * h); };

    // The sky runs from the top of the area to its bottom, not of the whole image.
    QLinearGradient sky(at(0, 0), at(0, 1));
    sky.setColorAt(0, QColor(120, 170, 225));
    sky.setColorAt(1, QColor(215, 232, 250));
    p.fillRect(area, sky);
    // Shapes are filled without an outline, and the ground covers the bottom 18% of the area (0.82
    // to 1).
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(96, 150, 72));
    p.drawRect(QRectF(at(0, 0.82), at(1, 1)));

    const QColor stone(236, 226, 205);
    const QColor roof(140, 52, 40);
    // The brush is set again on each call because the walls between the roofs change it.
    auto roofOver = [&](QPointF left, QPointF top, QPointF right) {
        p.setBrush(roof);
        p.drawPolygon(QPolygonF{left, top, right});
    };

    // Nave and its roof; tower, spire and cross.
    p.setBrush(stone);
    // The nave ends at x 0.62, where the tower starts, in stone 5% darker (darker(105)).
    p.drawRect(QRectF(at(0.18, 0.50), at(0.62, 0.84)));
    roofOver(at(0.15, 0.51), at(0.40, 0.34), at(0.65, 0.51));
    p.setBrush(stone.darker(105));
    p.drawRect(QRectF(at(0.62, 0.30), at(0.80, 0.84)));
    roofOver(at(0.60, 0.31), at(0.71, 0.10), at(0.82, 0.31));
    p.setBrush(QColor(200, 160, 40));
    // The cross is an upright from 0.02 to 0.11 and a crossbar that spans it at both ends.
    p.drawRect(QRectF(at(0.704, 0.02), at(0.716, 0.11)));
    p.drawRect(QRectF(at(0.69, 0.045), at(0.73, 0.058)));

    // Door and windows.
    p.setBrush(QColor(92, 60, 36));
    // The corner radii are in pixels, so they stay the same size whatever the area.
    p.drawRoundedRect(QRectF(at(0.67, 0.66), at(0.75, 0.84)), 6, 6);
    p.setBrush(QColor(70, 100, 160));
    // Three windows 0.07 wide whose left edges are 0.12 apart, which leaves 0.05 between them.
    for (qreal x : {0.23, 0.35, 0.47})
        p.drawRoundedRect(QRectF(at(x, 0.58), at(x + 0.07, 0.74)), 4, 4);
    p.drawEllipse(QRectF(at(0.685, 0.38), at(0.735, 0.45)));
}

// Parchment with a gilt double rule and a faint cross in a corner, light enough for the dialog's captions.
QImage CertificateBackground()
{
    // The gradient fills every pixel, so no unset RGB32 content shows.
    QImage image(376, 252, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, image.width(), image.height());
    paper.setColorAt(0, QColor(252, 248, 234));
    paper.setColorAt(1, QColor(240, 230, 204));
    p.fillRect(image.rect(), paper);
    const QColor gilt(190, 150, 60);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gilt, 2));
    // An outer rule 2 wide inset by 3, then a thin inner rule inset by 7 to make the double line.
    p.drawRect(QRectF(image.rect()).adjusted(3, 3, -3, -3));
    p.setPen(QPen(gilt, 0.75));
    p.drawRect(QRectF(image.rect()).adjusted(7, 7, -7, -7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(228, 214, 178));
    // The upright (x 340 to 348) and the crossbar (x 330 to 358) share the centre x 344, so the
    // cross is symmetric.
    p.drawRect(QRectF(340, 196, 8, 42));
    p.drawRect(QRectF(330, 206, 28, 7));
    return image;
}

bool Save(const QImage &image, const char *path, const char *format)
{
    // The format is named rather than taken from the path's extension.
    if (image.save(QString::fromLocal8Bit(path), format))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // All three output paths are needed; a wrong count exits with 2, which is kept apart from the
    // 1 returned when a save fails.
    if (argc != 4) {
        std::fprintf(stderr, "usage: MakePictures CHURCH.bmp SPLASH.png CERTIFICATE.png\n");
        return 2;
    }
    QImage church(327, 247, QImage::Format_RGB32);
    {
        // The painter is kept in its own block so it ends, finishing its drawing, before the image
        // is saved.
        QPainter p(&church);
        p.setRenderHint(QPainter::Antialiasing);
        DrawChurch(p, church.rect());
    }

    QImage splash(480, 300, QImage::Format_RGB32);
    {
        QPainter p(&splash);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient band(0, 0, 0, splash.height());
        band.setColorAt(0, QColor(20, 40, 96));
        band.setColorAt(1, QColor(48, 80, 150));
        p.fillRect(splash.rect(), band);
        p.setPen(QPen(QColor(200, 160, 40), 3));
        p.setBrush(Qt::NoBrush);
        p.drawRect(splash.rect().adjusted(6, 6, -7, -7));
        p.setPen(Qt::NoPen);
        // The church takes the left part of the splash, inside the gold frame.
        DrawChurch(p, QRectF(24, 24, 200, 252));
    }
    // && stops at the first save that fails, so later files are not written and the result is 1.
    return Save(church, argv[1], "BMP") && Save(splash, argv[2], "PNG") &&
                   Save(CertificateBackground(), argv[3], "PNG")
               ? 0
               : 1;
}
