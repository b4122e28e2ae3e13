#pragma once

#include "report/ReportResult.h"

#include <QDate>

#include <array>
#include <memory>

namespace vestrel::report {

// What a report control hands to one run.
struct RunRequest
{
    std::shared_ptr<const Template> tmpl;
    QString templateName; // for messages: the name the dialog asked for
    std::array<QString, 3> dataFiles;
    std::vector<QString> formulaSlots; // "Name= expression"; empty slots are skipped
    std::vector<QString> sortFields;   // "+{Table.Field}"; empty slots are skipped
    QString selection;
    QString groupSelection;
    QDate printDate;
};

// Parses everything the run will evaluate, with the slots bound to the template's formulas by name.
// Throws ReportError with a readable message.
std::shared_ptr<const CompiledReport> CompileReport(const RunRequest &request);

// Queries the data files and computes rows, formulas, groups and summaries. Throws ReportError.
ReportResult RunReport(const RunRequest &request);

// The rows of a run read from its query as the layout asks for them, so a list's first page shows before its
// last row is read: a group is summarized once its rows are all in, the report's totals after the last row.
class RowFeed
{
public:
    struct State;
    explicit RowFeed(std::unique_ptr<State> state);
    ~RowFeed();
    RowFeed(const RowFeed &) = delete;
    RowFeed &operator=(const RowFeed &) = delete;

    // Reads on until the row is in the result with every group holding it closed, and whether it is the last
    // is known; false when there is no such row. Throws ReportError as RunReport does.
    bool Need(int row);
    // Reads up to that many rows more, whatever the layout needs yet. Throws as Need does.
    void ReadAhead(int rows);
    // Every row is read and the run summarized.
    bool Done() const;

private:
    std::unique_ptr<State> m_state;
};

// A run started: its result, whole, or with a feed that brings in the rows as they are needed.
struct StartedReport
{
    std::shared_ptr<ReportResult> result;
    std::unique_ptr<RowFeed> feed; // none: the result is whole
};

// As RunReport, but leaves the rows to a feed where the result would come out the same: a list whose order
// is the query's, with no group selection, whose groups gather in the query's order by themselves, and whose
// report and page bands show no summary over the whole report.
StartedReport StartReport(const RunRequest &request);

} // namespace vestrel::report
