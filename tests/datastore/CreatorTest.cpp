/*
 * Tests DbCreator, which builds each data file from its DatabaseSpec (from SchemaOf) and reports
 * progress to a gauge. The fixture gives each test a creator bound to the shared context and to a
 * RecordingDataGauge, which records captions, percents, shows and unloads. ExpectFileMatchesSchema
 * compares an opened file with its spec in this order: tables and their fields, then indexes,
 * stored queries and relations. The tests cover seed rows, the church row built from the context,
 * stored queries that run on new files, refusal to make a file that exists, the choice of folder,
 * cleanup after a failure, even progress steps, the rules for empty strings and Null, and the
 * retry done by CreateIfMissing.
 */
#include "DataStoreFixture.h"

#include "support/RecordingDataGauge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vestrel;
using namespace vestrel::datastore;

namespace {

class CreatorTest : public test::DataStoreTest
{
protected:
    // Makes a new creator on each call from the context and gauge as they are then. Tests that
    // change context.gDataDir or context.church call Creator() again after the change.
    DbCreator Creator() { return DbCreator(context, &gauge); }

    test::RecordingDataGauge gauge;
};

// Holds all five kinds of file. Creating each one in turn fills the data folder with every file of
// the schema.
const DataFile kAllFiles[] = {DataFile::Parish, DataFile::Sacrament, DataFile::Applicant, DataFile::Lookup,
                              DataFile::Ministry};

// Every table, field, index and stored query of the schema, as the file holds them.
void ExpectFileMatchesSchema(const db::Database &database, const DatabaseSpec &decl)
{
    for (const TableSpec &table : decl.tables) {
        SCOPED_TRACE(table.name.toStdString());
        const db::TableDef def = database.TableDefs().Item(table.name);
        const auto fields = def.Fields();
        // This is an ASSERT so that the loop below never indexes table.fields past its end when
        // the counts differ.
        ASSERT_EQ(fields.Count(), static_cast<int>(table.fields.size()));
        for (int i = 0; i < fields.Count(); ++i) {
            const FieldSpec &want = table.fields[static_cast<size_t>(i)];
            const db::Field got = fields.Item(i);
            EXPECT_EQ(got.Name(), want.name);
            // A field's ordinal position must equal its place in the spec, so a reordered field
            // fails here even when its name and type match.
            EXPECT_EQ(got.OrdinalPosition(), i);
            EXPECT_EQ(got.Type(), want.type) << want.name.toStdString();
            // Size is compared only for Text fields.
            if (want.type == db::FieldType::Text) {
                EXPECT_EQ(got.Size(), want.size) << want.name.toStdString();
            }
            EXPECT_EQ(got.Required(), want.IsRequired()) << want.name.toStdString();
            // AllowZeroLength is compared only for Text and Memo fields.
            if (want.type == db::FieldType::Text || want.type == db::FieldType::Memo) {
                EXPECT_EQ(got.AllowZeroLength(), want.AllowZeroLength()) << want.name.toStdString();
            }
        }
        const auto indexes = def.Indexes();
        ASSERT_EQ(indexes.Count(), static_cast<int>(table.indexes.size()));
        for (const IndexSpec &want : table.indexes) {
            const db::Index got = indexes.Item(want.name);
            EXPECT_EQ(got.FieldList(), want.fields);
            EXPECT_EQ(got.Primary(), want.primary);
            // A primary index must report Unique even when its spec sets only primary.
            EXPECT_EQ(got.Unique(), want.unique || want.primary);
        }
    }
    const auto queries = database.QueryDefs();
    EXPECT_EQ(queries.Count(), static_cast<int>(decl.queries.size()));
    for (const QuerySpec &want : decl.queries)
        EXPECT_EQ(queries.Item(want.name).SQL(), want.sql);
    const auto relations = database.Relations();
    EXPECT_EQ(relations.Count(), static_cast<int>(decl.relations.size()));
    for (const RelationSpec &want : decl.relations) {
        const db::Relation got = relations.Item(want.name);
        EXPECT_EQ(got.Table(), want.table);
        EXPECT_EQ(got.ForeignTable(), want.foreignTable);
        EXPECT_EQ(got.Attributes(), want.attributes);
        // Only the first field pair of each relation is compared.
        EXPECT_EQ(got.Fields().Item(0).Name(), want.field);
        EXPECT_EQ(got.Fields().Item(0).ForeignName(), want.foreignField);
    }
}

TEST_F(CreatorTest, EachCreatorLaysDownItsWholeSchema)
{
    const DbCreator creator = Creator();
    for (DataFile file : kAllFiles) {
        const DatabaseSpec &decl = SchemaOf(file);
        SCOPED_TRACE(decl.fileName.toStdString());
        creator.Create(file);
        db::Database database = Open(decl.fileName);
        ExpectFileMatchesSchema(database, decl);
        for (const TableSpec &table : decl.tables) {
            const int rows = database.TableDefs().Item(table.name).RecordCount();
            // Churches is expected to hold one row whatever its seed rows, because the lookup
            // creator writes the church row from the context. Every other table must hold exactly
            // its declared seed rows.
            const int expected =
                table.name == QLatin1String("Churches") ? 1 : static_cast<int>(table.rows.size());
            EXPECT_EQ(rows, expected) << table.name.toStdString();
        }
        database.Close();
        // Creation never shows the gauge, yet the last percent reported must still reach 100.
        EXPECT_FALSE(gauge.shown);
        EXPECT_EQ(gauge.LastPercent(), 100.0f);
    }
    EXPECT_TRUE(QFileInfo::exists(DataPath("Ministry.mdb")));
}

TEST_F(CreatorTest, SeedRowsOfANewParishFile)
{
    Creator().CreateParishDb();
    db::Database parish = Open("Parishio.mdb");

    db::Recordset family = parish.OpenRecordset("Parishioners");
    ASSERT_EQ(family.RecordCount(), 1);
    // This seed row has ID 0. Its envelope " LOOSE" keeps a leading space.
    EXPECT_EQ(family["ID"].ToInt(), 0);
    EXPECT_EQ(family["Last Name"].ToString(), "Collections");
    EXPECT_EQ(family["First Name"].ToString(), "Loose");
    EXPECT_EQ(family["Envelope"].ToString(), " LOOSE");
    for (const char *empty : {"Salutation", "Telephone", "City", "Remarks", "Total Donations", "Birth Date"})
        EXPECT_TRUE(family[empty].IsNull()) << empty;

    // Ordering by Code puts the blank code " " first.
    db::Recordset funds =
        parish.OpenRecordset("Select * from Funds order by Code", db::RecordsetType::Snapshot);
    QStringList codes;
    while (!funds.Eof()) {
        codes << funds["Code"].ToString();
        // Only the blank fund code carries a name; every other seeded fund has a Null Name.
        if (funds["Code"].ToString() == " ") {
            EXPECT_EQ(funds["Name"].ToString(), "Regular Sunday");
        } else {
            EXPECT_TRUE(funds["Name"].IsNull());
        }
        funds.MoveNext();
    }
    EXPECT_EQ(codes.size(), 26);
    EXPECT_EQ(codes.first(), " ");
    EXPECT_EQ(codes.last(), "Y");
}

TEST_F(CreatorTest, ChurchRowOfANewLookupFile)
{
    // With an empty church, the city and province are joined by ", ", so the city field holds only
    // ", ". The second half of this test gives "Ottawa" + ", " + "ON" = "Ottawa, ON", and the
    // postal code lands in "Church Province".
    context.church = {};
    Creator().CreateLookupDb({});
    db::Recordset church = Open("Lookup.mdb").OpenRecordset("Churches");
    ASSERT_EQ(church.RecordCount(), 1);
    EXPECT_EQ(church["Church City"].ToString(), ", ");

    // The second file goes to a fresh folder because a lookup file already exists in the first
    // one, and creation refuses an existing file.
    context.gDataDir = folders.Path("other");
    QDir().mkpath(context.gDataDir);
    context.church = {"St. Anne", "12 Main Street", "Ottawa", "ON", "K1A 0B1"};
    Creator().CreateLookupDb();
    db::Recordset other = Open("Lookup.mdb").OpenRecordset("Churches");
    EXPECT_EQ(other["Name"].ToString(), "St. Anne");
    EXPECT_EQ(other["Church Address"].ToString(), "12 Main Street");
    EXPECT_EQ(other["Church City"].ToString(), "Ottawa, ON");
    EXPECT_EQ(other["Church Province"].ToString(), "K1A 0B1");
}

// Sample values for the parameters the stored queries declare.
QVariant SampleParameter(const QString &name)
{
    // Only DonDate and DonFund get typed samples, a date string and the blank fund code. Every
    // other parameter gets 0.
    if (name == QLatin1String("DonDate"))
        return QStringLiteral("01/06/2025");
    if (name == QLatin1String("DonFund"))
        return QStringLiteral(" ");
    return 0;
}

TEST_F(CreatorTest, EveryStoredQueryOpensAndRunsOnNewFiles)
{
    const DbCreator creator = Creator();
    for (DataFile file : kAllFiles)
        creator.Create(file);
    // The mass reports keep their query in the ministry file, where `Members` lies.
    db::Database ministry = Open("Ministry.mdb");
    // EnsureQuery puts MassLookup into the ministry file, so the loop below runs it there and
    // counts it.
    EnsureQuery(ministry, MassLookupQuery());
    ministry.Close();

    struct Expectation
    {
        const char *file;
        const char *query;
        QVariant first; // first column of the first row
    };
    const Expectation expectations[] = {
        {"Parishio.mdb", "MaxIdParQuery", 0},
        {"Parishio.mdb", "MaxIdChildQuery", QVariant()},
        {"Parishio.mdb", "FullNameQuery", QStringLiteral("Collections")},
        {"Parishio.mdb", "FindParentQuery", 0},
        {"Sacramen.mdb", "MaxIdBaptism", 0},
        {"Sacramen.mdb", "MaxIdFEucharist", 0},
        {"Sacramen.mdb", "MaxIdMarriage", 0},
        {"Ministry.mdb", "MaxIdMinistries", 4},
        {"Ministry.mdb", "GetMinistryQuery", 0},
        {"Ministry.mdb", "MassLookup", QVariant()},
    };

    int ran = 0;
    for (DataFile file : kAllFiles) {
        const DatabaseSpec &decl = SchemaOf(file);
        db::Database database = Open(decl.fileName);
        for (const db::QueryDef &query : database.QueryDefs()) {
            SCOPED_TRACE((decl.fileName + " " + query.Name()).toStdString());
            // The applicant file also holds a MassLookup query. It is skipped before ++ran, so it
            // is not part of the total.
            if (file == DataFile::Applicant && query.Name() == QLatin1String("MassLookup"))
                continue; // names a table of the ministry file
            for (db::Parameter p : query.Parameters())
                p.SetValue(SampleParameter(p.Name()));
            db::Recordset rs;
            ASSERT_NO_THROW(rs = query.OpenRecordset(db::RecordsetType::Snapshot));
            for (const Expectation &e : expectations) {
                if (decl.fileName.compare(QLatin1String(e.file), Qt::CaseInsensitive) != 0 ||
                    query.Name().compare(QLatin1String(e.query), Qt::CaseInsensitive) != 0)
                    continue;
                // A valid expectation requires a first row whose first column matches it as text,
                // so 0 and "0" compare equal. An invalid expectation accepts an empty result, but
                // any row it does return must have a Null first column.
                if (e.first.isValid()) {
                    ASSERT_FALSE(rs.Eof());
                    EXPECT_EQ(rs.Field(0).Value().toString(), e.first.toString());
                } else if (!rs.Eof()) {
                    EXPECT_TRUE(rs.Field(0).IsNull());
                }
            }
            rs.Close();
            ++ran;
        }
        database.Close();
    }
    // The query counts per file add up to 35. Adding or removing a stored query in any schema
    // changes this total.
    EXPECT_EQ(ran, 14 + 6 + 7 + 8);
}

TEST_F(CreatorTest, SecondCreationIsRefusedAndLeavesTheFileAlone)
{
    const DbCreator creator = Creator();
    creator.CreateParishDb();
    {
        db::Database parish = Open("Parishio.mdb");
        // The added fund makes this file differ from a fresh one, so the byte comparison below
        // shows that a refused creation did not rewrite it.
        AddRow(parish, "Funds", {{"Code", QStringLiteral("Z")}});
        parish.Close();
    }
    QFile file(DataPath("Parishio.mdb"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // An empty folder argument and the data folder named outright must both be refused with 3204.
    for (const QString &folder : {QString(), context.gDataDir}) {
        try {
            creator.CreateParishDb(folder);
            FAIL() << "made a file that exists";
        } catch (const db::EngineError &e) {
            EXPECT_EQ(e.Number(), 3204);
        }
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_FALSE(gauge.shown);

    // Another spelling of the name is the same file.
    ASSERT_TRUE(QFile::rename(DataPath("Parishio.mdb"), DataPath("PARISHIO.MDB")));
    EXPECT_THROW(creator.CreateParishDb(), db::EngineError);
    EXPECT_EQ(QDir(context.gDataDir).entryList(QDir::Files), QStringList{"PARISHIO.MDB"});

    // A folder under a file's name is said to be in the way, not to be a database that exists.
    ASSERT_TRUE(QDir().mkpath(DataPath("Sacramen.mdb")));
    try {
        creator.CreateSacramentDb();
        FAIL() << "made a file where a folder is";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.Description(), "A folder is in the way: " + DataPath("Sacramen.mdb") +
                                       " is a folder, so the data file Sacramen.mdb cannot be made there. Move "
                                       "or rename the folder and try again.");
    }
    EXPECT_TRUE(QFileInfo(DataPath("Sacramen.mdb")).isDir());
}

TEST_F(CreatorTest, FolderArgumentAndMissingFolder)
{
    const QString past = folders.Path("1998");
    QDir().mkpath(past);
    const DbCreator creator = Creator();
    creator.CreateSacramentDb(past);
    EXPECT_TRUE(QFileInfo::exists(past + "/Sacramen.mdb"));
    EXPECT_FALSE(QFileInfo::exists(DataPath("Sacramen.mdb")));
    // The applicant file always goes to the data folder.
    creator.Create(DataFile::Applicant, past);
    EXPECT_TRUE(QFileInfo::exists(DataPath("Applican.mdb")));
    EXPECT_FALSE(QFileInfo::exists(past + "/Applican.mdb"));
    // And it is opened where it was made.
    EXPECT_TRUE(creator.OpenCreatingIfMissing(DataFile::Applicant, past).IsOpen());
    // PathOf likewise gives the data-folder path for the ministry file when another folder is
    // passed.
    EXPECT_EQ(creator.PathOf(DataFile::Ministry, past), DataPath("Ministry.mdb"));

    try {
        creator.CreateLookupDb(folders.Path("missing"));
        FAIL() << "made a file in a missing folder";
    } catch (const db::EngineError &e) {
        // A folder that does not exist is refused with 3044, not created.
        EXPECT_EQ(e.Number(), 3044);
    }
}

TEST_F(CreatorTest, AFailureHalfWayLeavesNoFileBehind)
{
    context.church.name = QString(41, QLatin1Char('X')); // too long for the church row
    EXPECT_THROW(Creator().CreateLookupDb(), db::EngineError);
    // The half-made lookup file is removed. The gauge is unloaded once even though it was never
    // shown.
    EXPECT_TRUE(QDir(context.gDataDir).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(gauge.shown);
    EXPECT_EQ(gauge.unloadCount, 1);
}

TEST_F(CreatorTest, ProgressCaptionsAndFlood)
{
    struct Case
    {
        DataFile file;
        QStringList captions;
        int steps;
    };
    const Case cases[] = {
        {DataFile::Parish,
         {"Creating Parishioners Table", "Creating Spouse Table", "Creating Children Table",
          "Creating Donations Table", "Creating Funds Table", "Creating Weekly Table",
          "Creating Pledges Table"},
         45},
        {DataFile::Sacrament,
         {"Creating Baptism Table", "Creating Confirmation Table", "Creating First Eucharist Table",
          "Creating Death Table", "Creating Marriage Table"},
         94},
        {DataFile::Applicant, {"Creating Sacrament Applicants Tables"}, 136},
        {DataFile::Lookup,
         {"Creating Last Name Table", "Creating First Name Table", "Creating Religion Table",
          "Creating Priests Table", "Creating Schools Table", "Creating Teachers Table"},
         12},
        {DataFile::Ministry, {"Creating Ministries Table", "Creating Members Table"}, 30},
    };
    for (const Case &c : cases) {
        // The gauge is reset for each case, so its captions and counts belong to one file only.
        gauge = {};
        Creator().Create(c.file);
        EXPECT_EQ(gauge.captions, c.captions);
        EXPECT_EQ(gauge.showCount, 1);
        EXPECT_EQ(gauge.unloadCount, 1);
        // Equal steps of 100/steps, rising to 100.
        ASSERT_FALSE(gauge.percents.empty());
        for (size_t i = 1; i < gauge.percents.size(); ++i) {
            EXPECT_GT(gauge.percents[i], gauge.percents[i - 1]);
            // Each percent must be a whole number of steps of 100/steps. For example, with 45
            // steps, 20% gives 20*45/100 = 9 steps and passes, while 21% would give 9.45 and fail.
            const float steps = gauge.percents[i] * static_cast<float>(c.steps) / 100.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-3);
        }
        EXPECT_EQ(gauge.percents.back(), 100.0f);
    }
}

// A Text field not marked Empty refuses the empty string; Null is refused only where the field is required.
TEST_F(CreatorTest, EmptyStringAndNullRules)
{
    const DbCreator creator = Creator();
    for (DataFile file : kAllFiles)
        creator.Create(file);
    struct Case
    {
        const char *file;
        const char *table;
        SeedRow row;
        // 3315 means an empty string was refused and 3314 means a required field was left Null.
        // For example, Parishioners with only an ID leaves Last Name Null and gets 3314.
        int error; // 0: accepted
    };
    const Case cases[] = {
        {"Parishio.mdb", "Parishioners", {{"ID", 1}, {"Last Name", QString("")}}, 3315},
        {"Parishio.mdb", "Parishioners", {{"ID", 1}}, 3314},
        {"Parishio.mdb",
         "Parishioners",
         {{"ID", 1}, {"Last Name", QString("Smith")}, {"First Name", QString("")}},
         0},
        {"Parishio.mdb", "Funds", {{"Code", QString("")}}, 3315},
        {"Parishio.mdb",
         "Spouse",
         {{"ID", 1}, {"Last Name", QString("Smith")}, {"First Name", QString("")}},
         3315},
        {"Parishio.mdb",
         "Children",
         {{"FamilyID", 1}, {"ID", 1}, {"Last Name", QString("")}, {"First Name", QString("Ann")}},
         3315},
        {"Sacramen.mdb", "Baptism", {{"ID", 1}, {"Last Name", QString("")}}, 3315},
        {"Sacramen.mdb", "Death", {{"ID", 1}}, 0},
        {"Sacramen.mdb", "Marriage", {{"ID", 1}, {"Couple", QString("")}}, 3315},
        {"Sacramen.mdb", "Marriage", {{"ID", 1}, {"Bride Last Name", QString("")}}, 0},
        {"Applican.mdb", "Marriage", {{"ID", 1}, {"Bride Last Name", QString("")}}, 3315},
        {"Applican.mdb", "First Eucharist", {{"ID", 1}, {"First Name", QString("")}}, 3315},
        {"Ministry.mdb",
         "Members",
         {{"ID", 1},
          {"FamilyID", 1},
          {"MinistryID", 1},
          {"Ministry Name", QString("Lectors")},
          {"Last Name", QString("")}},
         3315},
        {"Lookup.mdb", "Last Name", {{"Name", QString("")}}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.table);
        db::Database database = Open(c.file);
        try {
            AddRow(database, c.table, c.row);
            // This line is reached only when AddRow did not throw, so the case must expect 0.
            EXPECT_EQ(c.error, 0);
        } catch (const db::EngineError &e) {
            EXPECT_EQ(e.Number(), c.error);
        }
        database.Close();
    }
}

TEST_F(CreatorTest, CreateIfMissingMakesTheFileAndRepeatsTheOpen)
{
    const DbCreator creator = Creator();
    int opens = 0;
    // Parishio.mdb does not exist yet, and the callable runs twice: once before CreateIfMissing
    // makes the file and once after.
    db::Database parish = creator.CreateIfMissing(DataFile::Parish, {}, [&] {
        ++opens;
        return db::DBEngine::Workspaces(0).OpenDatabase(DataPath("Parishio.mdb"));
    });
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(parish.IsOpen());

    // A stored query deleted from the file is made again from its text.
    parish.QueryDefs().Delete("MaxIDChildQuery");
    const QuerySpec &child = *FindStoredQuery("MaxIdChildQuery");
    // This overload recreates the missing stored query from child.sql and then runs the callable
    // again, so the open succeeds.
    db::Recordset rs = CreateIfMissing(parish, "MaxIdChildQuery", child.sql, [&] {
        db::QueryDef query = parish.QueryDefs().Item("MaxIdChildQuery");
        query.Parameters("nFamId").SetValue(0);
        return query.OpenRecordset();
    });
    // The new file has no children, so the query's maximum ID is Null.
    EXPECT_TRUE(rs.Field("nID").IsNull());
    EXPECT_EQ(parish.QueryDefs().Item("MaxIdChildQuery").SQL(), child.sql);
}

} // namespace
