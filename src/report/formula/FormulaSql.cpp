#include "report/formula/FormulaSql.h"

#include "db/SqlExtensions.h"
#include "db/TextCollation.h"

#include <cmath>

namespace vestrel::report {

namespace {

// What a translated piece stands for. Every piece but a Date is never NULL: Null text and
// numbers are turned into '' and 0 where a field is read, as the interpreter counts them.
enum class SqlKind { Text, Number, Currency, Boolean, Date, Condition };

struct Piece
{
    QString sql;
    SqlKind kind;
};

// Thrown inside the translator when a construct has no faithful SQL form.
struct NotTranslatable
{
};

class Translator
{
public:
    Translator(const SqlColumnResolver &resolve, const SqlTranslationOptions &options)
        : m_resolve(resolve), m_options(options)
    {
    }

    QVariantList parameters;

    Piece Translate(const FormulaNode &n)
    {
        // Each level nests the SQL once more; deeper than SQLite parses in good time, the interpreter takes
        // it.
        const Deeper level(*this);
        switch (n.kind) {
        case FormulaNode::Kind::Literal:
            return Literal(n.value);
        case FormulaNode::Kind::Field:
            return Field(n);
        case FormulaNode::Kind::FormulaRef:
            return FormulaRef(n);
        case FormulaNode::Kind::Unary:
            return Unary(n);
        case FormulaNode::Kind::Binary:
            return Binary(n);
        case FormulaNode::Kind::Call:
            return Call(n);
        case FormulaNode::Kind::If:
            break;
        }
        throw NotTranslatable();
    }

    QString AsCondition(const Piece &p)
    {
        if (p.kind == SqlKind::Condition)
            return p.sql;
        if (p.kind == SqlKind::Boolean)
            return QStringLiteral("(%1 <> 0)").arg(p.sql);
        throw NotTranslatable();
    }

private:
    // One level deeper into the SQL; Leave() steps back out.
    void Enter()
    {
        if (++m_depth > db::MaxExpressionNesting)
            throw NotTranslatable();
    }
    void Leave(int levels = 1) { m_depth -= levels; }

    // One level deeper for as long as it lives.
    class Deeper
    {
    public:
        explicit Deeper(Translator &t) : m_t(t) { m_t.Enter(); }
        ~Deeper() { m_t.Leave(); }
        Deeper(const Deeper &) = delete;
        Deeper &operator=(const Deeper &) = delete;

    private:
        Translator &m_t;
    };

    // Another value or name in the statement; more than SQLite prepares in good time go to the interpreter.
    void Operand()
    {
        if (++m_operands > db::MaxExpressionOperands)
            throw NotTranslatable();
    }

    QString Bind(QVariant value)
    {
        Operand();
        // An empty text must bind as '' and never as NULL.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            value = QVariant(QStringLiteral(""));
        // Numbered placeholders, so the order of the text and of the binding cannot drift apart.
        parameters.append(value);
        return QStringLiteral("?%1").arg(m_options.firstParameter + parameters.size() - 1);
    }

    Piece Literal(const Value &v)
    {
        switch (v.Kind()) {
        case ValueKind::Text:
            return {Bind(v.AsText()), SqlKind::Text};
        case ValueKind::Number:
            return {Bind(v.AsNumber()), SqlKind::Number};
        case ValueKind::Boolean:
            return {Bind(v.AsBoolean() ? 1 : 0), SqlKind::Boolean};
        case ValueKind::Date:
            return {Bind(v.AsDayNumber()), SqlKind::Date};
        default:
            throw NotTranslatable();
        }
    }

