#pragma once

#include "datastore/KeptRows.h"
#include "startup/ChurchDefaults.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <vector>

namespace vestrel::startup {

// The program cannot start: the message says what is missing.
class StartupError : public std::runtime_error
{
public:
    explicit StartupError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &Message() const { return m_message; }

private:
    QString m_message;
};

// The church row (the first row of System) of the system database at path. A missing or unreadable
// file and a table without a row are StartupErrors naming the file.
SystemRowValues ReadChurchRow(const QString &systemDbPath);

// The church's own row of System: the program reads it at every start.
datastore::KeptRows KeptSystemRows();

// Whether the Users table holds any row.
bool UsersExist(const QString &systemDbPath);

// The eleven fields the church information form edits, in the order of its boxes.
const QStringList &ChurchInfoFields();
// The church's name and address fields, in the order of PlaceholderChurchAddress.
const QStringList &ChurchAddressFields();
// Whether start-up reads the church row's field, when Null, as the empty text. A box the secretary empties
// is stored as Null only then: elsewhere a Null stands for a default of the program's own (the religion,
// the data folder, the language, ...) or for a field start-up cannot go without (the church's name).
bool NullReadsAsEmpty(const QString &field);

// One field of the church row a form writes: the value it showed, as read, and the value it writes.
struct ChurchFieldWrite
{
    QString field;
    QVariant shown;
    QVariant value;
};
// Writes the fields given, and no other, onto the church row as the form showed it: the row is compared
// with `shown` inside the write, and a field changed elsewhere meanwhile is refused (3197) with nothing
// written. Nothing given writes nothing.
void SaveChurchInfo(const QString &systemDbPath, const std::vector<ChurchFieldWrite> &writes);

// Stores the form letter's body (`Letter` of the church row) over the body the form showed, as read; a
// body changed elsewhere meanwhile is refused (3197) with nothing written.
void SaveFormLetter(const QString &systemDbPath, const QVariant &letter, const QVariant &shown);

} // namespace vestrel::startup
