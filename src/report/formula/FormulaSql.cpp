#include "report/formula/FormulaSql.h"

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
    QString Bind(QVariant value)
    {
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

    Piece Binary(const FormulaNode &n)
    {
        if (n.op == FormulaOp::And || n.op == FormulaOp::Or) {
            const QString a = AsCondition(Translate(*n.children[0]));
            const QString b = AsCondition(Translate(*n.children[1]));
            return {QStringLiteral("(%1 %2 %3)")
                        .arg(a, n.op == FormulaOp::And ? QStringLiteral("AND") : QStringLiteral("OR"), b),
                    SqlKind::Condition};
        }
        const Piece a = Translate(*n.children[0]);
        const Piece b = Translate(*n.children[1]);
        switch (n.op) {
        case FormulaOp::Add:
            if (a.kind == SqlKind::Text && b.kind == SqlKind::Text)
                return {QStringLiteral("(%1 || %2)").arg(a.sql, b.sql), SqlKind::Text};
            [[fallthrough]];
        case FormulaOp::Subtract:
            if (!Numeric(a.kind) || !Numeric(b.kind))
                throw NotTranslatable();
            if (a.kind == SqlKind::Currency || b.kind == SqlKind::Currency) {
                // Money is exact in the interpreter. Two amounts of 4 decimals add in double with an error
                // far below the last decimal, so rounding gives the same value; a plain number may carry more
                // decimals, which the interpreter rounds first, so that mix stays with the interpreter.
                if (a.kind != b.kind)
                    throw NotTranslatable();
                return {QStringLiteral("round(%1 %2 %3, 4)")
                            .arg(a.sql, n.op == FormulaOp::Add ? QStringLiteral("+") : QStringLiteral("-"),
                                 b.sql),
                        SqlKind::Currency};
            }
            return {
                QStringLiteral("(%1 %2 %3)")
                    .arg(a.sql, n.op == FormulaOp::Add ? QStringLiteral("+") : QStringLiteral("-"), b.sql),
                SqlKind::Number};
        case FormulaOp::Multiply:
            if (a.kind != SqlKind::Number || b.kind != SqlKind::Number)
                throw NotTranslatable();
            return {QStringLiteral("(%1 * %2)").arg(a.sql, b.sql), SqlKind::Number};
        case FormulaOp::Divide:
            throw NotTranslatable(); // division by zero is an error in the interpreter
        default:
            return Compare(n.op, a, b);
        }
    }

    static QString OpText(FormulaOp op)
    {
        switch (op) {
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

    Piece Compare(FormulaOp op, const Piece &a, const Piece &b)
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
        return std::nullopt;
    }
}

} // namespace vestrel::report
