#include "shared/SpecialChars.h"

#include <algorithm>

namespace vestrel::shared {

QList<QChar> SpecialCharacters()
{
    // Code page 1252 matches Latin-1 from 160 up, so the codes are the Unicode code points.
    QList<QChar> characters;
    for (int code = 191; code <= 253; ++code) {
        if (code == 215 || code == 222 || code == 247)
            continue;
        characters.append(QChar(code));
    }
    return characters;
}

QString InsertAtCaret(const QString &text, int caret, QChar character)
{
    const qsizetype at = std::clamp<qsizetype>(caret, 0, text.size());
    return text.left(at) + character + text.mid(at);
}

} // namespace vestrel::shared
