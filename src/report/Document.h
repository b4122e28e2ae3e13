#pragma once

#include "report/Fonts.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace vestrel::report {

// A laid-out report: pages of positioned text, lines and images, all in points from the page's top-left.

// Starts the text of an element whose value waits for the page count while the layout is still running;
// such a text is not drawn.
inline constexpr char16_t kPendingText = u'\x1';

// What a text tells its reader where a cut would lose the fact itself: a date, a person's name, an amount.
enum class TextKind : unsigned char { Plain, Date, Name, Amount };

struct TextElement
{
    QRectF rect;
    QString text;
    QString font; // a role; see Fonts.h
    Qt::Alignment align = Qt::AlignLeft;
    qreal size = 0;   // a point size smaller than the role's, for a text shrunk to its box; 0: the role's
    bool key = false; // from a key column of the template
    bool cut = false; // shortened with an ellipsis to fit its width
    TextKind kind = TextKind::Plain;
};

struct LineElement
{
    QLineF line;
    qreal width = 0.5;
};

struct ImageElement
{
    QRectF rect;
    QString path;   // where the picture was read from
    QImage picture; // its pixels as the run read them (null when the file was missing), stretched to rect
};

using Element = std::variant<TextElement, LineElement, ImageElement>;

struct Page
{
    std::vector<Element> elements;
    // The texts of the page in order, for tests and searches.
    QStringList Texts() const;
};

struct Document
{
    QString title;
    QSizeF pageSize{612, 792};
    std::vector<std::pair<QString, FontSpec>> fonts; // role overrides of the template
    std::vector<Page> pages;
};

} // namespace vestrel::report
