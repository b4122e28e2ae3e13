#pragma once

#include "db/FieldType.h"
#include "report/Template.h"
#include "report/formula/Formula.h"

#include <QDate>
#include <QHash>
#include <QVariantList>

#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace vestrel::report {

// One column of the report's query: a field of one of the template's tables.
struct ReportColumn
{
    QString table; // the name formulas use (alias or table name)
    QString field; // as the file spells it
    db::FieldType type = db::FieldType::Text;
};

// A run of consecutive rows sharing one value of a group's key, with its summaries.
struct ReportGroup
{
    int level = 0; // 0 is the outermost group
    Value key;
    int firstRow = 0; // into ReportResult::rows, inclusive
    int lastRow = 0;
    std::vector<std::pair<QString, Value>> summaries;
};

// The parsed formulas of one run, with the slot overrides applied; shared by the result and the layout.
struct CompiledReport
{
    std::shared_ptr<const Template> tmpl;
    std::vector<std::pair<QString, Formula>> formulas; // every declared name, slot text where one was set
    QHash<QString, Formula> expressions;               // every other expression of the template, by its text
    Formula selection;
    Formula groupSelection;
    std::vector<Formula> groupKeys;
    std::vector<std::vector<std::pair<QString, Formula>>> groupSummaries; // per group level
    std::vector<std::pair<QString, Formula>> reportSummaries;
    QDate printDate;

    const Formula *FindFormula(const QString &name) const;
    // The parsed form of an expression of the template (parsed once at compile time).
    const Formula &Expression(const QString &text) const;
};

// What a run computed, before any layout: rows in print order, formula values, groups and summaries, the SQL
// with its parameters, and warnings.
struct ReportResult
{
    std::shared_ptr<const CompiledReport> compiled;
    std::vector<ReportColumn> columns;
    std::vector<std::vector<Value>> rows;
    std::vector<QString> formulaNames;
    std::vector<ReportGroup> groups;               // outer before inner, in print order
    std::vector<std::pair<QString, Value>> totals; // report-wide summaries
    QString sql;
    QVariantList parameters;
    QStringList warnings;

    const Template &Tmpl() const { return *compiled->tmpl; }
    // -1 when the query has no such column.
    int ColumnIndex(const QString &table, const QString &field) const;
    Value FieldValue(int row, const QString &table, const QString &field) const;
    // A formula's value on a row, with Sum and Count over the whole report; Null for no such formula or row.
    // Throws FormulaError as the formula's evaluation does.
    Value FormulaValue(int row, const QString &name) const;
    Value Total(const QString &name) const;

    QHash<QString, int> columnIndex; // "table.field" in lower case
    // The column each field node of the compiled formulas read, found once by name.
    mutable std::unordered_map<const FormulaNode *, int> nodeColumns;
    // The formula each {@Name} node of the compiled formulas named (nullptr: none), found once by name.
    mutable std::unordered_map<const FormulaNode *, const Formula *> nodeFormulas;

    // Summaries already computed, by argument, rows covered and kind, so a total shown on every row costs
    // one pass over the rows, not one per row.
    mutable std::map<std::tuple<const FormulaNode *, int, int, int>, Value> aggregates;
};

// The key of a column in ReportResult::columnIndex.
QString ColumnKey(const QString &table, const QString &field);

} // namespace vestrel::report
