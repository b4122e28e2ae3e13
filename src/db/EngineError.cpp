/*
 * Gives each ErrorNumber its fixed English message, and builds the program's own errors for file
 * problems. These name the file and, with native separators, its path or folder. The number-only
 * constructor fills the message from MessageFor. OnDiskOf swaps a bare disk error for one that
 * names a path. NoTableText and NoFieldText return only text, for callers to wrap in an error of
 * their choosing.
 */
#include "db/EngineError.h"

#include <QDir>
#include <QFileInfo>

namespace vestrel::db {

QString EngineError::MessageFor(ErrorNumber number)
{
    // No default: the compiler names a number added without its message.
    switch (number) {
    case ErrorNumber::FileNotFound:
        return QStringLiteral("File not found");
    // The Reserved text keeps its %1 marker; MessageFor returns it unfilled.
    case ErrorNumber::Reserved:
        return QStringLiteral("Reserved error (%1); there is no message for this error.");
    case ErrorNumber::InvalidArgument:
        return QStringLiteral("Invalid argument.");
    case ErrorNumber::TableExists:
        return QStringLiteral("Table already exists.");
    case ErrorNumber::ObjectExists:
        return QStringLiteral("Object already exists.");
    case ErrorNumber::IndexNotFound:
        return QStringLiteral("Index not found.");
    case ErrorNumber::NoCurrentIndex:
        return QStringLiteral("Operation invalid without a current index.");
    case ErrorNumber::UpdateWithoutEdit:
        return QStringLiteral("Update or CancelUpdate without AddNew or Edit.");
    case ErrorNumber::NoCurrentRecord:
        return QStringLiteral("No current record.");
    case ErrorNumber::DuplicateKey:
        return QStringLiteral("Can't have duplicate key; index changes were unsuccessful.");
    case ErrorNumber::CouldNotFindFile:
        return QStringLiteral("Couldn't find file.");
    case ErrorNumber::FileAlreadyInUse:
        return QStringLiteral("Couldn't use the file; file already in use.");
    case ErrorNumber::DiskFull:
        return QStringLiteral("Not enough space on disk.");
    case ErrorNumber::ReadOnly:
        return QStringLiteral("Can't update.  Database or object is read-only.");
    case ErrorNumber::NoTransaction:
        return QStringLiteral(
            "You tried to commit or rollback a transaction without first beginning a transaction.");
    case ErrorNumber::ResourceExceeded:
        return QStringLiteral("System resource exceeded.");
    case ErrorNumber::DiskError:
        return QStringLiteral("Disk or network error.");
    case ErrorNumber::InvalidPath:
        return QStringLiteral("Not a valid path.");
    case ErrorNumber::CannotOpenFile:
        return QStringLiteral("The engine couldn't open the file.  It is already opened exclusively by "
                              "another user, or you need permission to view its data.");
    case ErrorNumber::NullInKey:
        return QStringLiteral("Index or primary key can't contain a Null value.");
    case ErrorNumber::TooFewParameters:
        return QStringLiteral("Too few parameters.");
    case ErrorNumber::CannotExecuteSelect:
        return QStringLiteral("Cannot execute a select query.");
    case ErrorNumber::SyntaxError:
        return QStringLiteral("Syntax error in expression.");
    case ErrorNumber::TableOrQueryNotFound:
        return QStringLiteral("Couldn't find input table or query.");
    case ErrorNumber::UndefinedFunction:
        return QStringLiteral("Undefined function in expression.");
    case ErrorNumber::CannotSortMemo:
        return QStringLiteral("Can't sort on Memo or OLE object.");
    case ErrorNumber::NotInAggregate:
        return QStringLiteral("You tried to execute a query that does not include a specified expression as "
                              "part of an aggregate function.");
    case ErrorNumber::InvalidName:
        return QStringLiteral("Not a valid name.");
    case ErrorNumber::InvalidBookmark:
        return QStringLiteral("Not a valid bookmark.");
    case ErrorNumber::FieldTooSmall:
        return QStringLiteral("The field is too small to accept the amount of data you attempted to add.  "
                              "Try inserting or pasting less data.");
    case ErrorNumber::RecordDeleted:
        return QStringLiteral("Record is deleted.");
    case ErrorNumber::RecordChanged:
        return QStringLiteral("This record was changed or replaced elsewhere while you were editing it, so "
                              "nothing was saved. Cancel to see it as it now stands.");
    case ErrorNumber::FieldDefinedTwice:
        return QStringLiteral("Can't define field more than once.");
    case ErrorNumber::RelatedRecordsExist:
        return QStringLiteral("Can't delete or change record.  Since related records exist in another table, "
                              "referential integrity rules would be violated.");
    case ErrorNumber::RelatedRecordRequired:
        return QStringLiteral("Can't add or change record.  Referential integrity rules require a related "
                              "record in the parent table.");
    case ErrorNumber::DatabaseExists:
        return QStringLiteral("Database already exists.");
    case ErrorNumber::TableLocked:
        return QStringLiteral("Couldn't lock table; currently in use.");
    case ErrorNumber::InvalidOperation:
        return QStringLiteral("Invalid operation.");
    case ErrorNumber::NotSupported:
        return QStringLiteral("Operation is not supported for this type of object.");
    case ErrorNumber::InvalidFieldType:
        return QStringLiteral("Invalid field data type.");
    case ErrorNumber::NoFieldDefined:
        return QStringLiteral("No field defined--cannot append TableDef or Index.");
    case ErrorNumber::ItemNotFound:
        return QStringLiteral("Name not found in this collection.");
    case ErrorNumber::FieldInIndex:
        return QStringLiteral("Can't delete a field that is part of an index or is needed by the system.");
    case ErrorNumber::PrimaryKeyExists:
        return QStringLiteral("Primary key already exists.");
    case ErrorNumber::IndexExists:
        return QStringLiteral("Index already exists.");
    case ErrorNumber::FieldInRelation:
        return QStringLiteral("Can't delete this field.  It's part of one or more relationships.");
    case ErrorNumber::UnionColumnsDiffer:
        return QStringLiteral(
            "The number of columns in the two selected tables or queries of a union query do "
            "not match.");
    case ErrorNumber::NullValue:
        return QStringLiteral("Field can't contain a null value.");
    case ErrorNumber::ZeroLengthString:
        return QStringLiteral("Field can't be a zero-length string.");
    case ErrorNumber::ValidationRule:
        return QStringLiteral("One or more values are prohibited by the validation rule set for the table.");
    case ErrorNumber::UnrecognizedFormat:
        // The short text for this number. DamagedFile and LostDefinition build fuller messages
        // under the same number.
        return QStringLiteral("Unrecognized database format: not a Vestrel data file.");
    case ErrorNumber::NumericOverflow:
        return QStringLiteral("Numeric field overflow.");
    case ErrorNumber::FileInUse:
        return QStringLiteral("You attempted to open a database that is already opened exclusively by "
                              "another user, or that is in use.");
    case ErrorNumber::TooComplex:
        return QStringLiteral("The expression is too complex.");
    case ErrorNumber::RelationWithoutFields:
        return QStringLiteral("Can't append a relation with no fields defined.");
    case ErrorNumber::ObjectInvalid:
        return QStringLiteral("Object invalid or no longer set.");
    case ErrorNumber::ConversionError:
        return QStringLiteral("Data type conversion error.");
    case ErrorNumber::ActionCancelled:
        return QStringLiteral("The action was cancelled by an associated object.");
    case ErrorNumber::TypeMismatch:
        return QStringLiteral("Data type mismatch in criteria expression.");
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an int; it
    // gets an empty message.
    return QString();
}

// The file name goes in alone as %1, and the whole path as %2 through QDir::toNativeSeparators, so
// "/" shows as "\" on Windows.
EngineError EngineError::DamagedFile(const QString &path)
{
    return EngineError(
        ErrorNumber::UnrecognizedFormat,
        QStringLiteral("%1 is damaged or is not a Vestrel data file (%2). Repair it with File > "
                       "Repair Database, or restore it from a backup.")
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)));
}

