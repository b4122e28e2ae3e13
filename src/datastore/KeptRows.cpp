#include "datastore/KeptRows.h"

#include "db/SqlExtensions.h"

#include <QStringList>

namespace vestrel::datastore {

bool KeptRows::Holds(const RowFields &row) const
{
    for (const Range &range : ranges) {
        const QVariant value = row(range.field);
        if (!value.isValid() || value.isNull())
            return false;
        bool ok = false;
        const qint64 number = value.toLongLong(&ok);
        if (!ok || number < range.low || number > range.high)
            return false;
    }
    return true;
}

QString KeptRows::Condition() const
{
    if (ranges.empty())
        return QStringLiteral("True");
    QStringList parts;
    for (const Range &range : ranges) {
        const QString name = db::QuoteSqlName(range.field);
        parts << (range.low == range.high
                      ? QStringLiteral("%1 = %2").arg(name).arg(range.low)
                      : QStringLiteral("%1 >= %2 And %1 <= %3").arg(name).arg(range.low).arg(range.high));
    }
    return parts.join(QStringLiteral(" And "));
}

QString KeptRows::OtherRows() const
{
    if (ranges.empty())
        return QStringLiteral("False");
    QStringList parts;
    for (const Range &range : ranges) {
        const QString name = db::QuoteSqlName(range.field);
        parts << QStringLiteral("%1 Is Null Or %1 < %2 Or %1 > %3").arg(name).arg(range.low).arg(range.high);
    }
    return parts.join(QStringLiteral(" Or "));
}

QString KeptRows::RefusalOf(const RowFields &row) const
{
    return refusal ? refusal(row) : note;
}

KeptRows PlaceholderKept(const QString &table)
{
    return {table, {{QStringLiteral("ID"), 0, 0}}, QStringLiteral("The placeholder record is kept.")};
}

std::vector<db::KeptField> FieldsKeptUpToDate()
{
    // Derived: counted from other rows, never typed. The others are also typed (the pledge tab's Paid, the
    // table browser) or chosen (a mass's stipend): a save that writes one compares it.
    constexpr bool derived = true;
    return {{QStringLiteral("Parishioners"), QStringLiteral("Total Donations"), derived},
            {QStringLiteral("Parishioners"), QStringLiteral("Last Donation")},
            {QStringLiteral("Pledges"), QStringLiteral("Paid")},
            {QStringLiteral("Pledges"), QStringLiteral("Year1")},
            {QStringLiteral("Weekly"), QString(), derived},
            {QStringLiteral("Stipend"), QStringLiteral("UnScheduled"), derived},
            // cleared when its stipend is deleted: the mass window saves such a mass without one
            {QStringLiteral("Mass"), QStringLiteral("Stipend ID")},
            {QStringLiteral("Members"), QStringLiteral("Ministry Name"), derived}};
}

} // namespace vestrel::datastore
