#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace vestrel::parish {

// The salutation offered while a family is added, from the family's last and first names and the spouse's
// (as typed, not trimmed): "Peter and Anne Brown" when the spouse has the family's last name, "Peter Brown
// and Anne Clark" when another one (with initials, "P Brown and A Clark", when that passes 40 characters),
// otherwise "Peter Brown". A spouse without a first name counts as none.
QString SalutationJoin(const QString &last, const QString &first, const QString &spouseLast,
                       const QString &spouseFirst);

// The mailing address offered while a family is added: the street number and name, and two blanks and
// "#" before an apartment number ("12 Main St  #4").
QString MailingAddressJoin(const QString &streetNo, const QString &streetName, const QString &aptNo);

// The identifier after the highest one (a Null highest gives 1); nothing when it would pass the largest
// 16-bit value.
std::optional<int> NextId(const QVariant &highest);

// The message for an envelope number another family has: its leading blanks kept, trailing ones dropped.
QString EnvelopeInUseText(const QString &formatted);

} // namespace vestrel::parish
