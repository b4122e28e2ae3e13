#pragma once

#include "db/Database.h"
#include "db/Recordset.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The pick lists' names, as the record forms (family, registers) find, add and delete them.
namespace vestrel::shared {

// The lists of Lookup.mdb: each a table with a column Name, read through its stored query.
enum class LookupList { LastNames, FirstNames, Religions, Priests, Schools, Teachers, Churches };

struct LookupListTraits
{
    QString table;   // "Last Name"
    QString query;   // "LNameLookup"
    QString caption; // the label above the list, "Last Name:"
};
const LookupListTraits &TraitsOf(LookupList list);

// One pick list as it is opened: the rows of a stored query that yields a column Name, read afresh at each
// opening so adding and deleting act on current rows. The names a user types are bound into the statements,
// never written into them, so a name holding " or ' is found, added and deleted like any other.
class LookupTable
{
public:
    // Opens the stored query of the database, made again from its declared text (datastore::FindStoredQuery,
    // else `sql`) when the file lacks it. With a table the list can be changed (a dynaset); without one it is
    // a read-only snapshot (the distinct values of a data file).
    static LookupTable Open(const db::Database &database, const QString &queryName, const QString &table,
                            const QString &sql = {});
    static LookupTable Open(const db::Database &database, LookupList list);
    // A read-only list of the rows a statement of the program's own yields.
    static LookupTable OpenStatement(const db::Database &database, const QString &statement);

    // A row of the list: its name and where it stands, so choosing or deleting an entry reaches that row
    // even when two rows share a name.
    struct Entry
    {
        QString name;
        QByteArray row;
    };
    // The rows whose Name is not Null, in the query's order.
    std::vector<Entry> Entries() const;

    // Whether the table holds the name (compared as the database compares text: without regard to case).
    bool Contains(const QString &name) const;
    // Adds the name unless it is blank after trimming or the table holds it already; true when added.
    bool Add(const QString &name) const;
    // Deletes the first row of that name; true when there was one.
    bool Delete(const QString &name) const;
    // Deletes the row of an entry, only as the list showed it (`name`): one changed or put in its place
    // elsewhere since is refused (3197) and stays.
    void DeleteRow(const QByteArray &row, const QString &name);
    // The list's recordset standing on the row of an entry (to read its other fields).
    const db::Recordset &Row(const QByteArray &row);

    bool CanChange() const { return !m_table.isEmpty(); }

private:
    db::QueryDef NameQuery(const QString &statement, const QString &name) const;

    db::Database m_database;
    QString m_table;
    db::Recordset m_rows;
};

} // namespace vestrel::shared
