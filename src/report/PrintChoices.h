#pragma once

#include <vector>

class QPrintDialog;
class QPrinter;

namespace vestrel::report {

// What a print dialog chose of the pages: a range (from 1; 0 for every page), the copies the program must
// make itself, collated or each page's copies together, and the last page first.
struct PrintChoices
{
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
    bool collate = true;
    bool lastPageFirst = false;
};

// The choices a printer was set up with; the copies of a printer that makes them itself count once.
PrintChoices ChoicesOf(const QPrinter &printer);

// The pages to paint, in order (from 0), for a document of pageCount pages: the range, each copy, the order.
// Empty when the range starts past the last page.
std::vector<int> PrintedPages(int pageCount, const PrintChoices &choices);

// Limits the print dialog's page boxes to the pages there are (from 1 to pageCount), and takes away its list
// of pages typed as text, which a print server would count after the pages were put in their order.
void LimitToPages(QPrintDialog &dialog, int pageCount);

} // namespace vestrel::report