    Piece Field(const FormulaNode &n)
    {
        Operand();
        const std::optional<SqlColumn> column = m_resolve(n.table, n.field);
        if (!column)
            throw FormulaError(QStringLiteral("Formula error at position %1: the field {%2.%3} is not known.")
                                   .arg(n.position + 1)
                                   .arg(n.table, n.field),
                               n.position);
        const QString &c = column->expression;
        switch (column->type) {
        case db::FieldType::Text:
        case db::FieldType::Memo:
            return {QStringLiteral("coalesce(%1, %2)").arg(c, Bind(QString())), SqlKind::Text};
        case db::FieldType::Boolean:
            return {QStringLiteral("coalesce(%1, 0)").arg(c), SqlKind::Boolean};
        case db::FieldType::Date:
            return {c, SqlKind::Date};
        case db::FieldType::Currency:
            return {QStringLiteral("coalesce(%1, 0)").arg(c), SqlKind::Currency};
        default:
            return {QStringLiteral("coalesce(%1, 0)").arg(c), SqlKind::Number};
        }
    }

    Piece FormulaRef(const FormulaNode &n)
    {
        const Formula *f = m_options.findFormula ? m_options.findFormula(n.name) : nullptr;
        if (!f || f->IsEmpty())
            throw NotTranslatable();
        for (const QString &open : m_open)
            if (open.compare(n.name, Qt::CaseInsensitive) == 0)
                throw NotTranslatable(); // the interpreter reports the cycle
        m_open.append(n.name);
        Piece p = Translate(*f->Root());
        m_open.removeLast();
        return p;
    }

    static bool Numeric(SqlKind k) { return k == SqlKind::Number || k == SqlKind::Currency; }

    Piece Unary(const FormulaNode &n)
    {
        Piece a = Translate(*n.children[0]);
        if (n.op == FormulaOp::Not)
            return {QStringLiteral("(NOT %1)").arg(AsCondition(a)), SqlKind::Condition};
        if (!Numeric(a.kind))
            throw NotTranslatable();
        return {QStringLiteral("(-%1)").arg(a.sql), a.kind};
    }

    // A list being written flat, "(a + b - c)" or "(x OR y OR z)": SQLite reads it left to right, as the
    // interpreter does. Its text is joined once, when the chain ends or changes kind.
    struct FlatList
    {
        QLatin1String kind; // "AND", "OR", "+-", "*", "||"; empty while none is open
        QStringList parts;

        bool IsLogic() const { return kind == QLatin1String("AND") || kind == QLatin1String("OR"); }
        // The piece with the list's text, when one is open.
        Piece Close(Piece acc)
        {
            if (kind.isEmpty())
                return acc;
            acc.sql = IsLogic() ? db::JoinSqlTerms(parts, kind)
                                : QLatin1Char('(') + parts.join(QString()) + QLatin1Char(')');
            kind = QLatin1String();
            parts.clear();
            return acc;
        }
    };

    // A chain of operators, ((a + b) - c) = d, walked along its left spine. Runs that SQLite reads the same
    // way when flat (AND, OR, + and - of numbers, * of numbers, + of texts) become one flat list; any other
    // operator wraps the text so far, one level deeper.
    Piece Binary(const FormulaNode &n)
    {
        const std::vector<const FormulaNode *> spine = LeftSpine(n);
        Piece acc = Translate(*spine.back()->children[0]);
        FlatList list;
        int wraps = 0;
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            const FormulaNode &node = **it;
            const Piece b = Translate(*node.children[1]);
            const QLatin1String kind = FlatKind(node.op, acc.kind, b.kind);
            if (kind != list.kind)
                acc = list.Close(acc);
            if (kind.isEmpty()) {
                Enter();
                ++wraps;
                acc = Combine(node.op, acc, b);
                continue;
            }
            if (list.kind.isEmpty()) {
                list.kind = kind;
                list.parts << (list.IsLogic() ? AsCondition(acc) : acc.sql);
            }
            if (list.IsLogic())
                list.parts << AsCondition(b);
            else
                list.parts << QLatin1Char(' ') +
                                  (kind == QLatin1String("||") ? QString(kind) : OpText(node.op)) +
                                  QLatin1Char(' ')
                           << b.sql;
            acc.kind = list.IsLogic() ? SqlKind::Condition : b.kind;
        }
        Leave(wraps);
        return list.Close(acc);
    }

