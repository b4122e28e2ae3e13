#include "datastore/LayoutCheck.h"

#include "datastore/DbCreator.h"

#include "db/AttachedFiles.h"
#include "db/SqlExtensions.h"

#include <QHash>

namespace vestrel::datastore {

namespace {

// What the start-up upgrade adds to the files of older releases: a whole table (no field) or one field,
// where the table's field count is one the upgrade completes (none given: any count).
struct Added
{
    DataFile file;
    const char *table;
    const char *field;
    bool (*completes)(int fields) = nullptr;
};

// The family table of older releases still holds its pledge fields: the upgrade gives it its tag (when it
// has none) and its year. A table without them is no layout of the program's, and stays as it is.
bool TagAdded(int fields)
{
    return fields == kOlderFamilyFields;
}

bool YearAdded(int fields)
{
    return fields >= kOlderFamilyFields;
}

constexpr Added kAddedByUpgrade[] = {
    {DataFile::Lookup, "Churches", nullptr},
    {DataFile::Applicant, "Stipend", nullptr},
    {DataFile::Applicant, "Mass", "Stipend ID"},
    {DataFile::Applicant, "Baptism", "Reference"},
    {DataFile::Applicant, "Confirmation", "Reference"},
    {DataFile::Applicant, "Confirmation", "Birth Date"},
    {DataFile::Applicant, "First Eucharist", "Birth Date"},
    {DataFile::Applicant, "First Eucharist", "Birth Place"},
    {DataFile::Applicant, "Marriage", "Groom Reference"},
    {DataFile::Applicant, "Marriage", "Bride Reference"},
    {DataFile::Applicant, "Marriage", "gBirth Date"},
    {DataFile::Applicant, "Marriage", "bBirth Date"},
    {DataFile::Sacrament, "Baptism", "Reference"},
    {DataFile::Sacrament, "Confirmation", "Reference"},
    {DataFile::Sacrament, "Confirmation", "Birth Date"},
    {DataFile::Sacrament, "First Eucharist", "Birth Date"},
    {DataFile::Sacrament, "First Eucharist", "Birth Place"},
    {DataFile::Sacrament, "Marriage", "Groom Reference"},
    {DataFile::Sacrament, "Marriage", "Bride Reference"},
    {DataFile::Sacrament, "Marriage", "gBirth Date"},
    {DataFile::Sacrament, "Marriage", "bBirth Date"},
    {DataFile::Parish, "Pledges", nullptr},
    {DataFile::Parish, "Pledges", "Schedule"},
    {DataFile::Parish, "Pledges", "Year1"},
    {DataFile::Parish, "Pledges", "Year2"},
    {DataFile::Parish, "Pledges", "Year3"},
    {DataFile::Parish, "Pledges", "Year4"},
    {DataFile::Parish, "Pledges", "Year5"},
    {DataFile::Parish, "Pledges", "Year6"},
    {DataFile::Parish, "Parishioners", "UserTag", TagAdded},
    {DataFile::Parish, "Parishioners", "Year", YearAdded},
};

// How SQLite takes a column's values by its declared type: the program declares INTEGER, REAL or TEXT.
enum class Affinity { Integer, Real, Text, Other };

Affinity DeclaredAffinity(const QString &declared)
{
    const QString d = declared.toUpper();
    if (d.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) ||
        d.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) ||
        d.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Other;
}

Affinity AffinityOf(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Boolean:
    case db::FieldType::Byte:
    case db::FieldType::Integer:
    case db::FieldType::Long:
        return Affinity::Integer;
    case db::FieldType::Currency:
    case db::FieldType::Single:
    case db::FieldType::Double:
    case db::FieldType::Date:
        return Affinity::Real;
    case db::FieldType::Text:
    case db::FieldType::Memo:
        break;
    }
    return Affinity::Text;
}

// A table's columns as SQLite reports them, by lower-case name, with their declared types; empty when the
// file has no such table.
QHash<QString, QString> RealColumns(const db::AttachedFiles &real, const QString &schema,
                                    const QString &table)
{
    QHash<QString, QString> columns;
    real.Query(QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"), {table, schema},
               [&](const db::ResultRow &row) { columns.insert(row.Text(0).toLower(), row.Text(1)); });
    return columns;
}

// The first of these numeric fields that holds a value SQLite keeps as text (or bytes): what another tool can
// write past the program's checks, and what no read can turn into a number.
const FieldSpec *FieldHoldingText(const db::AttachedFiles &real, const QString &schema, const QString &table,
                                  const std::vector<const FieldSpec *> &fields)
{
    if (fields.empty())
        return nullptr;
    QStringList which;
    QStringList any;
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString test =
            QStringLiteral("typeof(%1) IN ('text', 'blob')").arg(db::QuoteName(fields[i]->name));
        which << QStringLiteral("WHEN %1 THEN %2").arg(test).arg(i);
        any << test;
    }
    const FieldSpec *found = nullptr;
    real.Query(QStringLiteral("SELECT CASE %1 END FROM %2.%3 WHERE %4 LIMIT 1")
                   .arg(which.join(u' '), schema, db::QuoteName(table), any.join(QStringLiteral(" OR "))),
               {}, [&](const db::ResultRow &row) { found = fields[static_cast<size_t>(row.Integer(0))]; });
    return found;
}

// A field's kind in the words of a refusal.
QString KindOf(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Currency:
        return QStringLiteral("an amount");
    case db::FieldType::Date:
        return QStringLiteral("a date");
    case db::FieldType::Boolean:
        return QStringLiteral("yes or no");
    default:
        return QStringLiteral("a number");
    }
}

} // namespace

