#pragma once

#include <QString>

#include <cstddef>
#include <deque>

namespace vestrel::db {

// One token of the system's SQL dialect.
struct SqlToken
{
    enum class Kind {
        Word,    // a bare name or keyword: letters, digits, '_' and a trailing '$' (Trim$)
        Bracket, // a [bracketed name], text without the brackets
        String,  // a 'single' or "double" quoted text, quotes undone
        Number,  // digits with an optional fraction and exponent
        Symbol,  // = <> < > <= >= ( ) , ; * + - / .
        End,
    };
    Kind kind = Kind::End;
    QString text;
    qsizetype position = 0;

    bool IsWord(const char *keyword) const;
    bool IsSymbol(const char *symbol) const;
};

// Reads dialect text one token at a time, as the translator asks for them: a text refused near its start
// costs nothing for the rest, and a long text never stands in memory as tokens all at once. Throws
// EngineError 3075 on a character or an unterminated quote or bracket the dialect does not know (when the
// reader reaches it), and on a null character anywhere (at once).
class SqlLexer
{
public:
    // The text must outlive the lexer.
    explicit SqlLexer(const QString &text);

    // The token at an index counted from the start of the text; at and past the end, the End token. The
    // reference holds until tokens far before it are forgotten.
    const SqlToken &At(size_t index);
    // Tokens before this index (but the last few) will not be asked for again.
    void Forget(size_t index);

private:
    SqlToken Lex();

    const QString &m_text;
    qsizetype m_offset = 0;
    std::deque<SqlToken> m_tokens; // from index m_first on
    size_t m_first = 0;
};

} // namespace vestrel::db
