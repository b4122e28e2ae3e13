#pragma once

#include "datastore/FileNames.h"
#include "db/FieldType.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace vestrel::datastore {

// The layout of every database file, declared once as data: the creators lay it down, the upgrade
// compares older files with it, the system-database tool builds from it and the tests check files against it.

// Field flags: Required (may not be Null) and Empty (a Text or Memo field may hold the empty string).
enum FieldFlag : unsigned { NoFlags = 0, Required = 1, Empty = 2 };

struct FieldSpec
{
    QString name;
    db::FieldType type;
    int size = 0; // characters, Text only
    unsigned flags = NoFlags;

    bool IsRequired() const { return (flags & Required) != 0; }
    bool AllowZeroLength() const { return (flags & Empty) != 0; }
};

struct IndexSpec
{
    QString name;
    QString fields; // field names joined by ";", bracketed where they hold blanks
    bool primary = false;
    bool unique = false;
};

// One row to add right after a table is made: field name and value; fields not named stay Null.
using SeedRow = std::vector<std::pair<QString, QVariant>>;

struct TableSpec
{
    QString name;
    std::vector<FieldSpec> fields;
    std::vector<IndexSpec> indexes; // appended after the table itself
    std::vector<SeedRow> rows;      // the placeholder row and seed rows, in the order they are added
    QString caption;                // progress caption shown before the table is made ("" keeps the last one)

    const FieldSpec *Field(const QString &fieldName) const;
};

struct QuerySpec
{
    QString name;
    QString sql; // stored exactly as written
};

struct RelationSpec
{
    QString name;
    QString table;        // the one side
    QString field;        // its field
    QString foreignTable; // the many side
    QString foreignField;
    int attributes = 0; // db::RelationAttribute flags
};

// The flood of the progress gauge: it rises in `steps` equal steps over the fields, table appends and index
// appends of the tables up to `fullTable`, and stands at 100 from field number `fullField` of that table
// on (0: once the table and its indexes are complete).
struct GaugePlan
{
    int steps = 1;
    QString fullTable;
    int fullField = 0;
};

struct DatabaseSpec
{
    QString fileName; // as the creator names it, e.g. "Parishio.mdb"
    std::vector<TableSpec> tables;
    std::vector<QuerySpec> queries;
    std::vector<RelationSpec> relations; // made after the tables, by the creator and by the upgrade
    GaugePlan gauge;

    const TableSpec *Table(const QString &tableName) const;
    TableSpec *Table(const QString &tableName)
    {
        return const_cast<TableSpec *>(static_cast<const DatabaseSpec *>(this)->Table(tableName));
    }
    const QuerySpec *Query(const QString &queryName) const;
};

// The locale string every data file is made with.
inline constexpr const char *kDataFileLocale = ";LANGID=0x0809;CP=1252;COUNTRY=0";

const DatabaseSpec &ParishSchema();
const DatabaseSpec &SacramentSchema();
const DatabaseSpec &ApplicantSchema();
// Without the `Churches` row, which is built from the church defaults when the file is made.
const DatabaseSpec &LookupSchema();
const DatabaseSpec &MinistrySchema();
// The supplied system database; no code of the program creates it.
const DatabaseSpec &SystemSchema();

// The church defaults the `Churches` row is built from.
struct ChurchAddress
{
    QString name;
    QString street;
    QString city;
    QString prov;
    QString zip;
};

// The row a new lookup file gets: the city joined with the province, the postal code in `Church Province`.
SeedRow NewLookupChurchRow(const ChurchAddress &church);
// The row the upgrade gives an older lookup file: the city alone, province and postal code joined.
SeedRow UpgradeChurchRow(const ChurchAddress &church);

// The stored query `MassLookup`, which the mass reports also make in the ministry file when it is missing.
const QuerySpec &MassLookupQuery();

// Where a stored query of any data file is declared (nullptr when it is none of ours), so a form that finds
// one missing can make it again from the same text.
const QuerySpec *FindStoredQuery(const QString &queryName);

} // namespace vestrel::datastore
