/*
 * Formats a mass's date and time into the navigator caption, returning empty text unless both give
 * something to show.
 */
#include "ministries/rules/MassRules.h"

#include "db/Formats.h"

#include <QDate>

namespace vestrel::ministries {

QString MassCaption(const QVariant &massDate, const QVariant &massTime, CaptionDate form)
{
    if (massDate.isNull() || massTime.isNull())
        return QString();
    // A date stored with a time of day is cut to its date part, so the caption never shows the
    // stored clock time.
    const QDate date =
        massDate.typeId() == QMetaType::QDateTime ? massDate.toDateTime().date() : massDate.toDate();
    const QString time = massTime.toString();
    if (!date.isValid() || time.trimmed().isEmpty())
        return QString();
    const QString day = form == CaptionDate::Long ? db::FormatLongDate(date) : db::FormatDate(date);
    return day + QStringLiteral("   ") + db::FormatMediumTime(time);
}

} // namespace vestrel::ministries
