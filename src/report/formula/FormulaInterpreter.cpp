/*
 * Evaluates a parsed formula tree against a FormulaContext, which supplies field values, named
 * formulas, the print date, page numbers and aggregates. The base context gives defaults: no named
 * formulas, page 1 of 1, today's date, and aggregates refused. Each Evaluate call builds a fresh
 * Evaluator. Its Eval dispatches on the node's kind. A {@Name} reference pushes the name on a
 * stack, which is used to catch cycles and to name the formula in error messages. Operator chains
 * are walked along their left spine with a loop instead of by recursion. Every failure is thrown
 * as FormulaError with a 1-based position and, where known, the formula's text.
 */
#include "report/formula/FormulaInterpreter.h"

#include "db/Formats.h"
#include "db/TextCollation.h"

#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace vestrel::report {

// Passes the node's table and field to the context's Field, so a context can answer a field
// without looking at the node itself.
Value FormulaContext::FieldOf(const FormulaNode &node) const
{
    return Field(node.table, node.field);
}

// The base context knows no named formulas, so any {@Name} evaluated against it fails with "there
// is no formula named".
const Formula *FormulaContext::FindFormula(const QString &) const
{
    return nullptr;
}

const Formula *FormulaContext::FormulaOf(const FormulaNode &node) const
{
    return FindFormula(node.name);
}

// Defaults for a context that does not page: today's date, and page 1 of 1 for both page numbers.
QDate FormulaContext::PrintDate() const
{
    return QDate::currentDate();
}

int FormulaContext::PageNumber() const
{
    return 1;
}

int FormulaContext::TotalPageCount() const
{
    return 1;
}

// Throws a FormulaError with no position. InRange only catches std::overflow_error, so this error
// reaches the caller unchanged.
Value FormulaContext::Aggregate(const QString &function, const std::vector<const FormulaNode *> &) const
{
    throw FormulaError(QStringLiteral("%1 can only be used in a report's group or total.").arg(function));
}

namespace {

// Words for a kind, used only inside error messages; the final empty return is reached only for a
// value outside the listed kinds.
QString KindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Null:
        return QStringLiteral("an empty value");
    case ValueKind::Boolean:
        return QStringLiteral("a True/False value");
    case ValueKind::Number:
        return QStringLiteral("a number");
    case ValueKind::Currency:
        return QStringLiteral("an amount");
    case ValueKind::Text:
        return QStringLiteral("a text");
    case ValueKind::Date:
        return QStringLiteral("a date");
    }
    return QString();
}

// 31 Dec 9999, the last day the data files hold.
constexpr double kLastDayNumber = 2958465.0;

// Currency counts as numeric, so amounts and plain numbers may be mixed in arithmetic and
// comparison.
bool IsNumeric(ValueKind k)
{
    return k == ValueKind::Number || k == ValueKind::Currency;
}

// The kind a value takes part in an operation as: a Null stands for its field's kind, or, when
// that is unknown, for the kind of the other operand.
ValueKind Effective(const Value &v, const Value &other)
{
    // Example: a Null that came from a Currency field still acts as Currency; an untyped Null
    // added to 5 acts as a Number.
    const ValueKind own = v.KindHint();
    return own != ValueKind::Null ? own : other.KindHint();
}

// Formats the absolute value so the grouping never sees a minus sign, then puts a '-' back only
// when a nonzero digit shows. For example, -0.001 with 2 decimals gives "0.00", not "-0.00". The
// whole part goes through db::GroupThousands and the fraction is then added back.
QString FormatNumber(double value, int decimals, bool grouping)
{
    QString text = QLocale::c().toString(std::fabs(value), 'f', decimals);
    if (grouping) {
        const int dot = static_cast<int>(text.indexOf(QLatin1Char('.')));
        const QString whole = dot < 0 ? text : text.left(dot);
        text = db::GroupThousands(whole) + (dot < 0 ? QString() : text.mid(dot));
    }
    const bool negative = value < 0 && std::any_of(text.cbegin(), text.cend(), [](QChar c) {
                              return c.isDigit() && c != QLatin1Char('0');
                          });
    return negative ? QLatin1Char('-') + text : text;
}

// Lives for a single Evaluate call and holds the context and the stack of open formulas.
class Evaluator
{
public:
    explicit Evaluator(const FormulaContext &context) : m_context(context) {}

