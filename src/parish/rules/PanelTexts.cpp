#include "parish/rules/PanelTexts.h"

namespace vestrel::parish {

QString MembershipEntry(bool inactive, const QString &ministryName)
{
    return (inactive ? QStringLiteral("* ") : QStringLiteral("  ")) + ministryName;
}

} // namespace vestrel::parish
