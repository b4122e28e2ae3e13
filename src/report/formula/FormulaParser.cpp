/*
 * Turns formula text into a tree of FormulaNode. A hand-written lexer (Advance and its Lex
 * helpers) keeps exactly one token of lookahead in m_tok. A recursive-descent parser consumes
 * those tokens and builds nodes from the lowest precedence to the highest: or, and, not,
 * comparisons, + and -, * and /, a sign, then a single value. Formula::Parse stores the text in
 * the Formula and runs the parser over that stored copy; Fields and FormulaNames later walk the
 * finished tree without recursion. Every fault throws FormulaError carrying a zero-based position,
 * and nesting depth and operand count are capped by the limits in db/SqlExtensions.h.
 */
#include "report/formula/FormulaTree.h"

#include "db/SqlExtensions.h"

#include <QLocale>

#include <functional>

namespace vestrel::report {

// The message is kept as a QString beside the std::string copy held by runtime_error. The position
// is stored as given, zero-based.
FormulaError::FormulaError(const QString &message, int position)
    : std::runtime_error(message.toStdString()), m_message(message), m_position(position)
{
}

// Frees the subtree with an explicit stack, so a deep tree does not recurse once per level through
// unique_ptr destructors. Each popped node has its children moved out before it dies, so its own
// destructor runs with an empty vector.
FormulaNode::~FormulaNode()
{
    std::vector<std::unique_ptr<FormulaNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<FormulaNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto &child : node->children)
            pending.push_back(std::move(child));
        node->children.clear();
    }
}

// Collects the Binary nodes down the left children, stopping at the first node of any other kind.
// For "a+b-c", parsed as (a+b)-c, the result is [minus node, plus node]; a non-Binary node gives
// an empty vector.
std::vector<const FormulaNode *> LeftSpine(const FormulaNode &node)
{
    std::vector<const FormulaNode *> spine;
    for (const FormulaNode *n = &node; n->kind == FormulaNode::Kind::Binary; n = n->children[0].get())
        spine.push_back(n);
    return spine;
}

// Texts up to 1000 characters are returned whole. A 1500-character text comes back as its first
// 1000 characters plus "...", so 1003 in all.
QString FormulaTextForMessage(const QString &text)
{
    constexpr qsizetype Shown = 1000;
    if (text.size() <= Shown)
        return text;
    return text.left(Shown) + QStringLiteral("...");
}

