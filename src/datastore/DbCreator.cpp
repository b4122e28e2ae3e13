/*
 * Builds the program's data files from their declared schemas, and adds pieces to files that
 * already exist. SchemaOf picks a file's spec. DbCreator resolves its folder and path, and for the
 * lookup file adds this church's Churches row. It then hands off to BuildDatabaseFile, which
 * creates the file under a temporary name, makes each table through MakeTable (fields, table,
 * indexes, seed rows), then the relations and queries, and renames it into place.
 * OpenCreatingIfMissing and StoredQuery retry once after making what was missing. AddRows,
 * AddSeedRows, RenameSeededChurch and EnsureQuery work on open files.
 */
#include "datastore/DbCreator.h"

#include "datastore/FileNames.h"
#include "datastore/GaugeSteps.h"

#include "db/DBEngine.h"
#include "ui/DataGaugeService.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

namespace vestrel::datastore {

const DatabaseSpec &SchemaOf(DataFile file)
{
    switch (file) {
    case DataFile::Parish:
        return ParishSchema();
    case DataFile::Sacrament:
        return SacramentSchema();
    case DataFile::Applicant:
        return ApplicantSchema();
    case DataFile::Lookup:
        return LookupSchema();
    case DataFile::Ministry:
        return MinistrySchema();
    }
    // Reached only for a value outside the listed enumerators, which gets the parish schema.
    return ParishSchema();
}

void MakeTable(const db::Database &database, const TableSpec &table, const std::function<void()> &tick)
{
    // Fields are appended to the definition before the definition joins TableDefs; indexes are
    // then made on the stored table, read back by name.
    db::TableDef def = database.CreateTableDef(table.name);
    for (const FieldSpec &decl : table.fields) {
        db::Field field = def.CreateField(decl.name, decl.type, decl.size);
        field.SetRequired(decl.IsRequired());
        field.SetAllowZeroLength(decl.AllowZeroLength());
        def.Fields().Append(field);
        // Ticks once per field, once for the table and once per index: a table of 5 fields and 2
        // indexes ticks 8 times.
        if (tick)
            tick();
    }
    database.TableDefs().Append(def);
    if (tick)
        tick();
    if (!table.indexes.empty()) {
        db::TableDef made = database.TableDefs().Item(table.name);
        for (const IndexSpec &decl : table.indexes) {
            db::Index index = made.CreateIndex(decl.name);
            index.SetFields(decl.fields);
            index.SetPrimary(decl.primary);
            index.SetUnique(decl.unique);
            made.Indexes().Append(index);
            if (tick)
                tick();
        }
    }
    // Seed rows go in last, once the indexes exist.
    if (!table.rows.empty())
        AddRows(database, table.name, table.rows);
}

void MakeRelation(const db::Database &database, const RelationSpec &decl)
{
    db::Relation relation =
        database.CreateRelation(decl.name, decl.table, decl.foreignTable, decl.attributes);
    // A relation links exactly one field pair: decl.field in the table to decl.foreignField in the
    // foreign table.
    db::Field field = relation.CreateField(decl.field);
    field.SetForeignName(decl.foreignField);
    relation.Fields().Append(field);
    database.Relations().Append(relation);
}

void AddRows(const db::Database &database, const QString &tableName, const std::vector<SeedRow> &rows)
{
    db::Recordset rs = database.OpenRecordset(tableName, db::RecordsetType::Table);
    for (const SeedRow &row : rows) {
        rs.AddNew();
        for (const auto &[name, value] : row)
            rs.Field(name) = value;
        rs.Update();
    }
    rs.Close();
}

void AddRow(const db::Database &database, const QString &tableName, const SeedRow &row)
{
    AddRows(database, tableName, {row});
}

void AddSeedRows(const db::Database &database, DataFile file, const QString &tableName)
{
    // The name is matched ignoring case and the rows are added under the schema's spelling; a name
    // matching no table adds nothing.
    for (const TableSpec &table : SchemaOf(file).tables) {
        if (table.name.compare(tableName, Qt::CaseInsensitive) == 0)
            AddRows(database, table.name, table.rows);
    }
}

void RenameSeededChurch(const db::Database &lookup, const QString &oldName, const ChurchAddress &church)
{
    // Every row whose Name equals oldName exactly, with case counted, is overwritten with each
    // field of the freshly built row, Name included.
    const SeedRow seeded = NewLookupChurchRow(church);
    db::Recordset churches = lookup.OpenRecordset(QStringLiteral("Churches"), db::RecordsetType::Table);
    for (; !churches.Eof(); churches.MoveNext()) {
        if (churches.Field(QStringLiteral("Name")).ToString() != oldName)
            continue;
        churches.Edit();
        for (const auto &[name, value] : seeded)
            churches.Field(name) = value;
        churches.Update();
    }
    churches.Close();
}

bool EnsureQuery(const db::Database &database, const QuerySpec &query)
{
    // Only the name is checked: an existing query of that name keeps its SQL even when it differs
    // from query.sql.
    if (database.QueryDefs().Contains(query.name))
        return false;
    database.CreateQueryDef(query.name, query.sql);
    return true;
}

db::QueryDef StoredQuery(const db::Database &database, const QString &queryName)
{
    // A name that is not declared is fetched directly, so its error reaches the caller; a declared
    // one is remade from its declared SQL and fetched again.
    const QuerySpec *declared = FindStoredQuery(queryName);
    if (!declared)
        return database.QueryDefs().Item(queryName);
    return CreateIfMissing(database, declared->name, declared->sql,
                           [&] { return database.QueryDefs().Item(queryName); });
}

DbCreator::DbCreator(DataStoreContext context, ui::DataGauge *gauge)
    : m_context(std::move(context)), m_gauge(gauge)
{
}

QString DbCreator::FolderOf(DataFile file, const QString &folder) const
{
    // The applicant and ministry files always lie in the data folder.
    const bool ownFolder =
        file == DataFile::Parish || file == DataFile::Sacrament || file == DataFile::Lookup;
    return ownFolder && !folder.isEmpty() ? folder : m_context.gDataDir;
}

QString DbCreator::PathOf(DataFile file, const QString &folder) const
{
    return DataStoreContext::JoinPath(FolderOf(file, folder), SchemaOf(file).fileName);
}

void DbCreator::CreateParishDb(const QString &folder) const
{
    Create(DataFile::Parish, folder);
}

void DbCreator::CreateSacramentDb(const QString &folder) const
{
    Create(DataFile::Sacrament, folder);
}

void DbCreator::CreateLookupDb(const QString &folder) const
{
    Create(DataFile::Lookup, folder);
}

void DbCreator::CreateApplicantDb() const
{
    Create(DataFile::Applicant);
}

void DbCreator::CreateMinistryDb() const
{
    Create(DataFile::Ministry);
}

void DbCreator::Create(DataFile file, const QString &folder) const
{
    // Only the lookup file gets an extra row: a Churches row built from the context's church.
    std::vector<TableRow> extraRows;
    if (file == DataFile::Lookup)
        extraRows.push_back({QStringLiteral("Churches"), NewLookupChurchRow(m_context.church)});
    BuildDatabaseFile(SchemaOf(file), FolderOf(file, folder), extraRows, m_gauge);
}

db::Database DbCreator::OpenCreatingIfMissing(DataFile file, const QString &folder) const
{
    const QString path = PathOf(file, folder);
    // A missing-file error from OpenDatabase makes the file at the same folder and opens it once
    // more.
    return CreateIfMissing(file, folder, [&] { return db::DBEngine::Workspaces(0).OpenDatabase(path); });
}

void BuildDatabaseFile(const DatabaseSpec &decl, const QString &folder,
                       const std::vector<TableRow> &extraRows, ui::DataGauge *gauge)
{
    const QString target = DataStoreContext::JoinPath(folder, decl.fileName);
    // The folder is checked before the name, so a missing folder gives InvalidPath even when the
    // file is absent.
    if (!QFileInfo(folder).isDir())
        throw db::EngineError(db::ErrorNumber::InvalidPath);
    // Finds the name in any case: "PARISHIO.MDB" in the folder stops "Parishio.mdb" from being
    // made.
    if (const QString there = FindFileNoCase(folder, decl.fileName); !there.isEmpty()) {
        // A folder under the file's name is not a database that exists: it stops the file being made.
        if (QFileInfo(there).isDir())
            throw db::EngineError(db::ErrorNumber::CannotOpenFile,
                                  QStringLiteral("A folder is in the way: %1 is a folder, so the data file %2 "
                                                 "cannot be made there. Move or rename the folder and try again.")
                                      .arg(there, decl.fileName));
        throw db::EngineError(db::ErrorNumber::DatabaseExists, QStringLiteral("Database already exists."));
    }

    // Built under a name of its own and renamed into place when complete. A file left under that name by
    // an interrupted run is a half-made one of ours.
    const QString temp =
        DataStoreContext::JoinPath(folder, QStringLiteral("~") + decl.fileName + QStringLiteral(".new"));
    auto removeTemp = [&] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    // For "Parishio.mdb" the temporary file is "~Parishio.mdb.new"; a copy left by an earlier run,
    // and its journal, are removed before the create.
    removeTemp();

    std::optional<ui::GaugeScope> progress;
    // The scope shows the first table's caption; later tables change the caption only when they
    // have one, so a table with an empty caption keeps the previous one.
    if (gauge)
        progress.emplace(*gauge, decl.tables.front().caption);
    GaugeSteps steps(decl, gauge);

    db::Database database;
    try {
        database = db::DBEngine::Workspaces(0).CreateDatabase(temp, QString::fromLatin1(kDataFileLocale));
        bool first = true;
        for (const TableSpec &table : decl.tables) {
            if (!first && gauge && !table.caption.isEmpty())
                gauge->SetCaption(table.caption);
            first = false;
            MakeTable(database, table, [&] { steps.Tick(); });
            // Extra rows go in after the table's own seed rows.
            for (const TableRow &extra : extraRows) {
                if (extra.table == table.name)
                    AddRow(database, table.name, extra.row);
            }
        }
        // A family deleted in a file made at any time takes its spouse, children, gifts and pledges along.
        for (const RelationSpec &relation : decl.relations)
            MakeRelation(database, relation);
        for (const QuerySpec &query : decl.queries)
            database.CreateQueryDef(query.name, query.sql);
        // Closed before the rename, so no handle stays open on the file once it takes its name.
        database.Close();
    } catch (...) {
        // On any error the temporary file is closed if open, removed with its journal, and the
        // error rethrown.
        if (database.IsOpen())
            database.Close();
        removeTemp();
        throw;
    }
    if (!MoveIntoPlace(temp, target)) {
        // errno is saved at once, before the file removals below can overwrite it.
        const int cause = errno;
        removeTemp();
        // If a file of that name appeared during the build, the error is DatabaseExists rather
        // than the generic rename failure.
        if (!FindFileNoCase(folder, decl.fileName).isEmpty())
            throw db::EngineError(db::ErrorNumber::DatabaseExists,
                                  QStringLiteral("Database already exists."));
        throw db::EngineError(db::ErrorNumber::CannotOpenFile,
                              QStringLiteral("Couldn't put the new file in place as '%1': %2")
                                  .arg(target, QString::fromLocal8Bit(std::strerror(cause))));
    }
}

} // namespace vestrel::datastore
