/*
 * Converts between &H00BBGGRR numbers and QColor, and sets or reads a widget's palette with them;
 * each setter changes only the three roles it names.
 */
#include "ui/Colours.h"

#include <QPalette>
#include <QWidget>

namespace vestrel::ui {

QColor BgrColor(quint32 bbggrr)
{
    // Red comes from the low byte and blue from the high one: kNavy 0x00800000 gives red 0, green
    // 0 and blue 128.
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

quint32 ToBgr(const QColor &colour)
{
    return quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
}

void SetBackColor(QWidget *widget, quint32 bbggrr)
{
    QPalette palette = widget->palette();
    const QColor colour = BgrColor(bbggrr);
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
    // Without this, a plain widget does not paint its Window colour behind itself.
    widget->setAutoFillBackground(true);
}

void SetForeColor(QWidget *widget, quint32 bbggrr)
{
    QPalette palette = widget->palette();
    const QColor colour = BgrColor(bbggrr);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void SetColours(QWidget *widget, quint32 fore, quint32 back)
{
    SetForeColor(widget, fore);
    SetBackColor(widget, back);
}

void ShowFocus(QWidget *box, bool focused)
{
    SetColours(box, focused ? kYellow : kBlack, focused ? kNavy : kWhite);
}

quint32 BackColor(const QWidget *widget)
{
    // This reads whichever role the widget paints its background with, so it follows that role
    // rather than always Window.
    return ToBgr(widget->palette().color(widget->backgroundRole()));
}

quint32 ForeColor(const QWidget *widget)
{
    return ToBgr(widget->palette().color(widget->foregroundRole()));
}

} // namespace vestrel::ui
