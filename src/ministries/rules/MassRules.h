#pragma once

#include <QString>
#include <QVariant>

namespace vestrel::ministries {

// How the mass caption writes the date: "Long Date" (after a move or an Accept) or the short dd/MM/yyyy
// (after Cancel).
enum class CaptionDate { Long, Short };

// The record navigator's caption for a mass: its date, three blanks and its time in "Medium Time" form
// ("14 December 2026   09:30 AM"); a time that is no time shows as typed. Empty when the date or the time is
// Null or blank.
QString MassCaption(const QVariant &massDate, const QVariant &massTime, CaptionDate form = CaptionDate::Long);

} // namespace vestrel::ministries
