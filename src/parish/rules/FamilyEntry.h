#pragma once

#include "shared/rules/FieldEntry.h"

#include <cstddef>

namespace vestrel::parish {

// The members of the family form's field arrays: Text on the Parishioner and Details tabs, SText on the
// Spouse tab, ChText on the Children tab.
enum TextField : std::size_t {
    kLastName,
    kFirstName,
    kSpouseLastName,
    kSpouseFirstName,
    kSalutation,
    kEnvelope,
    kTelephone,
    kStreetNo,
    kStreetName,
    kAptNo,
    kMailingAddress,
    kCity,
    kStateProv,
    kPostalCode,
    kMaritalStatus,
    kReligion,
    kOccupation,
    kWorkPhone,
    kLanguage,
    kGroup,
    kTeam,
    kTextFields
};
enum SpouseField : std::size_t { kSpouseOccupation = 2, kSpouseWorkPhone, kSpouseLanguage, kSpouseReligion };
enum ChildField : std::size_t { kChildLastName, kChildFirstName };

// The family form's tabs.
enum FamilyTab : int { kParishionerTab, kDetailsTab, kSpouseTab, kChildrenTab, kPledgesTab };

// The family form's entry fields in Tab order, where Down, Up and Enter move from each, and which of them
// offer a pick list.
const shared::FieldEntryTables &FamilyEntry();

} // namespace vestrel::parish