    Value Eval(const FormulaNode &n)
    {
        switch (n.kind) {
        case FormulaNode::Kind::Literal:
            return n.value;
        case FormulaNode::Kind::Field:
            return m_context.FieldOf(n);
        case FormulaNode::Kind::FormulaRef:
            return EvalFormulaRef(n);
        case FormulaNode::Kind::Unary:
            return EvalUnary(n);
        case FormulaNode::Kind::Binary:
            return EvalBinary(n);
        case FormulaNode::Kind::Call:
            return EvalCall(n);
        case FormulaNode::Kind::If:
            return EvalIf(n);
        }
        return Value();
    }

    // The formula being evaluated, so an error can show the text its position counts in.
    const QString *formulaText = nullptr;

private:
    // The node's position is 0-based and is shown plus one. For example, a node at 4 inside @Total
    // gives "Formula error in @Total at position 5: ...". The formula's text is appended only when
    // formulaText is set.
    [[noreturn]] void Fail(const FormulaNode &n, const QString &what) const
    {
        QString message = QStringLiteral("Formula error");
        if (!m_open.isEmpty())
            message += QStringLiteral(" in @") + m_open.last();
        message += QStringLiteral(" at position %1: %2.").arg(n.position + 1).arg(what);
        if (formulaText)
            message += QStringLiteral("\nFormula: ") + FormulaTextForMessage(*formulaText);
        throw FormulaError(message, n.position);
    }

    Value EvalFormulaRef(const FormulaNode &n)
    {
        // A reference to any formula already open, matched without regard to case, is a cycle. The
        // message lists the whole open chain, and the check runs before the formula is looked up.
        for (const QString &open : m_open)
            if (open.compare(n.name, Qt::CaseInsensitive) == 0)
                throw FormulaError(
                    QStringLiteral("The formula @%1 refers to itself (through %2).")
                        .arg(n.name, QStringLiteral("@") + OpenNames().join(QStringLiteral(", @"))),
                    n.position);
        const Formula *f = m_context.FormulaOf(n);
        if (!f)
            Fail(n, QStringLiteral("there is no formula named @%1").arg(n.name));
        // An empty named formula gives an untyped Null without entering it.
        if (f->IsEmpty())
            return Value();
        // Restored on the way out even when the formula fails: an if without else probes its branch and
        // carries on after a failure, and must not be left inside this formula.
        struct Enter
        {
            Evaluator &e;
            const QString *outer;
            Enter(Evaluator &evaluator, const FormulaNode &ref, const Formula &f)
                : e(evaluator), outer(evaluator.formulaText)
            {
                e.formulaText = &f.Text();
                e.m_open.append(ref.name);
            }
            ~Enter()
            {
                e.m_open.removeLast();
                e.formulaText = outer;
            }
        } enter(*this, n, *f);
        return Eval(*f->Root());
    }

    bool Condition(const FormulaNode &n) { return Truth(n, Eval(n)); }

    // The value of n as a condition.
    bool Truth(const FormulaNode &n, const Value &v) const
    {
        // A Null condition is false rather than an error, so a row with an empty field fails the
        // test quietly.
        if (v.IsNull())
            return false;
        if (v.Kind() != ValueKind::Boolean)
            Fail(n, QStringLiteral("a True/False value is expected here, not %1").arg(KindName(v.Kind())));
        return v.AsBoolean();
    }

    // The money type refuses amounts beyond its range with an exception of its own.
    template <typename Compute> Value InRange(const FormulaNode &n, Compute compute)
    {
        try {
            return compute();
        } catch (const std::overflow_error &) {
            Fail(n, QStringLiteral("the amount is out of range"));
        }
    }

    Value EvalUnary(const FormulaNode &n)
    {
        // Goes through InRange because negating an amount can overflow the money type.
        return InRange(n, [&] { return Negate(n); });
    }

    Value Negate(const FormulaNode &n)
    {
        // Not reads its operand as a condition, so Not of a Null field gives True.
        if (n.op == FormulaOp::Not)
            return Value::Boolean(!Condition(*n.children[0]));
        const Value v = Eval(*n.children[0]);
        const ValueKind k = v.KindHint();
        if (k == ValueKind::Currency)
            return Value::Money(-v.AsMoney());
        // A Null of number kind, or of no known kind, is negated as a number and comes out as a
        // Number value.
        if (k == ValueKind::Number || k == ValueKind::Null)
            return Value::Number(-v.AsNumber());
        Fail(n, QStringLiteral("%1 cannot be negated").arg(KindName(k)));
    }

