/*
 * Implements the DataStoreTest fixture. Each test gets its own program and data folders, wired
 * into a DataStoreContext that carries a fixed church. Helpers open files of the data folder,
 * build a file in an older layout, print a file's structure as text for comparison, and filter
 * fields out of a table spec.
 */
#include "DataStoreFixture.h"

#include <QStringList>

namespace vestrel::test {

using namespace datastore;

DataStoreTest::DataStoreTest()
{
    context.programDir = folders.ProgramDir();
    context.gDataDir = folders.DataDir();
    // Every test starts with this church, so any lookup file it creates holds the St. Anne row
    // unless the test changes context.church first.
    context.church = {"St. Anne", "12 Main Street", "Ottawa", "ON", "K1A 0B1"};
}

db::Database DataStoreTest::Open(const QString &fileName) const
{
    return db::DBEngine::Workspaces(0).OpenDatabase(DataPath(fileName));
}

void DataStoreTest::MakeOlderFile(const DatabaseSpec &schema,
                                  const std::function<void(DatabaseSpec &)> &change) const
{
    DatabaseSpec older = schema;
    older.relations.clear(); // older releases made none
    // change edits only the local copy of the schema, so the shared spec stays intact for other
    // tests. The file is built in the data folder.
    change(older);
    BuildDatabaseFile(older, context.gDataDir, {});
}

QString DataStoreTest::Structure(const db::Database &database)
{
    QStringList lines;
    for (const db::TableDef &table : database.TableDefs()) {
        // Tables whose names start with "MSys", in any letter case, are left out, so only the
        // file's own tables enter the text.
        if (table.Name().startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            continue;
        lines << QStringLiteral("table %1 rows %2").arg(table.Name()).arg(table.RecordCount());
        for (const db::Field &f : table.Fields()) {
            lines << QStringLiteral("  %1 %2 %3 %4 %5 %6")
                         .arg(f.OrdinalPosition())
                         .arg(f.Name())
                         .arg(static_cast<int>(f.Type()))
                         .arg(f.Size())
                         .arg(f.Required())
                         .arg(f.AllowZeroLength());
        }
        for (const db::Index &i : table.Indexes())
            lines << QStringLiteral("  index %1 %2 %3 %4")
                         .arg(i.Name(), i.FieldList())
                         .arg(i.Primary())
                         .arg(i.Unique());
    }
    for (const db::QueryDef &q : database.QueryDefs())
        lines << QStringLiteral("query %1 %2").arg(q.Name(), q.SQL());
    for (const db::Relation &r : database.Relations())
        lines << QStringLiteral("relation %1 %2 %3 %4")
                     .arg(r.Name(), r.Table(), r.ForeignTable())
                     .arg(r.Attributes());
    // The lines are joined with newlines, so an EXPECT_EQ on two structures shows the lines that
    // differ.
    return lines.join(QLatin1Char('\n'));
}

std::vector<FieldSpec> FieldsWithout(const TableSpec &table, const QStringList &drop)
{
    std::vector<FieldSpec> fields;
    for (const FieldSpec &f : table.fields) {
        // QStringList::contains matches case-sensitively, so a name in drop must be spelled
        // exactly as in the spec for the field to be left out.
        if (!drop.contains(f.name))
            fields.push_back(f);
    }
    return fields;
}

} // namespace vestrel::test
