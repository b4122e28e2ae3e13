/*
 * Builds the defaults and values used while a family is added: the salutation, the mailing
 * address, the next identifier and the envelope-in-use message. Each function works from its
 * arguments alone and keeps no state.
 */
#include "parish/rules/FamilyRules.h"

#include <limits>

namespace vestrel::parish {

namespace {

// Only the two-surname salutation is measured against this limit.
constexpr int kSalutationSize = 40;

QString WithoutTrailingBlanks(QString text)
{
    // Only spaces are removed, and only from the end.
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

} // namespace

QString SalutationJoin(const QString &last, const QString &first, const QString &spouseLast,
                       const QString &spouseFirst)
{
    QString alone = first + QLatin1Char(' ') + last;
    // A blank spouse first name gives the single form even when a spouse last name was typed.
    if (spouseFirst.trimmed().isEmpty())
        return alone;
    // The names are compared as typed: "Brown" and "Brown " differ, so that pair falls through to
    // the two-surname form.
    if (spouseLast == last)
        return first + QStringLiteral(" and ") + spouseFirst + QLatin1Char(' ') + last;
    if (spouseLast.trimmed().isEmpty())
        return alone;
    QString both = alone + QStringLiteral(" and ") + spouseFirst + QLatin1Char(' ') + spouseLast;
    if (both.size() <= kSalutationSize)
        return both;
    // The initials form is not measured again, so it can still pass 40 characters.
    return first.left(1) + QLatin1Char(' ') + last + QStringLiteral(" and ") + spouseFirst.left(1) +
           QLatin1Char(' ') + spouseLast;
}

QString MailingAddressJoin(const QString &streetNo, const QString &streetName, const QString &aptNo)
{
    QString address = streetName;
    // A blank street number leaves the street name alone, with no leading space.
    if (!streetNo.trimmed().isEmpty())
        address = streetNo + QLatin1Char(' ') + streetName;
    if (!aptNo.trimmed().isEmpty())
        address += QStringLiteral("  #") + aptNo;
    return address;
}

std::optional<int> NextId(const QVariant &highest)
{
    // An invalid or Null highest counts as 0, giving 1. A highest of 32766 gives 32767, and 32767
    // gives 32768, which is refused.
    const qlonglong next = (highest.isValid() && !highest.isNull() ? highest.toLongLong() : 0) + 1;
    if (next > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<int>(next);
}

QString EnvelopeInUseText(const QString &formatted)
{
    return QStringLiteral("Envelope ") + WithoutTrailingBlanks(formatted) +
           QStringLiteral(" is already in use.");
}

} // namespace vestrel::parish
