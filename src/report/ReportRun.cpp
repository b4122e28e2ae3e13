#include "report/ReportRun.h"

#include "db/SqlExtensions.h"
#include "report/DataSource.h"
#include "report/RowContext.h"

#include <QDir>

#include <algorithm>
#include <map>
#include <numeric>

namespace vestrel::report {

namespace {

QString FormulaMessage(const QString &where, const FormulaError &e)
{
    return QStringLiteral("Error in %1: %2").arg(where, e.Message());
}

Formula ParseFor(const QString &where, const QString &text)
{
    try {
        return Formula::Parse(text);
    } catch (const FormulaError &e) {
        throw ReportError(FormulaMessage(where, e));
    }
}

// A formula's value, its failure told as a fault of the part of the report where() names: named only on
// failure, as this runs for every row.
template <typename Where>
Value EvaluateFor(Where where, const Formula &formula, const FormulaContext &context)
{
    try {
        return Evaluate(formula, context);
    } catch (const FormulaError &e) {
        throw ReportError(FormulaMessage(where(), e));
    }
}

QString SummaryText(const TemplateSummary &s)
{
    const QString function = s.op == SummaryOp::Count     ? QStringLiteral("Count")
                             : s.op == SummaryOp::Min     ? QStringLiteral("Minimum")
                             : s.op == SummaryOp::Max     ? QStringLiteral("Maximum")
                             : s.op == SummaryOp::Average ? QStringLiteral("Average")
                                                          : QStringLiteral("Sum");
    return function + QLatin1Char('(') + (s.expr.trimmed().isEmpty() ? QStringLiteral("1") : s.expr) +
           QLatin1Char(')');
}

struct SortKey
{
    Formula formula;
    bool descending = false;
};

SortKey ParseSortField(const QString &where, const QString &text)
{
    const QString t = text.trimmed();
    SortKey key;
    key.descending = t.startsWith(QLatin1Char('-'));
    key.formula = ParseFor(where, t.startsWith(QLatin1Char('+')) || key.descending ? t.mid(1) : t);
    if (key.formula.IsEmpty())
        throw ReportError(QStringLiteral("Error in %1: the sort field is empty.").arg(where));
    return key;
}

// The query's columns: every field any formula of the run names, resolved against the attached files.
class QueryBuilder
{
public:
    QueryBuilder(const Template &t, const QString &templateName, DataSource &source,
                 const std::array<QString, 3> &dataFiles)
        : m_name(templateName)
    {
        for (const TemplateTable &table : t.tables) {
            const QString file = dataFiles[size_t(table.file)].trimmed();
            if (file.isEmpty())
                throw ReportError(
                    QStringLiteral("The report %1 needs a data file in slot %2 for the table %3.")
                        .arg(m_name)
                        .arg(table.file)
                        .arg(table.name));
            const QString schema = source.Attach(file);
            auto columns = source.Columns(schema, table.name);
            if (columns.empty())
                throw ReportError(QStringLiteral("The table %1 is not in the data file %2.")
                                      .arg(table.name, QDir::toNativeSeparators(file)));
            m_tables.push_back({&table, schema, std::move(columns)});
        }
    }

    // A column of one of the tables: the table's index and the field as the file has it.
    using Column = std::pair<int, DataSource::ColumnInfo>;

    // The actual column for a reference; std::nullopt when the template has no such table.
    std::optional<Column> Find(const QString &tableRef, const QString &field) const
    {
        const QString t = tableRef.trimmed(), f = field.trimmed();
        for (size_t i = 0; i < m_tables.size(); ++i) {
            if (m_tables[i].table->RefName().compare(t, Qt::CaseInsensitive) != 0)
                continue;
            for (const auto &c : m_tables[i].columns)
                if (c.name.compare(f, Qt::CaseInsensitive) == 0)
                    return std::make_pair(int(i), c);
            throw ReportError(QStringLiteral("The field {%1.%2} is not in the table %3.")
                                  .arg(t, f, m_tables[i].table->name));
        }
        return std::nullopt;
    }

    // As Find, but a table the template lacks is an error.
    Column Require(const QString &tableRef, const QString &field) const
    {
        const auto found = Find(tableRef, field);
        if (!found)
            throw ReportError(
                QStringLiteral("The report template %1 has no table %2.").arg(m_name, tableRef.trimmed()));
        return *found;
    }

    // The column as the query names it.
    QString Sql(const Column &column) const
    {
        return db::QuoteName(m_tables[size_t(column.first)].table->RefName()) + QLatin1Char('.') +
               db::QuoteName(column.second.name);
    }

