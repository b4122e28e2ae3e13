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
    };
    return messages.value(number);
}

EngineError::EngineError(int number) : EngineError(number, MessageFor(number)) {}

EngineError::EngineError(int number, const QString &message)
    : m_number(number), m_message(message), m_what(message.toStdString())
{
}

} // namespace vestrel::db
