/*
 * Translates the dialect described below into SQLite text with a recursive-descent Translator that
 * reads SqlLexer tokens, resolves names against a SchemaLookup, and records for each expression
 * its type, Null mark, literal text and aggregate use. Statement reads an optional PARAMETERS
 * list, then one SELECT, DELETE or UPDATE, and fills a TranslatedSql with the SQL, parameters,
 * result columns, ORDER BY keys and, for a plain single-table SELECT, the updatable table. A
 * SELECT's result list is skipped first to find its FROM table, then read again with that table in
 * scope. TranslateSql caches each full translation by schema key and text, while
 * TranslateCondition translates a bare condition on every call. Nesting depth and operand count
 * are both bounded, and going past either throws TooComplex.
 */
#include "db/SqlDialect.h"

#include "db/Currency.h"
#include "db/DateValue.h"
#include "db/EngineError.h"
#include "db/SqlDialectLexer.h"
#include "db/SqlExtensions.h"
#include "db/TextCollation.h"
#include "db/detail/Connection.h"

#include <QHash>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

// The system's SQL dialect, translated to SQLite once per text:
//   [PARAMETERS name type, ...;]   (INTEGER, STRING or a field type: BIT, BYTE, LONG, CURRENCY, DOUBLE, ...)
//   SELECT [DISTINCT] * | expr [AS name], ... FROM table [WHERE expr] [ORDER BY expr [ASC|DESC], ...]
//       [UNION [ALL] SELECT ...]   (one ORDER BY for the whole union, written before or after a UNION)
//   DELETE [ALL] [*] FROM table [WHERE expr]
//   UPDATE table SET field = expr, ... [WHERE expr]
// Expressions: OR, AND, NOT, = <> < > <= >=, IS [NOT] NULL, [NOT] BETWEEN .. AND .., + - * /, 'text' and
// "text", numbers, Null, True, False, [Names] and names, parameters, and the functions IsNull, CStr, Trim$,
// LTrim$, RTrim$, DateValue, TimeValue, Year, Count, Sum, Max, Min. Anything else is refused at once.
// Every name comes out quoted, so reserved words (Group, Year) can be field names. Text literals, text
// parameters and text functions carry the text collation, so every text comparison ignores case.

namespace vestrel::db {

// Maps a declared parameter type to the field type its value is read as: INTEGER and LONG both
// become Long, and a value outside the listed cases falls back to Text.
FieldType ParameterFieldType(SqlParameter::Type type)
{
    using T = SqlParameter::Type;
    switch (type) {
    case T::Integer:
    case T::Long:
        return FieldType::Long;
    case T::String:
        return FieldType::Text;
    case T::Boolean:
        return FieldType::Boolean;
    case T::Byte:
        return FieldType::Byte;
    case T::Currency:
        return FieldType::Currency;
    case T::Single:
        return FieldType::Single;
    case T::Double:
        return FieldType::Double;
    case T::Date:
        return FieldType::Date;
    case T::Memo:
        return FieldType::Memo;
    }
    return FieldType::Text;
}

namespace {

using Kind = SqlToken::Kind;

// The limits every translator keeps to (see SqlExtensions.h).
constexpr int MaxNesting = MaxExpressionNesting;
// Primary counts each operand against MaxOperands, and Enter counts depth against MaxNesting.
constexpr int MaxOperands = MaxExpressionOperands;

[[noreturn]] void SyntaxError()
{
    throw EngineError(ErrorNumber::SyntaxError);
}

[[noreturn]] void Mismatch()
{
    throw EngineError(ErrorNumber::TypeMismatch);
}

// Appends the text collation to an SQL expression: 'a' becomes 'a' COLLATE followed by
// TextCollationName. Uncollated strips exactly this suffix, so the two must build it the same way.
QString Collated(const QString &sql)
{
    return sql + QStringLiteral(" COLLATE ") + QLatin1String(TextCollationName);
}

// Only Text and Memo count as text; an unknown type (nullopt) does not.
bool IsText(std::optional<FieldType> type)
{
    return type == FieldType::Text || type == FieldType::Memo;
}

// Yes/No, Byte, Integer and Long; ArithmeticType gives Long when both operands are one of these.
bool IsIntegral(std::optional<FieldType> type)
{
    return type == FieldType::Boolean || type == FieldType::Byte || type == FieldType::Integer ||
           type == FieldType::Long;
}

// Words IsName refuses as bare names, so a field named with one of them must be written in
// brackets; a Bracket token is never checked against this list.
bool IsReserved(const SqlToken &token)
{
    static const char *const words[] = {"SELECT", "DISTINCT", "FROM",    "WHERE",      "ORDER", "BY",
                                        "ASC",    "DESC",     "UNION",   "AND",        "OR",    "NOT",
                                        "IS",     "NULL",     "BETWEEN", "AS",         "TRUE",  "FALSE",
                                        "SET",    "DELETE",   "UPDATE",  "PARAMETERS", "ALL"};
    for (const char *word : words) {
        if (token.IsWord(word))
            return true;
    }
    return false;
}

// A translated expression and what the translator knows of it.
struct Expr
{
    // The SQLite text of the expression as it will be spliced into the statement.
    QString sql;
    // nullopt when the translator cannot tell, as for the Null literal or an untyped argument
    // passed through Max.
    std::optional<FieldType> type;
    // Set by the Null literal and kept through parentheses, so "x = (Null)" still becomes an IS
    // NULL test.
    bool isNull = false;
    std::optional<QString> textLiteral; // the value of a quoted text, for coercion by a field's type
    QString column;                     // the field of a plain column reference
    // Set by Aggregate and carried up through operators and calls; an aggregate nested in another
    // is refused, and WHERE, SET values and ORDER BY expressions may not hold one.
    bool aggregate = false;
    bool usesColumn = false; // refers to a field outside any aggregate
};

// An argument whose text collation means nothing to the function reading it, without it: SQLite lets a
// collation inside a call decide the comparison around the call, and a date column's index then goes unused
// ([Donation Date] = DateValue(pDate) read every gift of the file).
Expr Uncollated(Expr arg)
{
    const QString suffix = QStringLiteral(" COLLATE ") + QLatin1String(TextCollationName);
    // Only a trailing suffix is removed: Trim$(x) translates to trim(x) followed by the collation,
    // so DateValue(Trim$(x)) receives bare trim(x); a collation deeper inside the argument stays.
    if (arg.sql.endsWith(suffix))
        arg.sql.chop(suffix.size());
    return arg;
}

// A text literal read as a value of the field type it meets (a Yes/No, number or date field).
Expr Coerce(const Expr &value, std::optional<FieldType> target)
{
    // Only a quoted text literal meeting a known non-text type is rewritten; anything else,
    // including a literal beside a text field or an untyped expression, passes unchanged.
    if (!value.textLiteral || !target || IsText(target))
        return value;
    // Surrounding blanks are ignored, so ' 12 ' reads as 12.
    const QString text = value.textLiteral->trimmed();
    Expr out;
    out.type = target;
    switch (*target) {
    case FieldType::Boolean: {
        const QString upper = text.toUpper();
        // Yes/No words in any case give 1 or 0; other text must read as a number, any non-zero one
        // giving 1: ' 2 ' gives 1, 'maybe' is a type mismatch.
        if (upper == u"TRUE" || upper == u"YES" || upper == u"ON")
            out.sql = QStringLiteral("1");
        else if (upper == u"FALSE" || upper == u"NO" || upper == u"OFF")
            out.sql = QStringLiteral("0");
        else {
            bool ok = false;
            const double number = text.toDouble(&ok);
            if (!ok)
                Mismatch();
            out.sql = number != 0 ? QStringLiteral("1") : QStringLiteral("0");
        }
        return out;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        bool ok = false;
        // Only whole-number text is accepted: '12' becomes 12, while '1.5' or '12abc' is a type
        // mismatch.
        const qlonglong number = text.toLongLong(&ok);
        if (!ok)
            Mismatch();
        out.sql = QString::number(number);
        return out;
    }
    case FieldType::Currency: {
        // Text Currency cannot read is a type mismatch; a readable amount is written back through
        // ToText(4) rather than as a double.
        const auto amount = Currency::FromText(text);
        if (!amount)
            Mismatch();
        out.sql = amount->ToText(4);
        return out;
    }
    case FieldType::Single:
    case FieldType::Double: {
        bool ok = false;
        const double number = text.toDouble(&ok);
        // Infinite or NaN text is refused as well as unreadable text; 17 significant digits write
        // the double without losing precision.
        if (!ok || !std::isfinite(number))
            Mismatch();
        out.sql = QString::number(number, 'g', 17);
        return out;
    }
    case FieldType::Date: {
        // A date literal becomes its day number from DateValue, written with no decimals, so it
        // compares directly with a Date field.
        const auto date = ParseDateText(text);
        if (!date)
            Mismatch();
        out.sql = QString::number(DateValue::FromDate(*date).Days(), 'f', 0);
        return out;
    }
    // Cannot be reached past the IsText test above; listed so the switch names every type.
    case FieldType::Text:
    case FieldType::Memo:
        break;
    }
    return value;
}

// The fields of one table, found without regard to case: those the table lists, else any the schema types.
struct TableScope
{
    using Field = std::pair<QString, std::optional<FieldType>>; // (name as stored, type)

