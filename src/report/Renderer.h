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

// Prints the document on a set-up printer as its print dialog chose: the page range, the copies and the
// order; the error text, or empty on success.
QString PrintDocument(const Document &doc, QPrinter &printer);

} // namespace vestrel::report
