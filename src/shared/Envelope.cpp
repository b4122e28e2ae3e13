/*
 * Stores a typed envelope trimmed, right-aligned to six characters and upper-cased.
 */
#include "shared/Envelope.h"

namespace vestrel::shared {

QString FormatEnvelope(const QString &typed)
{
    return typed.trimmed().rightJustified(6, QLatin1Char(' ')).toUpper();
}

} // namespace vestrel::shared