    const SchemaLookup *schema = nullptr;
    QString name;                            // as written
    // Mutable so the const Find can remember a field the schema types but the table does not list.
    mutable std::map<QString, Field> fields; // by folded name
    // The table's listed fields in schema order; SELECT * expands in this order.
    QStringList order;

    const Field *Find(const QString &field) const
    {
        // Lookups fold case, so [amount] and [AMOUNT] find the same entry.
        const QString key = field.toCaseFolded();
        const auto it = fields.find(key);
        if (it != fields.end())
            return &it->second;
        if (!schema)
            return nullptr;
        // A field missing from the listed ones is asked of the schema under the name as written,
        // then kept under its folded name; std::map nodes never move, so the returned pointer
        // survives later insertions.
        if (const auto type = schema->ColumnType(name, field))
            return &fields.emplace(key, Field{field, type}).first->second;
        return nullptr;
    }
};

// One term of an ORDER BY: a bare name (resolved once the statement's shape is known) or an expression.
struct OrderTerm
{
    // Set when the term is a bare name; expr is set instead for anything else.
    QString name;
    std::optional<Expr> expr;
    bool descending = false;
};

// One SELECT of a possible UNION as translated: its result SQL, result columns and WHERE text,
// with the facts that decide whether a lone SELECT is updatable.
struct SelectCore
{
    bool distinct = false;
    const TableScope *scope = nullptr;
    QStringList results;
    std::vector<SqlResultColumn> columns;
    QString where;
    // Stays true only while every result is a bare field or *; an expression, even a parenthesised
    // field, clears it.
    bool plainColumns = true;
    // True when any result holds an aggregate; such a SELECT is never updatable.
    bool aggregate = false;
};

// A Translator reads one text once: its position, nesting and operand counters only move forward,
// so a new one is built for every translation.
class Translator
{
public:
    Translator(const QString &text, const SchemaLookup &schema) : m_lexer(text), m_schema(schema) {}

    // PARAMETERS must come first; one trailing semicolon is allowed, and any token after it is a
    // syntax error. The parameters are copied into the result last, after the statement has
    // resolved names against them.
    TranslatedSql Statement()
    {
        TranslatedSql result;
        if (Peek().IsWord("PARAMETERS"))
            Parameters();
        if (Peek().IsWord("SELECT"))
            Select(result);
        else if (Peek().IsWord("DELETE"))
            Delete(result);
        else if (Peek().IsWord("UPDATE"))
            Update(result);
        else
            SyntaxError();
        AcceptSymbol(";");
        ExpectEnd();
        result.parameters = m_parameters;
        return result;
    }

    // A bare condition on one table, such as a FindFirst criterion; the inner Condition refuses
    // aggregates, and nothing may follow the condition.
    QString Condition(const QString &table)
    {
        m_scope = &Scope(table);
        QString sql = Condition();
        ExpectEnd();
        return sql;
    }

    // A condition on the rows of a query's result: names are the result's column names.
    QString Condition(const std::vector<SqlResultColumn> &columns)
    {
        // A scope with no schema: only the listed result names resolve, and Find never falls back
        // to a table.
        TableScope result;
        for (const SqlResultColumn &column : columns)
            result.fields.emplace(column.name.toCaseFolded(), TableScope::Field{column.name, column.type});
        m_scope = &result;
        QString sql = Condition();
        ExpectEnd();
        // m_scope pointed at the local scope and is cleared before that scope goes away.
        m_scope = nullptr;
        return sql;
    }

private:
    // --- tokens ---

