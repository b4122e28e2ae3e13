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

// The rows of a run, every field of every row: a long list holds a quarter of a million rows, so a value is
// kept in nine bytes (its kinds in one, and a text as its place in a table of the texts, a text repeated down
// a column kept once) and the rows in blocks, which never move once filled. Read by value.
class RowTable
{
public:
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    void clear();
    // Every row has the same number of values, set by the first.
    void push_back(const std::vector<Value> &row);
    void pop_back();
    Value At(size_t row, size_t column) const;
    // Keeps the rows at these places, in this order.
    void Keep(const std::vector<int> &places);

private:
    union Stored {
        double real;
        std::int64_t whole;
        quint32 text;
        bool flag;
    };
    struct Block
    {
        std::vector<Stored> values;
        std::vector<quint8> kinds; // the kind, and a Null's kind four bits up
    };
    static constexpr size_t kBlockRows = 4096;
    Block &BlockFor(size_t row);

    size_t m_columns = 0;
    size_t m_count = 0;
    std::vector<Block> m_blocks;
    std::vector<QString> m_texts;
    std::vector<quint32> m_lastText; // by column, the text last kept (or none)
};

// What a run computed, before any layout: rows in print order, formula values, groups and summaries, the SQL
// with its parameters, and warnings.
struct ReportResult
{
    std::shared_ptr<const CompiledReport> compiled;
    std::vector<ReportColumn> columns;
    RowTable rows;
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
