/*
 * Checks the committed report templates and the dialogs' formulas against the program's database
 * schema. It looks tables up in the data files' and system database's specs. Each template must
 * load, and every join side, field and formula name its expressions use must resolve. The tests
 * also check that malformed template JSON gives errors naming the problem, and that template files
 * are found by name regardless of case.
 */
#include "datastore/DbCreator.h"
#include "report/DialogFormulas.h"
#include "report/Template.h"
#include "report/formula/Formula.h"
#include "support/TempFolders.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using namespace report;

// The program's data files and its system database, in the order a table's name is looked for.
std::vector<const datastore::DatabaseSpec *> SchemaFiles()
{
    using datastore::DataFile;
    // The order decides which spec answers a table name found in several files, because
    // FindSchemaTable returns the first match.
    return {&datastore::SchemaOf(DataFile::Parish),    &datastore::SchemaOf(DataFile::Sacrament),
            &datastore::SchemaOf(DataFile::Applicant), &datastore::SchemaOf(DataFile::Lookup),
            &datastore::SchemaOf(DataFile::Ministry),  &datastore::SystemSchema()};
}

// The tables a template may name: any table of the program's data files and of its system database.
const datastore::TableSpec *FindSchemaTable(const QString &name)
{
    for (const datastore::DatabaseSpec *decl : SchemaFiles())
        if (const datastore::TableSpec *t = decl->Table(name))
            return t;
    return nullptr;
}

// The table as each data file the template names for it has it (a name such as Baptism is in the register
// and in the applicants' file); the first found when it names none. A file without the table gives nullptr.
std::vector<const datastore::TableSpec *> SchemaTables(const TemplateTable &table)
{
    // With no files named, the result holds exactly one entry, which is nullptr when no schema has
    // the table.
    if (table.files.isEmpty())
        return {FindSchemaTable(table.name)};
    std::vector<const datastore::TableSpec *> found;
    // One entry per named file, matched by file name without regard to case; the entry is nullptr
    // when no spec has that file name or its spec lacks the table.
    for (const QString &file : table.files) {
        const datastore::TableSpec *t = nullptr;
        for (const datastore::DatabaseSpec *decl : SchemaFiles())
            if (decl->fileName.compare(file, Qt::CaseInsensitive) == 0)
                t = decl->Table(table.name);
        found.push_back(t);
    }
    return found;
}