    const SqlToken &Peek(size_t ahead = 0) const { return m_lexer.At(m_pos + ahead); }
    // Never steps past End, so repeated reads at the end keep returning End. Each step lets the
    // lexer drop tokens before the position, but never those from m_keepFrom on, which Core must
    // read again.
    const SqlToken &Next()
    {
        const SqlToken &t = Peek();
        if (t.kind != Kind::End) {
            ++m_pos;
            m_lexer.Forget(std::min(m_pos, m_keepFrom));
        }
        return t;
    }
    bool AcceptWord(const char *word)
    {
        if (!Peek().IsWord(word))
            return false;
        Next();
        return true;
    }
    void ExpectWord(const char *word)
    {
        if (!AcceptWord(word))
            SyntaxError();
    }
    bool AcceptSymbol(const char *symbol)
    {
        if (!Peek().IsSymbol(symbol))
            return false;
        Next();
        return true;
    }
    void ExpectSymbol(const char *symbol)
    {
        if (!AcceptSymbol(symbol))
            SyntaxError();
    }
    void ExpectEnd() const
    {
        if (Peek().kind != Kind::End)
            SyntaxError();
    }
    // A bracketed name may be any word, reserved or not; a bare word must not be reserved.
    static bool IsName(const SqlToken &t)
    {
        return t.kind == Kind::Bracket || (t.kind == Kind::Word && !IsReserved(t));
    }
    QString NameToken()
    {
        if (!IsName(Peek()))
            SyntaxError();
        return Next().text;
    }

    // --- schema ---

    const TableScope &Scope(const QString &table)
    {
        // Scopes are built once per table per translation and held by unique_ptr under the folded
        // name, so references handed out stay valid while m_scopes grows; a table the schema lacks
        // throws TableOrQueryNotFound with the schema's own text.
        const QString key = table.toCaseFolded();
        auto it = m_scopes.find(key);
        if (it != m_scopes.end())
            return *it->second;
        if (!m_schema.HasTable(table))
            throw EngineError(ErrorNumber::TableOrQueryNotFound, m_schema.MissingTableText(table));
        auto scope = std::make_unique<TableScope>();
        scope->schema = &m_schema;
        scope->name = table;
        // Listed columns are typed at once; Find adds unlisted ones on first use.
        for (const QString &field : m_schema.Columns(table)) {
            scope->order << field;
            scope->fields[field.toCaseFolded()] = {field, m_schema.ColumnType(table, field)};
        }
        return *m_scopes.emplace(key, std::move(scope)).first->second;
    }

    // --- statements ---

    void Parameters()
    {
        // Each name may be declared only once, compared after case folding, so [p] and [P] clash
        // as a syntax error; the list ends with a semicolon before the statement.
        ExpectWord("PARAMETERS");
        do {
            SqlParameter p;
            p.name = NameToken();
            p.type = ParameterType();
            if (m_parameterIndex.contains(p.name.toCaseFolded()))
                SyntaxError();
            // The index is the size before the push, which is the new parameter's place in
            // m_parameters.
            m_parameterIndex.insert(p.name.toCaseFolded(), m_parameters.size());
            m_parameters.push_back(p);
        } while (AcceptSymbol(","));
        ExpectSymbol(";");
    }

    // TEXT and STRING, BIT and YESNO, DATE and DATETIME, and the IEEE names are synonyms; any
    // other word is a syntax error.
    SqlParameter::Type ParameterType()
    {
        using T = SqlParameter::Type;
        static const std::pair<const char *, T> words[] = {
            {"INTEGER", T::Integer},   {"STRING", T::String},     {"TEXT", T::String},
            {"BIT", T::Boolean},       {"YESNO", T::Boolean},     {"BYTE", T::Byte},
            {"LONG", T::Long},         {"CURRENCY", T::Currency}, {"SINGLE", T::Single},
            {"IEEESINGLE", T::Single}, {"DOUBLE", T::Double},     {"IEEEDOUBLE", T::Double},
            {"DATETIME", T::Date},     {"DATE", T::Date},         {"MEMO", T::Memo},
            {"LONGTEXT", T::Memo},
        };
        for (const auto &[word, type] : words)
            if (AcceptWord(word))
                return type;
        SyntaxError();
    }

    // ALL and * are both optional and add nothing, so DELETE * FROM t and DELETE FROM t translate
    // alike. The scope is set before WHERE so the table's fields resolve in it.
    void Delete(TranslatedSql &result)
    {
        ExpectWord("DELETE");
        AcceptWord("ALL");
        AcceptSymbol("*");
        ExpectWord("FROM");
        result.table = NameToken();
        m_scope = &Scope(result.table);
        result.kind = StatementKind::Delete;
        result.sql = QStringLiteral("DELETE FROM ") + m_schema.TableSql(result.table);
        if (AcceptWord("WHERE"))
            result.sql += QStringLiteral(" WHERE ") + Condition();
    }

    void Update(TranslatedSql &result)
    {
        ExpectWord("UPDATE");
        result.table = NameToken();
        m_scope = &Scope(result.table);
        result.kind = StatementKind::Update;
        ExpectWord("SET");
        QStringList assignments;
        do {
            // A field missing from the table is TooFewParameters, the same error as an unknown
            // name in an expression.
            const auto *field = m_scope->Find(NameToken());
            if (!field)
                throw EngineError(ErrorNumber::TooFewParameters);
            ExpectSymbol("=");
            // The value is coerced to the field's type, so a quoted number assigned to a number
            // field is written as a number; an aggregate value is refused.
            const Expr value = Coerce(Expression(), field->second);
            if (value.aggregate)
                SyntaxError();
            assignments << QuoteName(field->first) + QStringLiteral(" = ") + value.sql;
        } while (AcceptSymbol(","));
        result.sql = QStringLiteral("UPDATE ") + m_schema.TableSql(result.table) + QStringLiteral(" SET ") +
                     assignments.join(QStringLiteral(", "));
        if (AcceptWord("WHERE"))
            result.sql += QStringLiteral(" WHERE ") + Condition();
    }

    // Aggregates are refused in any WHERE.
    QString Condition()
    {
        const Expr e = Expression();
        if (e.aggregate)
            SyntaxError();
        return e.sql;
    }

