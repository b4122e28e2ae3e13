#pragma once

#include "report/Document.h"
#include "report/Fonts.h"

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

namespace vestrel::report {

// Paints the texts of a laid-out page exactly as QPainter::drawText(rect, flags, text) paints them,
// single-line and unclipped. A list repeats the same few letters thousands of times, so on a PDF or print
// device a plain text is not shaped anew: its glyphs are looked up letter by letter, each letter and each
// pair of neighbours having been shaped once and found to come out the same on their own. A text that
// cannot be placed so (a pair that kerns, other scripts, marks, ligatures) is shaped whole, once for all its
// repeats, and goes out as the glyphs shaping gave when they are one run of the face's font. Neighbouring
// texts of one font go out as one run of glyphs. Anything else (control characters, another font for some
// letters) is drawn the ordinary way.
class TextPainter
{
public:
    TextPainter(QPainter &painter, const FontTable &fonts);
    ~TextPainter();
    TextPainter(const TextPainter &) = delete;
    TextPainter &operator=(const TextPainter &) = delete;

    // The text in its font, placed in rect (device units).
    void Draw(const TextElement &text, const QRectF &rect);
    // Paints the glyphs still gathered; before anything else is painted and at the end of a page.
    void Flush();

private:
    struct Face;
    Face &FaceOf(const TextElement &text);
    bool Gather(Face &face, const TextElement &text, const QRectF &rect);

    QPainter &m_painter;
    const FontTable &m_fonts;
    const bool m_glyphs; // the device takes glyph runs just as it takes shaped text
    std::vector<std::unique_ptr<Face>> m_faces;
    Face *m_last = nullptr;        // the face of the previous text
    Face *m_painterFont = nullptr; // the face whose font the painter holds
    Face *m_runFace = nullptr;     // the face of the gathered glyphs
    QList<quint32> m_runGlyphs;
    QList<QPointF> m_runPositions;
};

} // namespace vestrel::report
