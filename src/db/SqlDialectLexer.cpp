/*
 * Splits dialect text into tokens on demand, so the translator can stop early without lexing the
 * rest of the text. At lexes forward from a shared offset into a deque window that starts at token
 * index m_first, and Forget drops tokens from the front of that window. Lex skips whitespace and
 * sorts the token by its first character: word, bracketed name, quoted text, number or symbol. Any
 * other character is a syntax error. Once the End token is stored, every later index reads it.
 */
#include "db/SqlDialectLexer.h"

#include "db/EngineError.h"

namespace vestrel::db {

namespace {

bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool IsWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

using Kind = SqlToken::Kind;

[[noreturn]] void SyntaxError()
{
    throw EngineError(ErrorNumber::SyntaxError);
}

} // namespace

bool SqlToken::IsWord(const char *keyword) const
{
    return kind == Kind::Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool SqlToken::IsSymbol(const char *symbol) const
{
    return kind == Kind::Symbol && text == QLatin1String(symbol);
}

SqlLexer::SqlLexer(const QString &text) : m_text(text)
{
    // SQLite would end the statement at a null character, wherever it stands.
    if (text.contains(QChar(u'\0')))
        throw EngineError(ErrorNumber::SyntaxError,
                          QStringLiteral("Syntax error in expression: the text holds a null character."));
}

const SqlToken &SqlLexer::At(size_t index)
{
    // Tokens before m_first are gone, so asking for one breaks the caller's contract.
    Q_ASSERT(index >= m_first);
    // Lexing stops once the index is in the window or End has been stored, so End is lexed only
    // once.
    while (m_first + m_tokens.size() <= index && (m_tokens.empty() || m_tokens.back().kind != Kind::End))
        m_tokens.push_back(Lex());
    // Indexes past End fall on the last token: with m_first 0 and tokens [a, End], At(5) reads
    // slot 1, the End token.
    return m_tokens[std::min(index - m_first, m_tokens.size() - 1)];
}

void SqlLexer::Forget(size_t index)
{
    // A few tokens stay behind the reader, so a token just read is still there while its caller looks at it.
    constexpr size_t Behind = 8;
    // Keeps at least one token, so the back() check in At stays valid. For example, Forget(20)
    // with m_first 0 drops tokens until m_first is 12.
    while (m_first + Behind < index && m_tokens.size() > 1) {
        m_tokens.pop_front();
        ++m_first;
    }
}

SqlToken SqlLexer::Lex()
{
    const QString &text = m_text;
    const qsizetype n = text.size();
    // A reference, so each call carries on from where the last token ended.
    qsizetype &i = m_offset;
    while (i < n && text[i].isSpace())
        ++i;
    SqlToken token;
    token.position = i;
    // At the end of the text, the End token has empty text and position n.
    if (i >= n)
        return token;
    const QChar c = text[i];
    if (IsWordStart(c)) {
        qsizetype end = i + 1;
        while (end < n && IsWordPart(text[end]))
            ++end;
        // Only one '$' is taken, and only at the word's end.
        if (end < n && text[end] == u'$')
            ++end;
        token.kind = Kind::Word;
        token.text = text.mid(i, end - i);
        i = end;
    } else if (c == u'[') {
        // The first ']' closes the name, so a name can never hold ']'.
        const qsizetype close = text.indexOf(u']', i + 1);
        if (close < 0)
            SyntaxError();
        token.kind = Kind::Bracket;
        token.text = text.mid(i + 1, close - i - 1);
        if (token.text.trimmed().isEmpty())
            SyntaxError();
        i = close + 1;
    } else if (c == u'\'' || c == u'"') {
        // A quote inside is written twice.
        qsizetype j = i + 1;
        QString value;
        for (;;) {
            const qsizetype quote = text.indexOf(c, j);
            if (quote < 0)
                SyntaxError();
            value += QStringView(text).mid(j, quote - j);
            j = quote + 1;
            // A doubled quote adds one quote and the scan goes on: 'it''s' gives it's.
            if (j < n && text[j] == c) {
                value += c;
                ++j;
                continue;
            }
            break;
        }
        token.kind = Kind::String;
        token.text = value;
        i = j;
    } else if (IsAsciiDigit(c) || (c == u'.' && i + 1 < n && IsAsciiDigit(text[i + 1]))) {
        qsizetype end = i;
        while (end < n && IsAsciiDigit(text[end]))
            ++end;
        if (end < n && text[end] == u'.') {
            ++end;
            while (end < n && IsAsciiDigit(text[end]))
                ++end;
        }
        if (end < n && (text[end] == u'e' || text[end] == u'E')) {
            qsizetype e = end + 1;
            if (e < n && (text[e] == u'+' || text[e] == u'-'))
                ++e;
            // An 'e' with no digits after it ("1e", "1e+") is refused rather than read as a number
            // followed by a word.
            if (e >= n || !IsAsciiDigit(text[e]))
                SyntaxError();
            while (e < n && IsAsciiDigit(text[e]))
                ++e;
            end = e;
        }
        // A number running straight into a name ("5abc") is no number.
        if (end < n && IsWordPart(text[end]))
            SyntaxError();
        token.kind = Kind::Number;
        token.text = text.mid(i, end - i);
        i = end;
    } else {
        // Shared texts: a symbol costs no allocation, however many a long text holds.
        static const QString symbols[] = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                          QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                          QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral(","),
                                          QStringLiteral(";"),  QStringLiteral("*"),  QStringLiteral("+"),
                                          QStringLiteral("-"),  QStringLiteral("/"),  QStringLiteral(".")};
        // Two-character symbols are listed before their one-character prefixes, so "<=" is not
        // lexed as "<" then "=".
        bool matched = false;
        for (const QString &symbol : symbols) {
            if (QStringView(text).mid(i, symbol.size()) == symbol) {
                token.kind = Kind::Symbol;
                token.text = symbol;
                i += symbol.size();
                matched = true;
                break;
            }
        }
        if (!matched)
            SyntaxError();
    }
    return token;
}

} // namespace vestrel::db