    // ORDER BY may follow any SELECT of a union but only once, a second being a syntax error; each
    // UNION adds a core whose column count must match the first's.
    void Select(TranslatedSql &result)
    {
        std::vector<SelectCore> cores;
        QStringList joins;
        std::optional<std::vector<OrderTerm>> order;
        cores.push_back(Core());
        for (;;) {
            if (AcceptWord("ORDER")) {
                if (order)
                    SyntaxError();
                order = OrderTerms();
                continue;
            }
            if (AcceptWord("UNION")) {
                // joins[i - 1] is the joiner written before core i.
                joins << (AcceptWord("ALL") ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION "));
                cores.push_back(Core());
                if (cores.back().columns.size() != cores.front().columns.size())
                    throw EngineError(ErrorNumber::UnionColumnsDiffer);
                continue;
            }
            break;
        }
        const SelectCore &first = cores.front();
        result.kind = StatementKind::Select;
        // The result's column names and types are the first SELECT's.
        result.columns = first.columns;
        for (size_t i = 0; i < cores.size(); ++i) {
            const SelectCore &core = cores[i];
            if (i > 0)
                result.sql += joins[static_cast<qsizetype>(i - 1)];
            result.sql += QStringLiteral("SELECT ") +
                          (core.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                          core.results.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                          m_schema.TableSql(core.scope->name);
            if (!core.where.isEmpty())
                result.sql += QStringLiteral(" WHERE ") + core.where;
        }
        if (order) {
            QStringList terms;
            for (const OrderTerm &term : *order) {
                // In a union ORDER BY terms become column positions; in a single SELECT they
                // become keys that are also returned in result.order.
                if (cores.size() > 1) {
                    terms << CompoundOrder(term, first);
                    continue;
                }
                const SqlOrderKey key = SimpleOrder(term, first);
                terms << Directed(key.sql, key.descending);
                result.order.push_back(key);
            }
            result.sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
        }
        // Only a lone SELECT reports its table and WHERE, and it is updatable only without
        // DISTINCT, aggregates or any computed column.
        if (cores.size() == 1) {
            result.table = first.scope->name;
            result.where = first.where;
            if (!first.distinct && !first.aggregate && first.plainColumns)
                result.updatableTable = first.scope->name;
        }
    }

    SelectCore Core()
    {
        SelectCore core;
        ExpectWord("SELECT");
        core.distinct = AcceptWord("DISTINCT");
        // The result list names fields of the table that follows it: read the table first, keeping the
        // list's tokens to come back to.
        const size_t listStart = m_pos;
        m_keepFrom = listStart;
        // The scan finds the FROM at parenthesis depth zero, checking the nesting limit on the
        // way.
        int depth = 0;
        size_t from = m_pos;
        for (; m_lexer.At(from).kind != Kind::End; ++from) {
            const SqlToken &t = m_lexer.At(from);
            if (t.IsSymbol("(")) {
                if (++depth > MaxNesting)
                    throw EngineError(ErrorNumber::TooComplex);
            } else if (t.IsSymbol(")")) {
                --depth;
            } else if (depth == 0 && t.IsWord("FROM")) {
                break;
            }
        }
        // A text with no FROM at depth zero, or with FROM right after SELECT [DISTINCT], is a
        // syntax error.
        if (m_lexer.At(from).kind == Kind::End || from == listStart)
            SyntaxError();
        m_pos = from + 1;
        // m_scope is set before the result list is read, so the list's names resolve against this
        // table.
        core.scope = m_scope = &Scope(NameToken());
        const size_t afterTable = m_pos;
        m_pos = listStart;

        // Computed columns without AS are named Expr1000, Expr1001 and so on, in order of
        // appearance.
        int unnamed = 1000;
        bool anyColumnOutsideAggregate = false;
        do {
            // * expands to every listed field in table order, each a plain column, so plainColumns
            // stays true.
            if (AcceptSymbol("*")) {
                for (const QString &field : core.scope->order) {
                    const auto *f = core.scope->Find(field);
                    core.results << QuoteName(f->first);
                    core.columns.push_back({f->first, f->second, f->first});
                }
                continue;
            }
            const Expr e = Expression();
            SqlResultColumn column;
            column.type = e.type;
            column.sourceColumn = e.column;
            QString sql = e.sql;
            if (AcceptWord("AS")) {
                column.name = NameToken();
                sql += QStringLiteral(" AS ") + QuoteName(column.name);
            } else if (!e.column.isEmpty()) {
                column.name = e.column;
            } else {
                column.name = QStringLiteral("Expr%1").arg(unnamed++);
                sql += QStringLiteral(" AS ") + QuoteName(column.name);
            }
            if (e.column.isEmpty())
                core.plainColumns = false;
            core.aggregate = core.aggregate || e.aggregate;
            anyColumnOutsideAggregate = anyColumnOutsideAggregate || e.usesColumn;
            core.results << sql;
            core.columns.push_back(column);
        } while (AcceptSymbol(","));
        // The list must end exactly at the FROM the scan found: 'SELECT a b FROM t' stops after a
        // and is a syntax error.
        if (m_pos != from)
            SyntaxError();
        // There is no GROUP BY, so an aggregate beside a field outside any aggregate, as in SELECT
        // Fund, Sum(Amount) FROM t, is NotInAggregate.
        if (core.aggregate && anyColumnOutsideAggregate)
            throw EngineError(ErrorNumber::NotInAggregate);
        // Resumes after the table name; resetting m_keepFrom lets the lexer forget the list's
        // tokens again.
        m_pos = afterTable;
        m_keepFrom = SIZE_MAX;
        if (AcceptWord("WHERE"))
            core.where = Condition();
        return core;
    }

    std::vector<OrderTerm> OrderTerms()
    {
        ExpectWord("BY");
        std::vector<OrderTerm> terms;
        do {
            OrderTerm term;
            const SqlToken &after = Peek(1);
            // A name followed by the end, a comma, a semicolon, ASC, DESC or UNION is a bare name,
            // resolved later against fields or result names; anything else is read as an
            // expression.
            const bool bareName =
                IsName(Peek()) && (after.kind == Kind::End || after.IsSymbol(",") || after.IsSymbol(";") ||
                                   after.IsWord("ASC") || after.IsWord("DESC") || after.IsWord("UNION"));
            if (bareName) {
                term.name = Next().text;
            } else {
                // While set, fields in the expression are written table.field, so a result alias
                // of the same name never takes their place.
                m_qualify = true;
                term.expr = Expression();
                m_qualify = false;
                // An aggregate in ORDER BY is refused.
                if (term.expr->aggregate)
                    SyntaxError();
            }
            if (AcceptWord("DESC"))
                term.descending = true;
            else
                AcceptWord("ASC");
            terms.push_back(term);
        } while (AcceptSymbol(","));
        return terms;
    }

    // A Memo value can never be sorted; the text collation is added only when collate is set and
    // the type is text.
    static QString OrderSql(QString sql, std::optional<FieldType> type, bool collate)
    {
        if (type == FieldType::Memo)
            throw EngineError(ErrorNumber::CannotSortMemo);
        if (collate && IsText(type))
            sql = Collated(sql);
        return sql;
    }

    static QString Directed(const QString &sql, bool descending)
    {
        return descending ? sql + QStringLiteral(" DESC") : sql;
    }

    // ORDER BY of a single SELECT: fields of the table first (qualified, so a result alias never hides
    // one), then the result's own names.
    SqlOrderKey SimpleOrder(const OrderTerm &term, const SelectCore &core) const
    {
        // An expression orders by its own SQL, collated only when it is not a bare column.
        if (term.expr)
            return {OrderSql(term.expr->sql, term.expr->type, term.expr->column.isEmpty()), term.descending};
        // A field of the table wins over a result name.
        if (const auto *field = core.scope->Find(term.name))
            return {OrderSql(QuoteName(core.scope->name) + u'.' + QuoteName(field->first), field->second, false),
                    term.descending};
        // Otherwise a result name, such as an AS alias, orders by that name unqualified.
        for (const auto &column : core.columns) {
            if (column.name.compare(term.name, Qt::CaseInsensitive) == 0)
                return {OrderSql(QuoteName(column.name), column.type, column.sourceColumn.isEmpty()),
                        term.descending, false};
        }
        // A name that is neither a field nor a result column is TooFewParameters.
        throw EngineError(ErrorNumber::TooFewParameters);
    }

    // ORDER BY of a union: a column of the first SELECT, by its result name or its field.
    static QString CompoundOrder(const OrderTerm &term, const SelectCore &first)
    {
        // A union's ORDER BY accepts only names, never expressions.
        if (term.expr)
            SyntaxError();
        // Pass 0 matches result names and pass 1 source fields, so an AS name wins over a field of
        // the same name; a match becomes its 1-based position, so the third column orders as 3.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < first.columns.size(); ++i) {
                const SqlResultColumn &column = first.columns[i];
                const QString &name = pass == 0 ? column.name : column.sourceColumn;
                if (name.compare(term.name, Qt::CaseInsensitive) == 0)
                    return Directed(OrderSql(QString::number(i + 1), column.type, true), term.descending);
            }
        }
        SyntaxError();
    }

