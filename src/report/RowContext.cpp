#include "report/RowContext.h"

#include "report/DataSource.h"

#include <algorithm>

namespace vestrel::report {

Value RowContext::Field(const QString &table, const QString &field) const
{
    return ValueAt(m_result.ColumnIndex(table, field), table, field);
}

Value RowContext::FieldOf(const FormulaNode &node) const
{
    // Every row reads the same fields: each node is looked up by name once per run.
    if (const auto known = m_result.nodeColumns.find(&node); known != m_result.nodeColumns.end())
        return ValueAt(known->second, node.table, node.field);
    const int column = m_result.ColumnIndex(node.table, node.field);
    if (column >= 0)
        m_result.nodeColumns.emplace(&node, column);
    return ValueAt(column, node.table, node.field);
}

Value RowContext::ValueAt(int column, const QString &table, const QString &field) const
{
    if (column < 0)
        throw FormulaError(
            QStringLiteral("The field {%1.%2} is not known to this report.").arg(table, field));
    if (row < 0 || row >= int(m_result.rows.size()))
        return Value::Null(ValueKindOf(m_result.columns[size_t(column)].type));
    return m_result.rows.At(size_t(row), size_t(column));
}

const Formula *RowContext::FindFormula(const QString &name) const
{
    return m_result.compiled->FindFormula(name);
}

const Formula *RowContext::FormulaOf(const FormulaNode &node) const
{
    // As with fields: each {@Name} node is looked up by name once per run.
    auto known = m_result.nodeFormulas.find(&node);
    if (known == m_result.nodeFormulas.end())
        known = m_result.nodeFormulas.emplace(&node, FindFormula(node.name)).first;
    return known->second;
}

QDate RowContext::PrintDate() const
{
    return m_result.compiled->printDate;
}

Value RowContext::Aggregate(const QString &function, const std::vector<const FormulaNode *> &arguments) const
{
    if (function.compare(QLatin1String("GroupSum"), Qt::CaseInsensitive) == 0 ||
        function.compare(QLatin1String("GroupCount"), Qt::CaseInsensitive) == 0)
        return SummariseRuns(arguments);
    static const std::pair<const char *, Summary> kinds[] = {{"Sum", Summary::Sum},
                                                             {"Count", Summary::Count},
                                                             {"Minimum", Summary::Minimum},
                                                             {"Maximum", Summary::Maximum}};
    std::optional<Summary> kind;
    for (const auto &[name, k] : kinds)
        if (function.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            kind = k;
    if (!kind)
        throw FormulaError(QStringLiteral("%1 is not a summary this report can compute.").arg(function));
    if (arguments.empty())
        throw FormulaError(QStringLiteral("%1 needs the value to summarise.").arg(function));
    // Sum(x, {Table.Field}) runs over the group of that field that holds the current row; Sum(x) over the
    // rows in view (the group being footed, or the row's innermost group).
    RowContext scope(*this);
    if (arguments.size() > 1)
        scope.NarrowToGroupOf(*arguments[1]);
    const auto key = std::make_tuple(arguments[0], scope.first, scope.last, int(*kind));
    if (const auto known = m_result.aggregates.find(key); known != m_result.aggregates.end())
        return known->second;
    Value value = scope.Summarise(*kind, *arguments[0]);
    m_result.aggregates.emplace(key, value);
    return value;
}

namespace {

// Table and field names as formulas write them: blanks around them and case do not count.
bool SameName(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

void RowContext::NarrowToGroupOf(const FormulaNode &field)
{
    if (field.kind != FormulaNode::Kind::Field)
        throw FormulaError(QStringLiteral("The group of a summary is named by a field."));
    const auto &keys = m_result.compiled->groupKeys;
    for (size_t level = 0; level < keys.size(); ++level) {
        const FormulaNode *root = keys[level].Root();
        if (!root || root->kind != FormulaNode::Kind::Field || !SameName(root->table, field.table) ||
            !SameName(root->field, field.field))
            continue;
        // The groups are in print order, so their first rows never go down: the group of this level that
        // holds the row is the last of its level to start at or before it. Every row of a report asks.
        const auto &groups = m_result.groups;
        auto it = std::upper_bound(groups.begin(), groups.end(), row,
                                   [](int r, const ReportGroup &g) { return r < g.firstRow; });
        while (it != groups.begin()) {
            --it;
            if (it->level != int(level))
                continue;
            if (row <= it->lastRow) {
                first = it->firstRow;
                last = it->lastRow;
            }
            return;
        }
        return; // groups not formed yet (group selection): the rows in view are that group already
    }
    throw FormulaError(QStringLiteral("The report is not grouped by {%1.%2}.").arg(field.table, field.field));
}

namespace {

// A running sum: exact, and checked: a sum beyond the money type's range throws, and the formula's evaluation
// says so. Any plain number among the values makes the sum a number.
class RunningSum
{
public:
    explicit RunningSum(const char *function) : m_function(function) {}

    void Add(const Value &v)
    {
        if (v.IsNull())
            return;
        if (v.Kind() == ValueKind::Currency) {
            m_money += v.AsMoney();
        } else if (v.Kind() == ValueKind::Number) {
            m_number += v.AsNumber();
            m_sawNumber = true;
        } else {
            throw FormulaError(QStringLiteral("%1 needs numbers or money.").arg(QLatin1String(m_function)));
        }
    }

    Value Result() const
    {
        return m_sawNumber ? Value::Number(m_number + m_money.ToDouble()) : Value::Money(m_money);
    }

private:
    const char *m_function;
    db::Currency m_money;
    double m_number = 0;
    bool m_sawNumber = false;
};

} // namespace

Value RowContext::SummariseRuns(const std::vector<const FormulaNode *> &arguments) const
{
    // GroupCount(key) and GroupSum(x, key): a value that stands once for a whole group (a family's total of
    // last year beside each of its gifts) is counted or summed once per run of rows sharing the key.
    const bool count = arguments.size() == 1;
    const FormulaNode &key = *arguments.back();
    // Kinds of their own in the cache, apart from Summarise's.
    const auto cacheKey = std::make_tuple(&key, first, last, count ? 5 : 4);
    if (const auto known = m_result.aggregates.find(cacheKey); known != m_result.aggregates.end())
        return known->second;
    RowContext each(*this);
    RunningSum sum("GroupSum");
    int runs = 0;
    Value previous;
    for (int r = first; r <= last; ++r) {
        each.row = r;
        Value current = Evaluate(key, each);
        const bool starts = r == first || CompareValues(previous, current) != 0;
        previous = std::move(current);
        if (!starts)
            continue;
        ++runs;
        if (!count)
            sum.Add(Evaluate(*arguments[0], each));
    }
    Value value = count ? Value::Number(runs) : sum.Result();
    m_result.aggregates.emplace(cacheKey, value);
    return value;
}

Value RowContext::Summarise(Summary kind, const FormulaNode &argument) const
{
    RowContext each(*this);
    if (kind == Summary::Minimum || kind == Summary::Maximum) {
        // The least or greatest value of the rows, in the order sorting uses; Null when all are Null.
        Value best;
        for (int r = first; r <= last; ++r) {
            each.row = r;
            Value v = Evaluate(argument, each);
            if (v.IsNull())
                continue;
            const int c = best.IsNull() ? 0 : CompareValues(v, best);
            if (best.IsNull() || (kind == Summary::Minimum ? c < 0 : c > 0))
                best = std::move(v);
        }
        return best;
    }
    const bool count = kind == Summary::Count;
    RunningSum sum("Sum");
    int counted = 0;
    for (int r = first; r <= last; ++r) {
        each.row = r;
        const Value v = Evaluate(argument, each);
        if (v.IsNull())
            continue;
        ++counted;
        if (!count)
            sum.Add(v);
    }
    return count ? Value::Number(counted) : sum.Result();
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
