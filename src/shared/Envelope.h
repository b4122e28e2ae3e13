#pragma once

#include <QString>

// Kept in the header, so the rules of any module (donation posting, report selections) use it without
// linking the shared forms.
namespace vestrel::shared {

// The stored form of an envelope number, wherever one is typed or sought: trimmed, right-aligned to six
// characters with leading blanks, upper-cased ("12" -> "    12", "loose" -> " LOOSE"); an empty or blank
// entry is six blanks (the family uses no envelope). A longer text is kept whole.
inline QString FormatEnvelope(const QString &typed)
{
    return typed.trimmed().rightJustified(6, QLatin1Char(' ')).toUpper();
}

} // namespace vestrel::shared
