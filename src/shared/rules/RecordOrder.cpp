/*
 * Keeps which field orders a record window's records, and words the find list's caption from it.
 */
#include "shared/rules/RecordOrder.h"

#include <utility>

namespace vestrel::shared {

RecordOrder::RecordOrder(QString nameField) : m_nameField(std::move(nameField)), m_field(m_nameField) {}

QString RecordOrder::FindCaption(const QString &byLastName) const
{
    return m_field == QLatin1String("Last Name") ? byLastName : m_field + QStringLiteral(" - Name");
}

} // namespace vestrel::shared
