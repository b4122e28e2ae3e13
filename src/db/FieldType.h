#pragma once

namespace vestrel::db {

// Field types by the engine's own type numbers, which stored metadata and callers use as they stand.
enum class FieldType : int {
    Boolean = 1,
    Byte = 2,
    Integer = 3, // 16-bit, range-checked
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Text = 10,
    Memo = 12,
};

} // namespace vestrel::db
