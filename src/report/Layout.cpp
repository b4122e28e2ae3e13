#include "report/Layout.h"

#include "db/Formats.h"
#include "report/ReportRun.h"
#include "report/RowContext.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

namespace vestrel::report {

namespace {

// Rows a preview reads ahead of its layout at each step after page 1.
constexpr int kRowsReadAhead = 2048;

// Money and numbers as amounts: exact for money, a number rounded to the nearest ten-thousandth first.
db::Currency AmountOf(const Value &v)
{
    return v.Kind() == ValueKind::Currency ? v.AsMoney()
                                           : db::Currency::FromUnits(std::llround(v.AsNumber() * 10000.0));
}

// A text for a single line: its line breaks become blanks.
QString Flattened(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
}

// A text for a single line, and a text wider than its place cut with an ellipsis rather than run into its
// neighbour.
QString OneLine(const QString &text, const PointMetrics &metrics, qreal width)
{
    return metrics.Fit(Flattened(text), width);
}

// A text's lines where its parts are joined by wide gaps (three blanks or more, as a letterhead joins its
// address, telephone and fax): a part that does not fit after the one before starts a line of its own, so a
// telephone number is not broken where it would fit whole on the next line.
QStringList WrapKeepingParts(const PointMetrics &metrics, const QString &text, qreal width)
{
    static const QRegularExpression gap(QStringLiteral(" {3,}"));
    QStringList lines = metrics.Wrap(text, width);
    if (lines.size() < 2 || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
        !text.contains(gap))
        return lines;
    lines.clear();
    qsizetype from = 0;
    QString joint;
    const auto take = [&](const QString &part) {
        if (!lines.isEmpty() && metrics.Fits(lines.back() + joint + part, width))
            lines.back() += joint + part;
        else
            lines += metrics.Wrap(part, width);
    };
    for (auto it = gap.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        take(text.mid(from, m.capturedStart() - from));
        joint = m.captured();
        from = m.capturedEnd();
    }
    take(text.mid(from));
    return lines;
}

// The smallest size a text takes to stay whole in its box, for a role of a size.
qreal FloorSize(qreal full)
{
    return std::max<qreal>(kSmallestTextSize, full * 0.6);
}

// Between a figure that takes the room beside its box and its neighbour, in points: about a blank.
constexpr qreal kRoomGap = 3;

// A band laid out on its own: elements from its top-left corner and the height it takes.
struct BandOutput
{
    std::vector<Element> elements;
    qreal height = 0;
    bool shown = false;
    std::vector<size_t> wanting; // figures too wide for their boxes, given room once the band is whole
};

// A figure is read whole or misread: a key column, the template's own words, an amount, a count, a number,
// a date, an envelope. Cutting one loses the fact itself ("$59,999,99…" reads as less than it is).
bool IsFigure(const TemplateItem &item, TextKind kind)
{
    return item.key || item.kind == ItemKind::Text || kind == TextKind::Amount || kind == TextKind::Date ||
           kind == TextKind::Number;
}

// A band's items from the top down, and how far each moves: where a wrapped item grew or an empty line
// collapsed, the items from that height down move by it.
class BandShift
{
public:
    explicit BandShift(const TemplateBand &band) : m_bandHeight(band.height), m_bottom(band.height)
    {
        for (const auto &item : band.items)
            m_items.push_back(&item);
        std::stable_sort(m_items.begin(), m_items.end(), [](const TemplateItem *a, const TemplateItem *b) {
            return a->rect.top() < b->rect.top();
        });
    }

    const std::vector<const TemplateItem *> &Items() const { return m_items; }

    qreal At(const TemplateItem &item) const
    {
        qreal shift = 0;
        for (const auto &[from, more] : m_grown)
            if (from <= item.rect.top() + 0.01)
                shift += more;
        return shift;
    }

    // Items side by side that grow from one height push the items below by the most any of them grew,
    // not by their sum.
    void Grow(qreal from, qreal more)
    {
        if (more > 0)
            for (auto &[at, grown] : m_grown)
                if (grown > 0 && std::abs(at - from) < 0.01) {
                    m_extra += std::max<qreal>(0, more - grown);
                    grown = std::max(grown, more);
                    return;
                }
        m_grown.emplace_back(from, more);
        m_extra += more;
    }

    // An empty line's height is the distance down to the next item below it.
    void Collapse(const TemplateItem &item)
    {
        qreal next = -1;
        for (const TemplateItem *other : m_items)
            if (other->rect.top() > item.rect.top() + 0.01 && (next < 0 || other->rect.top() < next))
                next = other->rect.top();
        if (next > 0)
            Grow(next, item.rect.top() - next);
    }

    void Reach(qreal bottom) { m_bottom = std::max(m_bottom, bottom); }
    qreal Height() const { return std::max(m_bandHeight + m_extra, m_bottom); }

private:
    std::vector<const TemplateItem *> m_items;
    std::vector<std::pair<qreal, qreal>> m_grown;
    qreal m_extra = 0;
    qreal m_bandHeight;
    qreal m_bottom;
};

} // namespace

// Lays a computed report out page by page, a few rows at a time when asked.
class Layouter
{
public:
    // With a feed, the rows are read as the layout reaches them.
    Layouter(const ReportResult &result, const LayoutOptions &options, RowFeed *feed = nullptr)
        : m_result(result), m_template(result.Tmpl()), m_options(options), m_feed(feed)
    {
        for (const auto &[role, face] : m_template.fonts)
            m_fonts.Override(role, face);
        m_doc.title = m_template.title;
        m_doc.pageSize = m_template.pageSize;
        m_doc.fonts = m_template.fonts;
        m_top = m_template.margins[1];
        m_left = m_template.margins[0];
        m_bottom = m_template.pageSize.height() - m_template.margins[3];
        m_bandWidth = m_template.layout == LayoutKind::Labels
                          ? m_template.labels.label.width()
                          : m_template.pageSize.width() - m_template.margins[0] - m_template.margins[2];
    }

