/*
 * Stores a page's elements compactly. A text is kept as its top plus indexes into shared tables of
 * distinct texts and distinct styles. Lines and images go into the list's own vectors, and the
 * packed entry records their position there, with the element's kind in the top two bits of its
 * style word. Reading an element rebuilds a full Element value from these parts. ShareTables
 * points a list at another list's Tables, so a text or style repeated across a document's pages is
 * stored once.
 */
#include "report/Document.h"

#include <QHash>

namespace vestrel::report {

namespace {

// What the texts of a column have in common from row to row: all of a text element but its top and text.
struct TextStyle
{
    // Holds every part of a TextElement except its top and its text, so two texts differing only
    // in those share one style entry.
    qreal left, width, height, size;
    QString font;
    int align;
    bool key, cut;
    TextKind kind;

    bool operator==(const TextStyle &) const = default;
};

size_t qHash(const TextStyle &s, size_t seed = 0)
{
    // The hash combines every field that operator== compares, so equal styles hash equally, as
    // QHash requires.
    return qHashMulti(seed, s.left, s.width, s.height, s.size, s.font, s.align, s.key, s.cut, int(s.kind));
}

// The kind codes sit in bits 30 and 31 of Packed::style; for example, kLine << 30 is 0x40000000,
// and shifting right by 30 gives 1 back.
enum : quint32 { kText = 0, kLine = 1, kImage = 2 };
constexpr int kKindShift = 30;
// The mask keeps the low 30 bits, where a text's style index lives.
constexpr quint32 kIndexMask = (1u << kKindShift) - 1;

} // namespace

struct ElementList::Tables
{
    std::vector<QString> texts;
    QHash<QString, quint32> textIndex;
    std::vector<TextStyle> styles;
    QHash<TextStyle, quint32> styleIndex;

    quint32 Text(const QString &text) { return Filed(texts, textIndex, text); }
    quint32 Style(const TextStyle &style) { return Filed(styles, styleIndex, style); }

private:
    // The place of a value in a table, filed there when new.
    template <typename T>
    static quint32 Filed(std::vector<T> &table, QHash<T, quint32> &index, const T &value)
    {
        // Places are handed out densely from 0 in order of first use: filing "A", "B", "A" gives
        // 0, 1, 0.
        if (const auto it = index.constFind(value); it != index.constEnd())
            return *it;
        const auto place = quint32(table.size());
        index.insert(value, place);
        table.push_back(value);
        return place;
    }
};

ElementList::ElementList(std::initializer_list<Element> elements)
{
    *this = elements;
}

ElementList &ElementList::operator=(std::initializer_list<Element> elements)
{
    // The tables are kept, so texts and styles from the earlier contents stay filed.
    m_packed.clear();
    m_lines.clear();
    m_images.clear();
    for (const Element &e : elements)
        push_back(e);
    return *this;
}

ElementList::Tables &ElementList::Shared()
{
    // Tables are created only when the first text is stored, which is why operator[] touches
    // m_tables only for text entries.
    if (!m_tables)
        m_tables = std::make_shared<Tables>();
    return *m_tables;
}

Element ElementList::operator[](size_t index) const
{
    const Packed &p = m_packed.at(index);
    // A text's kind bits are 0, so it falls to the default and is rebuilt below.
    switch (p.style >> kKindShift) {
    case kLine:
        return m_lines[p.value];
    case kImage:
        return m_images[p.value];
    default:
        break;
    }
    const TextStyle &s = m_tables->styles[p.style & kIndexMask];
    return TextElement{QRectF(s.left, p.top, s.width, s.height),
                       m_tables->texts[p.value],
                       s.font,
                       Qt::Alignment::fromInt(s.align),
                       s.size,
                       s.key,
                       s.cut,
                       s.kind};
}

void ElementList::push_back(const Element &element)
{
    if (const auto *t = std::get_if<TextElement>(&element)) {
        Tables &tables = Shared();
        const TextStyle style{t->rect.left(),        t->rect.width(), t->rect.height(), t->size, t->font,
                              int(t->align.toInt()), t->key,          t->cut,           t->kind};
        m_packed.push_back({t->rect.top(), tables.Text(t->text), tables.Style(style)});
    } else if (const auto *l = std::get_if<LineElement>(&element)) {
        // A line or image keeps its position in the packed entry's top as 0; its own element holds
        // where it stands.
        m_packed.push_back({0, quint32(m_lines.size()), kLine << kKindShift});
        m_lines.push_back(*l);
    } else {
        m_packed.push_back({0, quint32(m_images.size()), kImage << kKindShift});
        m_images.push_back(std::get<ImageElement>(element));
    }
}

void ElementList::SetText(size_t index, const QString &text)
{
    Packed &p = m_packed.at(index);
    // Calling SetText on a line or image changes nothing.
    if (p.style >> kKindShift == kText)
        p.value = Shared().Text(text);
}

void ElementList::SetText(size_t index, const TextElement &element)
{
    Packed &p = m_packed.at(index);
    if (p.style >> kKindShift != kText)
        return;
    Tables &tables = Shared();
    const TextStyle style{element.rect.left(), element.rect.width(), element.rect.height(),
                          element.size,        element.font,         int(element.align.toInt()),
                          element.key,         element.cut,          element.kind};
    // The whole entry is replaced, including the top, taken from the new element's rect.
    p = {element.rect.top(), tables.Text(element.text), tables.Style(style)};
}

void ElementList::ShareTables(ElementList &other)
{
    // Two lists that already share tables need nothing done.
    if (m_tables && m_tables == other.m_tables)
        return;
    // Texts already here are filed again in the other's tables.
    std::vector<Element> mine;
    // Every element is decoded to a full value first, because the old text and style indexes mean
    // nothing once the tables are switched.
    mine.reserve(size());
    for (const Element &e : *this)
        mine.push_back(e);
    // If the other list has no tables yet, new ones are made and given to both. When a list shares
    // with itself, as a document's first page does, it simply gets fresh tables.
    m_tables = other.m_tables ? other.m_tables : (other.m_tables = std::make_shared<Tables>());
    m_packed.clear();
    m_lines.clear();
    m_images.clear();
    for (const Element &e : mine)
        push_back(e);
}

QStringList Page::Texts() const
{
    // Every element is rebuilt to read it; only text elements contribute, and page-count marks are
    // included as they are stored.
    QStringList out;
    for (const Element &e : elements)
        if (const auto *t = std::get_if<TextElement>(&e))
            out << t->text;
    return out;
}

} // namespace vestrel::report
