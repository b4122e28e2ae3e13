#pragma once

#include "shared/rules/FieldEntry.h"

// The register forms' field tables (shared::FieldEntryTables): the frame (RegisterForm) reads a form's
// tables; the rules of each kind live in RegisterFormEntry.cpp and RegisterPickLists.cpp.
namespace vestrel::sacraments {

using shared::AcceptStep;
using shared::EntryControl;
using shared::EntryKind;
using shared::FieldEntryTables;
using shared::FirstKey;
using shared::Go;
using shared::MoveRow;
using shared::PickListField;
using shared::PickRule;
using shared::SpecialAt;
using shared::Stay;
using shared::Step;

// The code of the remarks box: one no array member has.
inline constexpr int kRemarksCode = 99;

const FieldEntryTables &BaptismEntry();
const FieldEntryTables &ConfirmEntry();
const FieldEntryTables &FirstEucEntry();
const FieldEntryTables &DeathEntry();

} // namespace vestrel::sacraments
