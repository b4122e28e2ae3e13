/*
 * Paints the label's text itself, dropping trailing joined parts until the rest fits and eliding
 * only what still overflows.
 */
#include "ui/CaptionLabel.h"

#include <QPainter>

#include <algorithm>

namespace vestrel::ui {

QRect CaptionLabel::TextArea() const
{
    // The margin is split evenly: kTextMargins 6 leaves 3 pixels on the left and 3 on the right.
    return contentsRect().adjusted(kTextMargins / 2, 0, -kTextMargins / 2, 0);
}

QString CaptionLabel::Shown() const
{
    const QFontMetrics metrics = fontMetrics();
    const int room = TextArea().width();
    QString shown = text();
    while (metrics.horizontalAdvance(shown) > room) {
        qsizetype cut = -1;
        for (const QString &joint : {QStringLiteral(", "), QStringLiteral(" - "), QStringLiteral(" \u2014 ")})
            cut = std::max(cut, shown.lastIndexOf(joint));
        // With no joint left, or one at position 0 that would empty the text, the loop stops and
        // elidedText cuts what remains.
        if (cut <= 0)
            break;
        shown.truncate(cut);
    }
    return metrics.elidedText(shown, Qt::ElideRight, room);
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(TextArea(), Qt::AlignLeft | Qt::AlignVCenter, Shown());
}

} // namespace vestrel::ui
