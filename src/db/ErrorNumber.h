#pragma once

namespace vestrel::db {

// The engine's error numbers, each by name. The number is what messages show and callers test, so it never
// changes; an EngineError is made only from one of these.
enum class ErrorNumber : int {
    FileNotFound = 53,
    Reserved = 3000, // an SQLite failure with no number of its own; its message is kept
    InvalidArgument = 3001,
    TableExists = 3010,
    ObjectExists = 3012,
    IndexNotFound = 3015,
    NoCurrentIndex = 3019,
    UpdateWithoutEdit = 3020,
    NoCurrentRecord = 3021,
    DuplicateKey = 3022,
    CouldNotFindFile = 3024,
    FileAlreadyInUse = 3045, // another computer or program holds the file locked past the wait
    DiskFull = 3026,
    ReadOnly = 3027,
    NoTransaction = 3034,
    ResourceExceeded = 3035,
    DiskError = 3043,
    InvalidPath = 3044,
    CannotOpenFile = 3051,
    NullInKey = 3058,
    TooFewParameters = 3061,
    CannotExecuteSelect = 3065,
    SyntaxError = 3075,
    TableOrQueryNotFound = 3078,
    UndefinedFunction = 3085,
    CannotSortMemo = 3117,
    NotInAggregate = 3122,
    InvalidName = 3125,
    InvalidBookmark = 3159,
    FieldTooSmall = 3163,
    RecordDeleted = 3167,
    FieldDefinedTwice = 3191,
    RecordChanged = 3197, // another program changed the row while it was being changed here
    RelatedRecordsExist = 3200,
    RelatedRecordRequired = 3201,
    DatabaseExists = 3204,
    TableLocked = 3211,
    InvalidOperation = 3219,
    NotSupported = 3251,
    InvalidFieldType = 3259,
    NoFieldDefined = 3264,
    ItemNotFound = 3265,
    FieldInIndex = 3280,
    PrimaryKeyExists = 3283,
    IndexExists = 3284,
    FieldInRelation = 3303,
    UnionColumnsDiffer = 3307,
    NullValue = 3314,
    ZeroLengthString = 3315,
    ValidationRule = 3317,
    UnrecognizedFormat = 3343,
    NumericOverflow = 3349,
    FileInUse = 3356,
    TooComplex = 3360, // nested deeper, or holding more values, than the engine or SQLite takes
    RelationWithoutFields = 3366,
    ObjectInvalid = 3420,
    ConversionError = 3421,
    ActionCancelled = 3426,
    TypeMismatch = 3464,
};

} // namespace vestrel::db