    Value Arithmetic(const FormulaNode &n, FormulaOp op, const Value &a, const Value &b)
    {
        const ValueKind ka = Effective(a, b);
        const ValueKind kb = Effective(b, a);
        const QString opText = op == FormulaOp::Add        ? QStringLiteral("add")
                               : op == FormulaOp::Subtract ? QStringLiteral("subtract")
                               : op == FormulaOp::Multiply ? QStringLiteral("multiply")
                                                           : QStringLiteral("divide");
        auto refuse = [&]() {
            Fail(n, QStringLiteral("cannot %1 %2 and %3").arg(opText, KindName(ka), KindName(kb)));
        };
        // Both sides Null with no kind known: the result is an untyped Null, whatever the
        // operator.
        if (ka == ValueKind::Null && kb == ValueKind::Null)
            return Value();
        // Only + of two texts is allowed; it joins them. An untyped Null next to a text counts as
        // a text here, so it is joined through AsText.
        if (ka == ValueKind::Text || kb == ValueKind::Text) {
            if (op != FormulaOp::Add || ka != kb)
                refuse();
            return Value::Text(a.AsText() + b.AsText());
        }
        if (ka == ValueKind::Date || kb == ValueKind::Date) {
            // Date minus date gives the difference in whole days. A Null on either side gives a
            // Null Number.
            if (ka == ValueKind::Date && kb == ValueKind::Date && op == FormulaOp::Subtract) {
                if (a.IsNull() || b.IsNull())
                    return Value::Null(ValueKind::Number);
                return Value::Number(
                    static_cast<double>(Value::WholeDay(a.AsDayNumber()) - Value::WholeDay(b.AsDayNumber())));
            }
            const bool dateFirst = ka == ValueKind::Date;
            const Value &date = dateFirst ? a : b;
            const Value &days = dateFirst ? b : a;
            const ValueKind daysKind = dateFirst ? kb : ka;
            // Allows date + n, n + date and date - n; n - date, and any days operand that is not
            // numeric, are refused.
            if (!IsNumeric(daysKind) || !(op == FormulaOp::Add || (op == FormulaOp::Subtract && dateFirst)))
                refuse();
            if (date.IsNull())
                return Value::Null(ValueKind::Date);
            const double d = op == FormulaOp::Add ? days.AsNumber() : -days.AsNumber();
            const double result = date.AsDayNumber() + d;
            // The negated test also rejects NaN, which fails every comparison.
            if (!(std::fabs(result) <= kLastDayNumber))
                Fail(n, QStringLiteral("the date is out of range"));
            return Value::Date(result);
        }
        if (!IsNumeric(ka) || !IsNumeric(kb))
            refuse();
        // Division by zero is tested on the divisor's numeric value before any money or number
        // path is taken.
        if (op == FormulaOp::Divide && b.AsNumber() == 0)
            Fail(n, QStringLiteral("division by zero"));
        const bool money = ka == ValueKind::Currency || kb == ValueKind::Currency;
        // Adding or subtracting amounts uses the money type's own arithmetic, so no double
        // rounding enters.
        if (money && (op == FormulaOp::Add || op == FormulaOp::Subtract)) {
            // Money stays exact in ten-thousandths.
            return Value::Money(op == FormulaOp::Add ? a.AsMoney() + b.AsMoney() : a.AsMoney() - b.AsMoney());
        }
        const double x = a.AsNumber();
        const double y = b.AsNumber();
        double r = 0;
        switch (op) {
        case FormulaOp::Add:
            r = x + y;
            break;
        case FormulaOp::Subtract:
            r = x - y;
            break;
        case FormulaOp::Multiply:
            r = x * y;
            break;
        default:
            r = x / y;
            break;
        }
        if (!std::isfinite(r))
            Fail(n, QStringLiteral("the result is out of range"));
        // Mixes that involve an amount give an amount, except one amount divided by another, which
        // is a plain ratio. For example, 10.00 * 3 gives the amount 30.00, and 10.00 / 4.00 gives
        // the Number 2.5.
        if (money && !(ka == ValueKind::Currency && kb == ValueKind::Currency && op == FormulaOp::Divide))
            return Value::Money(db::Currency::FromDouble(r));
        return Value::Number(r);
    }

