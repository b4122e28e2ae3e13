#pragma once

#include "shared/rules/FieldEntry.h"
#include "shared/rules/RecordTraits.h"

namespace vestrel::ministries {

// The field tables of the mass: the boxes, the Down and Up chain through the tabs, and the role lists; and
// what the mass schedule does differently on the record frame.
const shared::FieldEntryTables &MassEntry();
const shared::RecordTraits &MassTraits();

} // namespace vestrel::ministries
