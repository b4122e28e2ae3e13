#pragma once

namespace vestrel::db {

// How a recordset is opened; the numbers are the engine's own. Default picks a table-type recordset for a
// table name and a dynaset for a stored query or SQL text.
enum class RecordsetType : int {
    Default = 0,
    Table = 1,
    Dynaset = 2,
    Snapshot = 4,
};

// Options of OpenRecordset and Execute (may be or-ed).
enum RecordsetOption : int {
    NoOptions = 0,
    DenyWrite = 1, // accepted; the program is the only writer of its files
    ReadOnly = 4,
    FailOnError = 128, // Execute: all or nothing
    // A dynaset of one table's own fields reads its rows as moves reach them: row ids a page at a time in its
    // order, a row's values when it is current, and it follows the table's changes as a table-type recordset
    // does. For a grid over a table of any size.
    RowsAsReached = 0x10000,
};

// Relation attributes: cascade delete is the only one the system uses; referential integrity is always on.
enum RelationAttribute : int {
    RelationDeleteCascade = 4096,
};

// What a recordset is doing with its copy buffer.
enum class EditMode : int {
    None = 0,
    InProgress = 1, // Edit
    Add = 2,        // AddNew
};

} // namespace vestrel::db
