/*
 * Maps a register kind to its two fixed sort captions, filters and orders a table's fields for the
 * third choice, and brackets a field name for an ORDER BY.
 */
#include "shared/SortChoices.h"

#include <algorithm>

namespace vestrel::shared {

SortCaptions SortCaptionsFor(int numFile)
{
    switch (numFile) {
    case 1:
        return {QStringLiteral("Last Name"), QStringLiteral("Baptism Date")};
    case 2:
        return {QStringLiteral("Last Name"), QStringLiteral("Confirmation Date")};
    case 3:
        return {QStringLiteral("Last Name"), QStringLiteral("Burial Date")};
    case 5:
        return {QStringLiteral("Couple's Name"), QStringLiteral("Wedding Date")};
    case 6:
        return {QStringLiteral("Celebrant"), QStringLiteral("Date")};
    case 7:
        return {QStringLiteral("Intention"), QStringLiteral("Payment Date")};
    default: // 4, and the option's own caption for any other kind
        return {QStringLiteral("Last Name"), QStringLiteral("First Eucharist Date")};
    }
}

QStringList SortableFields(const QList<FieldInfo> &fields)
{
    QStringList names;
    for (const FieldInfo &field : fields) {
        // Yes/No and Memo fields are dropped; every other type stays.
        if (field.type != db::FieldType::Boolean && field.type != db::FieldType::Memo)
            names.append(field.name);
    }
    // The sort is stable, so names equal but for case keep the table's order; for example Name,
    // baptism, date become baptism, date, Name.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString QuotedFieldName(const QString &name)
{
    // A blank name, or one holding either bracket, gives an empty string because it cannot be
    // bracketed; Last Name gives [Last Name].
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        return {};
    return QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace vestrel::shared