EngineError EngineError::InUseElsewhere(const QString &path)
{
    // Differs from HeldElsewhere only in saying that the file could not be opened; both carry
    // FileAlreadyInUse.
    return EngineError(
        ErrorNumber::FileAlreadyInUse,
        QStringLiteral("%1 (%2) is in use on another computer or by another program just now, "
                       "so it could not be opened. Nothing was changed: try again in a moment.")
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)));
}

EngineError EngineError::HeldElsewhere(const QString &path)
{
    // The same number and wording as InUseElsewhere without the clause about opening, so the text
    // does not claim an open failed.
    return EngineError(ErrorNumber::FileAlreadyInUse,
                       QStringLiteral("%1 (%2) is in use on another computer or by another program just now. "
                                      "Nothing was changed: try again in a moment.")
                           .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)));
}

EngineError EngineError::LostDefinition(const QString &path, const QString &what)
{
    // what is put in the sentence as given, as %3, so it must read as a noun phrase after "has
    // lost". Its number is UnrecognizedFormat, the same as DamagedFile, so only the text tells the
    // two apart.
    return EngineError(
        ErrorNumber::UnrecognizedFormat,
        QStringLiteral("%1 (%2) has lost %3, as when another program rebuilds a table: without it "
                       "deletions and changes would not keep its records together, so nothing is "
                       "written into it. Repair it with File > Repair Database, which makes it again where "
                       "the records allow, or restore it from a backup.")
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path), what));
}

