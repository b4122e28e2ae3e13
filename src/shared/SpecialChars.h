#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace vestrel::shared {

// The accented letters offered by the special-character picker: code page 1252 from 191 to 253
// without the multiplication sign (215), the capital thorn (222) and the division sign (247).
QList<QChar> SpecialCharacters();

// The text with the character put in after its first `caret` characters; a caret past the end
// appends, a negative one puts the character in front.
QString InsertAtCaret(const QString &text, int caret, QChar character);

} // namespace vestrel::shared
