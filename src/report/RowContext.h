#pragma once

#include "report/ReportResult.h"

namespace vestrel::report {

// The interpreter's view of a computed report: one row (or none), the rows that Sum and Count run over,
// and the page being printed.
class RowContext : public FormulaContext
{
public:
    explicit RowContext(const ReportResult &result) : m_result(result) {}

    int row = -1;  // -1: no current row (fields are Null)
    int first = 0; // the rows that Sum and Count cover, inclusive; empty when last < first
    int last = -1;
    int page = 0;
    int pageCount = 0;

    Value Field(const QString &table, const QString &field) const override;
    Value FieldOf(const FormulaNode &node) const override;
    const Formula *FindFormula(const QString &name) const override;
    const Formula *FormulaOf(const FormulaNode &node) const override;
    QDate PrintDate() const override;
    int PageNumber() const override { return page; }
    int TotalPageCount() const override { return pageCount; }
    Value Aggregate(const QString &function,
                    const std::vector<const FormulaNode *> &arguments) const override;

private:
    enum class Summary { Sum, Count, Minimum, Maximum };
    Value Summarise(Summary kind, const FormulaNode &argument) const;
    Value SummariseRuns(const std::vector<const FormulaNode *> &arguments) const;
    void NarrowToGroupOf(const FormulaNode &field);
    Value ValueAt(int column, const QString &table, const QString &field) const;

    const ReportResult &m_result;
};

// Orders two values as a report sorts them: Null first, text as the data layer sorts it.
int CompareValues(const Value &a, const Value &b);

} // namespace vestrel::report
