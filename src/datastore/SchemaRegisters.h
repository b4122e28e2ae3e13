#pragma once

#include "datastore/Schema.h"

#include <vector>

namespace vestrel::datastore {

// Field lists of the permanent registers, which the applicant tables are laid out against.
std::vector<FieldSpec> BaptismRegisterFields();
std::vector<FieldSpec> ConfirmationRegisterFields();
std::vector<FieldSpec> FirstEucharistRegisterFields();
std::vector<FieldSpec> DeathRegisterFields();
std::vector<FieldSpec> MarriageRegisterFields();

} // namespace vestrel::datastore
