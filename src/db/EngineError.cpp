#include "db/EngineError.h"

#include <QHash>

namespace vestrel::db {

QString EngineError::MessageFor(int number)
{
    static const QHash<int, QString> messages = {
        {53, QStringLiteral("File not found")},
        {3012, QStringLiteral("Object already exists.")},
        {3021, QStringLiteral("No current record.")},
        {3022, QStringLiteral("Can't have duplicate key; index changes were unsuccessful.")},
        {3024, QStringLiteral("Couldn't find file.")},
        {3027, QStringLiteral("Can't update.  Database or object is read-only.")},
        {3044, QStringLiteral("Not a valid path.")},
        {3061, QStringLiteral("Too few parameters.")},
        {3075, QStringLiteral("Syntax error in expression.")},
        {3078, QStringLiteral("Couldn't find input table or query.")},
        {3117, QStringLiteral("Can't sort on Memo or OLE object.")},
        {3122, QStringLiteral("You tried to execute a query that does not include a specified expression as "
                              "part of an aggregate function.")},
        {3163, QStringLiteral("The field is too small to accept the amount of data you attempted to add.  "
                              "Try inserting or pasting less data.")},
        {3167, QStringLiteral("Record is deleted.")},
        {3200, QStringLiteral("Can't delete or change record.  Since related records exist in another table, "
                              "referential integrity rules would be violated.")},
        {3201, QStringLiteral("Can't add or change record.  Referential integrity rules require a related "
                              "record in the parent table.")},
        {3211, QStringLiteral("Couldn't lock table; currently in use.")},
        {3265, QStringLiteral("Name not found in this collection.")},
        {3314, QStringLiteral("Field can't contain a null value.")},
        {3315, QStringLiteral("Field can't be a zero-length string.")},
        {3356, QStringLiteral("You attempted to open a database that is already opened exclusively by "
                              "another user, or that is in use.")},
        {3420, QStringLiteral("Object invalid or no longer set.")},
        {3426, QStringLiteral("The action was cancelled by an associated object.")},
        {3000, QStringLiteral("Reserved error (%1); there is no message for this error.")},
        {3001, QStringLiteral("Invalid argument.")},
        {3010, QStringLiteral("Table already exists.")},
        {3015, QStringLiteral("Index not found.")},
        {3019, QStringLiteral("Operation invalid without a current index.")},
        {3020, QStringLiteral("Update or CancelUpdate without AddNew or Edit.")},
        {3034, QStringLiteral(
                   "You tried to commit or rollback a transaction without first beginning a transaction.")},
        {3035, QStringLiteral("System resource exceeded.")},
        {3051, QStringLiteral("The engine couldn't open the file.  It is already opened exclusively by "
                              "another user, or you need permission to view its data.")},
        {3058, QStringLiteral("Index or primary key can't contain a Null value.")},
        {3065, QStringLiteral("Cannot execute a select query.")},
        {3125, QStringLiteral("Not a valid name.")},
        {3159, QStringLiteral("Not a valid bookmark.")},
        {3191, QStringLiteral("Can't define field more than once.")},
        {3204, QStringLiteral("Database already exists.")},
        {3219, QStringLiteral("Invalid operation.")},
        {3251, QStringLiteral("Operation is not supported for this type of object.")},
        {3259, QStringLiteral("Invalid field data type.")},
        {3264, QStringLiteral("No field defined--cannot append TableDef or Index.")},
        {3280, QStringLiteral("Can't delete a field that is part of an index or is needed by the system.")},
        {3283, QStringLiteral("Primary key already exists.")},
        {3284, QStringLiteral("Index already exists.")},
        {3303, QStringLiteral("Can't delete this field.  It's part of one or more relationships.")},
        {3307,
         QStringLiteral("The number of columns in the two selected tables or queries of a union query do "
                        "not match.")},
        {3317, QStringLiteral("One or more values are prohibited by the validation rule set for the table.")},
        {3343, QStringLiteral("Unrecognized database format: not a Vestrel data file.")},
        {3349, QStringLiteral("Numeric field overflow.")},
        {3366, QStringLiteral("Can't append a relation with no fields defined.")},
        {3421, QStringLiteral("Data type conversion error.")},
        {3464, QStringLiteral("Data type mismatch in criteria expression.")},
    };
    return messages.value(number);
}

EngineError::EngineError(int number) : EngineError(number, MessageFor(number)) {}

EngineError::EngineError(int number, const QString &message)
    : m_number(number), m_message(message), m_what(message.toStdString())
{
}

} // namespace vestrel::db