    // --- expressions ---

    // One level deeper into the expression; Leave() steps back out.
    void Enter()
    {
        if (++m_nesting > MaxNesting)
            throw EngineError(ErrorNumber::TooComplex);
    }
    // Takes a count so Additive can undo at once every Enter made for its changes of operation.
    void Leave(int levels = 1) { m_nesting -= levels; }

    // Each Expression call counts one level, so parentheses and function arguments deepen the
    // nesting.
    Expr Expression()
    {
        Enter();
        Expr e = Or();
        Leave();
        return e;
    }

    // A chain of AND or of OR: one flat list, however long (see JoinSqlTerms).
    Expr Logic(Expr (Translator::*term)(), const char *op)
    {
        Expr e = (this->*term)();
        if (!Peek().IsWord(op))
            return e;
        QStringList terms{e.sql};
        Expr chain;
        chain.type = FieldType::Boolean;
        chain.aggregate = e.aggregate;
        chain.usesColumn = e.usesColumn;
        while (AcceptWord(op)) {
            const Expr next = (this->*term)();
            terms << next.sql;
            chain.aggregate = chain.aggregate || next.aggregate;
            chain.usesColumn = chain.usesColumn || next.usesColumn;
        }
        chain.sql = JoinSqlTerms(terms, QLatin1String(op));
        return chain;
    }

    // OR binds loosest, then AND, then NOT, then comparisons.
    Expr Or() { return Logic(&Translator::And, "OR"); }

    Expr And() { return Logic(&Translator::Not, "AND"); }

    // Each NOT counts one level, so NOT NOT x nests twice; the result is Boolean and no longer a
    // column or literal, but it keeps its operand's aggregate and column-use flags.
    Expr Not()
    {
        if (!AcceptWord("NOT"))
            return Comparison();
        Enter();
        Expr inner = Not();
        Leave();
        Expr e = inner;
        e.sql = QStringLiteral("(NOT ") + inner.sql + u')';
        e.type = FieldType::Boolean;
        e.column.clear();
        e.textLiteral.reset();
        e.isNull = false;
        return e;
    }

    // The result of a binary operation: it takes both sides' aggregate and column-use flags and
    // nothing else, so it is never a column, literal or Null.
    static Expr Derived(const Expr &a, const Expr &b, const QString &sql, std::optional<FieldType> type)
    {
        Expr e;
        e.sql = sql;
        e.type = type;
        e.aggregate = a.aggregate || b.aggregate;
        e.usesColumn = a.usesColumn || b.usesColumn;
        return e;
    }

