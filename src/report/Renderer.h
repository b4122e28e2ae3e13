#pragma once

#include "report/Document.h"

#include <QString>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace vestrel::report {

// Paints a laid-out document. Layout is in points; here points become device units, while fonts keep their
// point size (the device turns those into its own units).

// Paints one page on a painter whose device has the given dots per inch.
void PaintPage(QPainter &painter, const Document &doc, int pageIndex, qreal dotsPerInch);

// Writes the whole document as a PDF file; the error text, or empty on success.
QString WritePdf(const Document &doc, const QString &path);

// While one lives, the allocator keeps the output engine's page buffers from one page to the next (see
// Renderer.cpp); when it goes, the allocator's defaults stand again and what is free goes back to the system.
// WritePdf and PrintDocument write under one.
class PageBufferScope
{
public:
    PageBufferScope();
    ~PageBufferScope();
    PageBufferScope(const PageBufferScope &) = delete;
    PageBufferScope &operator=(const PageBufferScope &) = delete;

private:
    const bool m_kept;
};

// Whether a PageBufferScope keeps the buffers (it does unless told otherwise); the benchmarks compare the
// output with glibc's defaults throughout.
void KeepPageBuffers(bool keep);

// Prints the document on a set-up printer as its print dialog chose: the page range, the copies and the
// order; the error text, or empty on success.
QString PrintDocument(const Document &doc, QPrinter &printer);

} // namespace vestrel::report