    // <0, 0, >0; std::nullopt when the comparison is false whatever the operator (a Null date).
    std::optional<int> Compare(const FormulaNode &n, const Value &a, const Value &b)
    {
        const ValueKind ka = Effective(a, b);
        const ValueKind kb = Effective(b, a);
        const bool sameFamily =
            ka == kb || (IsNumeric(ka) && IsNumeric(kb)) || ka == ValueKind::Null || kb == ValueKind::Null;
        if (!sameFamily)
            Fail(n, QStringLiteral("cannot compare %1 with %2").arg(KindName(ka), KindName(kb)));
        auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
        // The comparison takes the non-Null side's kind; two Nulls with no kind known compare
        // equal.
        switch (ka == ValueKind::Null ? kb : ka) {
        case ValueKind::Null:
            return 0;
        case ValueKind::Text:
            return CompareFormulaText(a.AsText(), b.AsText());
        case ValueKind::Date:
            // A Null date makes every comparison false, including <>, which is why std::nullopt is
            // returned instead of a sign.
            if (a.IsNull() || b.IsNull())
                return std::nullopt;
            return sign(Value::WholeDay(a.AsDayNumber()), Value::WholeDay(b.AsDayNumber()));
        case ValueKind::Boolean:
            return sign(int(a.AsBoolean()), int(b.AsBoolean()));
        case ValueKind::Currency:
        case ValueKind::Number:
            // Two amounts compare exactly as currency; a number against an amount is compared as
            // doubles.
            if (ka == ValueKind::Currency && kb == ValueKind::Currency)
                return sign(a.AsCurrency(), b.AsCurrency());
            return sign(a.AsNumber(), b.AsNumber());
        }
        return 0;
    }

    // A chain of operators, ((a + b) - c) = d, is evaluated along its left spine with a loop.
    Value EvalBinary(const FormulaNode &n)
    {
        // On the stack: every row evaluates these chains, and most are short.
        QVarLengthArray<const FormulaNode *, 16> spine;
        // Collects the Binary nodes down the left children. For ((a + b) - c) = d the spine is [=,
        // -, +]; a is evaluated first, then +, - and = are applied in reverse order of the spine.
        for (const FormulaNode *s = &n; s->kind == FormulaNode::Kind::Binary; s = s->children[0].get())
            spine.append(s);
        Value value = Eval(*spine.back()->children[0]);
        for (auto node = spine.rbegin(); node != spine.rend(); ++node)
            value = Apply(**node, value);
        return value;
    }

    // One operator of a chain, with its left operand's value.
    Value Apply(const FormulaNode &n, const Value &a)
    {
        switch (n.op) {
        case FormulaOp::And:
            // The left operand is already evaluated; the right one is evaluated only when && or ||
            // needs it, so And and Or short-circuit.
            return Value::Boolean(Truth(*n.children[0], a) && Condition(*n.children[1]));
        case FormulaOp::Or:
            return Value::Boolean(Truth(*n.children[0], a) || Condition(*n.children[1]));
        default:
            break;
        }
        const Value b = Eval(*n.children[1]);
        switch (n.op) {
        case FormulaOp::Add:
        case FormulaOp::Subtract:
        case FormulaOp::Multiply:
        case FormulaOp::Divide:
            return InRange(n, [&] { return Arithmetic(n, n.op, a, b); });
        default:
            break;
        }
        // Only comparison operators get this far; a comparison that yields std::nullopt makes
        // every one of them False.
        const std::optional<int> c = Compare(n, a, b);
        if (!c)
            return Value::Boolean(false);
        switch (n.op) {
        case FormulaOp::Equal:
            return Value::Boolean(*c == 0);
        case FormulaOp::NotEqual:
            return Value::Boolean(*c != 0);
        case FormulaOp::Less:
            return Value::Boolean(*c < 0);
        case FormulaOp::Greater:
            return Value::Boolean(*c > 0);
        case FormulaOp::LessEqual:
            return Value::Boolean(*c <= 0);
        default:
            return Value::Boolean(*c >= 0);
        }
    }

    Value DatePart(const FormulaNode &n)
    {
        const Value v = Eval(*n.children[0]);
        const ValueKind k = v.KindHint();
        if (k != ValueKind::Date && k != ValueKind::Null)
            Fail(n, QStringLiteral("%1 needs a date, not %2").arg(n.name, KindName(k)));
        if (v.IsNull())
            return Value::Null(ValueKind::Number);
        const QDate d = v.AsDate();
        // Any name other than Month or Day takes the year; EvalCall sends only Month, Day and Year
        // here.
        const int part = n.name == QLatin1String("Month") ? d.month()
                         : n.name == QLatin1String("Day") ? d.day()
                                                          : d.year();
        return Value::Number(part);
    }

