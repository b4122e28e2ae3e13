#pragma once

#include "datastore/KeptRows.h"
#include "startup/ChurchDefaults.h"

#include <QString>
#include <QStringList>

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
// Writes the eleven fields of the church row that have a value (an empty box is stored as empty text; a
// field without one keeps what it holds, Null included), and with them the name and address when `address`
// holds them.
void SaveChurchInfo(const QString &systemDbPath, const std::vector<std::optional<QString>> &values,
                    const QStringList &address = {});

} // namespace vestrel::startup