    // The flat list an operator joins, or empty when it has no flat form for these kinds.
    static QLatin1String FlatKind(FormulaOp op, SqlKind a, SqlKind b)
    {
        const bool numbers = a == SqlKind::Number && b == SqlKind::Number;
        switch (op) {
        case FormulaOp::And:
            return QLatin1String("AND");
        case FormulaOp::Or:
            return QLatin1String("OR");
        case FormulaOp::Add:
            if (a == SqlKind::Text && b == SqlKind::Text)
                return QLatin1String("||");
            [[fallthrough]];
        case FormulaOp::Subtract:
            return numbers ? QLatin1String("+-") : QLatin1String();
        case FormulaOp::Multiply:
            return numbers ? QLatin1String("*") : QLatin1String();
        default:
            return QLatin1String();
        }
    }

    // One operator with no flat form.
    static Piece Combine(FormulaOp op, const Piece &a, const Piece &b)
    {
        switch (op) {
        case FormulaOp::Add:
        case FormulaOp::Subtract:
            if (!Numeric(a.kind) || !Numeric(b.kind))
                throw NotTranslatable();
            if (a.kind == SqlKind::Currency || b.kind == SqlKind::Currency) {
                // Money is exact in the interpreter. Two amounts of 4 decimals add in double with an error
                // far below the last decimal, so rounding gives the same value; a plain number may carry more
                // decimals, which the interpreter rounds first, so that mix stays with the interpreter.
                if (a.kind != b.kind)
                    throw NotTranslatable();
                return {QStringLiteral("round(%1 %2 %3, 4)").arg(a.sql, OpText(op), b.sql),
                        SqlKind::Currency};
            }
            throw NotTranslatable(); // numbers with numbers are flat
        case FormulaOp::Divide:      // division by zero is an error in the interpreter
        case FormulaOp::Multiply:    // these three are flat where they translate
        case FormulaOp::And:
        case FormulaOp::Or:
            throw NotTranslatable();
        default:
            return Compare(op, a, b);
        }
    }

    static QString OpText(FormulaOp op)
    {
        switch (op) {
        case FormulaOp::Add:
            return QStringLiteral("+");
        case FormulaOp::Subtract:
            return QStringLiteral("-");
        case FormulaOp::Multiply:
            return QStringLiteral("*");
        case FormulaOp::Equal:
            return QStringLiteral("=");
        case FormulaOp::NotEqual:
            return QStringLiteral("<>");
        case FormulaOp::Less:
            return QStringLiteral("<");
        case FormulaOp::Greater:
            return QStringLiteral(">");
        case FormulaOp::LessEqual:
            return QStringLiteral("<=");
        default:
            return QStringLiteral(">=");
        }
    }

    static Piece Compare(FormulaOp op, const Piece &a, const Piece &b)
    {
        const QString o = OpText(op);
        if (a.kind == SqlKind::Text && b.kind == SqlKind::Text)
            return {QStringLiteral("(%1 COLLATE %2 %3 %4)")
                        .arg(a.sql, QLatin1String(db::TextCollationName), o, b.sql),
                    SqlKind::Condition};
        if (Numeric(a.kind) && Numeric(b.kind))
            return {QStringLiteral("(%1 %2 %3)").arg(a.sql, o, b.sql), SqlKind::Condition};
        if (a.kind == SqlKind::Boolean && b.kind == SqlKind::Boolean)
            return {QStringLiteral("(%1 %2 %3)").arg(a.sql, o, b.sql), SqlKind::Condition};
        if (a.kind == SqlKind::Date && b.kind == SqlKind::Date) {
            // A Null date makes every comparison false; dates compare as whole days.
            return {QStringLiteral(
                        "(%1 IS NOT NULL AND %2 IS NOT NULL AND CAST(%1 AS INTEGER) %3 CAST(%2 AS INTEGER))")
                        .arg(a.sql, b.sql, o),
                    SqlKind::Condition};
        }
        throw NotTranslatable();
    }