    // Adds a referenced field to the select list (once).
    void Use(const QString &tableRef, const QString &field, ReportResult &result)
    {
        const QString key = ColumnKey(tableRef, field);
        if (result.columnIndex.contains(key))
            return;
        const Column column = Require(tableRef, field);
        result.columnIndex.insert(key, int(result.columns.size()));
        result.columns.push_back(
            {m_tables[size_t(column.first)].table->RefName(), column.second.name, column.second.type});
        m_select << Sql(column);
    }

    // Whether a field of the driving table tells its rows apart (see DataSource::IsRowKey).
    bool IsRowKey(const QString &tableRef, const QString &field, const DataSource &source) const
    {
        if (m_tables.empty() ||
            m_tables.front().table->RefName().compare(tableRef.trimmed(), Qt::CaseInsensitive) != 0)
            return false;
        const Attached &driving = m_tables.front();
        for (const auto &c : driving.columns)
            if (c.name.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
                return source.IsRowKey(driving.schema, driving.table->name, c.name);
        return false;
    }

    QString From() const
    {
        QString sql;
        for (const auto &t : m_tables) {
            const QString source = t.schema + QLatin1Char('.') + db::QuoteName(t.table->name) +
                                   QStringLiteral(" AS ") + db::QuoteName(t.table->RefName());
            if (!t.table->join) {
                sql += source;
                continue;
            }
            if (t.table->join->kind == QLatin1String("cross")) {
                // A one-row table (the church row) beside every row; an empty one leaves fields Null.
                sql += QStringLiteral(" LEFT JOIN ") + source + QStringLiteral(" ON 1");
                continue;
            }
            QStringList on;
            for (const auto &[left, right] : t.table->join->on)
                on << SplitColumn(left) + QStringLiteral(" = ") + SplitColumn(right);
            sql += (t.table->join->kind == QLatin1String("inner") ? QStringLiteral(" JOIN ")
                                                                  : QStringLiteral(" LEFT JOIN ")) +
                   source + QStringLiteral(" ON ") + on.join(QStringLiteral(" AND "));
        }
        return sql;
    }

    QString Select() const
    {
        return m_select.isEmpty() ? QStringLiteral("1") : m_select.join(QStringLiteral(", "));
    }
    // The driving table's row order, then each joined table's, so ties always come out the same way.
    QString RowOrder() const
    {
        QStringList order;
        for (const auto &t : m_tables)
            order << db::QuoteName(t.table->RefName()) + QStringLiteral(".rowid");
        return order.join(QStringLiteral(", "));
    }

private:
    QString SplitColumn(const QString &tableDotField) const
    {
        const int dot = tableDotField.indexOf(QLatin1Char('.'));
        if (dot < 0)
            throw ReportError(
                QStringLiteral("Report template %1: the join field %2 must be written Table.Field.")
                    .arg(m_name, tableDotField));
        return Sql(Require(tableDotField.left(dot), tableDotField.mid(dot + 1)));
    }

    struct Attached
    {
        const TemplateTable *table;
        QString schema;
        std::vector<DataSource::ColumnInfo> columns;
    };
    QString m_name;
    std::vector<Attached> m_tables;
    QStringList m_select;
};

void CollectFields(const Formula &f, std::vector<Formula::FieldName> &out)
{
    for (auto &name : f.Fields())
        out.push_back(name);
}

bool IsPlainField(const Formula &f)
{
    return f.Root() && f.Root()->kind == FormulaNode::Kind::Field;
}

// The run of rows from start on whose group key equals start's: its last row, and the key.
std::pair<int, Value> KeyRun(RowContext &ctx, const Formula &key, int start, int last)
{
    ctx.row = start;
    const Value value = Evaluate(key, ctx);
    int end = start;
    for (; end < last; ++end) {
        ctx.row = end + 1;
        if (CompareValues(value, Evaluate(key, ctx)) != 0)
            break;
    }
    return {end, value};
}

// Groups of one level over [first, last]: consecutive rows whose keys compare equal.
void BuildGroups(ReportResult &result, const CompiledReport &compiled, int level, int first, int last)
{
    if (level >= int(compiled.groupKeys.size()))
        return;
    RowContext ctx(result);
    ctx.first = first;
    ctx.last = last;
    for (int start = first; start <= last;) {
        auto [end, key] = KeyRun(ctx, compiled.groupKeys[size_t(level)], start, last);
        ReportGroup group;
        group.level = level;
        group.key = std::move(key);
        group.firstRow = start;
        group.lastRow = end;
        RowContext scope(result);
        scope.first = start;
        scope.last = end;
        scope.row = end;
        for (const auto &[name, formula] : compiled.groupSummaries[size_t(level)])
            group.summaries.emplace_back(
                name,
                EvaluateFor([&] { return QStringLiteral("group %1 summary %2").arg(level + 1).arg(name); },
                            formula, scope));
        result.groups.push_back(std::move(group));
        BuildGroups(result, compiled, level + 1, start, end);
        start = end + 1;
    }
}

// The order of the rows: the keys of the sorted groups, the dialog's sort fields, then the template's own
// sort.
std::vector<SortKey> SortKeys(const RunRequest &request, const CompiledReport &compiled)
{
    std::vector<SortKey> sortKeys;
    for (size_t g = 0; g < compiled.groupKeys.size(); ++g)
        if (request.tmpl->groups[g].sorted)
            sortKeys.push_back({compiled.groupKeys[g], false});
    for (size_t i = 0; i < request.sortFields.size(); ++i)
        if (!request.sortFields[i].trimmed().isEmpty())
            sortKeys.push_back(ParseSortField(QStringLiteral("sort field %1").arg(i), request.sortFields[i]));
    for (const QString &s : request.tmpl->sort)
        sortKeys.push_back(ParseSortField(QStringLiteral("the template's sort"), s));
    return sortKeys;
}

// A template without data prints once, from its formulas alone; a fault in them shows now.
void CheckFormulasWithoutData(const RunRequest &request, const CompiledReport &compiled,
                              const ReportResult &result)
{
    try {
        const RowContext none(result);
        for (const auto &[name, formula] : compiled.formulas)
            Evaluate(formula, none);
    } catch (const FormulaError &e) {
        throw ReportError(FormulaMessage(QStringLiteral("the report %1").arg(request.templateName), e));
    }
}

// Every field any formula, summary, selection or sort key of the run names becomes a column of the query.
void UseReferencedFields(const CompiledReport &compiled, const std::vector<SortKey> &sortKeys,
                         QueryBuilder &query, ReportResult &result)
{
    std::vector<Formula::FieldName> fields;
    for (const auto &[name, formula] : compiled.formulas)
        CollectFields(formula, fields);
    for (const Formula &f : compiled.expressions)
        CollectFields(f, fields);
    for (const auto &level : compiled.groupSummaries)
        for (const auto &[name, f] : level)
            CollectFields(f, fields);
    for (const auto &[name, f] : compiled.reportSummaries)
        CollectFields(f, fields);
    CollectFields(compiled.selection, fields);
    CollectFields(compiled.groupSelection, fields);
    for (const SortKey &k : sortKeys)
        CollectFields(k.formula, fields);
    for (const auto &f : fields)
        query.Use(f.table, f.field, result);
}

// The template's base selection and the dialog's: the SQL conditions and the selections they came from,
// and the selections tested here row by row.
struct Selection
{
    QStringList where;
    std::vector<const Formula *> translated;
    std::vector<const Formula *> filters;