bool AddedByUpgrade(DataFile file, const QString &table, const QString &field, int fields)
{
    for (const Added &added : kAddedByUpgrade) {
        if (added.file != file || table.compare(QLatin1String(added.table), Qt::CaseInsensitive) != 0)
            continue;
        if (!added.field)
            return true;
        if (field.compare(QLatin1String(added.field), Qt::CaseInsensitive) == 0)
            return !added.completes || added.completes(fields);
    }
    return false;
}

namespace {

bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A field definition whose column SQLite does not hold, in any table the file defines: every read of that
// table would fail.
std::optional<QString> DefinitionWithoutColumn(const db::Database &database, const db::AttachedFiles &real,
                                               const QString &schema)
{
    const auto tables = database.TableDefs();
    for (int t = 0; t < tables.Count(); ++t) {
        const db::TableDef table = tables[t];
        const QHash<QString, QString> columns = RealColumns(real, schema, table.Name());
        const auto fields = table.Fields();
        for (int f = 0; f < fields.Count(); ++f)
            if (!columns.contains(fields[f].Name().toLower()))
                return QStringLiteral("the table %1 has no field %2").arg(table.Name(), fields[f].Name());
    }
    return std::nullopt;
}

// The indexes of the schema's tables, as the file defines them: a missing table is the upgrade's to add.
std::optional<QString> IndexMismatch(const db::Database &database, DataFile file)
{
    const auto tables = database.TableDefs();
    for (const TableSpec &table : SchemaOf(file).tables) {
        if (!tables.Contains(table.name))
            continue;
        const auto indexes = tables.Item(table.name).Indexes();
        for (const IndexSpec &decl : table.indexes) {
            const QString missing = QStringLiteral("the table %1 has no index %2").arg(table.name, decl.name);
            if (!indexes.Contains(decl.name))
                return missing;
            const db::Index index = indexes.Item(decl.name);
            db::Index wanted;
            wanted.SetFields(decl.fields);
            const QStringList fields = index.FieldNames();
            const QStringList wantedFields = wanted.FieldNames();
            bool sameFields = fields.size() == wantedFields.size();
            for (int k = 0; sameFields && k < fields.size(); ++k)
                sameFields = Same(fields[k], wantedFields[k]);
            if (!sameFields || index.Primary() != decl.primary ||
                index.Unique() != (decl.unique || decl.primary))
                return QStringLiteral("the index %1 of the table %2 is not the program's")
                    .arg(decl.name, table.name);
        }
    }
    return std::nullopt;
}

// The relations of the schema, as the file defines them. A file without any is of an older layout: the
// start-up upgrade makes them.
std::optional<QString> RelationMismatch(const db::Database &database, DataFile file)
{
    const auto relations = database.Relations();
    const std::vector<RelationSpec> &wanted = SchemaOf(file).relations;
    if (relations.Count() == 0)
        return std::nullopt;
    for (const RelationSpec &decl : wanted) {
        if (!relations.Contains(decl.name))
            return QStringLiteral("it has no relation %1").arg(decl.name);
        const db::Relation relation = relations.Item(decl.name);
        const auto pairs = relation.Fields();
        if (!Same(relation.Table(), decl.table) || !Same(relation.ForeignTable(), decl.foreignTable) ||
            relation.Attributes() != decl.attributes || pairs.Count() != 1 ||
            !Same(pairs[0].Name(), decl.field) || !Same(pairs[0].ForeignName(), decl.foreignField))
            return QStringLiteral("its relation %1 is not the program's").arg(decl.name);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> LayoutMismatch(const db::Database &database, DataFile file, LayoutDepth depth)
{
    const auto tables = database.TableDefs();
    // What SQLite itself holds, read apart from the stored definitions: another tool can drop or retype a
    // column and leave its definition behind, and every read of the file then fails.
    db::AttachedFiles real;
    const QString schema = real.Attach(database.Name());
    for (const TableSpec &table : SchemaOf(file).tables) {
        const QHash<QString, QString> columns = RealColumns(real, schema, table.name);
        const bool defined = tables.Contains(table.name);
        if (!defined && columns.isEmpty() && AddedByUpgrade(file, table.name))
            continue;
        if (!defined || columns.isEmpty())
            return QStringLiteral("it has no table %1").arg(table.name);
        const auto fields = tables.Item(table.name).Fields();
        std::vector<const FieldSpec *> numbers;
        for (const FieldSpec &field : table.fields) {
            const auto column = columns.constFind(field.name.toLower());
            const bool hasColumn = column != columns.constEnd();
            if (!fields.Contains(field.name) && !hasColumn &&
                AddedByUpgrade(file, table.name, field.name, fields.Count()))
                continue;
            if (!fields.Contains(field.name) || !hasColumn)
                return QStringLiteral("the table %1 has no field %2").arg(table.name, field.name);
            if (fields.Item(field.name).Type() != field.type ||
                DeclaredAffinity(*column) != AffinityOf(field.type))
                return QStringLiteral("the field %1 of the table %2 holds another kind of value")
                    .arg(field.name, table.name);
            if (AffinityOf(field.type) != Affinity::Text)
                numbers.push_back(&field);
        }
        if (depth == LayoutDepth::Values)
            if (const FieldSpec *field = FieldHoldingText(real, schema, table.name, numbers))
                return QStringLiteral("the field %1 of the table %2 holds a value that is not %3")
                    .arg(field->name, table.name, KindOf(field->type));
    }
    if (std::optional<QString> mismatch = DefinitionWithoutColumn(database, real, schema))
        return mismatch;
    if (std::optional<QString> mismatch = IndexMismatch(database, file))
        return mismatch;
    if (std::optional<QString> mismatch = RelationMismatch(database, file))
        return mismatch;
    if (const std::optional<QString> lost = database.LostDefinition())
        return QStringLiteral("it has lost ") + *lost;
    return std::nullopt;
}

} // namespace vestrel::datastore
