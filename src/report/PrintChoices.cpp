/*
 * Turns a print dialog's settings into the list of page indices the program paints: ChoicesOf
 * reads the printer, PrintedPages expands those choices for a document, and LimitToPages bounds
 * the dialog beforehand.
 */
#include "report/PrintChoices.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace vestrel::report {

PrintChoices ChoicesOf(const QPrinter &printer)
{
    PrintChoices choices;
    // A from-page of 0 leaves fromPage at 0, meaning every page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        choices.fromPage = printer.fromPage();
        // A to-page before the from-page is raised to it, so 5 to 3 prints page 5 alone.
        choices.toPage = std::max(printer.toPage(), printer.fromPage());
    }
    // A printer that makes the copies itself (a print server) is handed one; a file gets every copy written.
    choices.copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    choices.collate = printer.collateCopies();
    choices.lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    return choices;
}

std::vector<int> PrintedPages(int pageCount, const PrintChoices &choices)
{
    int first = 0, last = pageCount - 1;
    if (choices.fromPage > 0) {
        first = choices.fromPage - 1;
        // With 10 pages, from 3 to 20 gives first 2 and last 9, clamped to the last page.
        last = std::min(last, std::max(choices.toPage, choices.fromPage) - 1);
    }
    // Also empty for a document of no pages.
    if (first > last)
        return {};
    std::vector<int> range;
    for (int page = first; page <= last; ++page)
        range.push_back(page);
    if (choices.lastPageFirst)
        std::reverse(range.begin(), range.end());
    const int copies = std::max(1, choices.copies);
    std::vector<int> pages;
    pages.reserve(range.size() * size_t(copies));
    // Three pages, two copies: collated gives 0,1,2,0,1,2; otherwise 0,0,1,1,2,2.
    if (choices.collate) {
        for (int copy = 0; copy < copies; ++copy)
            pages.insert(pages.end(), range.begin(), range.end());
    } else {
        for (const int page : range)
            pages.insert(pages.end(), size_t(copies), page);
    }
    return pages;
}

void LimitToPages(QPrintDialog &dialog, int pageCount)
{
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setFromTo(1, std::max(1, pageCount));
    // Controls are found by object name; any not found is left alone.
    for (const char *name : {"pagesRadioButton", "pagesLineEdit"})
        if (auto *control = dialog.findChild<QWidget *>(QLatin1String(name)))
            control->hide();
}

} // namespace vestrel::report