namespace {

enum class Tok {
    End,
    Number,
    Text,
    Field,
    FormulaRef,
    Word,
    LParen,
    RParen,
    Comma,
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
};

// pos is the index of the token's first non-space character; End gets the text length.
struct Token
{
    Tok kind = Tok::End;
    int pos = 0;
    QString text;  // word, text constant, formula name, table
    QString field; // field of a {Table.Field}
    double number = 0;
};

// Functions by their canonical name, with the number of arguments they take.
struct FunctionInfo
{
    const char *name;
    int minArgs;
    int maxArgs;
    bool parensOptional; // a constant of the run, written with or without "()"
};

// Function names are matched without regard to case. The node stores the spelling from this table,
// so "sum(x)" becomes a Call named "Sum".
const FunctionInfo kFunctions[] = {
    {"Date", 3, 3, false},     {"Month", 1, 1, false},      {"Day", 1, 1, false},
    {"Year", 1, 1, false},     {"IsNull", 1, 1, false},     {"Trim", 1, 1, false},
    {"ToText", 1, 2, false},   {"Sum", 1, 3, false},        {"Count", 1, 3, false},
    {"PrintDate", 0, 0, true}, {"PageNumber", 0, 0, true},  {"TotalPageCount", 0, 0, true},
    {"GroupSum", 2, 2, false}, {"GroupCount", 1, 1, false}, {"Minimum", 1, 3, false},
    {"Maximum", 1, 3, false},  {"TimeValue", 1, 1, false},
};

const FunctionInfo *FindFunction(const QString &word)
{
    for (const FunctionInfo &f : kFunctions)
        if (word.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

bool IsWord(const QString &word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

class Parser
{
public:
    // The first token is read at once, so m_tok is valid before any Parse method runs, and a
    // lexing fault in that token throws from the constructor.
    explicit Parser(const QString &text) : m_text(text) { Advance(); }

    std::unique_ptr<FormulaNode> ParseAll()
    {
        // Empty or all-blank text yields a null root rather than an error.
        if (m_tok.kind == Tok::End)
            return nullptr;
        auto root = ParseExpression();
        // A complete expression followed by more input is refused; for example, "1 2" fails at the
        // "2".
        if (m_tok.kind != Tok::End)
            Fail(QStringLiteral("%1 was not expected here").arg(Describe(m_tok)), m_tok.pos);
        return root;
    }

private:
    // The message counts positions from 1, so a fault at index 0 reads "position 1", while the
    // thrown error keeps the zero-based index.
    [[noreturn]] void Fail(const QString &what, int pos) const
    {
        throw FormulaError(QStringLiteral("Formula error at position %1: %2.\nFormula: %3")
                               .arg(pos + 1)
                               .arg(what, FormulaTextForMessage(m_text)),
                           pos);
    }

    // The current token as the user wrote it (it ends where the lexer stands).
    QString Describe(const Token &t) const
    {
        if (t.kind == Tok::End)
            return QStringLiteral("the end of the formula");
        return QStringLiteral("\"%1\"").arg(m_text.mid(t.pos, m_pos - t.pos).trimmed());
    }

    // ---- lexer ----

    void Advance()
    {
        // Whitespace is skipped before pos is recorded, so error positions point at the token
        // itself.
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
        Token t;
        t.pos = m_pos;
        if (m_pos >= m_text.size()) {
            m_tok = t;
            return;
        }
        const QChar c = m_text.at(m_pos);
        auto single = [&](Tok kind) {
            ++m_pos;
            t.kind = kind;
        };
        if (c == QLatin1Char('{')) {
            LexBraces(t);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            LexText(t, c);
        } else if (c.isDigit() ||
                   (c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
            LexNumber(t);
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            // A word is any run of letters, digits and underscores. Telling keywords from function
            // names is left to the parser.
            int end = m_pos;
            while (end < m_text.size() &&
                   (m_text.at(end).isLetterOrNumber() || m_text.at(end) == QLatin1Char('_')))
                ++end;
            t.kind = Tok::Word;
            t.text = m_text.mid(m_pos, end - m_pos);
            m_pos = end;
        } else if (c == QLatin1Char('(')) {
            single(Tok::LParen);
        } else if (c == QLatin1Char(')')) {
            single(Tok::RParen);
        } else if (c == QLatin1Char(',')) {
            single(Tok::Comma);
        } else if (c == QLatin1Char('+')) {
            single(Tok::Plus);
        } else if (c == QLatin1Char('-')) {
            single(Tok::Minus);
        } else if (c == QLatin1Char('*')) {
            single(Tok::Star);
        } else if (c == QLatin1Char('/')) {
            single(Tok::Slash);
        } else if (c == QLatin1Char('=')) {
            single(Tok::Eq);
        } else if (c == QLatin1Char('<')) {
            // The two-character operators are tried first: "<>" gives Ne, "<=" gives Le, and
            // anything else leaves a plain Lt. At the end of the text, n is a null QChar and
            // matches neither.
            const QChar n = m_pos + 1 < m_text.size() ? m_text.at(m_pos + 1) : QChar();
            if (n == QLatin1Char('>')) {
                m_pos += 2;
                t.kind = Tok::Ne;
            } else if (n == QLatin1Char('=')) {
                m_pos += 2;
                t.kind = Tok::Le;
            } else {
                single(Tok::Lt);
            }
        } else if (c == QLatin1Char('>')) {
            if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('=')) {
                m_pos += 2;
                t.kind = Tok::Ge;
            } else {
                single(Tok::Gt);
            }
        } else {
            Fail(QStringLiteral("the character \"%1\" is not part of the formula language").arg(c), m_pos);
        }
        m_tok = t;
    }

    void LexBraces(Token &t)
    {
        // The first "}" after the "{" closes it, so braces cannot nest.
        const int close = m_text.indexOf(QLatin1Char('}'), m_pos + 1);
        if (close < 0)
            Fail(QStringLiteral("the field name opened with \"{\" has no closing \"}\""), m_pos);
        const QString inside = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
        // "{@ Name }" becomes a FormulaRef named "Name", with blanks on both sides of the name
        // trimmed.
        if (inside.startsWith(QLatin1Char('@'))) {
            t.kind = Tok::FormulaRef;
            t.text = inside.mid(1).trimmed();
            if (t.text.isEmpty())
                Fail(QStringLiteral("a formula name is missing after \"{@\""), m_pos);
        } else {
            // The split is at the first dot: "{Orders.Total}" gives table "Orders" and field
            // "Total", while "{a.b.c}" gives table "a" and field "b.c".
            const int dot = inside.indexOf(QLatin1Char('.'));
            if (dot < 0)
                Fail(QStringLiteral("the field {%1} must be written as {Table.Field}").arg(inside), m_pos);
            t.kind = Tok::Field;
            t.text = inside.left(dot).trimmed();
            t.field = inside.mid(dot + 1).trimmed();
            if (t.text.isEmpty() || t.field.isEmpty())
                Fail(QStringLiteral("the field {%1} must be written as {Table.Field}").arg(inside), m_pos);
        }
        m_pos = close + 1;
    }

    // Either quote character may open a text, and only the same character closes it; the other one
    // is taken literally.
    void LexText(Token &t, QChar quote)
    {
        QString value;
        int p = m_pos + 1;
        for (;;) {
            if (p >= m_text.size())
                Fail(QStringLiteral("the text starting with %1 has no closing %1").arg(quote), m_pos);
            const QChar c = m_text.at(p);
            if (c == quote) {
                // A doubled quote stands for one quote character, so 'it''s' reads as it's.
                if (p + 1 < m_text.size() && m_text.at(p + 1) == quote) {
                    value += quote;
                    p += 2;
                    continue;
                }
                break;
            }
            value += c;
            ++p;
        }
        t.kind = Tok::Text;
        // An empty literal such as '' leaves value as a null QString; it is swapped for an empty,
        // non-null one.
        t.text = value.isNull() ? QStringLiteral("") : value;
        m_pos = p + 1;
    }

    // Reads digits, then an optional dot and more digits; there is no exponent or sign. The C
    // locale makes the dot the decimal mark whatever the system locale is. "12." reads as 12.
    void LexNumber(Token &t)
    {
        int end = m_pos;
        while (end < m_text.size() && m_text.at(end).isDigit())
            ++end;
        if (end < m_text.size() && m_text.at(end) == QLatin1Char('.')) {
            ++end;
            while (end < m_text.size() && m_text.at(end).isDigit())
                ++end;
        }
        bool ok = false;
        t.number = QLocale::c().toDouble(m_text.mid(m_pos, end - m_pos), &ok);
        if (!ok)
            Fail(QStringLiteral("\"%1\" is not a number").arg(m_text.mid(m_pos, end - m_pos)), m_pos);
        // "3abc" or "12e5" is refused here. "1.2.3" lexes as 1.2 followed by a separate number
        // ".3", which the parser then rejects as unexpected.
        if (end < m_text.size() && (m_text.at(end).isLetter() || m_text.at(end) == QLatin1Char('_')))
            Fail(QStringLiteral("a number cannot run into a word"), m_pos);
        t.kind = Tok::Number;
        m_pos = end;
    }

    // ---- parser ----

    bool AtWord(const char *keyword) const { return m_tok.kind == Tok::Word && IsWord(m_tok.text, keyword); }

    static std::unique_ptr<FormulaNode> Make(FormulaNode::Kind kind, int pos)
    {
        auto n = std::make_unique<FormulaNode>();
        n->kind = kind;
        n->position = pos;
        return n;
    }

    // children[0] is the left operand and children[1] the right. The loops below fold to the left,
    // so "a-b-c" becomes (a-b)-c.
    std::unique_ptr<FormulaNode> Binary(FormulaOp op, int pos, std::unique_ptr<FormulaNode> a,
                                        std::unique_ptr<FormulaNode> b)
    {
        auto n = Make(FormulaNode::Kind::Binary, pos);
        n->op = op;
        n->children.push_back(std::move(a));
        n->children.push_back(std::move(b));
        return n;
    }

    // One level deeper (parentheses, an argument, a part of "if", not, a sign); Leave() steps back out. A
    // chain of one precedence level costs no level, however long. The limits are the SQL translators' own.
    void Enter()
    {
        // m_nesting counts the levels currently open, and the fault is reported at the current
        // token. Every Enter is matched by a Leave on a normal return; after Fail the parser is
        // abandoned, so the count is never read again.
        if (++m_nesting > db::MaxExpressionNesting)
            Fail(QStringLiteral("the expression is too complex"), m_tok.pos);
    }
    void Leave() { --m_nesting; }

    // Each call opens one level: the whole formula, each pair of parentheses, each function
    // argument and each part of an "if".
    std::unique_ptr<FormulaNode> ParseExpression()
    {
        Enter();
        auto e = ParseOr();
        Leave();
        return e;
    }

    std::unique_ptr<FormulaNode> ParseOr()
    {
        auto left = ParseAnd();
        while (AtWord("or")) {
            const int pos = m_tok.pos;
            Advance();
            left = Binary(FormulaOp::Or, pos, std::move(left), ParseAnd());
        }
        return left;
    }

    std::unique_ptr<FormulaNode> ParseAnd()
    {
        auto left = ParseNot();
        while (AtWord("and")) {
            const int pos = m_tok.pos;
            Advance();
            left = Binary(FormulaOp::And, pos, std::move(left), ParseNot());
        }
        return left;
    }

    // "not" binds looser than comparisons, so "not a = b" means not (a = b). Each stacked "not"
    // opens a level of its own.
    std::unique_ptr<FormulaNode> ParseNot()
    {
        if (AtWord("not")) {
            auto n = Make(FormulaNode::Kind::Unary, m_tok.pos);
            n->op = FormulaOp::Not;
            Advance();
            Enter();
            n->children.push_back(ParseNot());
            Leave();
            return n;
        }
        return ParseComparison();
    }

    // Comparisons chain to the left like arithmetic: "a < b = c" becomes (a < b) = c.
    std::unique_ptr<FormulaNode> ParseComparison()
    {
        auto left = ParseAdditive();
        for (;;) {
            FormulaOp op;
            switch (m_tok.kind) {
            case Tok::Eq:
                op = FormulaOp::Equal;
                break;
            case Tok::Ne:
                op = FormulaOp::NotEqual;
                break;
            case Tok::Lt:
                op = FormulaOp::Less;
                break;
            case Tok::Gt:
                op = FormulaOp::Greater;
                break;
            case Tok::Le:
                op = FormulaOp::LessEqual;
                break;
            case Tok::Ge:
                op = FormulaOp::GreaterEqual;
                break;
            default:
                return left;
            }
            const int pos = m_tok.pos;
            Advance();
            left = Binary(op, pos, std::move(left), ParseAdditive());
        }
    }

    std::unique_ptr<FormulaNode> ParseAdditive()
    {
        auto left = ParseMultiplicative();
        while (m_tok.kind == Tok::Plus || m_tok.kind == Tok::Minus) {
            const FormulaOp op = m_tok.kind == Tok::Plus ? FormulaOp::Add : FormulaOp::Subtract;
            const int pos = m_tok.pos;
            Advance();
            left = Binary(op, pos, std::move(left), ParseMultiplicative());
        }
        return left;
    }

    std::unique_ptr<FormulaNode> ParseMultiplicative()
    {
        auto left = ParseUnary();
        while (m_tok.kind == Tok::Star || m_tok.kind == Tok::Slash) {
            const FormulaOp op = m_tok.kind == Tok::Star ? FormulaOp::Multiply : FormulaOp::Divide;
            const int pos = m_tok.pos;
            Advance();
            left = Binary(op, pos, std::move(left), ParseUnary());
        }
        return left;
    }

    // A minus makes a Negate node and recurses, so "--x" holds two nodes and opens two levels.
    // Pluses are dropped without a node, and a minus after them goes back through this method, so
    // "+-3" gives Negate(3).
    std::unique_ptr<FormulaNode> ParseUnary()
    {
        if (m_tok.kind == Tok::Minus) {
            auto n = Make(FormulaNode::Kind::Unary, m_tok.pos);
            n->op = FormulaOp::Negate;
            Advance();
            Enter();
            n->children.push_back(ParseUnary());
            Leave();
            return n;
        }
        while (m_tok.kind == Tok::Plus)
            Advance();
        if (m_tok.kind == Tok::Minus)
            return ParseUnary();
        return ParsePrimary();
    }

    void Expect(Tok kind, const QString &what)
    {
        if (m_tok.kind != kind)
            Fail(QStringLiteral("%1 is expected, not %2").arg(what, Describe(m_tok)), m_tok.pos);
        Advance();
    }

    // m_operands is never reset, so it counts every value reached in the whole formula. The check
    // runs before the token kind is known.
    std::unique_ptr<FormulaNode> ParsePrimary()
    {
        // Past this many values and names a formula takes longer to read and run than anyone waits.
        if (++m_operands > db::MaxExpressionOperands)
            Fail(QStringLiteral("the expression is too complex"), m_tok.pos);
        // The token is copied because Advance overwrites m_tok before the cases finish with it.
        const Token t = m_tok;
        switch (t.kind) {
        case Tok::Number: {
            auto n = Make(FormulaNode::Kind::Literal, t.pos);
            n->value = Value::Number(t.number);
            Advance();
            return n;
        }
        case Tok::Text: {
            auto n = Make(FormulaNode::Kind::Literal, t.pos);
            n->value = Value::Text(t.text);
            Advance();
            return n;
        }
        case Tok::Field: {
            auto n = Make(FormulaNode::Kind::Field, t.pos);
            n->table = t.text;
            n->field = t.field;
            Advance();
            return n;
        }
        case Tok::FormulaRef: {
            auto n = Make(FormulaNode::Kind::FormulaRef, t.pos);
            n->name = t.text;
            Advance();
            return n;
        }
        case Tok::LParen: {
            Advance();
            // Empty parentheses "()" get their own message instead of the generic one.
            if (m_tok.kind == Tok::RParen)
                Fail(QStringLiteral("a value is expected inside the parentheses"), m_tok.pos);
            auto inner = ParseExpression();
            Expect(Tok::RParen, QStringLiteral("a closing \")\""));
            return inner;
        }
        case Tok::Word:
            return ParseWord(t);
        case Tok::End:
            // No break is needed here, since Fail never returns.
            Fail(QStringLiteral("the formula ends where a value is expected"), t.pos);
        default:
            Fail(QStringLiteral("a value is expected, not %1").arg(Describe(t)), t.pos);
        }
    }

    std::unique_ptr<FormulaNode> ParseWord(const Token &t)
    {
        // true and false are recognised in any case and become Boolean literals.
        if (IsWord(t.text, "true") || IsWord(t.text, "false")) {
            auto n = Make(FormulaNode::Kind::Literal, t.pos);
            n->value = Value::Boolean(IsWord(t.text, "true"));
            Advance();
            return n;
        }
        // "then" is required after the condition and "else" is optional. Without an else the If
        // node has two children; with one it has three.
        if (IsWord(t.text, "if")) {
            auto n = Make(FormulaNode::Kind::If, t.pos);
            Advance();
            n->children.push_back(ParseExpression());
            if (!AtWord("then"))
                Fail(QStringLiteral("\"then\" is expected after the condition of \"if\", not %1")
                         .arg(Describe(m_tok)),
                     m_tok.pos);
            Advance();
            n->children.push_back(ParseExpression());
            if (AtWord("else")) {
                Advance();
                n->children.push_back(ParseExpression());
            }
            return n;
        }
        // These keywords, met where a value belongs, get a clearer message than "not a known
        // function".
        for (const char *misplaced : {"then", "else", "and", "or"})
            if (IsWord(t.text, misplaced))
                Fail(QStringLiteral("a value is expected, not \"%1\"").arg(t.text), t.pos);
        const FunctionInfo *f = FindFunction(t.text);
        if (!f)
            Fail(QStringLiteral("\"%1\" is not a known function or word").arg(t.text), t.pos);
        auto n = Make(FormulaNode::Kind::Call, t.pos);
        n->name = QLatin1String(f->name);
        Advance();
        // Functions marked parensOptional, such as PrintDate, may stand alone as a Call with no
        // children; every other function needs "(".
        if (m_tok.kind != Tok::LParen) {
            if (f->parensOptional)
                return n;
            Fail(QStringLiteral("\"(\" is expected after %1").arg(n->name), m_tok.pos);
        }
        Advance();
        // "Sum()" reaches the count check with zero arguments. A trailing comma, as in "Sum(a,)",
        // fails inside ParseExpression at the ")".
        if (m_tok.kind != Tok::RParen) {
            for (;;) {
                n->children.push_back(ParseExpression());
                if (m_tok.kind != Tok::Comma)
                    break;
                Advance();
            }
        }
        Expect(Tok::RParen, QStringLiteral("a closing \")\" after the arguments of %1").arg(n->name));
        const int count = static_cast<int>(n->children.size());
        // "Date(1,2)" reads "Date takes 3 argument(s), not 2", and "Sum(a,b,c,d)" reads "Sum takes
        // 1 to 3 argument(s), not 4". The fault is placed at the function name.
        if (count < f->minArgs || count > f->maxArgs) {
            const QString wanted = f->minArgs == f->maxArgs
                                       ? QString::number(f->minArgs)
                                       : QStringLiteral("%1 to %2").arg(f->minArgs).arg(f->maxArgs);
            Fail(QStringLiteral("%1 takes %2 argument(s), not %3").arg(n->name, wanted).arg(count), t.pos);
        }
        return n;
    }

    // A reference to the caller's text, so that string must outlive the parser; Formula::Parse
    // passes the copy held in the Formula.
    const QString &m_text;
    int m_pos = 0;
    Token m_tok;
    int m_nesting = 0;
    int m_operands = 0;
};

// Every node, parents before children and children in order, without recursion.
void Walk(const FormulaNode *node, const std::function<void(const FormulaNode &)> &visit)
{
    // Children are pushed in reverse so the first child is popped first, which gives pre-order.
    // For "a+b" the visits are +, a, b; a null node visits nothing.
    std::vector<const FormulaNode *> pending;
    if (node)
        pending.push_back(node);
    while (!pending.empty()) {
        const FormulaNode *n = pending.back();
        pending.pop_back();
        visit(*n);
        for (auto child = n->children.rbegin(); child != n->children.rend(); ++child)
            pending.push_back(child->get());
    }
}

} // namespace

// The parser reads f.m_text, not the argument. Parse errors leave as FormulaError, and empty text
// gives a Formula with a null root.
Formula Formula::Parse(const QString &text)
{
    Formula f;
    f.m_text = text;
    Parser parser(f.m_text);
    f.m_root = parser.ParseAll();
    return f;
}

// Fields are listed in pre-order with duplicates kept, so "{T.a}+{T.a}" yields two entries.
std::vector<Formula::FieldName> Formula::Fields() const
{
    std::vector<FieldName> out;
    Walk(m_root.get(), [&](const FormulaNode &n) {
        if (n.kind == FormulaNode::Kind::Field)
            out.push_back({n.table, n.field});
    });
    return out;
}

// Names are listed in the same pre-order, duplicates included, as written inside "{@...}".
std::vector<QString> Formula::FormulaNames() const
{
    std::vector<QString> out;
    Walk(m_root.get(), [&](const FormulaNode &n) {
        if (n.kind == FormulaNode::Kind::FormulaRef)
            out.push_back(n.name);
    });
    return out;
}

FormulaAssignment SplitAssignment(const QString &slotText)
{
    // The split is at the first "=", so "Total = {T.a} = 1" gives name "Total" and expression "
    // {T.a} = 1". The expression keeps its leading space and is not parsed here.
    const int eq = slotText.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? QString() : slotText.left(eq).trimmed();
    if (name.isEmpty())
        throw FormulaError(
            QStringLiteral("The formula setting \"%1\" must be written as a name, \"=\" and a formula.")
                .arg(slotText));
    const QString expression = slotText.mid(eq + 1);
    // A slot built from an empty entry box would otherwise quietly print nothing.
    if (expression.trimmed().isEmpty())
        throw FormulaError(QStringLiteral("The formula %1 has no value after \"=\".").arg(name));
    return {name, expression};
}

} // namespace vestrel::report
