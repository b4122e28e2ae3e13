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

std::vector<SqlToken> TokenizeSql(const QString &text)
{
    std::vector<SqlToken> tokens;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        SqlToken token;
        token.position = i;
        if (IsWordStart(c)) {
            qsizetype end = i + 1;
            while (end < n && IsWordPart(text[end]))
                ++end;
            if (end < n && text[end] == u'$')
                ++end;
            token.kind = SqlToken::Kind::Word;
            token.text = text.mid(i, end - i);
            i = end;
        } else if (c == u'[') {
            const qsizetype close = text.indexOf(u']', i + 1);
            if (close < 0)
                SyntaxError();
            token.kind = SqlToken::Kind::Bracket;
            token.text = text.mid(i + 1, close - i - 1);
            if (token.text.trimmed().isEmpty())
                SyntaxError();
            i = close + 1;
        } else if (c == u'\'' || c == u'"') {
            // A quote inside is written twice.
            qsizetype j = i + 1;
            QString value;
            for (;;) {
                if (j >= n)
                    SyntaxError();
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j];
                ++j;
            }
            token.kind = SqlToken::Kind::String;
            token.text = value;
            i = j + 1;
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
                if (e >= n || !IsAsciiDigit(text[e]))
                    SyntaxError();
                while (e < n && IsAsciiDigit(text[e]))
                    ++e;
                end = e;
            }
            // A number running straight into a name ("5abc") is no number.
            if (end < n && IsWordPart(text[end]))
                SyntaxError();
            token.kind = SqlToken::Kind::Number;
            token.text = text.mid(i, end - i);
            i = end;
        } else {
            static const char *const symbols[] = {"<>", "<=", ">=", "=", "<", ">", "(", ")",
                                                  ",",  ";",  "*",  "+", "-", "/", "."};
            bool matched = false;
            for (const char *symbol : symbols) {
                const QLatin1String s(symbol);
                if (QStringView(text).mid(i, s.size()) == s) {
                    token.kind = SqlToken::Kind::Symbol;
                    token.text = s;
                    i += s.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                SyntaxError();
        }
        tokens.push_back(std::move(token));
    }
    SqlToken end;
    end.position = n;
    tokens.push_back(end);
    return tokens;
}

} // namespace vestrel::db