    // Lays out up to rows more rows, the report's start before the first and its end after the last; true
    // once the document is whole.
    bool Step(int rows)
    {
        if (m_done)
            return true;
        if (m_nextStep < 0) {
            Begin();
            m_nextStep = 0;
        }
        for (int taken = 0; taken < std::max(rows, 1); ++taken, ++m_nextStep) {
            if (!Have(m_nextStep))
                break;
            Row(m_nextStep);
        }
        if (Have(m_nextStep))
            return false;
        Finish();
        m_done = true;
        return true;
    }

    bool Done() const { return m_done; }
    // The job that fed it goes: nothing steps it again, and its document stays as far as it was laid out.
    void Detach(std::shared_ptr<const ReportResult> result)
    {
        m_feed = nullptr;
        m_keep = std::move(result);
    }
    // Pages no later row changes: all but the one still open.
    int FinishedPages() const { return int(m_doc.pages.size()) - (m_done || !m_pageOpen ? 0 : 1); }
    const Document &Doc() const { return m_doc; }
    Document TakeDocument() { return std::move(m_doc); }

private:
    struct RowGroups
    {
        std::vector<int> starting, ending;
        int first, last; // a scope ending at -1 is the whole report
    };

    RowContext Context(int row, int first, int last) const
    {
        RowContext ctx(m_result);
        ctx.row = row;
        ctx.first = first;
        ctx.last = last;
        ctx.page = int(m_doc.pages.size());
        return ctx;
    }

    Value Eval(const QString &text, const RowContext &ctx) const
    {
        return Evaluate(m_result.compiled->Expression(text), ctx);
    }

    bool Holds(const QString &condition, const RowContext &ctx) const
    {
        return condition.trimmed().isEmpty() ||
               EvaluateCondition(m_result.compiled->Expression(condition), ctx);
    }

    BandOutput Band(const TemplateBand &band, const RowContext &ctx) const
    {
        BandOutput out;
        if (band.Empty() || !Holds(band.when, ctx))
            return out;
        out.shown = true;
        out.elements.reserve(band.items.size());
        BandShift shift(band);
        for (const TemplateItem *item : shift.Items()) {
            const qreal by = shift.At(*item);
            if (!Holds(item->when, ctx)) {
                if (item->collapse)
                    shift.Collapse(*item);
                continue;
            }
            const QRectF rect = item->rect.translated(0, by);
            switch (item->kind) {
            case ItemKind::Line:
                out.elements.push_back(
                    LineElement{QLineF(rect.topLeft(), rect.bottomRight()), item->lineWidth});
                break;
            case ItemKind::Image:
                out.elements.push_back(Picture(item->text, rect));
                break;
            case ItemKind::Text:
            case ItemKind::Field:
                PlaceText(*item, rect, ctx, shift, out);
                break;
            }
        }
        TakeRoom(out);
        out.height = shift.Height();
        return out;
    }

    // A text or field item: one line cut to its width, or wrapped lines that push the items below down.
    void PlaceText(const TemplateItem &item, QRectF rect, const RowContext &ctx, BandShift &shift,
                   BandOutput &out) const
    {
        TextKind kind = KindOf(item);
        QString text = ItemText(item, ctx, kind);
        if (item.after)
            rect.moveLeft(TextEnd(out) + item.rect.left());
        const RoleFont &roleFont = FontFor(item.font);
        const PointMetrics &metrics = roleFont.metrics;
        const qreal lineHeight = roleFont.lineHeight;
        const qreal height = rect.height() > 0 ? rect.height() : lineHeight;
        if (text.isEmpty() && item.collapse) {
            shift.Collapse(item);
            return;
        }
        // A figure on one line shrinks unasked; a wrapped one takes its lines as the template says.
        const bool figure = !item.wrap && IsFigure(item, kind);
        if ((item.shrink || figure) && Shrink(item, text, rect, kind, out)) {
            shift.Reach(rect.top() + height);
            return;
        }
        if (item.fit) {
            Fit(item, text, rect, kind, out);
        } else if (item.lines > 0) {
            const qreal taken = Lines(item, text, rect, kind, out);
            shift.Grow(item.rect.bottom() > item.rect.top() ? item.rect.bottom() : item.rect.top() + height,
                       std::max<qreal>(0, taken - height));
        } else if (item.wrap) {
            const QStringList lines = metrics.Wrap(text, rect.width());
            for (int i = 0; i < lines.size(); ++i)
                out.elements.push_back(
                    TextElement{QRectF(rect.left(), rect.top() + i * lineHeight, rect.width(), lineHeight),
                                lines[i], item.font, item.align});
            shift.Grow(item.rect.bottom() > item.rect.top() ? item.rect.bottom() : item.rect.top() + height,
                       std::max<qreal>(0, lines.size() * lineHeight - height));
        } else if (!text.isEmpty()) {
            bool cut = false;
            if (!text.startsWith(QChar(kPendingText))) {
                const QString whole = Flattened(text);
                if (figure && !metrics.Fits(whole, rect.width())) {
                    // Too wide even at its smallest size: the room beside it is found once the band is whole.
                    text = whole;
                    out.wanting.push_back(out.elements.size());
                } else {
                    text = OneLine(text, metrics, rect.width());
                    cut = text.endsWith(QChar(0x2026)) && !whole.endsWith(QChar(0x2026));
                }
            }
            TextElement element{QRectF(rect.left(), rect.top(), rect.width(), height), text, item.font,
                                item.align};
            // A template's own words are always meant to be read whole.
            element.key = item.key || item.kind == ItemKind::Text;
            element.cut = cut;
            element.kind = kind;
            out.elements.push_back(std::move(element));
        }
        shift.Reach(rect.top() + height);
    }

