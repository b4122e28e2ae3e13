#include "report/Renderer.h"

#include "report/Fonts.h"
#include "report/FreedMemory.h"
#include "report/PrintChoices.h"
#include "report/TextPainter.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
    const qreal k = dotsPerInch / 72.0;
    auto scaled = [k](const QRectF &r) {
        return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
    };
    for (const Element &element : doc.pages.at(size_t(pageIndex)).elements) {
        if (const auto *text = std::get_if<TextElement>(&element)) {
            if (!text->text.startsWith(QChar(kPendingText)))
                texts.Draw(*text, scaled(text->rect));
            continue;
        }
        texts.Flush();
        if (const auto *line = std::get_if<LineElement>(&element)) {
            QPen pen(Qt::black);
            pen.setWidthF(line->width * k);
            painter.setPen(pen);
            painter.drawLine(QLineF(line->line.p1() * k, line->line.p2() * k));
            painter.setPen(QPen(Qt::black));
        } else if (const auto *image = std::get_if<ImageElement>(&element)) {
            if (!image->picture.isNull())
                painter.drawImage(scaled(image->rect), image->picture);
        }
    }
    texts.Flush();
}

bool &PageBuffersKept()
{
    static bool kept = true;
    return kept;
}

QPageLayout LayoutFor(const Document &doc)
{
    const bool landscape = doc.pageSize.width() > doc.pageSize.height();
    // A landscape page is described by its portrait size turned.
    const QPageSize portrait(landscape ? doc.pageSize.transposed() : doc.pageSize, QPageSize::Point,
                             QString(), QPageSize::ExactMatch);
    return QPageLayout(portrait, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

// Qt's PDF engine makes a compressor for every page it finishes (a small block and four of 64 KB) and frees
// it with the page's two 10 MB buffers. Where no free space that size is left under the top of the heap, the
// compressor is put at the top and glibc gives it back to the system with the buffers, so every page faults
// its memory in anew. Once the first page is out (the engine's lasting blocks are made by then), the output
// frees room for the compressor under a block it holds until the last page, and each page's compressor
// reuses the memory of the last one.
class CompressorRoom
{
public:
    void Make()
    {
        std::vector<QByteArray> room;
        for (int i = 0; i < kBlocks; ++i)
            room.emplace_back(kBlock, Qt::Uninitialized);
        // Above the room, so that freed it stays in the heap rather than going back with the top.
        m_lid = QByteArray(kBlock, Qt::Uninitialized);
    }

private:
    static constexpr qsizetype kBlock = 64 * 1024 - 64; // from the heap at any mmap threshold
    static constexpr int kBlocks = 16;                  // room to spare for what else the pages take
    QByteArray m_lid;
};

// Paints the pages given (from 0), in their order, each on a page of its own.
QString PaintPages(QPainter &painter, const Document &doc, qreal dotsPerInch, QPagedPaintDevice &device,
                   const std::vector<int> &pages)
{
    const FontTable fonts = FontsOf(doc);
    TextPainter texts(painter, fonts);
    CompressorRoom room;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !device.newPage())
            return QStringLiteral("Could not start page %1.").arg(pages[i] + 1);
        if (i == 1)
            room.Make();
        Paint(painter, texts, doc, pages[i], dotsPerInch);
    }
    return {};
}

} // namespace

// Qt's PDF engine (behind QPdfWriter and the printer alike) takes two 10 MB buffers and a compressor for
// every page it finishes and frees them again. With glibc's thresholds where a program's first large blocks
// leave them, that memory goes back to the system at every page and is faulted in anew for the next, which
// costs more than painting the page. While a document is written, blocks up to 32 MB come from the heap and
// up to 64 MB may stay free at its top, so each page reuses the last one's memory. Afterwards what is free
// goes back to the system and the thresholds are glibc's starting ones again, so whatever runs after the
// output gets the allocator's defaults (glibc keeps no record of the thresholds it had slid to that could be
// put back).
PageBufferScope::PageBufferScope() : m_kept(PageBuffersKept())
{
#ifdef __GLIBC__
    if (m_kept) {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    }
#endif
}

PageBufferScope::~PageBufferScope()
{
#ifdef __GLIBC__
    if (m_kept) {
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    }
#endif
    GiveBackFreedMemory();
}

void KeepPageBuffers(bool keep)
{
    PageBuffersKept() = keep;
}

void PaintPage(QPainter &painter, const Document &doc, int pageIndex, qreal dotsPerInch)
{
    const FontTable fonts = FontsOf(doc);
    TextPainter texts(painter, fonts);
    Paint(painter, texts, doc, pageIndex, dotsPerInch);
}

QString WritePdf(const Document &doc, const QString &path)
{
    const PageBufferScope buffers; // outlives the writer and the painter
    QPdfWriter writer(path);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("Vestrel"));
    writer.setPageLayout(LayoutFor(doc));
    QPainter painter;
    if (!painter.begin(&writer))
        return QStringLiteral("Cannot write the file %1.").arg(QFileInfo(path).absoluteFilePath());
    QString error =
        PaintPages(painter, doc, writer.resolution(), writer, PrintedPages(int(doc.pages.size()), {}));
    if (!painter.end() && error.isEmpty())
        return QStringLiteral("Cannot write the file %1.").arg(QFileInfo(path).absoluteFilePath());
    return error;
}

QString PrintDocument(const Document &doc, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    printer.setPageLayout(LayoutFor(doc));
    const PrintChoices choices = ChoicesOf(printer);
    const int count = int(doc.pages.size());
    const std::vector<int> pages = PrintedPages(count, choices);
    if (pages.empty())
        return QStringLiteral("The report has %1 pages; there is no page %2 to print.")
            .arg(count)
            .arg(choices.fromPage);
    // Copies painted here are not to be made again by the printer.
    if (choices.copies > 1)
        printer.setCopyCount(1);
    const PageBufferScope buffers; // outlives the painter
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("The printer could not be started.");
    QString error = PaintPages(painter, doc, printer.resolution(), printer, pages);
    painter.end();
    return error;
}

} // namespace vestrel::report
