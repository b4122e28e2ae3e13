#include "report/RowContext.h"

#include "report/DataSource.h"

namespace vestrel::report {

Value RowContext::Field(const QString &table, const QString &field) const
{
    const int column = m_result.ColumnIndex(table, field);
    if (column < 0)
        throw FormulaError(
            QStringLiteral("The field {%1.%2} is not known to this report.").arg(table, field));
    if (row < 0 || row >= int(m_result.rows.size()))
        return Value::Null(ValueKindOf(m_result.columns[size_t(column)].type));
    return m_result.rows[size_t(row)][size_t(column)];
}

const Formula *RowContext::FindFormula(const QString &name) const
{
    return m_result.compiled->FindFormula(name);
}

QDate RowContext::PrintDate() const
{
    return m_result.compiled->printDate;
}

Value RowContext::Aggregate(const QString &function, const std::vector<const FormulaNode *> &arguments) const
{
    const bool count = function.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0;
    if (!count && function.compare(QLatin1String("Sum"), Qt::CaseInsensitive) != 0)
        throw FormulaError(QStringLiteral("%1 is not a summary this report can compute.").arg(function));
    if (arguments.empty())
        throw FormulaError(QStringLiteral("%1 needs the value to summarise.").arg(function));
    // Sum(x, {Table.Field}) runs over the group of that field that holds the current row; Sum(x) over the
    // rows in view (the group being footed, or the row's innermost group).
    RowContext scope(*this);
    if (arguments.size() > 1)
        scope.NarrowToGroupOf(*arguments[1]);
    const auto key = std::make_tuple(arguments[0], scope.first, scope.last, count);
    if (const auto known = m_result.aggregates.find(key); known != m_result.aggregates.end())
        return known->second;
    Value value = scope.Summarise(count, *arguments[0]);
    m_result.aggregates.emplace(key, value);
    return value;
}

void RowContext::NarrowToGroupOf(const FormulaNode &field)
{
    if (field.kind != FormulaNode::Kind::Field)
        throw FormulaError(QStringLiteral("The group of a summary is named by a field."));
    const auto &keys = m_result.compiled->groupKeys;
    for (size_t level = 0; level < keys.size(); ++level) {
        const FormulaNode *root = keys[level].Root();
        if (!root || root->kind != FormulaNode::Kind::Field ||
            ColumnKey(root->table, root->field) != ColumnKey(field.table, field.field))
            continue;
        for (const ReportGroup &g : m_result.groups)
            if (g.level == int(level) && g.firstRow <= row && row <= g.lastRow) {
                first = g.firstRow;
                last = g.lastRow;
                return;
            }
        return; // groups not formed yet (group selection): the rows in view are that group already
    }
    throw FormulaError(QStringLiteral("The report is not grouped by {%1.%2}.").arg(field.table, field.field));
}

Value RowContext::Summarise(bool count, const FormulaNode &argument) const
{
    RowContext each(*this);
    // Exact, and checked: a sum beyond the money type's range throws, and the formula's evaluation says so.
    db::Currency money;
    double number = 0;
    bool sawNumber = false;
    int counted = 0;
    for (int r = first; r <= last; ++r) {
        each.row = r;
        const Value v = Evaluate(argument, each);
        if (v.IsNull())
            continue;
        ++counted;
        if (count)
            continue;
        if (v.Kind() == ValueKind::Currency) {
            money += v.AsMoney();
        } else if (v.Kind() == ValueKind::Number) {
            number += v.AsNumber();
            sawNumber = true;
        } else {
            throw FormulaError(QStringLiteral("Sum needs numbers or money."));
        }
    }
    if (count)
        return Value::Number(counted);
    if (sawNumber)
        return Value::Number(number + money.ToDouble());
    return Value::Money(money);
}

int CompareValues(const Value &a, const Value &b)
{
    if (a.IsNull() && b.IsNull())
        return 0;
    if (a.IsNull() || b.IsNull()) {
        // A Null text sorts as the empty text; any other Null first.
        const Value &present = a.IsNull() ? b : a;
        const Value &missing = a.IsNull() ? a : b;
        if (present.Kind() == ValueKind::Text || missing.KindHint() == ValueKind::Text) {
            const QString x = a.IsNull() ? QString() : a.Display();
            const QString y = b.IsNull() ? QString() : b.Display();
            return CompareFormulaText(x, y);
        }
        return a.IsNull() ? -1 : 1;
    }
    switch (a.Kind()) {
    case ValueKind::Text:
        if (b.Kind() == ValueKind::Text)
            return CompareFormulaText(a.AsText(), b.AsText());
        break;
    case ValueKind::Currency:
        if (b.Kind() == ValueKind::Currency)
            return a.AsCurrency() < b.AsCurrency() ? -1 : a.AsCurrency() > b.AsCurrency();
        [[fallthrough]];
    case ValueKind::Number: {
        if (b.Kind() == ValueKind::Number || b.Kind() == ValueKind::Currency) {
            const double x = a.AsNumber(), y = b.AsNumber();
            return x < y ? -1 : x > y;
        }
        break;
    }
    case ValueKind::Date:
        if (b.Kind() == ValueKind::Date) {
            const double x = a.AsDayNumber(), y = b.AsDayNumber();
            return x < y ? -1 : x > y;
        }
        break;
    case ValueKind::Boolean:
        if (b.Kind() == ValueKind::Boolean)
            return int(a.AsBoolean()) - int(b.AsBoolean());
        break;
    case ValueKind::Null:
        break;
    }
    return CompareFormulaText(a.Display(), b.Display());
}

} // namespace vestrel::report
