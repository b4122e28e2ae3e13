#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

namespace vestrel::ui {

// Colours written as the documented &H00BBGGRR numbers (blue in the high byte, red in the low one).
constexpr quint32 kWhite = 0x00FFFFFF;
constexpr quint32 kBlack = 0x00000000;
constexpr quint32 kLightGrey = 0x00C0C0C0;
constexpr quint32 kLightYellow = 0x00C0FFFF;
constexpr quint32 kYellow = 0x0000FFFF;
// A field served by an open pick list, and the lit church block: this yellow on navy.
constexpr quint32 kPickYellow = 0x000FFFFF;
constexpr quint32 kNavy = 0x00800000;
constexpr quint32 kTeal = 0x00808000;
constexpr quint32 kDarkRed = 0x00000080;

QColor BgrColor(quint32 bbggrr);
quint32 ToBgr(const QColor &colour);

// Back and fore colours of a control, as the forms set them.
void SetBackColor(QWidget *widget, quint32 bbggrr);
void SetForeColor(QWidget *widget, quint32 bbggrr);
void SetColours(QWidget *widget, quint32 fore, quint32 back);
// A text box with the focus shows yellow on navy, without it black on white.
void ShowFocus(QWidget *box, bool focused);
quint32 BackColor(const QWidget *widget);
quint32 ForeColor(const QWidget *widget);

} // namespace vestrel::ui
