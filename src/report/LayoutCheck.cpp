/*
 * Checks a laid-out document page by page for the faults LayoutFaultKind names, measuring each
 * text with the document's own font overrides. CheckLayout reads a page's elements once: it keeps
 * every nonblank text with its inked box from Inker and every rule, and reports cut and too-small
 * texts as it goes. It then sorts the texts by top edge and tests each against the page edges, the
 * rules and the texts that start above its bottom. One Inker serves the whole document, so its
 * cached metrics are reused across pages.
 */
#include "report/LayoutCheck.h"

#include "report/Fonts.h"

#include <algorithm>
#include <map>
#include <memory>

namespace vestrel::report {

namespace {

// A text's inked box paired with its text, so the sorted list can still name the text in a fault.
struct Inked
{
    QRectF box;
    QString text;
};

class Inker
{
public:
    // The same overrides the renderer applies in FontsOf, so texts are measured in the faces they
    // print in.
    explicit Inker(const Document &doc)
    {
        for (const auto &[role, face] : doc.fonts)
            m_fonts.Override(role, face);
    }

    // The part of the page the text covers: its own width placed by its alignment, and the middle of its
    // line (leading and the ends of the tallest glyphs may touch a neighbour or a rule without harm).
    QRectF Box(const TextElement &t)
    {
        const PointMetrics &metrics = Metrics(t);
        // A text wider than its item is boxed at the item's width: a text 120 wide in a 100-wide
        // item gives 100.
        const qreal width = std::min(metrics.Width(t.text), t.rect.width());
        qreal left = t.rect.left();
        if (t.align & Qt::AlignRight)
            left = t.rect.right() - width;
        else if (t.align & Qt::AlignHCenter)
            left = t.rect.left() + (t.rect.width() - width) / 2;
        const qreal height = metrics.LineHeight();
        // Keeps the band from 15% to 85% of the line height: a line height of 12 gives a box
        // starting 1.8 below the item's top and 8.4 tall.
        return QRectF(left, t.rect.top() + height * 0.15, width, height * 0.7);
    }

    // The size the text prints at, in points.
    qreal Size(const TextElement &t) const { return t.size > 0 ? t.size : m_fonts.Face(t.font).size; }

private:
    const PointMetrics &Metrics(const TextElement &t)
    {
        // Size 0, meaning the font's own size, gets a key of its own ending in "/0", apart from
        // any explicit size.
        const QString key = t.font + QLatin1Char('/') + QString::number(t.size);
        auto it = m_metrics.find(key);
        if (it == m_metrics.end()) {
            QFont font = m_fonts.Font(t.font);
            if (t.size > 0)
                font.setPointSizeF(t.size);
            // Entries are never removed, so the returned reference stays valid for the Inker's
            // life.
            it = m_metrics.emplace(key, std::make_unique<PointMetrics>(font)).first;
        }
        return *it->second;
    }

