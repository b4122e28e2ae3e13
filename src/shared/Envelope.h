#pragma once

#include <QString>

namespace vestrel::shared {

// The stored form of an envelope number, wherever one is typed or sought: trimmed, right-aligned to six
// characters with leading blanks, upper-cased ("12" -> "    12", "loose" -> " LOOSE"); an empty or blank
// entry is six blanks (the family uses no envelope). A longer text is kept whole.
QString FormatEnvelope(const QString &typed);

} // namespace vestrel::shared