    // A text kept inside its box: wrapped at the role's size when it fits, else at the largest smaller size
    // that fits (down to a floor), its last line cut below that. The items below never move.
    void Fit(const TemplateItem &item, const QString &text, const QRectF &rect, TextKind kind,
             BandOutput &out) const
    {
        const qreal full = FontFor(item.font).size;
        const qreal floor = FloorSize(full);
        QStringList lines;
        qreal size = full, lineHeight = 0;
        bool cut = false;
        for (;; size -= 0.5) {
            const PointMetrics &metrics = Sized(item.font, size);
            lineHeight = metrics.LineHeight();
            lines = WrapKeepingParts(metrics, text, rect.width());
            if (lines.size() * lineHeight <= rect.height() + 0.01 || size - 0.5 < floor) {
                const int room = std::max(1, int((rect.height() + 0.01) / lineHeight));
                if (lines.size() > room) {
                    lines = lines.mid(0, room);
                    lines.back() = metrics.Fit(lines.back() + QChar(0x2026), rect.width());
                    cut = true;
                }
                break;
            }
        }
        for (int i = 0; i < lines.size(); ++i) {
            TextElement element{QRectF(rect.left(), rect.top() + i * lineHeight, rect.width(), lineHeight),
                                lines[i], item.font, item.align};
            element.size = size < full ? size : 0;
            element.key = item.key;
            element.cut = cut && i == lines.size() - 1;
            element.kind = kind;
            out.elements.push_back(std::move(element));
        }
    }

    // A text wrapped to at most the item's lines: at the role's size when it takes no more, else at the
    // largest smaller size that does (down to the floor), its last line cut below that. Returns the height it
    // takes.
    qreal Lines(const TemplateItem &item, const QString &text, const QRectF &rect, TextKind kind,
                BandOutput &out) const
    {
        const RoleFont &role = FontFor(item.font);
        const PointMetrics *metrics = &role.metrics;
        qreal size = role.size;
        QStringList lines = WrapKeepingParts(*metrics, text, rect.width());
        if (lines.size() > item.lines) {
            // No size fits whose text is wider than all its lines together: the first one tried is below it.
            const qreal most = role.size * item.lines * rect.width() / role.metrics.Width(Flattened(text));
            size = std::max(FloorSize(role.size), std::min(role.size - 0.5, std::floor(2 * most) / 2 + 0.5));
            for (;; size -= 0.5) {
                metrics = &Sized(item.font, size);
                lines = WrapKeepingParts(*metrics, text, rect.width());
                if (lines.size() <= item.lines || size - 0.5 < FloorSize(role.size))
                    break;
            }
        }
        bool cut = false;
        if (lines.size() > item.lines) {
            lines = lines.mid(0, item.lines);
            lines.back() = metrics->Fit(lines.back() + QChar(0x2026), rect.width());
            cut = true;
        }
        const qreal lineHeight = metrics->LineHeight();
        for (int i = 0; i < lines.size(); ++i) {
            TextElement element{QRectF(rect.left(), rect.top() + i * lineHeight, rect.width(), lineHeight),
                                lines[i], item.font, item.align};
            element.size = size < role.size ? size : 0;
            element.key = item.key;
            element.cut = cut && i == lines.size() - 1;
            element.kind = kind;
            out.elements.push_back(std::move(element));
        }
        return lines.size() * lineHeight;
    }

    // A text too wide for its line, kept on it at the largest smaller size that fits (in half points, down to
    // the floor) and on the baseline of the role's size. False when it fits as it is, or at no such size.
    bool Shrink(const TemplateItem &item, const QString &text, const QRectF &rect, TextKind kind,
                BandOutput &out) const
    {
        if (text.isEmpty() || text.startsWith(QChar(kPendingText)))
            return false;
        const QString line = Flattened(text);
        const RoleFont &role = FontFor(item.font);
        if (role.metrics.Fits(line, rect.width()))
            return false;
        // A text's width goes with its size, so the first size tried is all but the one that fits.
        const qreal guess = std::floor(2 * role.size * rect.width() / role.metrics.Width(line)) / 2;
        for (qreal size = std::min(role.size - 0.5, guess); size >= FloorSize(role.size); size -= 0.5) {
            const PointMetrics &metrics = Sized(item.font, size);
            if (!metrics.Fits(line, rect.width()))
                continue;
            TextElement element{QRectF(rect.left(), rect.top() + role.metrics.Ascent() - metrics.Ascent(),
                                       rect.width(), metrics.LineHeight()),
                                line, item.font, item.align};
            element.size = size;
            element.key = item.key;
            element.kind = kind;
            out.elements.push_back(std::move(element));
            return true;
        }
        return false;
    }

