#pragma once

#include "report/Document.h"
#include "report/ReportResult.h"

#include <map>
#include <memory>

namespace vestrel::report {

struct LayoutOptions
{
    QString programFolder; // pictures named by a template are looked up here
    // Pictures handed to the run by name, found before the program folder's; an unreadable one is an error.
    std::map<QString, QString> pictures;
};

// Lays out a computed report into pages, by the template's layout kind. Throws ReportError when an
// expression cannot be evaluated.
Document LayOut(const ReportResult &result, const LayoutOptions &options = {});

class Layouter;
class RowFeed;

// A report laid out a few rows at a time, so its first pages can be shown before the last is laid out.
// A finished page keeps its content, except that a text showing the page count stays pending (see
// kPendingText) until the whole document is done.
class LayoutJob
{
public:
    LayoutJob(std::shared_ptr<const ReportResult> result, const LayoutOptions &options = {});
    // With a feed, the result's rows are read as the layout reaches them (see StartReport).
    LayoutJob(std::shared_ptr<const ReportResult> result, std::unique_ptr<RowFeed> feed,
              const LayoutOptions &options = {});
    ~LayoutJob();
    LayoutJob(const LayoutJob &) = delete;
    LayoutJob &operator=(const LayoutJob &) = delete;

    // Lays out up to rows more rows; true once the document is whole. Throws ReportError as LayOut does.
    bool Step(int rows);
    bool Done() const;
    // The pages no later step changes but for their pending texts: all of them once done.
    int FinishedPages() const;
    const Document &Doc() const;
    // The document, kept as far as it was laid out after the job goes (with the rows it had not read yet).
    std::shared_ptr<const Document> SharedDoc() const;

private:
    std::shared_ptr<const ReportResult> m_result;
    std::unique_ptr<RowFeed> m_feed;
    std::shared_ptr<Layouter> m_layouter;
};

// A value as a template item shows it, by the item's format ("", "money", "count", "number", "date",
// "longdate").
QString FormatValue(const Value &value, const QString &format);

} // namespace vestrel::report