    // The time of day as a fraction of a day, of a date or of time text (text that is no time gives 1, after
    // every time of a day), so masses sort by their time as the SQL dialect's TimeValue sorts them; a Null or
    // blank value gives a Null number.
    Value TimeValue(const FormulaNode &n)
    {
        const Value v = Eval(*n.children[0]);
        const ValueKind k = v.KindHint();
        if (k != ValueKind::Text && k != ValueKind::Date && k != ValueKind::Null)
            Fail(n, QStringLiteral("TimeValue needs a text or a date, not %1").arg(KindName(k)));
        if (v.IsNull())
            return Value::Null(ValueKind::Number);
        if (v.Kind() == ValueKind::Date) {
            const QTime time = db::DateValue::FromDays(v.AsDayNumber()).Time();
            if (!time.isValid())
                Fail(n, QStringLiteral("the date is out of range"));
            return Value::Number(db::DayFraction(time));
        }
        // Text goes through db::TimeValueOfText; when that gives nothing, the result is a Null
        // Number.
        const std::optional<double> value = db::TimeValueOfText(v.AsText());
        return value ? Value::Number(*value) : Value::Null(ValueKind::Number);
    }

    Value Number(const FormulaNode &n, const FormulaNode &arg)
    {
        Value v = Eval(arg);
        const ValueKind k = v.KindHint();
        if (!IsNumeric(k) && k != ValueKind::Null)
            Fail(n, QStringLiteral("%1 needs a number, not %2").arg(n.name, KindName(k)));
        return v;
    }

    Value EvalToText(const FormulaNode &n)
    {
        const Value v = Eval(*n.children[0]);
        std::optional<Value> format;
        if (n.children.size() > 1)
            format = Eval(*n.children[1]);
        if (v.IsNull())
            return Value::Text(QString());
        switch (v.Kind()) {
        case ValueKind::Number:
        case ValueKind::Currency: {
            // An amount with no format argument keeps its own display; a format argument makes it
            // go through FormatNumber like a number.
            if (!format && v.Kind() == ValueKind::Currency)
                return Value::Text(v.Display());
            int decimals = 2;
            bool grouping = true;
            if (format && format->Kind() == ValueKind::Number) {
                // A number format is the count of decimals, clamped to 0..10. A text pattern
                // counts the characters after its '.' and groups when it holds a ','. For example,
                // "#,##0.00" gives 2 decimals with grouping, and "0" gives 0 decimals without
                // grouping.
                decimals = std::clamp(static_cast<int>(format->AsNumber()), 0, 10);
            } else if (format && format->Kind() == ValueKind::Text) {
                const QString pattern = format->AsText();
                const int dot = static_cast<int>(pattern.indexOf(QLatin1Char('.')));
                decimals = dot < 0 ? 0 : static_cast<int>(pattern.size()) - dot - 1;
                grouping = pattern.contains(QLatin1Char(','));
            }
            return Value::Text(FormatNumber(v.AsNumber(), decimals, grouping));
        }
        case ValueKind::Date:
            // A text format is handed to QDate::toString as its pattern; any other format falls
            // back to db::FormatDate.
            if (format && format->Kind() == ValueKind::Text)
                return Value::Text(v.AsDate().toString(format->AsText()));
            return Value::Text(db::FormatDate(v.AsDate()));
        default:
            return Value::Text(v.Display());
        }
    }

