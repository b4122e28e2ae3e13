/*
 * Checks that report::WritePdf puts every glyph at the same font, glyph code and position as
 * painting each text with its own QPainter::drawText call into a QPdfWriter. The test builds a
 * three-page document of texts and one rule, writes it both ways into a temp folder, and reads
 * both files back with ReadPages. ReadPages finds Flate-compressed content streams that hold text
 * and follows the BT, Tf, Tm, Td and Tj operators to list the glyphs on each page. The two lists
 * are compared page by page and glyph by glyph, with a 1e-3 tolerance on positions, and then the
 * text objects on the third page are counted in each file.
 */
#include "report/Document.h"
#include "report/Fonts.h"
#include "report/Renderer.h"
#include "support/TempFolders.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using report::Document;
using report::TextElement;

// One glyph as a PDF page draws it: the font resource, the glyph, and where the text state put it.
struct Glyph
{
    QByteArray font;
    QByteArray glyph;
    double x = 0;
    double y = 0;
};

// Glyphs are kept in content-stream order, and textObjects counts the BT operators seen in that
// stream.
struct PdfPage
{
    std::vector<Glyph> glyphs;
    int textObjects = 0;
};

// Reads the page contents back: every content stream is inflated and its text operators followed.
std::vector<PdfPage> ReadPages(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray pdf = file.readAll();
    std::vector<PdfPage> pages;
    // Every "endstream\n" also contains "stream\n", so a match that follows "end" is stepped over
    // rather than read as the start of a stream.
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 7;
            continue;
        }
        const qsizetype from = at + 7;
        const qsizetype to = pdf.indexOf("endstream", from);
        // The nearest " obj" before the data opens this stream's object, so the text from there to
        // the data is its dictionary, which is where the filter is named.
        const qsizetype object = pdf.lastIndexOf(" obj", from);
        // The next search starts at this stream's endstream, which the "end" check then skips.
        at = to;
        if (!pdf.mid(object, from - object).contains("/FlateDecode"))
            continue;
        // qUncompress wants the inflated size up front; a generous guess is enough.
        QByteArray packed("\x01\x00\x00\x00", 4);
        packed += pdf.mid(from, to - from);
        const QByteArray content = qUncompress(packed);
        // Only streams that hold a text object count as pages, so the pages come back in the order
        // their streams appear in the file.
        if (!content.contains("BT\n"))
            continue;
        PdfPage page;
        QByteArray font;
        double x = 0, y = 0;
        QList<QByteArray> operands;
        // Tokens collect as operands until an operator arrives, and that operator reads its
        // operands from the end of the list.
        for (const QByteArray &token : content.simplified().split(' ')) {
            if (token == "BT") {
                ++page.textObjects;
            } else if (token == "Tf" && operands.size() >= 2) {
                // Tf takes a font name and a size, so the name is the second to last operand.
                font = operands[operands.size() - 2];
            } else if (token == "Tm" && operands.size() >= 6) {
                // Tm takes six numbers, and the last two are the translation, so they become the
                // absolute position.
                x = operands[operands.size() - 2].toDouble();
                y = operands[operands.size() - 1].toDouble();
            } else if (token == "Td" && operands.size() >= 2) {
                // Td offsets are added to the current position.
                x += operands[operands.size() - 2].toDouble();
                y += operands[operands.size() - 1].toDouble();
            } else if (token == "Tj" && !operands.isEmpty()) {
                // The last operand of Tj is the string shown, and it is recorded with the font and
                // position in effect.
                page.glyphs.push_back({font, operands.back(), x, y});
            }
            // A token that starts with '/', '<', '-' or a digit is kept as an operand. Any other
            // token is an operator and empties the list.
            if (token.front() == '/' || token.front() == '<' || token.front() == '-' ||
                QChar::fromLatin1(token.front()).isDigit())
                operands << token;
            else
                operands.clear();
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// The way every text used to be painted, one drawText call each, kept here as the measure of the renderer.
void WriteWithDrawText(const Document &doc, const QString &path)
{
    QPdfWriter writer(path);
    // The page is sized exactly in points with zero margins, so the painter's origin is the corner
    // of the page.
    writer.setPageLayout(
        QPageLayout(QPageSize(doc.pageSize, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter painter(&writer);
    report::FontTable fonts;
    // Converts points to device units. For example, at a resolution of 1200, k is 1200 / 72 =
    // 16.67, and a 36 pt offset becomes 600 units.
    const qreal k = writer.resolution() / 72.0;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const auto &element : doc.pages[i].elements) {
            if (const auto *text = std::get_if<TextElement>(&element)) {
                // Texts that begin with report::kPendingText are not painted.
                if (text->text.startsWith(QChar(report::kPendingText)))
                    continue;
                QFont font = fonts.Font(text->font);
                // A size of 0 keeps the size the font table gives.
                if (text->size > 0)
                    font.setPointSizeF(text->size);
                painter.setFont(font);
                const QRectF r = text->rect;
                // Each text is aligned to the top of its box, kept on a single line and not
                // clipped.
                painter.drawText(QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k),
                                 int(text->align | Qt::AlignTop) | Qt::TextSingleLine | Qt::TextDontClip,
                                 text->text);
            } else if (const auto *line = std::get_if<report::LineElement>(&element)) {
                QPen pen(Qt::black);
                pen.setWidthF(line->width * k);
                painter.setPen(pen);
                painter.drawLine(QLineF(line->line.p1() * k, line->line.p2() * k));
                // The pen goes back to a default black pen so that later text is not drawn with
                // the rule's width.
                painter.setPen(QPen(Qt::black));
            }
        }
    }
}

TEST(RendererGlyphTest, TextsLandGlyphForGlyphWhereDrawTextPutsThem)
{
    struct Row
    {
        const char *text;
        const char *font;
        Qt::Alignment align;
        qreal size;
    };
    // List rows as the list report lays them out, then texts that must still be shaped whole: ligatures,
    // marks, other scripts, fallback fonts, tabs, breaks, soft hyphens, pairs that kern.
    const std::vector<std::vector<Row>> pages = {
        {
            {"St. Anne’s Parish", "title", Qt::AlignHCenter, 0},
            {"Name", "heading", Qt::AlignLeft, 0},
            {"Kowalski230, Paul", "body", Qt::AlignLeft, 0},
            {"247 Maple Street 33  Kingston, ON  K7L 1A1", "body", Qt::AlignLeft, 0},
            {"613-555-2846", "body", Qt::AlignLeft, 0},
            {"     7", "body", Qt::AlignRight, 0},
            {"Lefèvre, Élise", "body", Qt::AlignLeft, 0},
            {"1846  ", "body", Qt::AlignRight, 0},
            {" centred ", "body", Qt::AlignHCenter, 0},
            {"Griffin, Official Staff", "body", Qt::AlignLeft, 0},
            {"Łukasz Wróbel-Świątek – “Anne” €5 · O'Brien", "bold", Qt::AlignHCenter, 0},
            {"Ωmega שלום 日本 é", "body", Qt::AlignLeft, 0},
            {"tab\there, co\u00adoperate, line\nbreak", "body", Qt::AlignLeft, 0},
            {"A text shrunk to its box", "body", Qt::AlignLeft, 7.25},
            {"", "body", Qt::AlignLeft, 0},
            {"\x01waiting for the page count", "small", Qt::AlignRight, 0},
            {"Kwiatkowski, Wojciech", "body", Qt::AlignRight, 0},
            {"Page 1 of 3", "small", Qt::AlignRight, 0},
        },
        {
            {"Name", "heading", Qt::AlignLeft, 0},
            {"Martin0, Anna", "body", Qt::AlignLeft, 0},
            {"Number of families:", "bold", Qt::AlignLeft, 0},
            {"Total for Tremblay, AVA Wolfe", "heading", Qt::AlignRight, 0},
            {"Official Receipt for Income Tax Purposes", "heading", Qt::AlignHCenter, 0},
            {"Page 2 of 3", "small", Qt::AlignRight, 0},
        },
        {
            {"Nguyen12, Linh", "body", Qt::AlignLeft, 0},
            {"97 Maple Street 22  Kingston, ON  K7L 1A1", "body", Qt::AlignLeft, 0},
            {"613-555-1097", "body", Qt::AlignLeft, 0},
            {"    97", "body", Qt::AlignRight, 0},
            {"O'Brien13, Sean", "body", Qt::AlignLeft, 0},
            {"105 Maple Street 30  Kingston, ON  K7L 1A1", "body", Qt::AlignLeft, 0},
            {"613-555-1105", "body", Qt::AlignLeft, 0},
            {"   105", "body", Qt::AlignRight, 0},
        },
    };
    Document doc;
    for (const auto &rows : pages) {
        report::Page page;
        qreal y = 36;
        for (const Row &row : rows) {
            TextElement text;
            // Shifting x by y / 7 gives every row a fractional start. The first row, at y = 36,
            // starts at x = 41.142857.
            text.rect = QRectF(36 + y / 7, y, 260.3, 13);
            text.text = QString::fromUtf8(row.text);
            text.font = QString::fromLatin1(row.font);
            text.align = row.align;
            text.size = row.size;
            page.elements.emplace_back(text);
            // A 0.75 pt rule is added 12 pt below the row whose y equals the fourth row's offset,
            // so a line is mixed in among the texts.
            if (y == 36 + 3 * 13.7)
                page.elements.emplace_back(report::LineElement{QLineF(36, y + 12, 576, y + 12), 0.75});
            y += 13.7;
        }
        doc.pages.push_back(std::move(page));
    }
    TempFolders folders;
    const QString written = folders.Path(QStringLiteral("written.pdf"));
    const QString drawn = folders.Path(QStringLiteral("drawn.pdf"));
    // WritePdf returns error text, and an empty string means the file was written.
    ASSERT_EQ(report::WritePdf(doc, written).toStdString(), "");
    WriteWithDrawText(doc, drawn);

    const std::vector<PdfPage> mine = ReadPages(written);
    const std::vector<PdfPage> theirs = ReadPages(drawn);
    ASSERT_EQ(mine.size(), 3u);
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t p = 0; p < mine.size(); ++p) {
        ASSERT_EQ(mine[p].glyphs.size(), theirs[p].glyphs.size()) << "page " << p + 1;
        for (size_t g = 0; g < mine[p].glyphs.size(); ++g) {
            const Glyph &a = mine[p].glyphs[g];
            const Glyph &b = theirs[p].glyphs[g];
            EXPECT_EQ(a.font.toStdString(), b.font.toStdString()) << "page " << p + 1 << " glyph " << g;
            EXPECT_EQ(a.glyph.toStdString(), b.glyph.toStdString()) << "page " << p + 1 << " glyph " << g;
            // The file writes nine digits, so a position summed over many steps may stray in the last one.
            EXPECT_NEAR(a.x, b.x, 1e-3) << "page " << p + 1 << " glyph " << g;
            EXPECT_NEAR(a.y, b.y, 1e-3) << "page " << p + 1 << " glyph " << g;
        }
    }
    // Neighbouring plain texts of a font go out together, not one text object each.
    EXPECT_EQ(mine[2].textObjects, 1);
    // Each of the eight rows on page three goes out as its own text object when painted with
    // drawText.
    EXPECT_EQ(theirs[2].textObjects, 8);
}

} // namespace
} // namespace vestrel::test