    FontTable m_fonts;
    std::map<QString, std::unique_ptr<PointMetrics>> m_metrics;
};

// A rule crosses a text when it runs through the text's inked box, not when it only touches its edge.
bool Crosses(const QLineF &line, const QRectF &box)
{
    // A rule must reach more than half a point inside the box: with a box from 10 to 20, a
    // horizontal rule at 10.4 does not cross, one at 10.6 does.
    constexpr qreal kSlack = 0.5;
    if (std::abs(line.y1() - line.y2()) < 0.01) {
        const qreal y = line.y1();
        return y > box.top() + kSlack && y < box.bottom() - kSlack &&
               std::max(line.x1(), line.x2()) > box.left() + kSlack &&
               std::min(line.x1(), line.x2()) < box.right() - kSlack;
    }
    if (std::abs(line.x1() - line.x2()) < 0.01) {
        const qreal x = line.x1();
        return x > box.left() + kSlack && x < box.right() - kSlack &&
               std::max(line.y1(), line.y2()) > box.top() + kSlack &&
               std::min(line.y1(), line.y2()) < box.bottom() - kSlack;
    }
    // A slanting line is never reported.
    return false;
}

} // namespace

QString LayoutFault::Describe() const
{
    // The page counts from 0, so it is shown plus one; coordinates are rounded to whole points.
    const QString where = QStringLiteral("page %1 at (%2, %3) %4 wide: ")
                              .arg(page + 1)
                              .arg(box.left(), 0, 'f', 0)
                              .arg(box.top(), 0, 'f', 0)
                              .arg(box.width(), 0, 'f', 0);
    switch (kind) {
    case LayoutFaultKind::Overlap:
        return where + QStringLiteral("\"%1\" overprints \"%2\"").arg(text, other);
    case LayoutFaultKind::AcrossRule:
        return where + QStringLiteral("a rule runs through \"%1\"").arg(text);
    case LayoutFaultKind::OffPage:
        return where + QStringLiteral("\"%1\" leaves the page").arg(text);
    case LayoutFaultKind::KeyCut:
        return where + QStringLiteral("key column cut: \"%1\"").arg(text);
    case LayoutFaultKind::TooSmall:
        return where + QStringLiteral("\"%1\" is printed below 6 points").arg(text);
    case LayoutFaultKind::FactCut: {
        // Any kind other than Date, Name or Number reads as "amount".
        const char *fact = what == TextKind::Date     ? "date"
                           : what == TextKind::Name   ? "name"
                           : what == TextKind::Number ? "number"
                                                      : "amount";
        return where + QStringLiteral("%1 cut: \"%2\"").arg(QLatin1String(fact), text);
    }
    }
    return where + text;
}

std::vector<LayoutFault> CheckLayout(const Document &doc)
{
    std::vector<LayoutFault> faults;
    Inker inker(doc);
    const QRectF sheet(QPointF(0, 0), doc.pageSize);
    for (int p = 0; p < int(doc.pages.size()); ++p) {
        std::vector<Inked> texts;
        std::vector<QLineF> rules;
        for (const Element &e : doc.pages[size_t(p)].elements) {
            if (const auto *t = std::get_if<TextElement>(&e)) {
                // A blank text is left out of every check, including cut, size and overlap.
                if (t->text.trimmed().isEmpty())
                    continue;
                texts.push_back({inker.Box(*t), t->text});
                // A cut key text is reported as KeyCut only, not also as a FactCut; TooSmall can
                // still be added for it.
                if (t->cut && t->key)
                    faults.push_back({LayoutFaultKind::KeyCut, p, t->text, {}, texts.back().box});
                else if (t->cut && t->kind != TextKind::Plain)
                    faults.push_back({LayoutFaultKind::FactCut, p, t->text, {}, texts.back().box, t->kind});
                // The 0.01 tolerance lets a size that equals kSmallestTextSize after rounding
                // pass.
                if (inker.Size(*t) < kSmallestTextSize - 0.01)
                    faults.push_back({LayoutFaultKind::TooSmall, p, t->text, {}, texts.back().box});
            } else if (const auto *l = std::get_if<LineElement>(&e)) {
                rules.push_back(l->line);
            }
        }
        // Sorting by top lets the overlap loop stop at the first text starting at or below the
        // current one's bottom.
        std::sort(texts.begin(), texts.end(),
                  [](const Inked &a, const Inked &b) { return a.box.top() < b.box.top(); });
        for (size_t i = 0; i < texts.size(); ++i) {
            const Inked &a = texts[i];
            // Half a point past the page edge is tolerated.
            if (!sheet.adjusted(-0.5, -0.5, 0.5, 0.5).contains(a.box))
                faults.push_back({LayoutFaultKind::OffPage, p, a.text, {}, a.box});
            for (const QLineF &rule : rules)
                if (Crosses(rule, a.box)) {
                    faults.push_back({LayoutFaultKind::AcrossRule, p, a.text, {}, a.box});
                    // One AcrossRule per text, however many rules cross it.
                    break;
                }
            // Each pair is compared once and reported under the upper text; a text starting
            // exactly at the bottom cannot overlap and is not compared.
            for (size_t j = i + 1; j < texts.size() && texts[j].box.top() < a.box.bottom(); ++j) {
                const QRectF both = a.box.intersected(texts[j].box);
                // Both sides must exceed half a point, and the fault's box is the shared area, not
                // the text's box.
                if (both.width() > 0.5 && both.height() > 0.5)
                    faults.push_back({LayoutFaultKind::Overlap, p, a.text, texts[j].text, both});
            }
        }
    }
    return faults;
}

} // namespace vestrel::report