    void ApplyByRecord(const Formula *selection, ReportResult &result)
    {
        filters.push_back(selection);
        result.warnings << QStringLiteral("The selection \"%1\" was applied record by record.")
                               .arg(FormulaTextForMessage(selection->Text()));
    }
};

// A selection goes to SQL where it translates faithfully; the rest is filtered here.
Selection TranslateSelections(const CompiledReport &compiled, const Template &t, const QueryBuilder &query,
                              ReportResult &result)
{
    const SqlColumnResolver resolve = [&query](const QString &table,
                                               const QString &field) -> std::optional<SqlColumn> {
        const auto found = query.Find(table, field);
        if (!found)
            return std::nullopt;
        return SqlColumn{query.Sql(*found), found->second.type};
    };
    SqlTranslationOptions options;
    options.findFormula = [&compiled](const QString &name) { return compiled.FindFormula(name); };
    options.printDate = compiled.printDate;
    Selection selection;
    for (const Formula *formula : {&compiled.Expression(t.selection), &compiled.selection}) {
        if (formula->IsEmpty())
            continue;
        std::optional<SqlCondition> condition;
        options.firstParameter = int(result.parameters.size()) + 1;
        try {
            condition = TranslateSelection(*formula, resolve, options);
        } catch (const FormulaError &e) {
            throw ReportError(FormulaMessage(QStringLiteral("the selection formula"), e));
        }
        if (condition) {
            selection.where << QLatin1Char('(') + condition->sql + QLatin1Char(')');
            result.parameters += condition->parameters;
            selection.translated.push_back(formula);
        } else {
            selection.ApplyByRecord(formula, result);
        }
    }
    return selection;
}

// The query's ORDER BY: the sort keys given (plain fields), then the files' own row order.
QString OrderBy(const QueryBuilder &query, const std::vector<SortKey> &sqlOrder)
{
    QStringList order;
    for (const SortKey &k : sqlOrder) {
        const FormulaNode *node = k.formula.Root();
        const QueryBuilder::Column column = query.Require(node->table, node->field);
        const bool text =
            column.second.type == db::FieldType::Text || column.second.type == db::FieldType::Memo;
        order << query.Sql(column) +
                     (text ? QStringLiteral(" COLLATE ") + DataSource::TextCollation() : QString()) +
                     (k.descending ? QStringLiteral(" DESC") : QString());
    }
    order << query.RowOrder();
    return QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

// Runs the query by read(): into the result's rows, or a cursor over them.
template <typename Read>
void RunQuery(const QueryBuilder &query, const QString &orderBy, Selection &selection, ReportResult &result,
              Read read)
{
    const QString select =
        QStringLiteral("SELECT ") + query.Select() + QStringLiteral(" FROM ") + query.From();
    result.sql = select;
    if (!selection.where.isEmpty())
        result.sql += QStringLiteral(" WHERE ") + selection.where.join(QStringLiteral(" AND "));
    result.sql += orderBy;
    try {
        read();
    } catch (const QueryTooComplex &) {
        // SQLite refused a translated selection as nested deeper than its parser takes: the interpreter
        // applies it instead, as it does any selection the translator refuses.
        if (selection.translated.empty())
            throw;
        for (const Formula *formula : selection.translated)
            selection.ApplyByRecord(formula, result);
        result.rows.clear();
        result.parameters.clear();
        result.sql = select + orderBy;
        read();
    }
}

std::vector<db::FieldType> ColumnTypes(const ReportResult &result)
{
    std::vector<db::FieldType> types;
    for (const auto &c : result.columns)
        types.push_back(c.type);
    return types;
}

// Runs the query into the result's rows.
void ReadRows(DataSource &source, const QueryBuilder &query, const QString &orderBy, Selection &selection,
              ReportResult &result)
{
    const std::vector<db::FieldType> types = ColumnTypes(result);
    RunQuery(query, orderBy, selection, result, [&] {
        source.Query(result.sql, result.parameters, types,
                     [&result](std::vector<Value> &&row) { result.rows.push_back(row); });
    });
}

// Keeps the rows every selection left to this side satisfies.
void FilterRows(const std::vector<const Formula *> &filters, RowContext &ctx, ReportResult &result)
{
    if (filters.empty())
        return;
    std::vector<int> kept;
    for (int r = 0; r < int(result.rows.size()); ++r) {
        ctx.row = r;
        if (std::all_of(filters.begin(), filters.end(),
                        [&ctx](const Formula *f) { return EvaluateCondition(*f, ctx); }))
            kept.push_back(r);
    }
    result.rows.Keep(kept);
    result.aggregates.clear();
}

// Puts the rows in the order of the sequence of their old places.
void Reorder(const std::vector<int> &sequence, ReportResult &result)
{
    result.rows.Keep(sequence);
    result.aggregates.clear();
}

// Sorts the rows here when a sort key is more than a plain field: stable, so ties keep the files' order.
void SortRows(const std::vector<SortKey> &sortKeys, RowContext &ctx, ReportResult &result)
{
    const int n = int(result.rows.size());
    std::vector<std::vector<Value>> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        ctx.row = r;
        for (const SortKey &k : sortKeys)
            keys[size_t(r)].push_back(Evaluate(k.formula, ctx));
    }
    std::vector<int> sequence(static_cast<size_t>(n));
    std::iota(sequence.begin(), sequence.end(), 0);
    std::stable_sort(sequence.begin(), sequence.end(), [&](int a, int b) {
        for (size_t i = 0; i < sortKeys.size(); ++i) {
            const int c = CompareValues(keys[size_t(a)][i], keys[size_t(b)][i]);
            if (c != 0)
                return sortKeys[i].descending ? c > 0 : c < 0;
        }
        return false;
    });
    Reorder(sequence, result);
}

// Whether each key of the groups from the given level on already has its rows together: one run of rows per
// key (with the keys of the groups around it), as when the job's order keeps a family's gifts together.
bool Gathered(const std::vector<Formula> &groupKeys, size_t from, RowContext &ctx, int n)
{
    const size_t levels = groupKeys.size();
    std::vector<Value> keys(size_t(n) * levels);
    for (int r = 0; r < n; ++r) {
        ctx.row = r;
        for (size_t g = 0; g < levels; ++g)
            keys[size_t(r) * levels + g] = Evaluate(groupKeys[g], ctx);
    }
    const auto prefixCompare = [&](int a, int b, size_t depth) {
        for (size_t g = 0; g <= depth; ++g)
            if (const int c = CompareValues(keys[size_t(a) * levels + g], keys[size_t(b) * levels + g]);
                c != 0)
                return c;
        return 0;
    };
    for (size_t depth = from; depth < levels; ++depth) {
        std::vector<int> starts;
        for (int r = 0; r < n; ++r)
            if (r == 0 || prefixCompare(r - 1, r, depth) != 0)
                starts.push_back(r);
        std::sort(starts.begin(), starts.end(), [&](int a, int b) { return prefixCompare(a, b, depth) < 0; });
        for (size_t i = 1; i < starts.size(); ++i)
            if (prefixCompare(starts[i - 1], starts[i], depth) == 0)
                return false; // a key comes back after other keys' rows
    }
    return true;
}

// Unsorted groups keep the job's order, yet a key's rows never split: they gather where its first row falls
// (a family whose envelope changed in the year still prints as one family).
void GatherUnsortedGroups(const Template &t, const CompiledReport &compiled, RowContext &ctx,
                          ReportResult &result)
{
    const auto unsorted =
        std::find_if(t.groups.begin(), t.groups.end(), [](const TemplateGroup &g) { return !g.sorted; });
    if (unsorted == t.groups.end())
        return;
    const size_t from = size_t(unsorted - t.groups.begin()), levels = t.groups.size();
    const auto less = [](const std::vector<Value> &a, const std::vector<Value> &b) {
        return std::lexicographical_compare(
            a.begin(), a.end(), b.begin(), b.end(),
            [](const Value &x, const Value &y) { return CompareValues(x, y) < 0; });
    };
    const int n = int(result.rows.size());
    if (Gathered(compiled.groupKeys, from, ctx, n))
        return;
    std::map<std::vector<Value>, int, decltype(less)> firstRow(less);
    std::vector<std::vector<int>> ranks(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        ctx.row = r;
        std::vector<Value> prefix;
        for (size_t g = 0; g < levels; ++g) {
            prefix.push_back(Evaluate(compiled.groupKeys[g], ctx));
            if (g >= from)
                ranks[size_t(r)].push_back(firstRow.emplace(prefix, r).first->second);
        }
    }
    std::vector<int> sequence(static_cast<size_t>(n));
    std::iota(sequence.begin(), sequence.end(), 0);
    std::stable_sort(sequence.begin(), sequence.end(),
                     [&ranks](int a, int b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
    Reorder(sequence, result);
}

// Group selection: an outermost group stays when any of its rows satisfies it, and then all of them do.
void SelectGroups(const std::vector<Formula> &groupKeys, const Formula &groupSelection, RowContext &ctx,
                  ReportResult &result)
{
    if (groupSelection.IsEmpty())
        return;
    std::vector<int> kept;
    const int n = int(result.rows.size());
    int start = 0;
    while (start < n) {
        const int end = groupKeys.empty() ? start : KeyRun(ctx, groupKeys.front(), start, n - 1).first;
        RowContext scope(result);
        scope.first = start;
        scope.last = end;
        bool keep = false;
        for (int r = start; r <= end && !keep; ++r) {
            scope.row = r;
            keep = EvaluateCondition(groupSelection, scope);
        }
        if (keep)
            for (int r = start; r <= end; ++r)
                kept.push_back(r);
        start = end + 1;
    }
    result.rows.Keep(kept);
    result.aggregates.clear(); // sums of the groups that were dropped no longer stand
}

// The report's totals; and every formula on the first row, so a formula that cannot work fails the run now.
// The layout evaluates what it prints where it prints it.
void Summarize(const CompiledReport &compiled, ReportResult &result)
{
    RowContext all(result);
    all.first = 0;
    all.last = int(result.rows.size()) - 1;
    all.row = all.last;
    for (const auto &[name, formula] : compiled.reportSummaries)
        result.totals.emplace_back(
            name, EvaluateFor([&] { return QStringLiteral("report summary ") + name; }, formula, all));
    if (all.last < 0)
        return;
    all.row = 0;
    for (const auto &[name, formula] : compiled.formulas)
        EvaluateFor([&] { return QStringLiteral("formula ") + name; }, formula, all);
}

// Whether a formula summarises rows (Sum, Count, GroupSum...), itself or through the formulas it names.
bool Summarises(const Formula &formula, const CompiledReport &compiled)
{
    static const char *const scalar[] = {"Date",       "Month",          "Day",      "Year",
                                         "IsNull",     "Trim",           "ToText",   "PrintDate",
                                         "PageNumber", "TotalPageCount", "TimeValue"};
    std::vector<const FormulaNode *> pending;
    std::vector<const Formula *> named{&formula};
    for (size_t f = 0; f < named.size(); ++f) {
        if (named[f]->Root())
            pending.push_back(named[f]->Root());
        while (!pending.empty()) {
            const FormulaNode *node = pending.back();
            pending.pop_back();
            if (node->kind == FormulaNode::Kind::Call &&
                std::none_of(std::begin(scalar), std::end(scalar), [node](const char *name) {
                    return node->name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
                }))
                return true;
            if (node->kind == FormulaNode::Kind::FormulaRef)
                if (const Formula *target = compiled.FindFormula(node->name);
                    target && std::find(named.begin(), named.end(), target) == named.end())
                    named.push_back(target);
            for (const auto &child : node->children)
                pending.push_back(child.get());
        }
    }
    return false;
}

bool BandSummarises(const TemplateBand &band, const CompiledReport &compiled)
{
    const auto summarises = [&compiled](const QString &text) {
        return !text.trimmed().isEmpty() && Summarises(compiled.Expression(text), compiled);
    };
    if (summarises(band.when))
        return true;
    return std::any_of(band.items.begin(), band.items.end(), [&](const TemplateItem &item) {
        return summarises(item.when) || (item.kind == ItemKind::Field && summarises(item.text));
    });
}

bool SameField(const FormulaNode *a, const FormulaNode *b)
{
    const auto same = [](const QString &x, const QString &y) {
        return x.trimmed().compare(y.trimmed(), Qt::CaseInsensitive) == 0;
    };
    return a && b && a->kind == FormulaNode::Kind::Field && b->kind == FormulaNode::Kind::Field &&
           same(a->table, b->table) && same(a->field, b->field);
}

// Whether the rows of each key of an unsorted group come together in the query's order by themselves: the
// key names a row of the driving table, sorted on after nothing but that row's own fields (and the keys of
// the groups around it), so no other key's rows can fall between two of its own.
bool GatherByThemselves(const CompiledReport &compiled, size_t level, const std::vector<SortKey> &sortKeys,
                        const QueryBuilder &query, const DataSource &source)
{
    const FormulaNode *key = compiled.groupKeys[level].Root();
    if (!key || key->kind != FormulaNode::Kind::Field)
        return false;
    const auto at = std::find_if(sortKeys.begin(), sortKeys.end(),
                                 [key](const SortKey &k) { return SameField(k.formula.Root(), key); });
    if (at == sortKeys.end())
        return false;
    for (auto k = sortKeys.begin(); k != at; ++k)
        if (k->formula.Root()->table.trimmed().compare(key->table.trimmed(), Qt::CaseInsensitive) != 0)
            return false;
    for (size_t outer = 0; outer < level; ++outer)
        if (std::none_of(sortKeys.begin(), at, [&](const SortKey &k) {
                return SameField(k.formula.Root(), compiled.groupKeys[outer].Root());
            }))
            return false;
    return query.IsRowKey(key->table, key->field, source);
}

// Whether a run can leave its rows to a feed and still come out as the whole run would: see StartReport.
bool CanFeed(const CompiledReport &compiled, const std::vector<SortKey> &sortKeys, bool sortInSql,
             const QueryBuilder &query, const DataSource &source)
{
    const Template &t = *compiled.tmpl;
    if (t.layout != LayoutKind::List || !sortInSql || !compiled.groupSelection.IsEmpty())
        return false;
    // These bands see every row of the report, read or not.
    for (const TemplateBand *band : {&t.reportHeader, &t.pageHeader, &t.pageFooter})
        if (BandSummarises(*band, compiled))
            return false;
    if (t.groups.empty() && BandSummarises(t.detail, compiled))
        return false;
    for (size_t g = 0; g < t.groups.size(); ++g)
        if (!t.groups[g].sorted && !GatherByThemselves(compiled, g, sortKeys, query, source))
            return false;
    return true;
}

// Summarises the groups of the outermost one at the index (its own groups follow it), as BuildGroups does.
void SummarizeGroups(const CompiledReport &compiled, size_t from, ReportResult &result)
{
    for (size_t i = from; i < result.groups.size(); ++i) {
        ReportGroup &group = result.groups[i];
        RowContext scope(result);
        scope.first = group.firstRow;
        scope.last = group.lastRow;
        scope.row = group.lastRow;
        const int level = group.level;
        for (const auto &[name, formula] : compiled.groupSummaries[size_t(level)])
            group.summaries.emplace_back(
                name,
                EvaluateFor([&] { return QStringLiteral("group %1 summary %2").arg(level + 1).arg(name); },
                            formula, scope));
    }
}

} // namespace

struct RowFeed::State
{
    std::shared_ptr<ReportResult> result;
    std::shared_ptr<const CompiledReport> compiled;
    QString templateName;
    std::unique_ptr<DataSource> source;
    std::unique_ptr<DataSource::Rows> rows; // goes before the source
    std::vector<const Formula *> filters;
    std::vector<int> open; // by level, the group still taking rows (into result->groups), or -1
    std::vector<Value> values;
    bool done = false;

    // Reads one row (dropped when a selection left to this side refuses it); closes groups its keys end,
    // and summarizes the whole run after the last.
    void ReadOne()
    {
        ReportResult &r = *result;
        if (!rows->Next(values)) {
            rows.reset();
            source.reset();
            CloseGroups(0, int(r.rows.size()) - 1);
            if (r.rows.empty())
                r.warnings << QStringLiteral("No records were selected.");
            Summarize(*compiled, r);
            done = true;
            return;
        }
        r.rows.push_back(values);
        const int row = int(r.rows.size()) - 1;
        RowContext ctx(r);
        ctx.row = row;
        if (!filters.empty() && !std::all_of(filters.begin(), filters.end(), [&ctx](const Formula *f) {
                return EvaluateCondition(*f, ctx);
            })) {
            r.rows.pop_back();
            return;
        }
        const size_t levels = compiled->groupKeys.size();
        for (size_t level = 0; level < levels; ++level) {
            Value key = Evaluate(compiled->groupKeys[level], ctx);
            const int current = open[level];
            if (current >= 0 && CompareValues(r.groups[size_t(current)].key, key) == 0)
                continue;
            CloseGroups(level, row - 1);
            for (size_t inner = level; inner < levels; ++inner) {
                ReportGroup group;
                group.level = int(inner);
                group.key = inner == level ? std::move(key) : Evaluate(compiled->groupKeys[inner], ctx);
                group.firstRow = row;
                group.lastRow = -1;
                open[inner] = int(r.groups.size());
                r.groups.push_back(std::move(group));
            }
            break;
        }
    }

    // Runs the reading, a formula's fault told as the whole run tells it.
    template <typename Work> void Reading(Work work)
    {
        try {
            work();
        } catch (const FormulaError &e) {
            throw ReportError(FormulaMessage(QStringLiteral("the report %1").arg(templateName), e));
        }
    }

    // Closes the groups from the level in, at their last row; the outermost closing is summarized.
    void CloseGroups(size_t level, int lastRow)
    {
        for (size_t inner = level; inner < open.size(); ++inner)
            if (open[inner] >= 0)
                result->groups[size_t(open[inner])].lastRow = lastRow;
        if (level == 0 && !open.empty() && open[0] >= 0)
            SummarizeGroups(*compiled, size_t(open[0]), *result);
        std::fill(open.begin() + std::ptrdiff_t(level), open.end(), -1);
    }
};

RowFeed::RowFeed(std::unique_ptr<State> state) : m_state(std::move(state)) {}

RowFeed::~RowFeed() = default;

bool RowFeed::Need(int row)
{
    State &s = *m_state;
    const ReportResult &r = *s.result;
    s.Reading([&] {
        while (!s.done && (int(r.rows.size()) <= row + 1 || (!s.open.empty() && s.open[0] >= 0 &&
                                                             r.groups[size_t(s.open[0])].firstRow <= row)))
            s.ReadOne();
    });
    return row >= 0 && row < int(r.rows.size());
}

void RowFeed::ReadAhead(int rows)
{
    State &s = *m_state;
    s.Reading([&] {
        for (int i = 0; i < rows && !s.done; ++i)
            s.ReadOne();
    });
}

bool RowFeed::Done() const
{
    return m_state->done;
}

std::shared_ptr<const CompiledReport> CompileReport(const RunRequest &request)
{
    auto compiled = std::make_shared<CompiledReport>();
    compiled->tmpl = request.tmpl;
    compiled->printDate = request.printDate.isValid() ? request.printDate : QDate::currentDate();
    const Template &t = *request.tmpl;

    // Slots override the template's formulas by name; the lowest slot naming a formula wins.
    std::vector<std::pair<QString, QString>> chosen; // name, text
    for (const auto &f : t.formulas)
        chosen.emplace_back(f.name, f.expr);
    std::vector<bool> setBySlot(chosen.size(), false);
    for (size_t slot = 0; slot < request.formulaSlots.size(); ++slot) {
        const QString text = request.formulaSlots[slot];
        if (text.trimmed().isEmpty())
            continue;
        FormulaAssignment assignment;
        try {
            assignment = SplitAssignment(text);
        } catch (const FormulaError &e) {
            throw ReportError(FormulaMessage(QStringLiteral("formula %1").arg(slot), e));
        }
        const QString name = assignment.name.trimmed();
        size_t i = 0;
        while (i < chosen.size() && chosen[i].first.compare(name, Qt::CaseInsensitive) != 0)
            ++i;
        if (i == chosen.size())
            throw ReportError(QStringLiteral("The formula %1 is not defined in the report template %2.")
                                  .arg(name, request.templateName));
        if (setBySlot[i])
            continue;
        setBySlot[i] = true;
        chosen[i].second = assignment.expression;
    }
    for (const auto &[name, text] : chosen)
        compiled->formulas.emplace_back(name, ParseFor(QStringLiteral("formula ") + name, text));

    compiled->selection = ParseFor(QStringLiteral("the selection formula"), request.selection);
    compiled->groupSelection =
        ParseFor(QStringLiteral("the group selection formula"), request.groupSelection);
    for (size_t g = 0; g < t.groups.size(); ++g) {
        const QString where = QStringLiteral("group %1").arg(g + 1);
        compiled->groupKeys.push_back(ParseFor(where, t.groups[g].by));
        std::vector<std::pair<QString, Formula>> summaries;
        for (const auto &s : t.groups[g].summaries)
            summaries.emplace_back(s.name,
                                   ParseFor(where + QStringLiteral(" summary ") + s.name, SummaryText(s)));
        compiled->groupSummaries.push_back(std::move(summaries));
    }
    for (const auto &s : t.summaries)
        compiled->reportSummaries.emplace_back(
            s.name, ParseFor(QStringLiteral("report summary ") + s.name, SummaryText(s)));
    for (const auto &[where, text] : t.Expressions())
        if (!compiled->expressions.contains(text))
            compiled->expressions.insert(text, ParseFor(where, text));
    return compiled;
}

namespace {

StartedReport Start(const RunRequest &request, bool mayFeed)
{
    auto result = std::make_shared<ReportResult>();
    auto compiled = CompileReport(request);
    result->compiled = compiled;
    for (const auto &[name, formula] : compiled->formulas)
        result->formulaNames.push_back(name);
    const Template &t = *request.tmpl;
    const std::vector<SortKey> sortKeys = SortKeys(request, *compiled);
    if (t.tables.empty()) {
        CheckFormulasWithoutData(request, *compiled, *result);
        return {result, nullptr};
    }

    auto source = std::make_unique<DataSource>();
    QueryBuilder query(t, request.templateName, *source, request.dataFiles);
    UseReferencedFields(*compiled, sortKeys, query, *result);
    Selection selection = TranslateSelections(*compiled, t, query, *result);
    const bool sortInSql = std::all_of(sortKeys.begin(), sortKeys.end(),
                                       [](const SortKey &k) { return IsPlainField(k.formula); });
    const QString orderBy = OrderBy(query, sortInSql ? sortKeys : std::vector<SortKey>());
    if (mayFeed && CanFeed(*compiled, sortKeys, sortInSql, query, *source)) {
        auto state = std::make_unique<RowFeed::State>();
        RunQuery(query, orderBy, selection, *result,
                 [&] { state->rows = source->Open(result->sql, result->parameters, ColumnTypes(*result)); });
        state->result = result;
        state->compiled = compiled;
        state->templateName = request.templateName;
        state->source = std::move(source);
        state->filters = selection.filters;
        state->open.assign(compiled->groupKeys.size(), -1);
        return {result, std::make_unique<RowFeed>(std::move(state))};
    }
    ReadRows(*source, query, orderBy, selection, *result);

    try {
        ReportResult &r = *result;
        RowContext ctx(r);
        FilterRows(selection.filters, ctx, r);
        if (!sortInSql)
            SortRows(sortKeys, ctx, r);
        GatherUnsortedGroups(t, *compiled, ctx, r);
        SelectGroups(compiled->groupKeys, compiled->groupSelection, ctx, r);
        if (r.rows.empty())
            r.warnings << QStringLiteral("No records were selected.");
        BuildGroups(r, *compiled, 0, 0, int(r.rows.size()) - 1);
        Summarize(*compiled, r);
    } catch (const FormulaError &e) {
        throw ReportError(FormulaMessage(QStringLiteral("the report %1").arg(request.templateName), e));
    }
    return {result, nullptr};
}

} // namespace

ReportResult RunReport(const RunRequest &request)
{
    return std::move(*Start(request, false).result);
}

StartedReport StartReport(const RunRequest &request)
{
    return Start(request, true);
}

} // namespace vestrel::report
