#include "db/TableMark.h"

#include "db/detail/State.h"

namespace vestrel::db {

TableMark MarkTable(const Database &database, const QString &table)
{
    detail::Connection &connection = database.State()->Live();
    TableMark mark;
    // The statement joins the transaction open on the file, and with it the write lock, before it reads:
    // no other connection can commit from there to the transaction's end.
    detail::Statement version(connection, QStringLiteral("PRAGMA %1data_version").arg(connection.Prefix()));
    if (version.Step())
        mark.elsewhere = static_cast<quint64>(version.Int64(0));
    mark.file = connection.SchemaKey();
    mark.here = connection.DataVersion(detail::Connection::TableKey(table));
    mark.rollbacks = connection.RollbackEpoch();
    return mark;
}

} // namespace vestrel::db
