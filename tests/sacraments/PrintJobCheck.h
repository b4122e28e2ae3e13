#pragma once

#include "report/ReportResult.h"
#include "report/Template.h"
#include "sacraments/ReportDialog.h"

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace vestrel::test {

// One run of choices in a report dialog and what its print must hand to the report control: the template,
// the selection, the sort entries, some formula slots, and the number of rows the run selects.
template <class Dialog> struct PrintJob
{
    const char *name;
    const char *table;
    std::function<void(Dialog &)> choose;
    const char *templateName;
    QString selection;
    QString sort0, sort1;
    std::vector<std::pair<int, QString>> formulas;
    size_t rows;
};

// Checks the print the dialog has just made from the data file against the job.
template <class Dialog>
void ExpectPrintJob(sacraments::ReportDialog &dialog, const QString &dataFile, const PrintJob<Dialog> &job)
{
    report::ReportControl &control = dialog.Report1();
    EXPECT_EQ(report::TemplateName(control.ReportFileName), job.templateName);
    EXPECT_EQ(control.DataFiles[0], dataFile);
    EXPECT_EQ(control.SelectionFormula, job.selection);
    EXPECT_EQ(control.SortFields[0], job.sort0);
    EXPECT_EQ(control.SortFields[1], job.sort1);
    for (const auto &[slot, text] : job.formulas)
        EXPECT_EQ(control.Formulas[size_t(slot)], text) << "slot " << slot;
    const report::ReportResult *result = control.LastResult();
    EXPECT_EQ(result ? result->rows.size() : 0u, job.rows);
    EXPECT_TRUE(control.LastError().isEmpty()) << control.LastError().toStdString();
}

} // namespace vestrel::test
