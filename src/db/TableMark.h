#pragma once

#include "db/Database.h"

#include <QString>

namespace vestrel::db {

// What tells a reader whether the rows of a table may have changed since it read them, without reading them
// again. Two marks of one table, each taken inside a workspace transaction (the file's write lock held from
// there to its end), are equal only when no row of the table was written between them: through any handle
// of this program (its own writes move the mark as they are made), or by another program or computer. SQLite
// counts the commits others make to the whole file, so a commit elsewhere to any of its tables moves the mark
// too; a rollback moves it as well. A mark taken outside a transaction is only as good as the moment it was
// read.
struct TableMark
{
    QString file;          // the file's connection as this program has it open
    quint64 elsewhere = 0; // commits other connections made to the file
    quint64 here = 0;      // this program's writes to the table
    quint64 rollbacks = 0; // transactions rolled back on the file

    bool operator==(const TableMark &other) const = default;
};

// The table's mark now; inside a workspace transaction, taking it joins the transaction and takes the file's
// write lock first, waiting as a write waits.
TableMark MarkTable(const Database &database, const QString &table);

} // namespace vestrel::db
