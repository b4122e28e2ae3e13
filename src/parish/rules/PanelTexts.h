#pragma once

#include <QString>

// The texts the family form's panels show, kept apart from their widgets.
namespace vestrel::parish {

// A membership as the ministry panel lists it: an inactive one marked with a star.
QString MembershipEntry(bool inactive, const QString &ministryName);

} // namespace vestrel::parish