EngineError EngineError::DiskFull(const QString &path)
{
    // Carries the DiskFull number, so OnDiskOf can hand back this path-naming form in place of an
    // error that has the same number but no path.
    return EngineError(
        ErrorNumber::DiskFull,
        QStringLiteral("The disk that holds %1 (%2) is full: nothing was saved. Free some space "
                       "on that disk and try again.")
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)));
}

EngineError EngineError::DiskNotWritten(const QString &path)
{
    // Carries DiskError, the number OnDiskOf maps to this message.
    return EngineError(
        ErrorNumber::DiskError,
        QStringLiteral("The disk that holds %1 (%2) cannot be written: nothing was saved. Free "
                       "some space on that disk, or check that it is still there, and try again.")
            .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)));
}

EngineError EngineError::NotWritableHere(const QString &path)
{
    // Unlike the errors above, this one names the folder through absolutePath() rather than the
    // file's own path, since the folder is what must be made writable.
    const QFileInfo info(path);
    return EngineError(
        ErrorNumber::CannotOpenFile,
        QStringLiteral("%1 cannot be written from here: Vestrel may read it but not write to it or to its "
                       "folder %2. Nothing was saved. Ask whoever looks after the computers to let Vestrel "
                       "write to that folder and its files, then try again.")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
}

EngineError EngineError::FolderNotWritable(const QString &path)
{
    const QFileInfo info(path);
    // NotWritableHere, FolderNotWritable, FileNotWritable and ReplacedMeanwhile all carry
    // CannotOpenFile, so a caller that needs to know which one occurred has only the text to go
    // by.
    return EngineError(
        ErrorNumber::CannotOpenFile,
        QStringLiteral(
            "%1 could not be saved to: Vestrel may write to it, but not make files in its folder %2, "
            "and each save needs a file of its own there for a moment. Nothing was saved. Ask "
            "whoever looks after the computers to let Vestrel write to that folder, then try again.")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
}

EngineError EngineError::FileNotWritable(const QString &path)
{
    const QFileInfo info(path);
    return EngineError(
        ErrorNumber::CannotOpenFile,
        QStringLiteral("%1 in the folder %2 cannot be written any more: it was made read-only while it was "
                       "open here. Nothing was saved. Ask whoever looks after the computers to let Vestrel "
                       "write to it again, then try again.")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
}

EngineError EngineError::ReplacedMeanwhile(const QString &path)
{
    const QFileInfo info(path);
    return EngineError(
        ErrorNumber::CannotOpenFile,
        QStringLiteral("%1 in the folder %2 was replaced by another computer or program (a repair, a restore "
                       "or the year end) while it was open here. Nothing was saved. Close this window and "
                       "open it again to work on the file as it is now.")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
}

EngineError EngineError::OnDiskOf(const QString &path) const
{
    // The DiskFull case is tested before DiskError. Each of the two cases returns a new error
    // naming path; any other error is returned as a copy of itself, path unused.
    if (Is(ErrorNumber::DiskFull))
        return DiskFull(path);
    if (Is(ErrorNumber::DiskError))
        return DiskNotWritten(path);
    return *this;
}

QString EngineError::NoTableText(const QString &path, const QString &table)
{
    // Only the file name is given here, not the path, and the table name is put in as given.
    return QStringLiteral("%1 has no table %2.").arg(QFileInfo(path).fileName(), table);
}

QString EngineError::NoFieldText(const QString &path, const QString &table, const QString &field)
{
    // QString::arg with several arguments fills every occurrence of a marker, so %2 puts the file
    // name both in the first sentence and in the restore advice.
    return QStringLiteral("The table %1 of %2 (%3) has no field %4: another program has changed the table. "
                          "Restore %2 from a backup (File > Backup or Restore Files > Restore File to Hard "
                          "Disk).")
        .arg(table, QFileInfo(path).fileName(), QDir::toNativeSeparators(path), field);
}

// Delegates to the two-argument constructor, so a number without a listed message gets an empty
// one.
EngineError::EngineError(ErrorNumber number) : EngineError(number, MessageFor(number)) {}

// m_what holds the message once more, converted by toStdString (UTF-8) when the error is built.
EngineError::EngineError(ErrorNumber number, const QString &message)
    : m_number(number), m_message(message), m_what(message.toStdString())
{
}

} // namespace vestrel::db