    Expr Comparison()
    {
        Expr left = Additive();
        // IS [NOT] NULL keeps the operand's flags but clears its column and literal, so it is
        // never a plain column.
        if (AcceptWord("IS")) {
            const bool negated = AcceptWord("NOT");
            ExpectWord("NULL");
            Expr e = left;
            e.sql =
                u'(' + left.sql + (negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
            e.type = FieldType::Boolean;
            e.column.clear();
            e.textLiteral.reset();
            return e;
        }
        // NOT is consumed here only when BETWEEN follows it, leaving any other NOT unread.
        const bool notBetween = Peek().IsWord("NOT") && Peek(1).IsWord("BETWEEN");
        if (notBetween)
            Next();
        if (AcceptWord("BETWEEN")) {
            // Both bounds are coerced to the left side's type: Amount BETWEEN '5' AND '10' on a
            // Long field compares with 5 and 10.
            const Expr low = Coerce(Additive(), left.type);
            ExpectWord("AND");
            const Expr high = Coerce(Additive(), left.type);
            Expr e =
                Derived(left, low,
                        u'(' + left.sql +
                            (notBetween ? QStringLiteral(" NOT BETWEEN ") : QStringLiteral(" BETWEEN ")) +
                            low.sql + QStringLiteral(" AND ") + high.sql + u')',
                        FieldType::Boolean);
            e.aggregate = e.aggregate || high.aggregate;
            e.usesColumn = e.usesColumn || high.usesColumn;
            return e;
        }
        if (notBetween)
            SyntaxError();
        // Only one comparison is read per operand: in a = b = c the second = is left unread and
        // the statement then fails as a syntax error.
        static const char *const operators[] = {"=", "<>", "<", ">", "<=", ">="};
        for (const char *op : operators) {
            if (!AcceptSymbol(op))
                continue;
            Expr right = Additive();
            // Each side is coerced by the other's type, so [Gift Date] = '1/2/2000' compares day
            // numbers, while a literal facing another literal stays text.
            const Expr l = Coerce(left, right.type);
            const Expr r = Coerce(right, left.type);
            const QLatin1String symbol(op);
            // "= Null" and "<> Null" are written to ask whether a field is empty or holds a value.
            if ((r.isNull || l.isNull) && (symbol == QLatin1String("=") || symbol == QLatin1String("<>"))) {
                // value is the side that is not Null; Null = Null becomes (NULL IS NULL), which is
                // true.
                const Expr &value = r.isNull ? l : r;
                const QString test = symbol == QLatin1String("=") ? QStringLiteral(" IS NULL)")
                                                                  : QStringLiteral(" IS NOT NULL)");
                return Derived(l, r, u'(' + value.sql + test, FieldType::Boolean);
            }
            return Derived(l, r, u'(' + l.sql + u' ' + symbol + u' ' + r.sql + u')', FieldType::Boolean);
        }
        // Without an operator the operand returns unchanged, keeping its column and literal.
        return left;
    }

    // Date plus or minus a number, or a number plus a Date, is a Date; Date minus Date is Double,
    // as is a number minus a Date. Any division is Double; two integral types give Long (2 * 3);
    // integral and Currency mixed give Currency; anything else is Double; an untyped side gives no
    // type.
    static std::optional<FieldType> ArithmeticType(const Expr &a, const char *op, const Expr &b)
    {
        if (!a.type || !b.type)
            return std::nullopt;
        const QLatin1String o(op);
        if (o == QLatin1String("+") || o == QLatin1String("-")) {
            if (a.type == FieldType::Date && b.type != FieldType::Date)
                return FieldType::Date;
            if (o == QLatin1String("+") && b.type == FieldType::Date && a.type != FieldType::Date)
                return FieldType::Date;
            if (a.type == FieldType::Date)
                return FieldType::Double;
        }
        if (o == QLatin1String("/"))
            return FieldType::Double;
        if (IsIntegral(a.type) && IsIntegral(b.type))
            return FieldType::Long;
        if ((a.type == FieldType::Currency || IsIntegral(a.type)) &&
            (b.type == FieldType::Currency || IsIntegral(b.type)))
            return FieldType::Currency;
        return FieldType::Double;
    }

    // Text written as a number, added to a number or a date: still an addition ('5' + 1 is 6).
    static bool NumericText(const Expr &literal, const Expr &other)
    {
        // The literal must read as a number once trimmed, and the other side must have a known
        // type that is not text.
        if (!literal.textLiteral || !other.type || IsText(other.type))
            return false;
        bool ok = false;
        literal.textLiteral->trimmed().toDouble(&ok);
        return ok;
    }

    // A typed non-text value is wrapped in CStr with its FieldType passed as a number, then
    // collated; text and untyped values pass unchanged.
    static QString AsText(const Expr &e)
    {
        if (!e.type || IsText(e.type))
            return e.sql;
        return Collated(
            QStringLiteral("CStr(%1, %2)").arg(e.sql, QString::number(static_cast<int>(*e.type))));
    }

    // A chain of one kind of operation written as one flat list, "(a + b - c)": SQLite reads it left to
    // right, as the dialect does. The list's text is joined once, when the chain ends or changes kind.
    struct FlatChain
    {
        QStringList parts; // operands and operators; empty while no list is open
        QLatin1String kind;

        bool Continues(QLatin1String stepKind) const { return !parts.isEmpty() && kind == stepKind; }
        // Closes the open list into e's text; false when none was open.
        bool Close(Expr &e)
        {
            if (parts.isEmpty())
                return false;
            e.sql = u'(' + parts.join(QString()) + u')';
            parts.clear();
            return true;
        }
    };

    // One step of a chain, e (op) r, with the operands' text as the step writes them (left is e's, used
    // when the step opens a list).
    static void Step(Expr &e, FlatChain &chain, QLatin1String kind, const QString &left, const QString &op,
                     const Expr &r, const QString &right, std::optional<FieldType> type)
    {
        // Opening a list puts the left operand first; later steps append only the operator and
        // right operand. The result is a fresh computed value: column, literal and Null marks
        // cleared, aggregate and column use merged.
        if (!chain.Continues(kind)) {
            chain.kind = kind;
            chain.parts << left;
        }
        chain.parts << u' ' + op + u' ' << right;
        e.type = type;
        e.aggregate = e.aggregate || r.aggregate;
        e.usesColumn = e.usesColumn || r.usesColumn;
        e.isNull = false;
        e.textLiteral.reset();
        e.column.clear();
    }

    Expr Additive()
    {
        Expr e = Multiplicative();
        FlatChain chain;
        int changes = 0;
        for (;;) {
            const bool plus = Peek().IsSymbol("+");
            if (!plus && !Peek().IsSymbol("-"))
                break;
            Next();
            const Expr r = Multiplicative();
            // "+" joins text when either side is text; Null in either gives Null, as || does. A number or
            // date joined to text is written as CStr writes it (20, not 20.0; dates as dd/MM/yyyy). Text
            // written as a number, added to a number or a date, is still an addition ('5' + 1 is 6).
            const bool numericText = plus && (NumericText(e, r) || NumericText(r, e));
            const bool join = !numericText && plus && (IsText(e.type) || IsText(r.type));
            const QLatin1String kind = join ? QLatin1String("||") : QLatin1String("+-");
            // Close is false when no list is open, as at the first step, so only a real change of
            // kind enters a level. For 1 + 2 + 'x', (1 + 2) is closed into one operand before the
            // join.
            if (!chain.Continues(kind) && chain.Close(e)) {
                // The operation changes: the list so far becomes one operand, one level deeper.
                Enter();
                ++changes;
            }
            // A numeric text literal in an addition is coerced to Double, so '5' + 1 is written (5
            // + 1).
            const Expr l = numericText && e.textLiteral ? Coerce(e, FieldType::Double) : e;
            const Expr rr = numericText && r.textLiteral ? Coerce(r, FieldType::Double) : r;
            const char *op = join ? "||" : plus ? "+" : "-";
            if (join)
                Step(e, chain, kind, AsText(l), QLatin1String(op), rr, AsText(rr), FieldType::Text);
            else
                Step(e, chain, kind, l.sql, QLatin1String(op), rr, rr.sql, ArithmeticType(l, op, rr));
        }
        chain.Close(e);
        // Every Enter made for a change of kind is undone together once the chain ends, so a chain
        // alternating between addition and joining text is bounded by MaxNesting.
        Leave(changes);
        return e;
    }

    // All * and / steps share one kind, so the chain never changes kind and adds no depth: 2 * 3 /
    // 4 is (2 * 3 / 4), read left to right. The type is recomputed at each step from the running
    // left side.
    Expr Multiplicative()
    {
        Expr e = Unary();
        FlatChain chain;
        for (;;) {
            const bool times = Peek().IsSymbol("*");
            if (!times && !Peek().IsSymbol("/"))
                break;
            Next();
            const Expr r = Unary();
            const char *op = times ? "*" : "/";
            Step(e, chain, QLatin1String("*/"), e.sql, QLatin1String(op), r, r.sql, ArithmeticType(e, op, r));
        }
        chain.Close(e);
        return e;
    }

    // Leading plus signs are dropped; each minus nests one level and keeps its operand's type, so
    // --x is (-(-x)).
    Expr Unary()
    {
        while (AcceptSymbol("+")) {
        }
        if (!AcceptSymbol("-"))
            return Primary();
        Enter();
        Expr inner = Unary();
        Leave();
        return Derived(inner, inner, QStringLiteral("(-") + inner.sql + u')', inner.type);
    }

    Expr Primary()
    {
        // Every operand, including a parenthesised group and a function call, counts towards
        // MaxOperands across the whole translation; the count is never reset.
        if (++m_operands > MaxOperands)
            throw EngineError(ErrorNumber::TooComplex);
        const SqlToken &t = Peek();
        Expr e;
        switch (t.kind) {
        case Kind::Number: {
            Next();
            e.sql = t.text;
            // A number that reads as a 64-bit integer is Long; anything else, such as 1.5 or an
            // integer too large for qlonglong, is Double.
            bool isInteger = false;
            t.text.toLongLong(&isInteger);
            e.type = isInteger ? FieldType::Long : FieldType::Double;
            return e;
        }
        case Kind::String:
            Next();
            // The literal carries the collation and keeps its raw value for Coerce and
            // NumericText.
            e.sql = Collated(QuoteSqlText(t.text));
            e.type = FieldType::Text;
            e.textLiteral = t.text;
            return e;
        case Kind::Symbol:
            if (!AcceptSymbol("("))
                SyntaxError();
            e = Expression();
            ExpectSymbol(")");
            // Parentheses keep the inner type, literal and Null mark, so ('5') still coerces.
            e.sql = u'(' + e.sql + u')';
            e.column.clear(); // an expression now, named as one
            return e;
        case Kind::End:
            SyntaxError();
        case Kind::Word:
            if (t.IsWord("NULL")) {
                Next();
                e.sql = QStringLiteral("NULL");
                e.isNull = true;
                return e;
            }
            if (t.IsWord("TRUE") || t.IsWord("FALSE")) {
                Next();
                e.sql = t.IsWord("TRUE") ? QStringLiteral("1") : QStringLiteral("0");
                e.type = FieldType::Boolean;
                return e;
            }
            // A word followed by "(" is a function call; any other word falls through and is read
            // as a name, like a bracketed one.
            if (Peek(1).IsSymbol("("))
                return Function();
            [[fallthrough]];
        case Kind::Bracket:
            return Name();
        }
        SyntaxError();
    }

    // A field of the table in scope (optionally written table.field) or a declared parameter.
    Expr Name()
    {
        QString name = NameToken();
        // table.field is accepted only for the table in scope; any other prefix is
        // TooFewParameters.
        if (AcceptSymbol(".")) {
            if (name.compare(m_scope->name, Qt::CaseInsensitive) != 0)
                throw EngineError(ErrorNumber::TooFewParameters);
            name = NameToken();
        }
        Expr e;
        // Fields win over parameters of the same name.
        if (const auto *field = m_scope ? m_scope->Find(name) : nullptr) {
            e.sql = m_qualify ? QuoteName(m_scope->name) + u'.' + QuoteName(field->first)
                              : QuoteName(field->first);
            e.type = field->second;
            e.column = field->first;
            e.usesColumn = true;
            return e;
        }
        // Any other name must be declared in PARAMETERS, else TooFewParameters; the parameter at
        // place n is written ?n+1, so the second one declared is ?2, and a text parameter carries
        // the collation.
        const auto declared = m_parameterIndex.constFind(name.toCaseFolded());
        if (declared == m_parameterIndex.cend())
            throw EngineError(ErrorNumber::TooFewParameters);
        e.sql = QStringLiteral("?%1").arg(*declared + 1);
        e.type = ParameterFieldType(m_parameters[*declared].type);
        if (IsText(e.type))
            e.sql = Collated(e.sql);
        return e;
    }

    // Reads exactly count comma-separated arguments; a count of 0 expects (), and any other number
    // of arguments is a syntax error.
    std::vector<Expr> Arguments(size_t count)
    {
        ExpectSymbol("(");
        std::vector<Expr> args;
        if (count > 0) {
            do
                args.push_back(Expression());
            while (AcceptSymbol(","));
        }
        ExpectSymbol(")");
        if (args.size() != count)
            SyntaxError();
        return args;
    }

    Expr Function()
    {
        // Function names match in any case.
        const QString name = Next().text.toUpper();
        // callOf carries the argument's aggregate and column-use flags onto the call.
        const auto callOf = [](const QString &sqlName, const Expr &arg, std::optional<FieldType> type) {
            Expr e;
            e.sql = sqlName + u'(' + arg.sql + u')';
            e.type = type;
            e.aggregate = arg.aggregate;
            e.usesColumn = arg.usesColumn;
            return e;
        };
        // IsNull(x) becomes the test (x IS NULL), not a function call.
        if (name == u"ISNULL") {
            const Expr arg = Arguments(1)[0];
            Expr e = callOf(QString(), arg, FieldType::Boolean);
            e.sql = u'(' + arg.sql + QStringLiteral(" IS NULL)");
            return e;
        }
        if (name == u"CSTR") {
            const Expr arg = Arguments(1)[0];
            Expr e = callOf(QStringLiteral("CStr"), arg, FieldType::Text);
            // A typed argument passes its FieldType as CStr's second argument; an untyped one,
            // such as Null, is called with one argument.
            if (arg.type)
                e.sql =
                    QStringLiteral("CStr(%1, %2)").arg(arg.sql, QString::number(static_cast<int>(*arg.type)));
            e.sql = Collated(e.sql);
            return e;
        }
        // Trim, LTrim and RTrim, with or without $, map to SQLite's trim functions, and their text
        // result is collated.
        static const std::pair<const char *, const char *> trims[] = {
            {"TRIM$", "trim"},  {"TRIM", "trim"},    {"LTRIM$", "ltrim"},
            {"LTRIM", "ltrim"}, {"RTRIM$", "rtrim"}, {"RTRIM", "rtrim"}};
        for (const auto &[dialect, sqlite] : trims) {
            if (name == QLatin1String(dialect)) {
                Expr e = callOf(QLatin1String(sqlite), Arguments(1)[0], FieldType::Text);
                e.sql = Collated(e.sql);
                return e;
            }
        }
        if (name == u"DATEVALUE")
            return callOf(QStringLiteral("DateValue"), Uncollated(Arguments(1)[0]), FieldType::Date);
        if (name == u"TIMEVALUE")
            return callOf(QStringLiteral("TimeValue"), Uncollated(Arguments(1)[0]), FieldType::Date);
        if (name == u"YEAR")
            return callOf(QStringLiteral("Year"), Uncollated(Arguments(1)[0]), FieldType::Integer);
        if (name == u"COUNT") {
            Expr e;
            // Count(*) is matched by lookahead and its three tokens, "(", "*" and ")", are skipped
            // directly, since * is not an expression.
            if (Peek(1).IsSymbol("*") && Peek(2).IsSymbol(")")) {
                m_pos += 3;
                e.sql = QStringLiteral("count(*)");
            } else {
                e = callOf(QStringLiteral("count"), Arguments(1)[0], FieldType::Long);
            }
            return Aggregate(e, FieldType::Long);
        }
        if (name == u"SUM") {
            const Expr arg = Arguments(1)[0];
            // Money is summed exactly, not in double.
            if (arg.type == FieldType::Currency)
                return Aggregate(callOf(QStringLiteral("CurrencySum"), arg, arg.type), FieldType::Currency);
            // A sum of integral values is Long; a sum of anything else, including an untyped
            // argument, is Double.
            return Aggregate(callOf(QStringLiteral("sum"), arg, arg.type),
                             IsIntegral(arg.type) ? std::optional(FieldType::Long)
                                                  : std::optional(FieldType::Double));
        }
        if (name == u"MAX" || name == u"MIN") {
            const Expr arg = Arguments(1)[0];
            // Max and Min keep the argument's type; with one argument SQLite's max and min are
            // aggregates.
            return Aggregate(callOf(name.toLower(), arg, arg.type), arg.type);
        }
        // An unknown function name is refused with its name in the message.
        throw EngineError(ErrorNumber::UndefinedFunction,
                          QStringLiteral("Undefined function '%1' in expression.").arg(name));
    }

    static Expr Aggregate(Expr e, std::optional<FieldType> type)
    {
        // An aggregate inside another, such as Sum(Count(x)), is a syntax error.
        if (e.aggregate)
            SyntaxError();
        e.aggregate = true;
        // The result no longer counts as using a column, so Sum(Amount) may stand beside other
        // aggregates in a SELECT list.
        e.usesColumn = false;
        e.type = type;
        return e;
    }

    // mutable because the const Peek reads tokens through it.
    mutable SqlLexer m_lexer;
    size_t m_pos = 0;
    size_t m_keepFrom = SIZE_MAX; // tokens from here on are read again
    const SchemaLookup &m_schema;
    std::vector<SqlParameter> m_parameters;
    // Each declared parameter's place in m_parameters by its case-folded name, so a long declaration reads in
    // linear time.
    QHash<QString, size_t> m_parameterIndex;
    std::map<QString, std::unique_ptr<TableScope>> m_scopes;
    // Where names resolve; while it is null Name finds no field and looks only at parameters.
    const TableScope *m_scope = nullptr;
    // Set only while an ORDER BY expression is read.
    bool m_qualify = false;
    // The current depth, checked by Enter and lowered by Leave.
    int m_nesting = 0;
    // Operands read so far in the whole text.
    int m_operands = 0;
};

// Entries are keyed on the schema's identity and version as well as the text, so a definition change never
// serves an old translation. Nodes of an unordered_map keep their place, so references stay valid as it
// grows.
std::unordered_map<QString, TranslatedSql> &Cache()
{
    // A function-local static shared by every caller; it only grows until ClearSqlTranslationCache
    // empties it.
    static std::unordered_map<QString, TranslatedSql> cache;
    return cache;
}

} // namespace

QString SchemaLookup::TableSql(const QString &table) const
{
    return QuoteName(table);
}

QString SchemaLookup::MissingTableText(const QString &) const
{
    return EngineError::MessageFor(ErrorNumber::TableOrQueryNotFound);
}

const TranslatedSql &TranslateSql(const QString &text, const SchemaLookup &schema)
{
    // The key is the schema key, a newline, then the text, so the same text under another schema
    // key is translated anew.
    QString key = schema.SchemaKey() + u'\n' + text;
    auto &cache = Cache();
    const auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    // A failed translation throws before emplace and is never cached, so it fails again on the
    // next call.
    return cache.emplace(std::move(key), Translator(text, schema).Statement()).first->second;
}

QString TranslateCondition(const QString &condition, const QString &table, const SchemaLookup &schema)
{
    // Conditions are never cached: each call builds a new Translator.
    return Translator(condition, schema).Condition(table);
}

QString TranslateCondition(const QString &condition, const TranslatedSql &source, const SchemaLookup &schema)
{
    // Names resolve to the source query's result column names, not to its table's fields.
    return Translator(condition, schema).Condition(source.columns);
}

void ClearSqlTranslationCache()
{
    // Every reference TranslateSql has returned is invalid after this.
    Cache().clear();
}

std::size_t SqlTranslationCacheSize()
{
    return Cache().size();
}

} // namespace vestrel::db