// Only the asked name is trimmed; the comparison ignores case.
bool HasField(const datastore::TableSpec &table, const QString &field)
{
    for (const datastore::FieldSpec &f : table.fields)
        if (f.name.compare(field.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every committed template loads, every expression parses, and every table and field it names exists in the
// program's schema.
TEST(TemplateCheckTest, EveryTemplateLoadsParsesAndResolves)
{
    const QDir folder(SourceDir() + QStringLiteral("/reports"));
    const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files);
    // Stops the test if the folder holds no templates.
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        Template t;
        // A template that fails to load is reported and skipped, so the remaining files are still
        // checked.
        try {
            t = LoadTemplate(folder.filePath(file));
        } catch (const ReportError &e) {
            ADD_FAILURE() << e.Message().toStdString();
            continue;
        }
        // A field must be in the table of every file the template reads it from.
        auto hasField = [](const TemplateTable &table, const QString &field) {
            for (const datastore::TableSpec *schema : SchemaTables(table))
                if (!HasField(*schema, field))
                    return false;
            return true;
        };
        for (const TemplateTable &table : t.tables) {
            // Each table must exist in every file the template names for it; ASSERT_NE ends the
            // test at the first that does not.
            for (const datastore::TableSpec *schema : SchemaTables(table))
                ASSERT_NE(schema, nullptr) << "no table " << table.name.toStdString() << " in "
                                           << table.files.join(QStringLiteral(", ")).toStdString();
            // Each side of a join is written as Table.Field: the text before the first dot names a
            // template table, the rest names its field.
            if (table.join)
                for (const auto &[left, right] : table.join->on)
                    for (const QString &side : {left, right}) {
                        const TemplateTable *owner = t.FindTable(side.section(QLatin1Char('.'), 0, 0));
                        ASSERT_NE(owner, nullptr) << side.toStdString();
                        EXPECT_TRUE(hasField(*owner, side.section(QLatin1Char('.'), 1)))
                            << side.toStdString();
                    }
        }
        // Expressions gives each expression's place in the template together with its text, which
        // the failure messages repeat.
        for (const auto &[where, text] : t.Expressions()) {
            Formula formula;
            try {
                // An expression that fails to parse is reported, and its fields are not checked.
                formula = Formula::Parse(text);
            } catch (const FormulaError &e) {
                ADD_FAILURE() << where.toStdString() << ": " << e.Message().toStdString() << " in "
                              << text.toStdString();
                continue;
            }
            for (const auto &field : formula.Fields()) {
                const TemplateTable *table = t.FindTable(field.table.trimmed());
                if (!table) {
                    ADD_FAILURE() << where.toStdString() << ": no table " << field.table.toStdString();
                    continue;
                }
                EXPECT_TRUE(hasField(*table, field.field))
                    << where.toStdString() << ": {" << field.table.toStdString() << "."
                    << field.field.toStdString() << "}";
            }
            // A formula name counts as known if the template defines a formula by that name, or
            // any group or report summary has it, ignoring case.
            for (const QString &name : formula.FormulaNames()) {
                bool known = t.FindFormula(name) != nullptr;
                for (const auto &g : t.groups)
                    for (const auto &s : g.summaries)
                        known = known || s.name.compare(name, Qt::CaseInsensitive) == 0;
                for (const auto &s : t.summaries)
                    known = known || s.name.compare(name, Qt::CaseInsensitive) == 0;
                EXPECT_TRUE(known) << where.toStdString() << ": {@" << name.toStdString() << "}";
            }
        }
    }
}

// The fields the dialogs' formulas name are fields of the program's data files, so a template that joins the
// table finds them.
TEST(TemplateCheckTest, DialogFormulasNameRealFields)
{
    // Each dialog formula is an assignment such as "Name= …"; only the part after it is parsed.
    // Its tables are looked up across all schemas, not in a template.
    for (const char *text : kDialogFormulas) {
        SCOPED_TRACE(text);
        const Formula formula = Formula::Parse(SplitAssignment(QString::fromUtf8(text)).expression);
        for (const auto &field : formula.Fields()) {
            const datastore::TableSpec *table = FindSchemaTable(field.table.trimmed());
            ASSERT_NE(table, nullptr) << "no table " << field.table.toStdString();
            EXPECT_TRUE(HasField(*table, field.field)) << field.field.toStdString();
        }
    }
}

// Each case pairs broken JSON with a word its error must contain. The unparseable "{" must name
// the file, which is given as /x/Broken.json; any case that parses without an error fails.
TEST(TemplateCheckTest, BrokenTemplatesGiveReadableErrors)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"{", QStringLiteral("Broken.json")},
        {R"({"layout": "poster"})", QStringLiteral("poster")},
        {R"({"layout": "list", "tables": [{"name": "A"}, {"name": "B"}]})", QStringLiteral("on")},
        {R"({"layout": "list", "tables": [{"name": "A", "files": "Sacramen.mdb"}]})",
         QStringLiteral("files")},
        {R"({"layout": "labels"})", QStringLiteral("labels")},
        {R"({"layout": "list", "bands": {"detail": {"items": [{"expr": "x"}]}}})", QStringLiteral("width")},
        {R"({"layout": "list", "bands": {"detail": {"items": [{"text": "x", "w": 9, "font": "Bold"}]}}})",
         QStringLiteral("Bold")},
        {R"({"layout": "list", "bands": {"detail": {"items": [{"text": "x", "w": 9, "lines": 2}]}}})",
         QStringLiteral("lines")},
        {R"({"layout": "list", "bands": {"detail": {"items": [{"expr": "x", "w": 9, "shows": "person"}]}}})",
         QStringLiteral("person")},
    };
    for (const auto &[json, mention] : cases) {
        try {
            ParseTemplate(json, QStringLiteral("/x/Broken.json"));
            ADD_FAILURE() << "accepted " << json.toStdString();
        } catch (const ReportError &e) {
            EXPECT_TRUE(e.Message().contains(mention)) << e.Message().toStdString();
        }
    }
}

// FindTemplateFile takes a backslash .rpt path and returns the .json of the same base name from
// that folder or the fallback, with case ignored.
TEST(TemplateCheckTest, TemplateFilesAreFoundWithoutRegardToCase)
{
    TempFolders folders;
    QDir().mkpath(folders.ProgramDir() + QStringLiteral("/Reports"));
    QFile f(folders.ProgramDir() + QStringLiteral("/Reports/DonRep9.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An empty file is enough, since only its name is looked up.
    f.close();
    const QString fallback = folders.ProgramDir() + QStringLiteral("/Reports");
    EXPECT_EQ(FindTemplateFile(folders.ProgramDir() + QStringLiteral("\\Reports\\Donrep9.rpt"), fallback),
              f.fileName());
    // A folder not present on this machine also leads to the fallback folder.
    EXPECT_EQ(FindTemplateFile(QStringLiteral("C:\\Vestrel\\Reports\\DONREP9.RPT"), fallback), f.fileName());
    EXPECT_EQ(FindTemplateFile(folders.Root() + QStringLiteral("\\DonRep9.rpt"), fallback), f.fileName())
        << "a folder that exists but lacks the template falls back on the program's";
    // A name with no matching template gives an empty string.
    EXPECT_EQ(FindTemplateFile(QStringLiteral("Donrep8.rpt"), fallback), QString());
}

} // namespace
} // namespace vestrel::test
