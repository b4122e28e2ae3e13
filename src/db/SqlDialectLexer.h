#pragma once

#include <QString>

#include <vector>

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

// Splits dialect text into tokens, ending with one End token. Throws EngineError 3075 on a character or an
// unterminated quote or bracket the dialect does not know.
std::vector<SqlToken> TokenizeSql(const QString &text);

} // namespace vestrel::db
