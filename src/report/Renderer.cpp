/*
 * Paints a laid-out Document, whose coordinates are in points, onto a screen painter, a PDF file
 * or a printer, scaling each rectangle by the device's resolution over 72. PaintPages shares one
 * FontTable and TextPainter across every page it paints and asks the device for a new page before
 * each page after the first. WritePdf paints every page once in order; PrintDocument paints the
 * pages, copies and order that ChoicesOf reads from the printer. Both hold a GiveBackWhenDone
 * declared before the painter so it is destroyed after it.
 */
#include "report/Renderer.h"

#include "report/Fonts.h"
#include "report/FreedMemory.h"
#include "report/PrintChoices.h"
#include "report/TextPainter.h"

#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <vector>

namespace vestrel::report {

namespace {

FontTable FontsOf(const Document &doc)
{
    FontTable fonts;
    for (const auto &[role, face] : doc.fonts)
        fonts.Override(role, face);
    return fonts;
}

// Texts go through one painter for the whole document, so what it learnt of the fonts serves every page.
void Paint(QPainter &painter, TextPainter &texts, const Document &doc, int pageIndex, qreal dotsPerInch)
{
    // At 300 dots per inch k is about 4.17, so a 10-point rectangle becomes about 41.7 dots.
    const qreal k = dotsPerInch / 72.0;
    auto scaled = [k](const QRectF &r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    for (const Element &element : doc.pages.at(size_t(pageIndex)).elements) {
        if (const auto *text = std::get_if<TextElement>(&element)) {
            // A text still pending its page count is not drawn.
            if (!text->text.startsWith(QChar(kPendingText)))
                texts.Draw(*text, scaled(text->rect));
            continue;
        }
        // Texts the TextPainter holds are flushed before any line or image and once more after the
        // page's last element.
        texts.Flush();
        if (const auto *line = std::get_if<LineElement>(&element)) {
            QPen pen(Qt::black);
            pen.setWidthF(line->width * k);
            painter.setPen(pen);
            painter.drawLine(QLineF(line->line.p1() * k, line->line.p2() * k));
            // The pen goes back to a plain black one after each rule, whatever width the rule had.
            painter.setPen(QPen(Qt::black));
        } else if (const auto *image = std::get_if<ImageElement>(&element)) {
            // A null picture is skipped.
            if (!image->picture.isNull())
                painter.drawImage(scaled(image->rect), image->picture);
        }
    }
    texts.Flush();
}

QPageLayout LayoutFor(const Document &doc)
{
    // A square page counts as portrait.
    const bool landscape = doc.pageSize.width() > doc.pageSize.height();
    // A landscape page is described by its portrait size turned.
    const QPageSize portrait(landscape ? doc.pageSize.transposed() : doc.pageSize, QPageSize::Point,
                             QString(), QPageSize::ExactMatch);
    return QPageLayout(portrait, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Paints the pages given (from 0), in their order, each on a page of its own.
QString PaintPages(QPainter &painter, const Document &doc, qreal dotsPerInch, QPagedPaintDevice &device,
                   const std::vector<int> &pages)
{
    const FontTable fonts = FontsOf(doc);
    TextPainter texts(painter, fonts);
    for (size_t i = 0; i < pages.size(); ++i) {
        // A failed new page stops the painting, naming the page from 1.
        if (i > 0 && !device.newPage())
            return QStringLiteral("Could not start page %1.").arg(pages[i] + 1);
        Paint(painter, texts, doc, pages[i], dotsPerInch);
    }
    return {};
}

// The output engine's page buffers, free once the document is written, go back to the system.
struct GiveBackWhenDone
{
    GiveBackWhenDone() = default;
    GiveBackWhenDone(const GiveBackWhenDone &) = delete;
    GiveBackWhenDone &operator=(const GiveBackWhenDone &) = delete;
    ~GiveBackWhenDone() { GiveBackFreedMemory(); }
};

} // namespace

void PaintPage(QPainter &painter, const Document &doc, int pageIndex, qreal dotsPerInch)
{
    const FontTable fonts = FontsOf(doc);
    TextPainter texts(painter, fonts);
    Paint(painter, texts, doc, pageIndex, dotsPerInch);
}

QString WritePdf(const Document &doc, const QString &path)
{
    // Declared first so it is destroyed after the writer and the painter.
    const GiveBackWhenDone giveBack; // outlives the writer and the painter
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Vestrel"));
    writer.setPageLayout(LayoutFor(doc));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("Cannot write the file %1.").arg(QFileInfo(path).absoluteFilePath());
    // Default choices give every page, once, first to last.
    QString error =
        PaintPages(painter, doc, writer.resolution(), writer, PrintedPages(int(doc.pages.size()), {}));
    // A failure to finish is reported only when painting gave no error of its own.
    if (!painter.end() && error.isEmpty())
        return QStringLiteral("Cannot write the file %1.").arg(QFileInfo(path).absoluteFilePath());
    return error;
}

QString PrintDocument(const Document &doc, QPrinter &printer)
{
    // Full-page mode puts the painter's origin at the paper's corner, matching the zero margins of
    // LayoutFor.
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    printer.setPageLayout(LayoutFor(doc));
    const PrintChoices choices = ChoicesOf(printer);
    const int count = int(doc.pages.size());
    const std::vector<int> pages = PrintedPages(count, choices);
    // With 4 pages and a range from page 7 this reads "The report has 4 pages; there is no page 7
    // to print."
    if (pages.empty())
        return QStringLiteral("The report has %1 pages; there is no page %2 to print.")
            .arg(count)
            .arg(choices.fromPage);
    // Copies painted here are not to be made again by the printer.
    if (choices.copies > 1)
        printer.setCopyCount(1);
    const GiveBackWhenDone giveBack; // outlives the painter
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer could not be started.");
    QString error = PaintPages(painter, doc, printer.resolution(), printer, pages);
    painter.end();
    return error;
}

} // namespace vestrel::report