    Piece Call(const FormulaNode &n)
    {
        const QString &f = n.name;
        if (f == QLatin1String("IsNull")) {
            const FormulaNode &arg = *n.children[0];
            if (arg.kind != FormulaNode::Kind::Field)
                throw NotTranslatable();
            const std::optional<SqlColumn> column = m_resolve(arg.table, arg.field);
            if (!column)
                return Field(arg); // reports the unknown field
            return {QStringLiteral("(%1 IS NULL)").arg(column->expression), SqlKind::Condition};
        }
        if (f == QLatin1String("Month") || f == QLatin1String("Day") || f == QLatin1String("Year")) {
            const Piece a = Translate(*n.children[0]);
            if (a.kind != SqlKind::Date)
                throw NotTranslatable();
            const QString format = f == QLatin1String("Month") ? QStringLiteral("%m")
                                   : f == QLatin1String("Day") ? QStringLiteral("%d")
                                                               : QStringLiteral("%Y");
            // Day number 0 is 30 Dec 1899, Julian day 2415018.5; a Null date counts as 0.
            return {
                QStringLiteral("coalesce(CAST(strftime(%1, CAST(%2 AS INTEGER) + 2415018.5) AS INTEGER), 0)")
                    .arg(Bind(format), a.sql),
                SqlKind::Number};
        }
        if (f == QLatin1String("Date")) {
            int parts[3];
            for (int i = 0; i < 3; ++i) {
                const FormulaNode &arg = *n.children[i];
                if (arg.kind != FormulaNode::Kind::Literal || arg.value.Kind() != ValueKind::Number)
                    throw NotTranslatable();
                const double d = arg.value.AsNumber();
                if (!(std::fabs(d) <= 1e6) || d != std::trunc(d))
                    throw NotTranslatable();
                parts[i] = static_cast<int>(d);
            }
            const QDate date(parts[0], parts[1], parts[2]);
            if (!date.isValid())
                throw NotTranslatable(); // the interpreter names the bad date
            return {Bind(Value::DateToDayNumber(date)), SqlKind::Date};
        }
        if (f == QLatin1String("PrintDate") && m_options.printDate && m_options.printDate->isValid())
            return {Bind(Value::DateToDayNumber(*m_options.printDate)), SqlKind::Date};
        if (f == QLatin1String("TimeValue")) {
            // The query connection has the dialect's TimeValue, which reads time text as the interpreter
            // does; its Null (a blank text, a Null date) counts as 0 there, as a Null number does here.
            const Piece a = Translate(*n.children[0]);
            if (a.kind != SqlKind::Text && a.kind != SqlKind::Date)
                throw NotTranslatable();
            return {QStringLiteral("coalesce(TimeValue(%1), 0)").arg(a.sql), SqlKind::Number};
        }
        if (f == QLatin1String("Trim")) {
            const Piece a = Translate(*n.children[0]);
            if (a.kind != SqlKind::Text)
                throw NotTranslatable();
            return {QStringLiteral("trim(%1, %2)").arg(a.sql, Bind(QStringLiteral(" "))), SqlKind::Text};
        }
        throw NotTranslatable();
    }

    const SqlColumnResolver &m_resolve;
    const SqlTranslationOptions &m_options;
    QStringList m_open;
    int m_depth = 0;
    int m_operands = 0;
};

} // namespace

std::optional<SqlCondition> TranslateSelection(const Formula &formula, const SqlColumnResolver &resolve,
                                               const SqlTranslationOptions &options)
{
    if (formula.IsEmpty())
        return SqlCondition{QStringLiteral("1"), {}};
    Translator t(resolve, options);
    try {
        const QString sql = t.AsCondition(t.Translate(*formula.Root()));
        return SqlCondition{sql, t.parameters};
    } catch (const NotTranslatable &) {
        return std::nullopt; // not an error: the interpreter tests such a selection row by row
    }
}

} // namespace vestrel::report
