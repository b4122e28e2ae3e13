/*
 * Turns marriage register values into the text the form shows and stores, decides what the
 * applicant view's wedding boxes hold, counts the churches a save adds, and builds the find list's
 * query after a sort. The functions share no state and can be called in any order; a Null value is
 * mapped to an empty string through the local helper before any text is joined.
 */
#include "sacraments/rules/MarriageRules.h"

#include "db/Formats.h"

#include <QDate>
#include <QDateTime>

namespace vestrel::sacraments {

namespace {

QString Text(const QVariant &value)
{
    // A Null variant becomes an empty QString, so callers never join whatever text a null value
    // would convert to.
    return value.isNull() ? QString() : value.toString();
}

} // namespace

QString CoupleCaption(const QVariant &groomLast, const QVariant &brideLast)
{
    // Only Null blanks the caption; empty names are still joined, so "" and "Jones" give " -
    // Jones".
    if (groomLast.isNull() || brideLast.isNull())
        return QStringLiteral(" ");
    return groomLast.toString() + QStringLiteral(" - ") + brideLast.toString();
}

QString CouplePanelText(const QVariant &groomLast, const QVariant &brideLast)
{
    return Text(groomLast) + QStringLiteral(" - ") + Text(brideLast);
}

QString CoupleField(const QString &groomLast, const QString &brideLast)
{
    // Outer spaces go before joining: "  Smith " and "Jones" store "Smith - Jones".
    return groomLast.trimmed() + QStringLiteral(" - ") + brideLast.trimmed();
}

WeddingPlace WeddingPlaceOf(const QVariant &local, const QVariant &time,
                            const std::array<QVariant, 4> &church)
{
    WeddingPlace place;
    // With Local Null both flags stay false and every string stays empty.
    if (local.isNull())
        return place;
    if (local.toBool()) {
        place.local = true;
        place.time = Text(time);
        return place;
    }
    place.otherChurch = true;
    // The other-church branch copies all four lines and leaves the time empty, so only the chosen
    // side's boxes get text.
    for (std::size_t i = 0; i < church.size(); ++i)
        place.church[i] = Text(church[i]);
    return place;
}

int AddCoupleChurches(const db::Database &lookup, const CoupleChurches &churches, bool applicantView)
{
    // Each call adds 1 when it inserted a row, so the result is 0 to 2 outside the applicant view
    // and 0 to 3 inside it.
    int added = int(AddChurchOfBaptism(lookup, churches.groom));
    added += int(AddChurchOfBaptism(lookup, churches.bride));
    if (applicantView)
        added += int(AddChurchOfBaptism(lookup, churches.wedding));
    return added;
}

QString MarriageFindListSource(const QString &field, const QVariant &lastValue)
{
    const QString f = QLatin1Char('[') + field + QLatin1Char(']');
    // Example: field "Wedding Date" whose last value reads as a date gives "Select CStr([Wedding
    // Date]) + ' - ' + Couple as Name, ID From Marriage where [Wedding Date] Is Not Null Order By
    // [Wedding Date], Couple".
    const bool asText = field == QLatin1String("ID") || field == QLatin1String("Banns") ||
                        field == QLatin1String("License") || db::ReadsAsDate(lastValue);
    QString name;
    if (asText)
        name = QStringLiteral("CStr(") + f + QStringLiteral(") + ' - ' + Couple");
    else if (db::ReadsAsNumber(lastValue))
        name = f;
    else
        name = f + QStringLiteral(" + ' - ' + Couple");
    return QStringLiteral("Select ") + name + QStringLiteral(" as Name, ID From Marriage where ") + f +
           QStringLiteral(" Is Not Null Order By ") + f + QStringLiteral(", Couple");
}

} // namespace vestrel::sacraments
