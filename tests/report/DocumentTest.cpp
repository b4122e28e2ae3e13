#include "report/Document.h"

#include <QImage>

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

namespace vestrel::test {
namespace {

using namespace report;

// Every attribute of an element, figures to the last bit.
std::string Describe(const Element &e)
{
    std::ostringstream out;
    out << std::setprecision(17);
    if (const auto *t = std::get_if<TextElement>(&e))
        out << "text " << t->rect.x() << ' ' << t->rect.y() << ' ' << t->rect.width() << ' ' << t->rect.height()
            << " [" << t->text.toStdString() << "] " << t->font.toStdString() << ' ' << t->align.toInt() << ' '
            << t->size << ' ' << t->key << t->cut << ' ' << int(t->kind);
    else if (const auto *l = std::get_if<LineElement>(&e))
        out << "line " << l->line.x1() << ' ' << l->line.y1() << ' ' << l->line.x2() << ' ' << l->line.y2() << ' '
            << l->width;
    else if (const auto *i = std::get_if<ImageElement>(&e))
        out << "image " << i->rect.x() << ' ' << i->rect.y() << ' ' << i->rect.width() << ' ' << i->rect.height()
            << ' ' << i->path.toStdString() << ' ' << i->picture.cacheKey();
    return out.str();
}

std::vector<std::string> Described(const ElementList &elements)
{
    std::vector<std::string> out;
    for (const Element &e : elements)
        out.push_back(Describe(e));
    return out;
}

// A page gives back what was put on it, in its order, each text's attributes kept apart from those of the
// texts of its column it shares them with.
TEST(ElementListTest, GivesBackWhatWasPut)
{
    const TextElement base{QRectF(36.05, 100.3, 200.15, 11.71875), QStringLiteral("O'Brien"),
                           QStringLiteral("body")};
    const auto with = [&base](auto change) {
        TextElement t = base;
        change(t);
        return Element(t);
    };
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::vector<Element> put = {
        base,
        with([](TextElement &t) { t.rect.moveTop(111.9); }),
        with([](TextElement &t) { t.rect.moveLeft(300.1); }),
        with([](TextElement &t) { t.rect.setWidth(80); }),
        with([](TextElement &t) { t.rect.setHeight(9.5); }),
        with([](TextElement &t) { t.text = QStringLiteral("$1,234.56"); }),
        with([](TextElement &t) { t.font = QStringLiteral("bold"); }),
        with([](TextElement &t) { t.align = Qt::AlignRight; }),
        with([](TextElement &t) { t.size = 7.5; }),
        with([](TextElement &t) { t.key = true; }),
        with([](TextElement &t) { t.cut = true; }),
        with([](TextElement &t) { t.kind = TextKind::Amount; }),
        LineElement{QLineF(36, 53.25, 576, 53.3), 0.75},
        ImageElement{QRectF(10, 10.5, 50, 40), QStringLiteral("logo.png"), picture},
        with([](TextElement &t) { t.text = QString(); }),
        base,
    };
    std::vector<std::string> expected;
    for (const Element &e : put)
        expected.push_back(Describe(e));

    Page first;
    for (const Element &e : put)
        first.elements.push_back(e);
    EXPECT_EQ(Described(first.elements), expected);
    ASSERT_EQ(first.elements.size(), put.size());
    EXPECT_EQ(Describe(first.elements[13]), expected[13]);

    // A page filed with the first's texts, before and after it has its own.
    Page second, third;
    second.elements.ShareTables(first.elements);
    for (const Element &e : put)
        second.elements.push_back(e);
    third.elements = {put[5], put[12], put[0]};
    third.elements.ShareTables(first.elements);
    EXPECT_EQ(Described(second.elements), expected);
    EXPECT_EQ(Described(third.elements), (std::vector<std::string>{expected[5], expected[12], expected[0]}));

    // A page count filled in changes that text alone, on that page alone, and a copy keeps what it had.
    const Page copy = first;
    first.elements.SetText(15, QStringLiteral("Page 1 of 6,668"));
    expected[15] = Describe(with([](TextElement &t) { t.text = QStringLiteral("Page 1 of 6,668"); }));
    EXPECT_EQ(Described(first.elements), expected);
    EXPECT_EQ(Describe(second.elements[15]), Describe(base));
    EXPECT_EQ(Describe(copy.elements[15]), Describe(base));
    EXPECT_EQ(Describe(third.elements[2]), Describe(base));
}

} // namespace
} // namespace vestrel::test
