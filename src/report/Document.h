#pragma once

#include "report/Fonts.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <variant>
#include <vector>

namespace vestrel::report {

// A laid-out report: pages of positioned text, lines and images, all in points from the page's top-left.

// Starts the text of an element whose value waits for the page count while the layout is still running;
// such a text is not drawn.
inline constexpr char16_t kPendingText = u'\x1';

// No text prints smaller than this, in points: below it a name or an amount is hard to read.
inline constexpr qreal kSmallestTextSize = 6;

// What a text tells its reader where a cut would lose the fact itself: a date, a person's name, an amount,
// a number (a count, a record's number, an envelope).
enum class TextKind : unsigned char { Plain, Date, Name, Amount, Number };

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

// The elements of a page, kept small: a long report holds hundreds of thousands of them. A text is its top,
// its text and its style (place across, size, font and marks), and the pages of one document keep each text
// and each style once (see ShareTables). Read by value: an element read is a copy, not a reference into the
// page.
class ElementList
{
public:
    ElementList() = default;
    ElementList(std::initializer_list<Element> elements);
    ElementList &operator=(std::initializer_list<Element> elements);

    size_t size() const { return m_packed.size(); }
    bool empty() const { return m_packed.empty(); }
    Element operator[](size_t index) const;
    void push_back(const Element &element);
    template <typename... Args> void emplace_back(Args &&...args)
    {
        push_back(Element(std::forward<Args>(args)...));
    }
    void reserve(size_t count) { m_packed.reserve(count); }
    // Gives a text element another text (a page count filled in once known).
    void SetText(size_t index, const QString &text);
    // Puts another text element in a text element's place (a page count shrunk to its box).
    void SetText(size_t index, const TextElement &element);
    // Keeps this list's texts and styles with another's, so the pages of a document hold each once.
    void ShareTables(ElementList &other);

    class const_iterator
    {
    public:
        using value_type = Element;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        const_iterator(const ElementList *list, size_t index) : m_list(list), m_index(index) {}
        Element operator*() const { return (*m_list)[m_index]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const ElementList *m_list = nullptr;
        size_t m_index = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    struct Tables;

private:
    // A text: its top, its text and its style; a line or a picture: its place in the page's own list.
    struct Packed
    {
        qreal top;
        quint32 value;
        quint32 style; // the kind in the top bits
    };
    Tables &Shared();

    std::vector<Packed> m_packed;
    std::vector<LineElement> m_lines;
    std::vector<ImageElement> m_images;
    std::shared_ptr<Tables> m_tables;
};

struct Page
{
    ElementList elements;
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