    // The figures of a band too wide for their boxes at their smallest size, each given the free room beside
    // its box, away from its alignment and up to the nearest text, rule or picture on its line (or the edge
    // of the page or label), at the largest size that fits there. One that fits nowhere is cut, as a fault.
    void TakeRoom(BandOutput &out) const
    {
        for (const size_t index : out.wanting) {
            auto &t = std::get<TextElement>(out.elements[index]);
            const RoleFont &role = FontFor(t.font);
            const QRectF box = t.rect;
            const qreal centre = box.center().x();
            const qreal top = box.top() + role.lineHeight * 0.15, bottom = box.top() + role.lineHeight * 0.85;
            qreal left = std::min<qreal>(0, box.left()), right = std::max(m_bandWidth, box.right());
            for (size_t other = 0; other < out.elements.size(); ++other) {
                if (other == index)
                    continue;
                const std::optional<std::pair<qreal, qreal>> span =
                    SpanAcross(out.elements[other], top, bottom);
                if (!span)
                    continue;
                if (span->first + span->second < 2 * centre)
                    left = std::max(left, span->second + kRoomGap);
                else
                    right = std::min(right, span->first - kRoomGap);
            }
            qreal room = box.width();
            if (t.align & Qt::AlignRight)
                room = std::max(room, box.right() - left);
            else if (t.align & Qt::AlignHCenter)
                room = std::max(room, 2 * std::min(centre - left, right - centre));
            else
                room = std::max(room, right - box.left());
            bool placed = false;
            for (qreal size = role.size; size >= kSmallestTextSize - 0.01; size -= 0.5) {
                const PointMetrics &metrics = size < role.size ? Sized(t.font, size) : role.metrics;
                if (!metrics.Fits(t.text, room))
                    continue;
                const qreal width =
                    std::max(box.width(), std::min(room, std::ceil(metrics.Width(t.text)) + 1));
                qreal x = box.left();
                if (t.align & Qt::AlignRight)
                    x = box.right() - width;
                else if (t.align & Qt::AlignHCenter)
                    x = centre - width / 2;
                t.rect = size < role.size ? QRectF(x, box.top() + role.metrics.Ascent() - metrics.Ascent(),
                                                   width, metrics.LineHeight())
                                          : QRectF(x, box.top(), width, box.height());
                t.size = size < role.size ? size : 0;
                placed = true;
                break;
            }
            if (!placed) {
                t.text = role.metrics.Fit(t.text, box.width());
                t.cut = true;
            }
        }
        out.wanting.clear();
    }

    // Where an element stands across a line of a band (from top to bottom): a text's inked width, a
    // picture's box, an upright rule; none when it stands above or below it.
    std::optional<std::pair<qreal, qreal>> SpanAcross(const Element &e, qreal top, qreal bottom) const
    {
        if (const auto *t = std::get_if<TextElement>(&e)) {
            if (t->text.trimmed().isEmpty() || t->text.startsWith(QChar(kPendingText)))
                return {};
            const PointMetrics &metrics = t->size > 0 ? Sized(t->font, t->size) : FontFor(t->font).metrics;
            const qreal height = metrics.LineHeight();
            if (t->rect.top() + height * 0.85 <= top || t->rect.top() + height * 0.15 >= bottom)
                return {};
            const qreal width = std::min(metrics.Width(t->text), t->rect.width());
            qreal x = t->rect.left();
            if (t->align & Qt::AlignRight)
                x = t->rect.right() - width;
            else if (t->align & Qt::AlignHCenter)
                x = t->rect.center().x() - width / 2;
            return std::pair(x, x + width);
        }
        if (const auto *l = std::get_if<LineElement>(&e)) {
            const QLineF &line = l->line;
            if (std::abs(line.x1() - line.x2()) > 0.01 || std::max(line.y1(), line.y2()) <= top ||
                std::min(line.y1(), line.y2()) >= bottom)
                return {};
            return std::pair(line.x1(), line.x1());
        }
        const auto &image = std::get<ImageElement>(e);
        if (image.rect.bottom() <= top || image.rect.top() >= bottom)
            return {};
        return std::pair(image.rect.left(), image.rect.right());
    }

    // Where the text shown last in a band ends, for an item placed after it; the band's left edge when
    // there is none.
    qreal TextEnd(const BandOutput &out) const
    {
        for (auto it = out.elements.rbegin(); it != out.elements.rend(); ++it) {
            const auto *t = std::get_if<TextElement>(&*it);
            if (!t)
                continue;
            const PointMetrics &metrics = t->size > 0 ? Sized(t->font, t->size) : FontFor(t->font).metrics;
            const qreal width = std::min(metrics.Width(t->text), t->rect.width());
            if (t->align & Qt::AlignRight)
                return t->rect.right();
            if (t->align & Qt::AlignHCenter)
                return t->rect.center().x() + width / 2;
            return t->rect.left() + width;
        }
        return 0;
    }

    // The text an item shows; a field's value also tells a date or an amount that the item's format did not.
    QString ItemText(const TemplateItem &item, const RowContext &ctx, TextKind &kind) const
    {
        if (item.kind == ItemKind::Text)
            return item.text;
        if (!item.wrap && CountsPages(item)) {
            // Known only when every page is laid out: a mark now, the value at the end.
            QString mark = QChar(kPendingText) + QString::number(m_deferred.size());
            m_deferred.push_back({&item, ctx});
            return mark;
        }
        const Value value = Eval(item.text, ctx);
        if (kind == TextKind::Plain && value.Kind() == ValueKind::Date)
            kind = TextKind::Date;
        else if (kind == TextKind::Plain && value.Kind() == ValueKind::Currency)
            kind = TextKind::Amount;
        else if (kind == TextKind::Plain && value.Kind() == ValueKind::Number)
            kind = TextKind::Number;
        return Formatted(item, value);
    }

    // A value as its item shows it. A list shows the same few dates and amounts on row after row: each is
    // formatted once an item.
    QString Formatted(const TemplateItem &item, const Value &value) const
    {
        qint64 bits = 0;
        switch (value.Kind()) {
        case ValueKind::Date: {
            const double day = value.AsDayNumber();
            std::memcpy(&bits, &day, sizeof bits);
            break;
        }
        case ValueKind::Currency:
            bits = value.AsCurrency();
            break;
        default:
            return FormatValue(value, item.format);
        }
        const FormattedKey key{&item, bits, value.Kind()};
        if (const auto known = m_formatted.find(key); known != m_formatted.end())
            return known->second;
        if (m_formatted.size() >= 4096)
            m_formatted.clear();
        return m_formatted.emplace(key, FormatValue(value, item.format)).first->second;
    }

