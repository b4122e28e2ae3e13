#pragma once

#include "db/detail/Connection.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace vestrel::db::detail {

// One handle made by OpenDatabase/CreateDatabase.
struct DatabaseState
{
    std::shared_ptr<Connection> connection; // null once closed
    QString name;
    bool readOnly = false;
    int recordsAffected = 0;
    // Who opened it (HolderScope), and when: the count of handles opened up to it.
    QPointer<QObject> holder;
    quint64 serial = 0;

    ~DatabaseState();
    // The connection, or 3420 when the handle is closed.
    Connection &Live() const;
    void Close();
};

// The default workspace: its open handles and its transaction.
struct WorkspaceState
{
    bool inTransaction = false;
    std::vector<std::shared_ptr<Connection>> joined;
    // The connection its files share while any is open.
    std::weak_ptr<Session> session;
    std::vector<std::weak_ptr<DatabaseState>> databases;
    // How many handles have been opened.
    quint64 opened = 0;

    static WorkspaceState &Instance();
    void Forget(const DatabaseState *state);
};

} // namespace vestrel::db::detail
