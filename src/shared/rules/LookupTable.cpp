/*
 * Opens and edits the pick lists. TraitsOf maps each LookupList to its table, stored query and
 * caption, and Open turns those into a recordset, making a missing query again from its declared
 * text. The table and database kept with it let Contains, Add and Delete look a name up through a
 * parameterized query. A list without a table, whether a snapshot or one from OpenStatement,
 * refuses every change. Entries reads names and bookmarks from the recordset opened at Open, and
 * DeleteRow and Row move that same recordset to a bookmark.
 */
#include "shared/rules/LookupTable.h"

#include "datastore/DbCreator.h"
#include "datastore/Schema.h"
#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "db/QueryDef.h"
#include "db/SqlExtensions.h"

#include <array>
#include <optional>

namespace vestrel::shared {

const LookupListTraits &TraitsOf(LookupList list)
{
    // Indexed by the enum's value, so the rows must stay in LookupList's order, LastNames first
    // and Churches seventh.
    static const std::array<LookupListTraits, 7> traits{{
        {QStringLiteral("Last Name"), QStringLiteral("LNameLookup"), QStringLiteral("Last Name:")},
        {QStringLiteral("First Name"), QStringLiteral("FNameLookup"), QStringLiteral("First Name:")},
        {QStringLiteral("Religion"), QStringLiteral("ReligionLookup"), QStringLiteral("Religion:")},
        {QStringLiteral("Priests"), QStringLiteral("PriestsLookup"), QStringLiteral("Minister:")},
        {QStringLiteral("Schools"), QStringLiteral("SchoolsLookup"), QStringLiteral("School:")},
        {QStringLiteral("Teachers"), QStringLiteral("TeachersLookup"), QStringLiteral("Teacher:")},
        {QStringLiteral("Churches"), QStringLiteral("ChurchesLookup"), QStringLiteral("Church:")},
    }};
    return traits[static_cast<std::size_t>(list)];
}

LookupTable LookupTable::Open(const db::Database &database, const QString &queryName, const QString &table,
                              const QString &sql)
{
    const datastore::QuerySpec *declared = datastore::FindStoredQuery(queryName);
    // The declared text wins over the caller's sql; when neither exists, text is empty and the
    // query is opened as it stands.
    const QString text = declared ? declared->sql : sql;
    // Only a list with a table to change gets an updatable dynaset.
    const db::RecordsetType type = table.isEmpty() ? db::RecordsetType::Snapshot : db::RecordsetType::Dynaset;
    LookupTable list;
    list.m_database = database;
    list.m_table = table;
    const auto open = [&] { return database.OpenRecordset(queryName, type); };
    // A query nobody declared cannot be made again: the engine's own error goes to the caller.
    list.m_rows = text.isEmpty() ? open() : datastore::CreateIfMissing(database, queryName, text, open);
    return list;
}

LookupTable LookupTable::Open(const db::Database &database, LookupList list)
{
    const LookupListTraits &traits = TraitsOf(list);
    // No sql is passed, so the list's query text comes from the declared queries alone.
    return Open(database, traits.query, traits.table);
}

LookupTable LookupTable::OpenStatement(const db::Database &database, const QString &statement)
{
    LookupTable list;
    list.m_database = database;
    // No table is set, so CanChange is false and the list is read-only.
    list.m_rows = database.OpenRecordset(statement, db::RecordsetType::Snapshot);
    return list;
}

std::vector<LookupTable::Entry> LookupTable::Entries() const
{
    std::vector<Entry> entries;
    db::Recordset rows = m_rows;
    // MoveFirst is only called when there is at least one row.
    if (rows.RecordCount() == 0)
        return entries;
    for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
        const db::FieldValue name = rows.Field(QStringLiteral("Name"));
        // Null names are skipped, so there can be fewer entries than rows.
        if (!name.IsNull())
            entries.push_back({name.ToString(), rows.Bookmark()});
    }
    return entries;
}

db::QueryDef LookupTable::NameQuery(const QString &statement, const QString &name) const
{
    // The name travels as the parameter pName and is never pasted into the SQL. Only the statement
    // prefix and the table name, as db::QuoteSqlName quotes it, are joined before " Where Name =
    // pName".
    db::QueryDef query = m_database.CreateQueryDef(QString(), QStringLiteral("PARAMETERS pName STRING; ") +
                                                                  statement + db::QuoteSqlName(m_table) +
                                                                  QStringLiteral(" Where Name = pName"));
    query.Parameters(QStringLiteral("pName")) = name;
    return query;
}

bool LookupTable::Contains(const QString &name) const
{
    // A read-only list has no table to search, so it holds nothing.
    if (!CanChange())
        return false;
    return NameQuery(QStringLiteral("Select * From "), name)
               .OpenRecordset(db::RecordsetType::Snapshot)
               .RecordCount() > 0;
}

bool LookupTable::Add(const QString &name) const
{
    // A read-only list or a blank name adds nothing and gives false.
    if (!CanChange() || name.trimmed().isEmpty())
        return false;
    // Looked for inside the write that adds it, so two computers learning one name add it once.
    std::optional<db::Transaction> own;
    // A transaction is opened here only when the first workspace is not in one already; inside a
    // caller's transaction, the caller's commit decides.
    if (!db::DBEngine::Workspaces(0).InTransaction())
        own.emplace();
    // A duplicate returns false before any row is written.
    if (Contains(name))
        return false;
    // The row is written to the table itself, not through the list's own recordset.
    db::Recordset table = m_database.OpenRecordset(m_table, db::RecordsetType::Table);
    table.AddNew();
    table.Field(QStringLiteral("Name")) = name;
    table.Update();
    if (own)
        own->Commit();
    return true;
}

bool LookupTable::Delete(const QString &name) const
{
    if (!CanChange())
        return false;
    db::Recordset found =
        NameQuery(QStringLiteral("Select * From "), name).OpenRecordset(db::RecordsetType::Dynaset);
    if (found.RecordCount() == 0)
        return false;
    // Only the first matching row goes; any other rows of the same name stay.
    found.MoveFirst();
    found.Delete();
    return true;
}

void LookupTable::DeleteRow(const QByteArray &row, const QString &name)
{
    m_rows.SetBookmark(row);
    // Nothing of the row is read as it is reached: the delete compares it with the name the list showed.
    m_rows.BeginChange({{QStringLiteral("Name"), name}});
    m_rows.Delete();
}

const db::Recordset &LookupTable::Row(const QByteArray &row)
{
    // This is the same recordset each call moves, so a reference kept from an earlier call stands
    // on the row of the latest one.
    m_rows.SetBookmark(row);
    return m_rows;
}

} // namespace vestrel::shared
