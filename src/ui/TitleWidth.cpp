#include "ui/TitleWidth.h"

#include <QApplication>
#include <QFontMetrics>

namespace vestrel::ui {

namespace {
// Room for the bar's icon and its three buttons with their padding, as lines of text high, so it grows
// with the face.
constexpr int kBarRoomInLines = 9;
} // namespace

int TitleFitWidth(const QString &title)
{
    QFont face = QApplication::font();
    face.setBold(true);
    const QFontMetrics metrics(face);
    return metrics.horizontalAdvance(title) + kBarRoomInLines * metrics.height();
}

} // namespace vestrel::ui