    // What an item shows that a cut would lose: as the template says, or a person's name through the
    // formulas this run was given (a dialog's spouse or salutation in a slot the template leaves empty).
    // Asked for every item of every row, so looked up once an item.
    TextKind KindOf(const TemplateItem &item) const
    {
        if (item.shows != TextKind::Plain || item.kind != ItemKind::Field)
            return item.shows;
        auto it = m_kinds.find(&item);
        if (it == m_kinds.end()) {
            const CompiledReport &compiled = *m_result.compiled;
            const auto formulaText = [&compiled](const QString &formula) {
                const Formula *f = compiled.FindFormula(formula);
                return f ? f->Text() : QString();
            };
            const TextKind kind = ShowsAName(item.text, formulaText)        ? TextKind::Name
                                  : ShowsAnEnvelope(item.text, formulaText) ? TextKind::Number
                                                                            : TextKind::Plain;
            it = m_kinds.emplace(&item, kind).first;
        }
        return it->second;
    }

    // Whether an item shows the page count; asked for every item of every row, so looked up once an item.
    bool CountsPages(const TemplateItem &item) const
    {
        auto it = m_countsPages.find(&item);
        if (it == m_countsPages.end())
            it = m_countsPages
                     .emplace(&item, item.text.contains(QLatin1String("TotalPageCount"), Qt::CaseInsensitive))
                     .first;
        return it->second;
    }

    // Starts a page: its footer reserved at the bottom and, unless the report header comes first, its header.
    void NewPage(bool withHeader = true)
    {
        ClosePage();
        StartPage();
        m_y = m_top;
        m_pageHasBody = false;
        m_footerHeight = 0;
        if (!m_template.pageFooter.Empty())
            m_footerHeight = Band(m_template.pageFooter, Context(m_lastRow, 0, LastRow())).height;
        m_pageOpen = true;
        if (withHeader)
            PageHeader();
        // The groups still running say whose rows these are.
        for (const int open : m_open) {
            if (open < 0)
                continue;
            const ReportGroup &g = Group(open);
            BandOutput continued =
                Band(m_template.groups[size_t(g.level)].continued, Context(m_nextRow, g.firstRow, g.lastRow));
            Put(std::move(continued.elements), m_y);
            m_y += continued.height;
        }
    }

    // Pages of a report are alike: a new one has room for as many elements as the last, so its elements are
    // not moved over and over while it fills, nor held with twice the room they need.
    void StartPage()
    {
        const size_t last = m_doc.pages.empty() ? 0 : m_doc.pages.back().elements.size();
        ElementList &elements = m_doc.pages.emplace_back().elements;
        elements.ShareTables(m_doc.pages.front().elements);
        elements.reserve(last);
    }

    void PageHeader()
    {
        if (m_template.pageHeader.Empty())
            return;
        BandOutput header = Band(m_template.pageHeader, Context(m_nextRow, 0, LastRow()));
        Put(std::move(header.elements), m_y);
        m_y += header.height;
    }

    void ClosePage()
    {
        if (!m_pageOpen)
            return;
        m_pageOpen = false;
        if (m_template.pageFooter.Empty())
            return;
        const RowContext ctx = Context(m_lastRow, 0, LastRow());
        BandOutput footer = Band(m_template.pageFooter, ctx);
        Put(std::move(footer.elements), m_bottom - footer.height);
    }

    void Put(std::vector<Element> &&elements, qreal y, qreal x = -1)
    {
        const QPointF offset(x < 0 ? m_left : x, y);
        Page &page = m_doc.pages.back();
        for (Element &e : elements) {
            std::visit(
                [&offset](auto &el) {
                    using T = std::decay_t<decltype(el)>;
                    if constexpr (std::is_same_v<T, LineElement>)
                        el.line.translate(offset);
                    else
                        el.rect.translate(offset);
                },
                e);
            if (const auto *t = std::get_if<TextElement>(&e); t && t->text.startsWith(QChar(kPendingText)))
                m_pending.push_back({m_doc.pages.size() - 1, page.elements.size()});
            page.elements.push_back(e);
        }
    }

    // The top and bottom of an element on its page.
    static std::pair<qreal, qreal> Extent(const Element &e)
    {
        return std::visit(
            [](const auto &el) -> std::pair<qreal, qreal> {
                using T = std::decay_t<decltype(el)>;
                if constexpr (std::is_same_v<T, LineElement>)
                    return {std::min(el.line.y1(), el.line.y2()), std::max(el.line.y1(), el.line.y2())};
                else
                    return {el.rect.top(), el.rect.bottom()};
            },
            e);
    }
    static qreal Top(const Element &e) { return Extent(e).first; }
    static qreal Bottom(const Element &e) { return Extent(e).second; }

    // Places a band in the flow, starting a page when it does not fit; a band taller than a page runs on
    // over the next pages, element by element.
    void Flow(BandOutput band, bool newPage = false)
    {
        if (!band.shown)
            return;
        const qreal limit = m_bottom - m_footerHeight;
        if (!m_pageOpen || (newPage && m_pageHasBody) || (m_y + band.height > limit && m_pageHasBody))
            NewPage();
        std::stable_sort(band.elements.begin(), band.elements.end(),
                         [](const Element &a, const Element &b) { return Top(a) < Top(b); });
        qreal origin = m_y;
        std::vector<Element> pending;
        for (Element &e : band.elements) {
            const qreal limitNow = m_bottom - m_footerHeight;
            if (origin + Bottom(e) > limitNow + 0.01 && origin + Top(e) > m_top + 0.01 &&
                (m_pageHasBody || !pending.empty())) {
                Put(std::move(pending), origin);
                pending.clear();
                const qreal consumed = Top(e);
                NewPage();
                origin = m_y - consumed;
            }
            pending.push_back(std::move(e));
        }
        Put(std::move(pending), origin);
        m_y = origin + band.height;
        m_pageHasBody = true;
    }

