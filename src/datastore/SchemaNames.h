#pragma once

#include "db/FieldType.h"

namespace vestrel::datastore::schema_names {

// Short type names so the schema tables read like the field lists they transcribe.
inline constexpr db::FieldType Boolean = db::FieldType::Boolean;
inline constexpr db::FieldType Integer = db::FieldType::Integer;
inline constexpr db::FieldType Long = db::FieldType::Long;
inline constexpr db::FieldType Currency = db::FieldType::Currency;
inline constexpr db::FieldType Date = db::FieldType::Date;
inline constexpr db::FieldType Text = db::FieldType::Text;
inline constexpr db::FieldType Memo = db::FieldType::Memo;

} // namespace vestrel::datastore::schema_names
