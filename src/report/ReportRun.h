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

} // namespace vestrel::report