    // The rows Step goes over: a form without data has none, as it prints once from Begin.
    int RowCount() const
    {
        const bool once = m_template.layout != LayoutKind::List && m_template.layout != LayoutKind::Labels &&
                          m_template.tables.empty();
        return once ? 0 : int(m_result.rows.size());
    }

    // Whether there is such a row to lay out; with a feed, read in with its groups.
    bool Have(int row) { return m_feed ? m_feed->Need(row) : row < RowCount(); }

    // The last row of the report; with a feed still reading, the last read so far (the bands that see the
    // whole report then summarise nothing).
    int LastRow() const { return int(m_result.rows.size()) - 1; }

    bool IsLastRow(int row) const { return row == LastRow() && (!m_feed || m_feed->Done()); }

    const ReportGroup &Group(int index) const { return m_result.groups[size_t(index)]; }

    // The groups a row of a list starts and ends, and the rows its Sum and Count run over: found as the
    // layout walks the rows in order, from the groups filed by their first row, outer first. Every group up
    // to the row laid out is closed by then; one still open is taken up by the rows after it closes.
    RowGroups GroupsOf(int row)
    {
        // Without groups, the whole report (and it summarises nothing while read).
        RowGroups out{{}, {}, 0, -1};
        for (; m_nextGroup < int(m_result.groups.size()) && Group(m_nextGroup).firstRow <= row &&
               Group(m_nextGroup).lastRow >= 0;
             ++m_nextGroup) {
            const ReportGroup &g = Group(m_nextGroup);
            if (g.firstRow == row)
                out.starting.push_back(m_nextGroup);
            m_running[size_t(g.level)] = m_nextGroup;
        }
        const int innermost = int(m_running.size()) - 1;
        for (int level = innermost; level >= 0; --level) {
            const int index = m_running[size_t(level)];
            if (index < 0)
                continue;
            const ReportGroup &g = Group(index);
            if (level == innermost && g.firstRow <= row && row <= g.lastRow) {
                out.first = g.firstRow;
                out.last = g.lastRow;
            }
            if (g.lastRow == row) {
                out.ending.push_back(index);
                m_running[size_t(level)] = -1;
            }
        }
        return out;
    }

    void Begin()
    {
        switch (m_template.layout) {
        case LayoutKind::List:
            BeginList();
            break;
        case LayoutKind::Labels:
            break;
        case LayoutKind::Letter:
        case LayoutKind::Form:
            if (m_template.tables.empty()) {
                // A form without data prints once.
                m_nextRow = -1;
                NewPage();
                Flow(Band(m_template.detail, Context(-1, 0, -1)));
            }
            break;
        }
    }

    void Row(int r)
    {
        switch (m_template.layout) {
        case LayoutKind::List:
            ListRow(r);
            break;
        case LayoutKind::Labels:
            Label(r);
            break;
        case LayoutKind::Letter:
        case LayoutKind::Form:
            m_nextRow = r;
            m_lastRow = r;
            NewPage();
            Flow(Band(m_template.detail, Context(r, r, r)));
            break;
        }
    }

    void Finish()
    {
        if (m_template.layout == LayoutKind::List) {
            const int last = LastRow();
            m_open.clear();
            Flow(Band(m_template.reportFooter, Context(last, 0, last)), m_template.reportFooter.newPage);
        }
        // Nothing selected for letters, forms or labels leaves no page; an empty one is shown.
        if (m_doc.pages.empty())
            m_doc.pages.emplace_back();
        else
            ClosePage();
        FillPageCounts();
    }

    void BeginList()
    {
        m_nextRow = Have(0) ? 0 : -1;
        // The report header opens the first page, above the page header.
        NewPage(false);
        Flow(Band(m_template.reportHeader, Context(m_nextRow, 0, LastRow())));
        PageHeader();
        m_open.assign(m_template.groups.size(), -1);
        m_running.assign(m_template.groups.size(), -1);
    }

    void ListRow(int r)
    {
        const RowGroups groups = GroupsOf(r);
        const std::vector<int> &starting = groups.starting;
        const std::vector<int> &ending = groups.ending;
        m_nextRow = r;
        int first = groups.first, lastInScope = groups.last;
        if (lastInScope < 0)
            lastInScope = LastRow();
        if (IsLastRow(r))
            KeepTheTotalWithTheLastRow(starting, ending, first, lastInScope);
        if (!starting.empty())
            KeepHeadersWithFirstRow(starting, r, first, lastInScope);
        for (const int index : starting) {
            const ReportGroup &g = Group(index);
            const TemplateGroup &tg = m_template.groups[size_t(g.level)];
            Flow(Band(tg.header, Context(r, g.firstRow, g.lastRow)), tg.header.newPage);
            m_open[size_t(g.level)] = index;
        }
        Flow(Band(m_template.detail, Context(r, first, lastInScope)), m_template.detail.newPage);
        m_lastRow = r;
        for (const int index : ending) {
            const ReportGroup &g = Group(index);
            const TemplateGroup &tg = m_template.groups[size_t(g.level)];
            Flow(Band(tg.footer, Context(r, g.firstRow, g.lastRow)), tg.footer.newPage);
            m_open[size_t(g.level)] = -1;
        }
    }

