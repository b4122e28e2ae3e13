/*
 * Gives each font role a face and size, and measures text on a 1x1 image set to 72 dots per inch,
 * so widths and heights come out in points. An unknown role falls back to DejaVu Sans at 10
 * points. PointMetrics pairs QFontMetricsF with a cache of per-character advances. QuickWidth adds
 * up cached advances as a cheap estimate. Fits, Fit and Wrap turn to real shaping
 * (horizontalAdvance, elidedText, QTextLayout) only when that estimate is close to the limit, over
 * it, or cannot be made.
 */
#include "report/Fonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <limits>

namespace vestrel::report {

namespace {

const FontSpec &BodySpec()
{
    // A function-local static, so Face can return a reference that lives on for an unknown role.
    static const FontSpec body{QStringLiteral("DejaVu Sans"), 10, false, false};
    return body;
}

// A paint device of 72 dots per inch: one pixel is one point.
const QImage &PointDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // 72 / 0.0254 is about 2834.6, which rounds to 2835 dots per metre in each direction.
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

QString ChopTrailingSpace(QString text)
{
    // For example, "Smith  " becomes "Smith"; an empty or all-blank text ends up empty.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

FontTable::FontTable()
{
    const QString sans = QStringLiteral("DejaVu Sans");
    const QString serif = QStringLiteral("DejaVu Serif");
    // The list is searched in this order; "heading" starts out equal to "bold", but a template can
    // override each separately.
    m_roles = {
        {QStringLiteral("body"), BodySpec()},
        {QStringLiteral("small"), {sans, 8, false, false}},
        {QStringLiteral("bold"), {sans, 10, true, false}},
        {QStringLiteral("heading"), {sans, 10, true, false}},
        {QStringLiteral("title"), {serif, 16, true, false}},
        {QStringLiteral("subtitle"), {serif, 12, false, true}},
        {QStringLiteral("serif"), {serif, 12, false, false}},
        {QStringLiteral("certificate"), {serif, 28, true, false}},
        {QStringLiteral("mono"), {QStringLiteral("DejaVu Sans Mono"), 10, false, false}},
    };
}

void FontTable::Override(const QString &role, const FontSpec &face)
{
    // An existing role is replaced in place; a new role is appended, so a role overridden twice
    // keeps the last spec.
    for (auto &[name, s] : m_roles)
        if (name == role) {
            s = face;
            return;
        }
    m_roles.emplace_back(role, face);
}

bool FontTable::Knows(const QString &role) const
{
    for (const auto &entry : m_roles)
        if (entry.first == role)
            return true;
    return false;
}

const FontSpec &FontTable::Face(const QString &role) const
{
    for (const auto &[name, s] : m_roles)
        if (name == role)
            return s;
    // An unknown role gets the built-in body spec, not the "body" entry of m_roles, so overriding
    // "body" does not change this fallback.
    return BodySpec();
}

QFont FontTable::Font(const QString &role) const
{
    const FontSpec &s = Face(role);
    QFont font(s.family);
    font.setPointSizeF(s.size);
    font.setBold(s.bold);
    font.setItalic(s.italic);
    // Unhinted metrics do not depend on the device, so layout and every destination agree.
    font.setHintingPreference(QFont::PreferNoHinting);
    // With kerning off, a text's width is close to the sum of its characters' advances, which is
    // what QuickWidth relies on.
    font.setKerning(false);
    return font;
}

PointMetrics::PointMetrics(const QFont &font) : m_font(font), m_metrics(font, &PointDevice()) {}

qreal PointMetrics::LineHeight() const
{
    return m_metrics.lineSpacing();
}

qreal PointMetrics::Ascent() const
{
    return m_metrics.ascent();
}

qreal PointMetrics::Width(const QString &text) const
{
    return m_metrics.horizontalAdvance(text);
}

qreal PointMetrics::QuickWidth(const QString &text) const
{
    // Only codes below U+0300, where the combining diacritical marks begin, are cached; 768
    // entries.
    constexpr char16_t kEnd = 0x300;
    // The cache is allocated on first use, with every advance at -1 meaning not yet measured.
    if (m_advances.empty())
        m_advances.assign(kEnd, -1);
    qreal sum = 0;
    for (const QChar c : text) {
        // Tabs, soft hyphens, combining marks and other scripts take their width from their neighbours.
        const char16_t u = c.unicode();
        // Infinity makes every <= comparison false, so Fits and Wrap fall through to a real
        // measurement.
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= kEnd)
            return std::numeric_limits<qreal>::infinity();
        qreal &advance = m_advances[u];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(c);
        sum += advance;
    }
    return sum;
}

bool PointMetrics::Fits(const QString &text, qreal width) const
{
    // The estimate is trusted only with a 3% margin. At width 100, an estimate of 96 passes at
    // once, while an estimate of 98 goes on to the shaped width, which must itself be at most 100.
    return QuickWidth(text) <= width * 0.97 || m_metrics.horizontalAdvance(text) <= width;
}

QString PointMetrics::Fit(const QString &text, qreal width) const
{
    if (Fits(text, width))
        return text;
    return m_metrics.elidedText(text, Qt::ElideRight, width);
}

QStringList PointMetrics::Wrap(const QString &text, qreal width) const
{
    QStringList lines;
    QString normalised = text;
    // CRLF is replaced before a lone CR, so "a\r\nb" gives two lines, not three.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            // An empty paragraph keeps its blank line, so "a\n\nb" gives three lines.
            lines << QString();
            continue;
        }
        // Most texts are one line well inside their width: no need to shape them.
        if (QuickWidth(paragraph) <= width * 0.97) {
            lines << ChopTrailingSpace(paragraph);
            continue;
        }
        // QTextLayout takes a non-const paint device, and the shared 72 dpi image is passed so the
        // line widths are in points.
        QTextLayout layout(paragraph, m_font, const_cast<QImage *>(&PointDevice()));
        QTextOption option;
        // Breaks fall at word boundaries, and inside a word only when one word is wider than the
        // line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // Each line's text is cut from the paragraph by the layout's start and length, and its
            // trailing blanks are dropped.
            lines << ChopTrailingSpace(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace vestrel::report