    Value EvalCall(const FormulaNode &n)
    {
        const QString &f = n.name;
        if (f == QLatin1String("Month") || f == QLatin1String("Day") || f == QLatin1String("Year"))
            return DatePart(n);
        if (f == QLatin1String("IsNull"))
            return Value::Boolean(Eval(*n.children[0]).IsNull());
        if (f == QLatin1String("TimeValue"))
            return TimeValue(n);
        if (f == QLatin1String("Date")) {
            int parts[3];
            for (int i = 0; i < 3; ++i) {
                const double d = Number(n, *n.children[i]).AsNumber();
                // Each part must be whole and within a million before the cast to int, so a
                // fraction or a huge value is refused rather than truncated.
                if (d != std::trunc(d) || std::fabs(d) > 1e6)
                    Fail(n, QStringLiteral("Date needs whole numbers for the year, month and day"));
                parts[i] = static_cast<int>(d);
            }
            const QDate date(parts[0], parts[1], parts[2]);
            if (!date.isValid())
                Fail(n, QStringLiteral("Date(%1,%2,%3) is not a valid date")
                            .arg(parts[0])
                            .arg(parts[1])
                            .arg(parts[2]));
            return Value::FromDate(date);
        }
        if (f == QLatin1String("Trim")) {
            const Value v = Eval(*n.children[0]);
            const ValueKind k = v.KindHint();
            if (k != ValueKind::Text && k != ValueKind::Null)
                Fail(n, QStringLiteral("Trim needs a text, not %1").arg(KindName(k)));
            QString text = v.AsText();
            qsizetype start = 0;
            qsizetype end = text.size();
            // Only spaces are stripped from each end; tabs and other blanks stay.
            while (start < end && text.at(start) == QLatin1Char(' '))
                ++start;
            while (end > start && text.at(end - 1) == QLatin1Char(' '))
                --end;
            return Value::Text(text.mid(start, end - start));
        }
        if (f == QLatin1String("ToText"))
            return EvalToText(n);
        if (f == QLatin1String("PrintDate"))
            return Value::FromDate(m_context.PrintDate());
        if (f == QLatin1String("PageNumber"))
            return Value::Number(m_context.PageNumber());
        if (f == QLatin1String("TotalPageCount"))
            return Value::Number(m_context.TotalPageCount());
        // Sum, Count, Minimum and Maximum
        std::vector<const FormulaNode *> args;
        for (const auto &child : n.children)
            args.push_back(child.get());
        // Any other name goes to the context's Aggregate with the argument nodes not yet
        // evaluated, so the context decides which rows they run over. An unknown name also lands
        // here, where the base context throws.
        return InRange(n, [&] { return m_context.Aggregate(f, args); });
    }

    Value EvalIf(const FormulaNode &n)
    {
        if (Condition(*n.children[0]))
            return Eval(*n.children[1]);
        if (n.children.size() > 2)
            return Eval(*n.children[2]);
        // Without else: the empty value of the kind the then-branch gives.
        ValueKind kind = ValueKind::Null;
        // The then-branch is evaluated only to learn its kind. A FormulaError there is swallowed,
        // and the open-formula stack is still restored by Enter's destructor.
        try {
            kind = Eval(*n.children[1]).KindHint();
        } catch (const FormulaError &) {
            // Only the branch's kind is wanted: one that cannot be worked out for this row gives none.
            kind = ValueKind::Null;
        }
        // A missing else gives the empty value of the branch's kind: "" for a text, 0 for a number
        // or amount, False for a True/False value. A date, or a kind that is not known, gives a
        // typed Null.
        switch (kind) {
        case ValueKind::Text:
            return Value::Text(QString());
        case ValueKind::Number:
            return Value::Number(0);
        case ValueKind::Currency:
            return Value::Currency(0);
        case ValueKind::Boolean:
            return Value::Boolean(false);
        default:
            return Value::Null(kind);
        }
    }

    QStringList OpenNames() const { return QStringList(m_open.begin(), m_open.end()); }

    const FormulaContext &m_context;
    // The formulas being evaluated, outermost first; on the stack, as one is entered for every {@Name}.
    QVarLengthArray<QString, 8> m_open;
};

} // namespace

// Collation is delegated to db::CompareText, so formulas compare texts as that function compares
// them.
int CompareFormulaText(const QString &a, const QString &b)
{
    return db::CompareText(a, b);
}

// No formula text is set here, so errors from a bare node carry no "Formula:" line.
Value Evaluate(const FormulaNode &node, const FormulaContext &context)
{
    Evaluator e(context);
    return e.Eval(node);
}

Value Evaluate(const Formula &formula, const FormulaContext &context)
{
    if (formula.IsEmpty())
        return Value();
    Evaluator e(context);
    e.formulaText = &formula.Text();
    return e.Eval(*formula.Root());
}

bool EvaluateCondition(const Formula &formula, const FormulaContext &context)
{
    // An empty selection keeps every row, and a Null result rejects the row. A result that is not
    // True/False throws with the formula's text.
    if (formula.IsEmpty())
        return true;
    const Value v = Evaluate(formula, context);
    if (v.IsNull())
        return false;
    if (v.Kind() != ValueKind::Boolean)
        throw FormulaError(
            QStringLiteral("The selection formula must be a True/False condition, not %1.\nFormula: %2")
                .arg(KindName(v.Kind()), FormulaTextForMessage(formula.Text())));
    return v.AsBoolean();
}

} // namespace vestrel::report