    // The last row, its group footers and the report footer go over to a new page together when they do not
    // all fit on this one, so a grand total never stands alone on the last page.
    void KeepTheTotalWithTheLastRow(const std::vector<int> &headers, const std::vector<int> &footers,
                                    int first, int last)
    {
        if (!m_pageOpen || !m_pageHasBody || m_template.reportFooter.Empty() ||
            m_template.reportFooter.newPage)
            return;
        const int row = m_nextRow;
        qreal needed = 0;
        for (const int index : headers) {
            const ReportGroup &g = Group(index);
            const TemplateBand &band = m_template.groups[size_t(g.level)].header;
            if (band.newPage)
                return;
            needed += Band(band, Context(row, g.firstRow, g.lastRow)).height;
        }
        needed += Band(m_template.detail, Context(row, first, last)).height;
        for (const int index : footers) {
            const ReportGroup &g = Group(index);
            needed +=
                Band(m_template.groups[size_t(g.level)].footer, Context(row, g.firstRow, g.lastRow)).height;
        }
        const BandOutput total = Band(m_template.reportFooter, Context(row, 0, row));
        const qreal limit = m_bottom - m_footerHeight;
        // Nothing to do when all fits, or when the footer alone would fit after the row anyway.
        if (!total.shown || m_y + needed + total.height <= limit || m_y + needed > limit)
            return;
        if (needed + total.height <= limit - m_top)
            NewPage();
    }

    // Group headers that would fit at the foot of a page while their first row would not start the next page
    // with it, so no header stands alone at the bottom of a page.
    void KeepHeadersWithFirstRow(const std::vector<int> &headers, int row, int first, int last)
    {
        if (!m_pageOpen || !m_pageHasBody)
            return;
        qreal needed = 0;
        for (const int index : headers) {
            const ReportGroup &g = Group(index);
            const TemplateBand &band = m_template.groups[size_t(g.level)].header;
            if (band.newPage)
                return; // it starts a page of its own anyway
            needed += Band(band, Context(row, g.firstRow, g.lastRow)).height;
        }
        const qreal limit = m_bottom - m_footerHeight;
        if (m_y + needed > limit)
            return; // Flow moves them on its own
        const BandOutput detail = Band(m_template.detail, Context(row, first, last));
        if (detail.shown && m_y + needed + detail.height > limit)
            NewPage();
    }

    void Label(int r)
    {
        const LabelStock &stock = m_template.labels;
        const int perSheet = stock.columns * stock.rows;
        if (r % perSheet == 0) {
            ClosePage();
            StartPage();
            m_pageOpen = true;
        }
        const int cell = r % perSheet;
        const int row = cell / stock.columns, column = cell % stock.columns;
        const qreal x = stock.origin.x() + column * (stock.label.width() + stock.gap.width());
        const qreal y = stock.origin.y() + row * (stock.label.height() + stock.gap.height());
        m_lastRow = r;
        BandOutput label = Band(m_template.detail, Context(r, r, r));
        Put(std::move(label.elements), y, x);
    }

    struct RoleFont
    {
        PointMetrics metrics;
        qreal lineHeight;
        qreal size; // in points
    };
    const RoleFont &FontFor(const QString &role) const
    {
        auto it = m_roleFonts.find(role);
        if (it == m_roleFonts.end()) {
            const QFont font = m_fonts.Font(role);
            PointMetrics metrics(font);
            const qreal height = metrics.LineHeight();
            const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
            it = m_roleFonts.emplace(role, RoleFont{std::move(metrics), height, size}).first;
        }
        return it->second;
    }

    // A role's font at another size (in half points), for texts that shrink.
    const PointMetrics &Sized(const QString &role, qreal size) const
    {
        const std::pair<QString, int> key(role, int(std::lround(size * 2)));
        auto it = m_sized.find(key);
        if (it == m_sized.end()) {
            QFont font = m_fonts.Font(role);
            font.setPointSizeF(key.second / 2.0);
            it = m_sized.emplace(key, std::make_unique<PointMetrics>(font)).first;
        }
        return *it->second;
    }

    void FillPageCounts()
    {
        if (m_deferred.empty())
            return;
        const int count = int(m_doc.pages.size());
        for (const auto &[page, index] : m_pending) {
            ElementList &elements = m_doc.pages[page].elements;
            const TextElement t = std::get<TextElement>(elements[index]);
            Deferred &d = m_deferred[size_t(t.text.mid(1).toInt())];
            d.ctx.pageCount = count;
            elements.SetText(index,
                             PageCount(t, Flattened(FormatValue(Eval(d.item->text, d.ctx), d.item->format))));
        }
    }

    // A page count in its box: a count is a figure, so a smaller size where it is too wide, cut (as a
    // fault) only below the smallest.
    TextElement PageCount(TextElement t, const QString &text) const
    {
        const RoleFont &role = FontFor(t.font);
        t.text = text;
        t.kind = TextKind::Number;
        if (role.metrics.Fits(text, t.rect.width()))
            return t;
        for (qreal size = role.size - 0.5; size >= FloorSize(role.size); size -= 0.5) {
            const PointMetrics &metrics = Sized(t.font, size);
            if (!metrics.Fits(text, t.rect.width()))
                continue;
            t.rect = QRectF(t.rect.left(), t.rect.top() + role.metrics.Ascent() - metrics.Ascent(),
                            t.rect.width(), metrics.LineHeight());
            t.size = size;
            return t;
        }
        t.text = role.metrics.Fit(text, t.rect.width());
        t.cut = true;
        return t;
    }

    // An image item's picture, read once a run: a picture handed to the run by that name, else the file in
    // the program folder. The pixels stay with the document, so rewriting the file later leaves it alone.
    ImageElement Picture(const QString &name, const QRectF &rect) const
    {
        auto cached = m_pictures.find(name);
        if (cached == m_pictures.end()) {
            QString path = name;
            bool handed = false;
            for (const auto &[given, file] : m_options.pictures)
                if (given.compare(name, Qt::CaseInsensitive) == 0) {
                    path = file;
                    handed = true;
                }
            if (!handed && QDir::isRelativePath(path))
                path = QDir(m_options.programFolder).filePath(path);
            QImage picture(path);
            // A picture the caller handed in is part of the report; the program folder's own (the church's)
            // may be missing and is then left out.
            if (handed && picture.isNull())
                throw ReportError(QStringLiteral("The picture %1 cannot be read from %2.")
                                      .arg(name, QDir::toNativeSeparators(path)));
            cached = m_pictures.emplace(name, ImageElement{QRectF(), path, picture}).first;
        }
        ImageElement element = cached->second;
        element.rect = rect;
        return element;
    }

