#include "report/ReportResult.h"

#include "report/RowContext.h"

namespace vestrel::report {

QString ColumnKey(const QString &table, const QString &field)
{
    return table.trimmed().toLower() + QLatin1Char('.') + field.trimmed().toLower();
}

int ReportResult::ColumnIndex(const QString &table, const QString &field) const
{
    return columnIndex.value(ColumnKey(table, field), -1);
}

Value ReportResult::FieldValue(int row, const QString &table, const QString &field) const
{
    const int column = ColumnIndex(table, field);
    if (column < 0 || row < 0 || row >= int(rows.size()))
        return Value::Null();
    return rows[size_t(row)][size_t(column)];
}

Value ReportResult::FormulaValue(int row, const QString &name) const
{
    const Formula *formula = nullptr;
    for (const auto &[n, f] : compiled->formulas)
        if (!formula && n.compare(name, Qt::CaseInsensitive) == 0)
            formula = &f;
    if (!formula || row < 0 || row >= int(rows.size()))
        return Value::Null();
    RowContext all(*this);
    all.first = 0;
    all.last = int(rows.size()) - 1;
    all.row = row;
    return Evaluate(*formula, all);
}

Value ReportResult::Total(const QString &name) const
{
    for (const auto &[n, v] : totals)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return Value::Null();
}

const Formula *CompiledReport::FindFormula(const QString &name) const
{
    for (const auto &[n, f] : formulas)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    for (const auto &level : groupSummaries)
        for (const auto &[n, f] : level)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return &f;
    for (const auto &[n, f] : reportSummaries)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

const Formula &CompiledReport::Expression(const QString &text) const
{
    static const Formula empty;
    const auto it = expressions.constFind(text);
    return it == expressions.constEnd() ? empty : it.value();
}

} // namespace vestrel::report
