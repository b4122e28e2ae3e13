#pragma once

#include "datastore/DataStoreContext.h"
#include "datastore/Schema.h"

#include "db/Database.h"
#include "db/EngineError.h"

#include <QString>

#include <functional>
#include <vector>

namespace vestrel::ui {
class DataGauge;
}

namespace vestrel::datastore {

const DatabaseSpec &SchemaOf(DataFile file);

// Makes a data file that does not exist yet, complete with its tables, fields, indexes, seed rows and stored
// queries, while the progress form names the table being made.
//
// Every creator runs to the end or throws the engine's error (db::EngineError): 3204 when the file exists
// already (whatever the case of its name; the file is left untouched), 3044 when the folder is missing. The
// file is built under a temporary name in the same folder and renamed into place only when it is complete,
// so a failure half-way never leaves a file that opens as if it were whole. When a creator returns, the file
// holds no open handle and the caller may open it at once and repeat what failed.
class DbCreator
{
public:
    // gauge: the progress form to show while a file is made (nullptr shows none).
    explicit DbCreator(DataStoreContext context, ui::DataGauge *gauge = nullptr);

    // folder: the folder to make the file in, without a trailing separator; empty means the data folder.
    void CreateParishDb(const QString &folder = {}) const;    // Parishio.mdb
    void CreateSacramentDb(const QString &folder = {}) const; // Sacramen.mdb
    void CreateLookupDb(const QString &folder = {}) const;    // Lookup.mdb, with this church's row
    // Always in the data folder, also when the caller shows a past year.
    void CreateApplicantDb() const; // Applican.mdb
    void CreateMinistryDb() const;  // Ministry.mdb

    void Create(DataFile file, const QString &folder = {}) const;

    // Runs `step` (typically an OpenDatabase); when it fails because the file is missing (53 or 3024), makes
    // the file in `folder` (empty: the data folder) and repeats the step once. Any other error, and any error
    // of the creator or of the repeated step, goes to the caller.
    template <class Step>
    auto CreateIfMissing(DataFile file, const QString &folder, Step &&step) const -> decltype(step())
    {
        try {
            return step();
        } catch (const db::EngineError &e) {
            if (!IsMissingFile(e))
                throw;
        }
        Create(file, folder);
        return step();
    }

    // Opens a data file, making it first when it is missing.
    db::Database OpenCreatingIfMissing(DataFile file, const QString &folder = {}) const;

    // The path a creator gives the file for a folder (empty: the data folder; the applicant and ministry
    // files are always made there).
    QString PathOf(DataFile file, const QString &folder = {}) const;

    static bool IsMissingFile(const db::EngineError &e)
    {
        return e.Is(db::ErrorNumber::FileNotFound) || e.Is(db::ErrorNumber::CouldNotFindFile);
    }

private:
    QString FolderOf(DataFile file, const QString &folder) const;

    DataStoreContext m_context;
    ui::DataGauge *m_gauge;
};

// Runs `step` (opening or executing a stored query); when the query is missing from `database` (3265 or
// 3078), makes it again from its SQL text and repeats the step once.
template <class Step>
auto CreateIfMissing(const db::Database &database, const QString &queryName, const QString &sql, Step &&step)
    -> decltype(step())
{
    try {
        return step();
    } catch (const db::EngineError &e) {
        if ((!e.Is(db::ErrorNumber::ItemNotFound) && !e.Is(db::ErrorNumber::TableOrQueryNotFound)) ||
            database.QueryDefs().Contains(queryName))
            throw;
    }
    database.CreateQueryDef(queryName, sql);
    return step();
}

// One of our stored queries of `database` (FindStoredQuery names it), made again from its declared text
// when the file lacks it.
db::QueryDef StoredQuery(const db::Database &database, const QString &queryName);

// A row a file gets besides the seed rows of its schema (built from the church defaults).
struct TableRow
{
    QString table;
    SeedRow row;
};

// Makes a database file of the schema in the folder: 3044 when the folder is missing, 3204 when the file
// exists (in any letter case). Built under a temporary name and renamed into place when complete; on an error
// nothing is left behind. The gauge (when given) shows the tables' captions and the plan's flood.
void BuildDatabaseFile(const DatabaseSpec &decl, const QString &folder,
                       const std::vector<TableRow> &extraRows, ui::DataGauge *gauge = nullptr);

// Makes one table of the schema in an open database: its fields in order, the table, its indexes and its
// rows. `tick` runs after each field, the table and each index.
void MakeTable(const db::Database &database, const TableSpec &table, const std::function<void()> &tick = {});

// Makes one relation of the schema in an open database.
void MakeRelation(const db::Database &database, const RelationSpec &relation);

// Adds rows, field by field; fields not named stay Null.
void AddRows(const db::Database &database, const QString &tableName, const std::vector<SeedRow> &rows);
void AddRow(const db::Database &database, const QString &tableName, const SeedRow &row);
// Gives a table of a data file the rows its schema seeds it with (the loose family of `Parishioners`), as a
// new file has them: for a table emptied since.
void AddSeedRows(const db::Database &database, DataFile file, const QString &tableName);
// The lookup file's `Churches` rows seeded under the church's name `oldName` take the church as now named:
// a file seeded while the name was still the build's placeholder lists the parish's own church instead.
void RenameSeededChurch(const db::Database &lookup, const QString &oldName, const ChurchAddress &church);

// Makes a stored query unless the database has one of that name already; true when it was made.
bool EnsureQuery(const db::Database &database, const QuerySpec &query);

} // namespace vestrel::datastore