    struct Deferred
    {
        const TemplateItem *item;
        RowContext ctx;
    };

    const ReportResult &m_result;
    const Template &m_template;
    LayoutOptions m_options;
    FontTable m_fonts;
    mutable std::map<QString, RoleFont> m_roleFonts;
    mutable std::map<std::pair<QString, int>, std::unique_ptr<PointMetrics>> m_sized;
    mutable std::map<QString, ImageElement> m_pictures;
    mutable std::vector<Deferred> m_deferred;
    mutable std::unordered_map<const TemplateItem *, bool> m_countsPages;
    mutable std::unordered_map<const TemplateItem *, TextKind> m_kinds;
    struct FormattedKey
    {
        const TemplateItem *item;
        qint64 bits;
        ValueKind kind;
        bool operator==(const FormattedKey &other) const = default;
    };
    struct FormattedHash
    {
        size_t operator()(const FormattedKey &key) const
        {
            return std::hash<const void *>()(key.item) ^
                   std::hash<quint64>()(quint64(key.bits) * 31 + quint64(key.kind));
        }
    };
    mutable std::unordered_map<FormattedKey, QString, FormattedHash> m_formatted;
    std::vector<std::pair<size_t, size_t>>
        m_pending; // where the texts waiting for the page count are, by page
    Document m_doc;
    qreal m_top = 0, m_left = 0, m_bottom = 0;
    qreal m_bandWidth = 0; // the width a band's items may take: the page's between its margins, or a label's
    qreal m_y = 0;
    qreal m_footerHeight = 0;
    bool m_pageOpen = false;
    bool m_pageHasBody = false;
    int m_nextRow = -1; // the row the next band prints (page headers show it)
    RowFeed *m_feed;
    std::shared_ptr<const ReportResult> m_keep; // once detached from its job
    std::vector<int> m_open; // by level, the groups whose rows are being laid out (into the result's), or -1
    int m_lastRow = -1;      // the last row printed (page footers show it)
    std::vector<int> m_running; // by level, the last group GroupsOf took up that has not ended, or -1
    int m_nextGroup = 0;        // the next group GroupsOf takes up
    int m_nextStep = -1;        // the next row Step lays out; -1 before the report's start
    bool m_done = false;
};

QString FormatValue(const Value &value, const QString &format)
{
    if (value.IsNull())
        return {};
    if (format.isEmpty())
        return value.Display();
    const bool numeric = value.Kind() == ValueKind::Number || value.Kind() == ValueKind::Currency;
    if (format == QLatin1String("money") && numeric)
        return db::FormatMoney(AmountOf(value));
    if (format == QLatin1String("number") && numeric)
        return db::FormatAmount(AmountOf(value));
    if (format == QLatin1String("count") && numeric) {
        return db::FormatCount(std::llround(value.AsNumber()));
    }
    if (value.Kind() == ValueKind::Date) {
        if (format == QLatin1String("date"))
            return db::FormatDate(value.AsDate());
        if (format == QLatin1String("longdate"))
            return db::FormatLongDate(value.AsDate());
    }
    return value.Display();
}

namespace {

// A layout's formula fault, told as the report's.
template <typename Work> auto Telling(const ReportResult &result, Work work)
{
    try {
        return work();
    } catch (const FormulaError &e) {
        throw ReportError(
            QStringLiteral("Error in the layout of %1: %2").arg(result.Tmpl().title, e.Message()));
    }
}

} // namespace

Document LayOut(const ReportResult &result, const LayoutOptions &options)
{
    return Telling(result, [&] {
        Layouter layouter(result, options);
        layouter.Step(std::numeric_limits<int>::max());
        return layouter.TakeDocument();
    });
}

LayoutJob::LayoutJob(std::shared_ptr<const ReportResult> result, const LayoutOptions &options)
    : LayoutJob(std::move(result), nullptr, options)
{
}

LayoutJob::LayoutJob(std::shared_ptr<const ReportResult> result, std::unique_ptr<RowFeed> feed,
                     const LayoutOptions &options)
    : m_result(std::move(result)), m_feed(std::move(feed)),
      m_layouter(std::make_shared<Layouter>(*m_result, options, m_feed.get()))
{
}

LayoutJob::~LayoutJob()
{
    // The document may outlive the job (SharedDoc); the rows still unread go with the job.
    m_layouter->Detach(m_result);
}

bool LayoutJob::Step(int rows)
{
    return Telling(*m_result, [&] {
        // Once page 1 is out, the rows are read ahead of the layout, so the query (and the read lock it holds
        // on the data files) ends about as soon as a plain read of them would.
        if (m_feed && !m_feed->Done() && m_layouter->FinishedPages() > 0)
            m_feed->ReadAhead(kRowsReadAhead);
        return m_layouter->Step(rows);
    });
}

std::shared_ptr<const Document> LayoutJob::SharedDoc() const
{
    return std::shared_ptr<const Document>(m_layouter, &m_layouter->Doc());
}

bool LayoutJob::Done() const
{
    return m_layouter->Done();
}

int LayoutJob::FinishedPages() const
{
    return m_layouter->FinishedPages();
}

const Document &LayoutJob::Doc() const
{
    return m_layouter->Doc();
}

} // namespace vestrel::report
