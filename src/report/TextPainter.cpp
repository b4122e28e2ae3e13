#include "report/TextPainter.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

namespace vestrel::report {

namespace {

// The letters drawn from single glyphs: Latin, its punctuation, typographic quotes and dashes, the euro. None
// of them is a mark, a control, a line break or right-to-left, so none changes how its neighbours shape.
constexpr int kAsciiSlots = 0x7F - 0x20;
constexpr int kLatinSlots = 0x250 - 0xA0;
constexpr int kPunctuationSlots = 0x2028 - 0x2010;
constexpr int kSlots = kAsciiSlots + kLatinSlots + kPunctuationSlots + 1;

int Slot(char16_t u)
{
    if (u >= 0x20 && u < 0x7F)
        return u - 0x20;
    if (u >= 0xA0 && u < 0x250)
        return u == 0xAD ? -1 : kAsciiSlots + (u - 0xA0); // a soft hyphen shows only at a break
    if (u >= 0x2010 && u < 0x2028)
        return kAsciiSlots + kLatinSlots + (u - 0x2010);
    if (u == 0x20AC)
        return kSlots - 1;
    return -1;
}

enum : quint8 { kUnknown, kSame, kDiffers };

struct Shaped
{
    QList<QGlyphRun> runs;
    qreal width = 0;
};

// The text shaped on one line, left to right, as drawText shapes it; its width is the advance alignment uses.
Shaped Shape(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return {layout.glyphRuns(), line.horizontalAdvance()};
}

} // namespace

// Distinct whole texts a face keeps shaped before it starts over.
constexpr qsizetype kWholeTexts = 4096;

// Whether a text shaped whole may go out as glyphs: drawText treats line breaks, tabs and other controls
// on its own.
bool PlainText(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

struct TextPainter::Face
{
    QString role;
    QFont font;          // as the painter holds it for its device
    QRawFont raw;        // invalid: each text of the face is shaped
    bool placed = false; // raw is valid: the face's texts may go out as glyphs
    int runKey = 0;      // faces of the same font share a key, and so a run of glyphs
    qreal ascent = 0;
    std::vector<quint8> letters = std::vector<quint8>(kSlots, kUnknown);
    std::vector<quint32> glyphs = std::vector<quint32>(kSlots, 0);
    std::vector<qreal> advances = std::vector<qreal>(kSlots, 0);
    std::vector<quint8> pairs; // kSlots x kSlots, made when first asked

    // Whether the text shapes into exactly these glyphs at these offsets from the left, and this wide.
    bool ShapesAs(const QString &text, const QList<quint32> &expected, const QList<qreal> &xs,
                  qreal width) const
    {
        const Shaped shaped = Shape(font, text);
        if (shaped.runs.size() != 1 || shaped.width != width)
            return false;
        const QGlyphRun &run = shaped.runs.front();
        if (run.rawFont() != raw || run.isRightToLeft() || run.glyphIndexes() != expected)
            return false;
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < positions.size(); ++i)
            if (positions[i].x() != xs[i] || positions[i].y() != ascent)
                return false;
        return true;
    }

    bool Letter(char16_t u, int slot)
    {
        quint8 &state = letters[size_t(slot)];
        if (state == kUnknown) {
            state = kDiffers;
            const QString text(QChar{u});
            const QList<quint32> indexes = raw.glyphIndexesForString(text);
            if (indexes.size() == 1 && indexes[0] != 0) {
                glyphs[size_t(slot)] = indexes[0];
                advances[size_t(slot)] =
                    raw.advancesForGlyphIndexes(indexes, QRawFont::UseDesignMetrics)[0].x();
                if (ShapesAs(text, indexes, {0}, advances[size_t(slot)]))
                    state = kSame;
            }
        }
        return state == kSame;
    }

    // A text whose letters cannot be placed one by one (a pair that kerns, a letter outside the table),
    // shaped whole once: its glyphs and their places from the line's left as drawText lays them out, and
    // its width; no glyphs when it does not come out as one run of this face's font.
    struct Whole
    {
        QList<quint32> glyphs;
        QList<QPointF> positions;
        qreal width = 0;
    };
    QHash<QString, Whole> wholes;

    const Whole &WholeText(const QString &text)
    {
        auto found = wholes.constFind(text);
        if (found != wholes.constEnd())
            return *found;
        if (wholes.size() >= kWholeTexts)
            wholes.clear();
        Whole whole;
        if (PlainText(text)) {
            Shaped shaped = Shape(font, text);
            if (shaped.runs.size() == 1 && shaped.runs.front().rawFont() == raw &&
                !shaped.runs.front().isRightToLeft()) {
                whole.glyphs = shaped.runs.front().glyphIndexes();
                whole.positions = shaped.runs.front().positions();
                whole.width = shaped.width;
            }
        }
        return *wholes.insert(text, std::move(whole));
    }

    bool Pair(char16_t a, int first, char16_t b, int second)
    {
        if (pairs.empty())
            pairs.assign(size_t(kSlots) * kSlots, kUnknown);
        quint8 &state = pairs[size_t(first) * kSlots + size_t(second)];
        if (state == kUnknown) {
            const qreal x = advances[size_t(first)];
            state = ShapesAs(QString(QChar(a)) + QChar(b), {glyphs[size_t(first)], glyphs[size_t(second)]},
                             {0, x}, x + advances[size_t(second)])
                        ? kSame
                        : kDiffers;
        }
        return state == kSame;
    }
};

TextPainter::TextPainter(QPainter &painter, const FontTable &fonts)
    : m_painter(painter), m_fonts(fonts),
      m_glyphs(painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Pdf &&
               painter.layoutDirection() != Qt::RightToLeft)
{
}

TextPainter::~TextPainter() = default;

TextPainter::Face &TextPainter::FaceOf(const TextElement &text)
{
    const auto matches = [&text](const Face &face) { return face.role == text.font; };
    if (m_last && matches(*m_last))
        return *m_last;
    for (const auto &face : m_faces)
        if (matches(*face))
            return *(m_last = face.get());
    auto face = std::make_unique<Face>();
    face->role = text.font;
    face->font = m_fonts.Font(text.font);
    if (m_glyphs) {
        // Shape with the font as the painter resolves it for the device, as drawText does.
        m_painter.setFont(face->font);
        face->font = m_painter.font();
        m_painterFont = face.get();
        const Shaped probe = Shape(face->font, QStringLiteral("x"));
        if (probe.runs.size() == 1 && probe.runs.front().positions().size() == 1) {
            face->raw = probe.runs.front().rawFont();
            face->ascent = probe.runs.front().positions().front().y();
            face->placed = face->raw.isValid();
        }
        face->runKey = int(m_faces.size());
        for (const auto &other : m_faces)
            if (other->placed && face->placed && other->raw == face->raw) {
                face->runKey = other->runKey;
                break;
            }
    }
    m_faces.push_back(std::move(face));
    return *(m_last = m_faces.back().get());
}

bool TextPainter::Gather(Face &face, const TextElement &text, const QRectF &rect)
{
    const QString &s = text.text;
    const Qt::Alignment align = text.align;
    if (!face.placed || s.isEmpty())
        return false;
    if (align != Qt::AlignLeft && align != Qt::AlignRight && align != Qt::AlignHCenter)
        return false;
    qreal width = 0;
    int previous = -1;
    bool byLetter = true;
    for (qsizetype i = 0; i < s.size() && byLetter; ++i) {
        const char16_t u = s[i].unicode();
        const int slot = Slot(u);
        byLetter = slot >= 0 && face.Letter(u, slot) &&
                   (previous < 0 || face.Pair(s[i - 1].unicode(), previous, u, slot));
        if (byLetter)
            width += face.advances[size_t(slot)];
        previous = slot;
    }
    const Face::Whole *whole = nullptr;
    if (!byLetter) {
        whole = &face.WholeText(s);
        if (whole->glyphs.isEmpty())
            return false;
        width = whole->width;
    }
    // Where drawText puts the line: the rectangle's corner, moved by what the alignment leaves over.
    qreal xoff = 0;
    if (align == Qt::AlignRight)
        xoff = rect.width() - width;
    else if (align == Qt::AlignHCenter)
        xoff = (rect.width() - width) / 2;
    // Glyphs sit on a grid of 1/64 device unit, and drawText cuts the line's corner down onto it.
    const auto grid = [](qreal v) { return qreal(int(v * 64)) / 64; };
    const QPointF origin(grid(rect.x() + xoff), grid(rect.y()));
    // Roles that share a font share a run.
    if (m_runFace && m_runFace->runKey != face.runKey)
        Flush();
    m_runFace = &face;
    if (whole) {
        m_runGlyphs.append(whole->glyphs);
        for (const QPointF &at : whole->positions)
            m_runPositions.append(origin + at);
        return true;
    }
    qreal x = 0;
    for (const QChar c : s) {
        const auto slot = size_t(Slot(c.unicode()));
        m_runGlyphs.append(face.glyphs[slot]);
        m_runPositions.append(QPointF(origin.x() + x, origin.y() + face.ascent));
        x += face.advances[slot];
    }
    return true;
}

void TextPainter::Draw(const TextElement &text, const QRectF &rect)
{
    if (text.size > 0) {
        // A text shrunk to its box mostly has a size of its own, too rare a font to be worth learning.
        Flush();
        QFont font = m_fonts.Font(text.font);
        font.setPointSizeF(text.size);
        m_painter.setFont(font);
        m_painterFont = nullptr;
    } else {
        Face &face = FaceOf(text);
        if (m_glyphs && Gather(face, text, rect))
            return;
        Flush();
        if (m_painterFont != &face) {
            m_painter.setFont(face.font);
            m_painterFont = &face;
        }
    }
    // Layout has already fitted the text; clipping would only cost time and lose a glyph to rounding.
    m_painter.drawText(rect, int(text.align | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                       text.text);
}

void TextPainter::Flush()
{
    if (m_runGlyphs.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(m_runFace->raw);
    run.setGlyphIndexes(m_runGlyphs);
    run.setPositions(m_runPositions);
    m_painter.drawGlyphRun(QPointF(0, 0), run);
    m_runGlyphs.clear();
    m_runPositions.clear();
}

} // namespace vestrel::report
