#include "DataStoreFixture.h"

#include "datastore/Repair.h"

#include "support/DataFiles.h"

#include <QDate>
#include <QFile>

using namespace vestrel;
using namespace vestrel::datastore;

namespace {

// A data file in the standard sqlite3 shell with the program folder's extension, loaded as the README says.
class SqliteShellTest : public test::DataStoreTest
{
protected:
    // The shell's output of `sql` on a file of the data folder; a failing statement fails the test.
    QString Shell(const QString &file, const QString &sql) const
    {
        QString output;
        QString errors;
        EXPECT_EQ(RunShell(file, sql, output, errors), 0) << errors.toStdString();
        EXPECT_EQ(errors, QString()) << sql.toStdString();
        return output;
    }

    // Runs the shell; its exit status, with what it wrote to each stream.
    int RunShell(const QString &file, const QString &sql, QString &output, QString &errors) const
    {
        const int status = test::RunSqliteShell(DataPath(file), sql, output, errors);
        if (status == -1)
            ADD_FAILURE() << errors.toStdString();
        return status;
    }

    // The envelopes of every family, as the engine sorts them; quoted as the shell's quote() writes them.
    QStringList EngineEnvelopeOrder() const
    {
        QStringList envelopes;
        db::Database parish = Open(QStringLiteral("Parishio.mdb"));
        db::Recordset rs =
            parish.OpenRecordset(QStringLiteral("Select Envelope From Parishioners Order By Envelope"),
                                 db::RecordsetType::Snapshot);
        for (; !rs.Eof(); rs.MoveNext())
            envelopes << (rs.Field(0).IsNull() ? QStringLiteral("NULL")
                                               : u'\'' + rs.Field(0).Value().toString() + u'\'');
        parish.Close();
        return envelopes;
    }
};

TEST_F(SqliteShellTest, CountsSortsAndCascadesAsTheEngineDoes)
{
    DbCreator(context).CreateParishDb();
    {
        db::Database parish = Open(QStringLiteral("Parishio.mdb"));
        // The creator's family 0 has the envelope " LOOSE".
        const char *envelopes[] = {"Zed", "9", "f", "éa", "Abd", "10", "", "Eb", "abc"};
        int id = 1;
        for (const char *envelope : envelopes)
            AddRow(parish, QStringLiteral("Parishioners"),
                   {{QStringLiteral("ID"), id++},
                    {QStringLiteral("Last Name"), QStringLiteral("Family")},
                    {QStringLiteral("Envelope"), QString::fromUtf8(envelope)}});
        for (int family : {1, 2}) {
            AddRow(parish, QStringLiteral("Spouse"),
                   {{QStringLiteral("ID"), family},
                    {QStringLiteral("Last Name"), QStringLiteral("Family")},
                    {QStringLiteral("First Name"), QStringLiteral("Jo")}});
            for (int child : {1, 2})
                AddRow(parish, QStringLiteral("Children"),
                       {{QStringLiteral("FamilyID"), family},
                        {QStringLiteral("ID"), child},
                        {QStringLiteral("Last Name"), QStringLiteral("Family")},
                        {QStringLiteral("First Name"), QStringLiteral("Al")}});
            AddRow(parish, QStringLiteral("Donations"),
                   {{QStringLiteral("ID"), family},
                    {QStringLiteral("Donation Date"), 45000.0},
                    {QStringLiteral("Amount"), 12.5}});
            AddRow(
                parish, QStringLiteral("Pledges"),
                {{QStringLiteral("Parishioner ID"), family}, {QStringLiteral("Fund"), QStringLiteral("A")}});
        }
        parish.Close();
    }

    // Counting reads the primary key, an index in the text order.
    EXPECT_EQ(Shell(QStringLiteral("Parishio.mdb"), QStringLiteral("select count(*) from Funds")),
              QStringLiteral("26\n"));

    // Blank, then digits, then letters without regard to case, an accent right after its base letter.
    const QStringList order{QStringLiteral("''"),   QStringLiteral("' LOOSE'"), QStringLiteral("'10'"),
                            QStringLiteral("'9'"),  QStringLiteral("'abc'"),    QStringLiteral("'Abd'"),
                            QStringLiteral("'éa'"), QStringLiteral("'Eb'"),     QStringLiteral("'f'"),
                            QStringLiteral("'Zed'")};
    EXPECT_EQ(EngineEnvelopeOrder(), order);
    EXPECT_EQ(Shell(QStringLiteral("Parishio.mdb"),
                    QStringLiteral("select quote(Envelope) from Parishioners order by Envelope")),
              order.join(u'\n') + u'\n');

    // Deleting a family takes its spouse, children, gifts and pledges along, and no one else's.
    const QString counts = QStringLiteral(
        "select (select count(*) from Parishioners), (select count(*) from Spouse), "
        "(select count(*) from Children), (select count(*) from Donations), (select count(*) from Pledges)");
    EXPECT_EQ(Shell(QStringLiteral("Parishio.mdb"), counts), QStringLiteral("10|2|4|2|2\n"));
    Shell(QStringLiteral("Parishio.mdb"), QStringLiteral("delete from Parishioners where ID = 1"));
    EXPECT_EQ(Shell(QStringLiteral("Parishio.mdb"), counts), QStringLiteral("9|1|2|1|1\n"));
    EXPECT_EQ(Shell(QStringLiteral("Parishio.mdb"), QStringLiteral("select distinct FamilyID from Children")),
              QStringLiteral("2\n"));

    // The rules the triggers keep hold in the shell too: a child needs a family.
    QString output;
    QString errors;
    EXPECT_NE(RunShell(QStringLiteral("Parishio.mdb"),
                       QStringLiteral("insert into Children(FamilyID, ID, [Last Name], [First Name]) "
                                      "values (99, 1, 'Orphan', 'Al')"),
                       output, errors),
              0);
    EXPECT_TRUE(errors.contains(QStringLiteral("3201"))) << errors.toStdString();
    EXPECT_EQ(Open(QStringLiteral("Parishio.mdb")).TableDefs().Item(QStringLiteral("Children")).RecordCount(),
              2);
}

TEST_F(SqliteShellTest, MassesOrderByTheirTimeAsTheEngineOrdersThem)
{
    DbCreator(context).CreateApplicantDb();
    {
        db::Database applicant = Open(QStringLiteral("Applican.mdb"));
        // As text "05:00 PM" would come first and "9:30 AM" after "12:00 PM".
        const std::pair<int, QVariant> masses[] = {{1, QStringLiteral("noon")},
                                                   {2, QStringLiteral("05:00 PM")},
                                                   {3, QVariant()},
                                                   {4, QStringLiteral("12:00 PM")},
                                                   {5, QStringLiteral("9:30 AM")}};
        for (const auto &[id, time] : masses)
            AddRow(applicant, QStringLiteral("Mass"),
                   {{QStringLiteral("ID"), id}, {QStringLiteral("Mass Time"), time}});
        applicant.Close();
    }
    // Null first (the placeholder row, then mass 3), the day's times in order, then text that is no time.
    const QStringList order{QStringLiteral("0|NULL"),       QStringLiteral("3|NULL"),
                            QStringLiteral("5|'9:30 AM'"),  QStringLiteral("4|'12:00 PM'"),
                            QStringLiteral("2|'05:00 PM'"), QStringLiteral("1|'noon'")};

    QStringList engine;
    db::Database applicant = Open(QStringLiteral("Applican.mdb"));
    // The schedule's own record source stays open to edits.
    db::Recordset rs = applicant.OpenRecordset(
        QStringLiteral("Select * From Mass Order By [Mass Date], TimeValue([Mass Time]), ID"),
        db::RecordsetType::Dynaset);
    EXPECT_TRUE(rs.Updatable());
    for (; !rs.Eof(); rs.MoveNext())
        engine << rs.Field(QStringLiteral("ID")).Value().toString() + u'|' +
                      (rs.Field(QStringLiteral("Mass Time")).IsNull()
                           ? QStringLiteral("NULL")
                           : u'\'' + rs.Field(QStringLiteral("Mass Time")).Value().toString() + u'\'');
    applicant.Close();
    EXPECT_EQ(engine, order);

    EXPECT_EQ(Shell(QStringLiteral("Applican.mdb"),
                    QStringLiteral(
                        "select ID, quote(\"Mass Time\") from Mass order by TimeValue(\"Mass Time\"), ID")),
              order.join(u'\n') + u'\n');
}

// A key another tool made again means what the engine made when it holds the same rows in the same order; a
// relation's trigger is the engine's only when it is the engine's token for token, spacing, letter case and
// quoting aside. Those keep the file writable; anything else is lost, and the file opens only to be read.
TEST_F(SqliteShellTest, ObjectsRemadeAlikeKeepTheFileWritable)
{
    DbCreator(context).CreateParishDb();
    const QString file = QStringLiteral("Parishio.mdb");
    const QString pristine = DataPath(QStringLiteral("Pristine.mdb"));
    ASSERT_TRUE(QFile::copy(DataPath(file), pristine));
    // Another tool's (or damage's) trigger text of megabytes: refused as lost at once, not read through.
    const QString longText = DataPath(QStringLiteral("long.sql"));
    {
        QFile sql(longText);
        ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
        sql.write(
            "DROP TRIGGER \"relation.ParChildren.parent.delete\"; CREATE TRIGGER "
            "\"relation.ParChildren.parent.delete\" AFTER DELETE ON \"Parishioners\" FOR EACH ROW BEGIN "
            "DELETE FROM \"Children\" WHERE \"FamilyID\" = OLD.\"ID\"; /*");
        sql.write(QByteArray(3 * 1024 * 1024, 'x'));
        sql.write("*/ END;\n");
    }
    const QByteArray readLong = ".read " + longText.toUtf8();
    struct Case
    {
        const char *name;
        const char *remake;
        bool writable;
    };
    const Case cases[] = {
        {"a refusal with brackets that group nothing",
         "DROP TRIGGER \"relation.ParChildren.orphan.insert\"; CREATE TRIGGER "
         "\"relation.ParChildren.orphan.insert\" BEFORE INSERT ON \"Children\" WHEN ((NEW.\"FamilyID\") IS "
         "NOT NULL AND NOT EXISTS (SELECT 1 FROM \"Parishioners\" WHERE (\"ID\" = (NEW.\"FamilyID\")))) "
         "BEGIN SELECT CASE WHEN (PassOver()) THEN RAISE(IGNORE) ELSE RAISE(ABORT, '3201') END; END",
         false},
        {"a cascade whose condition is bracketed",
         "DROP TRIGGER \"relation.ParChildren.parent.delete\"; CREATE TRIGGER "
         "\"relation.ParChildren.parent.delete\" AFTER DELETE ON \"Parishioners\" BEGIN DELETE FROM "
         "\"Children\" WHERE (\"FamilyID\" = OLD.\"ID\"); END",
         false},
        {"a refusal that reads NULL as a name",
         "DROP TRIGGER \"relation.ParChildren.orphan.insert\"; CREATE TRIGGER "
         "\"relation.ParChildren.orphan.insert\" BEFORE INSERT ON \"Children\" WHEN NEW.\"FamilyID\" IS NOT "
         "\"NULL\" AND NOT EXISTS (SELECT 1 FROM \"Parishioners\" WHERE \"ID\" = NEW.\"FamilyID\") BEGIN "
         "SELECT CASE WHEN PassOver() THEN RAISE(IGNORE) ELSE RAISE(ABORT, '3201') END; END",
         false},
        {"a cascade of megabytes", readLong.constData(), false},
        {"the family key, spaced, cased and quoted otherwise",
         "DROP INDEX \"Parishioners.ParID\"; create  unique\n  index [parishioners.parid] on "
         "`PARISHIONERS`( \"id\" );",
         true},
        {"a cascade, in lower case over several lines",
         "DROP TRIGGER \"relation.ParChildren.parent.delete\"; create trigger "
         "[relation.ParChildren.parent.delete]\n  after delete on parishioners for each row\nbegin\n  delete "
         "from \"children\" where `FamilyID`=old.[ID] ;\nend;",
         true},
        {"a refusal, with its number's text as written",
         "DROP TRIGGER \"relation.ParChildren.orphan.insert\"; CREATE TRIGGER IF NOT EXISTS "
         "[relation.ParChildren.orphan.insert] before insert ON Children -- a comment\n when "
         "new.FamilyID is not null and not exists(select 1 from Parishioners where ID==new.FamilyID) "
         "begin select case when PassOver() then raise(ignore) else raise(abort, '3201') end; end",
         true},
        {"the family key made without its uniqueness",
         "DROP INDEX \"Parishioners.ParID\"; CREATE INDEX \"Parishioners.ParID\" ON Parishioners(ID)", false},
        {"the family key over another field",
         "DROP INDEX \"Parishioners.ParID\"; CREATE UNIQUE INDEX \"Parishioners.ParID\" ON "
         "Parishioners(ID, \"Last Name\")",
         false},
        {"the family key in another collation",
         "DROP INDEX \"Parishioners.ParID\"; CREATE UNIQUE INDEX \"Parishioners.ParID\" ON "
         "Parishioners(ID COLLATE NOCASE)",
         false},
        {"a cascade that deletes from another table",
         "DROP TRIGGER \"relation.ParChildren.parent.delete\"; CREATE TRIGGER "
         "\"relation.ParChildren.parent.delete\" AFTER DELETE ON \"Parishioners\" BEGIN DELETE FROM "
         "\"Spouse\" WHERE \"ID\" = OLD.\"ID\"; END",
         false},
        {"a refusal whose brackets change its meaning",
         "DROP TRIGGER \"relation.ParChildren.orphan.insert\"; CREATE TRIGGER "
         "\"relation.ParChildren.orphan.insert\" BEFORE INSERT ON \"Children\" WHEN NEW.\"FamilyID\" IS (NOT "
         "NULL AND NOT EXISTS (SELECT 1 FROM \"Parishioners\" WHERE \"ID\" = NEW.\"FamilyID\")) BEGIN SELECT "
         "CASE WHEN PassOver() THEN RAISE(IGNORE) ELSE RAISE(ABORT, '3201') END; END",
         false},
        {"a refusal with another number",
         "DROP TRIGGER \"relation.ParChildren.orphan.insert\"; CREATE TRIGGER "
         "\"relation.ParChildren.orphan.insert\" BEFORE INSERT ON \"Children\" WHEN NEW.\"FamilyID\" IS NOT "
         "NULL AND NOT EXISTS (SELECT 1 FROM \"Parishioners\" WHERE \"ID\" = NEW.\"FamilyID\") BEGIN SELECT "
         "CASE WHEN PassOver() THEN RAISE(IGNORE) ELSE RAISE(ABORT, '3200') END; END",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(DataPath(file)));
        ASSERT_TRUE(QFile::copy(pristine, DataPath(file)));
        Shell(file, QString::fromUtf8(c.remake));
        int error = 0;
        try {
            Open(file).Close();
        } catch (const db::EngineError &e) {
            error = e.Number();
        }
        EXPECT_EQ(error, c.writable ? 0 : 3343);
    }
}

// A relation's trigger another program changed, here so that a gift for a family there is not passes: the
// file opens only to be read, in words naming it and the repair; the repair makes the engine's own trigger
// again once no record breaks the relation, and a wrong gift is refused after it.
TEST_F(SqliteShellTest, RepairRemakesATriggerAnotherProgramChanged)
{
    DbCreator(context).CreateParishDb();
    const QString file = QStringLiteral("Parishio.mdb");
    const QString held =
        QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'relation.ParDonations.orphan.insert';");
    const QString own = Shell(file, held);
    ASSERT_TRUE(own.contains(QLatin1String("IS NOT NULL"))) << own.toStdString();
    Shell(file,
          QStringLiteral(
              "DROP TRIGGER \"relation.ParDonations.orphan.insert\"; CREATE TRIGGER "
              "\"relation.ParDonations.orphan.insert\" BEFORE INSERT ON \"Donations\" WHEN NEW.\"ID\" IS "
              "(NOT (NULL)) AND NOT EXISTS (SELECT 1 FROM \"Parishioners\" WHERE \"ID\" = NEW.\"ID\") BEGIN "
              "SELECT CASE WHEN PassOver() THEN RAISE(IGNORE) ELSE RAISE(ABORT, '3201') END; END; "
              "INSERT INTO Donations(ID, \"Donation Date\", Amount) VALUES (31999, 46000, 5);"));
    const auto refusal = [&](const std::function<void()> &write) {
        try {
            write();
        } catch (const db::EngineError &e) {
            return QString::number(e.Number()) + u' ' + e.Description();
        }
        return QString();
    };
    const QString opened = refusal([&] { Open(file).Close(); });
    EXPECT_TRUE(opened.startsWith(QLatin1String("3343 Parishio.mdb (")) &&
                opened.contains(QLatin1String("the relation ParDonations")) &&
                opened.contains(QLatin1String("File > Repair Database")))
        << opened.toStdString();

    // The gift the changed trigger let in breaks the relation: the repair says so and changes nothing.
    const RepairPaths paths = RepairPathsFor(file, context.programDir, context.gDataDir);
    EXPECT_TRUE(refusal([&] { RepairAndCompact(paths); })
                    .startsWith(QLatin1String("3201 the relation ParDonations of its tables Parishioners and "
                                              "Donations cannot be made again")));
    EXPECT_NE(Shell(file, held), own);

    Shell(file, QStringLiteral("DELETE FROM Donations WHERE ID = 31999;"));
    RepairAndCompact(paths);
    EXPECT_EQ(Shell(file, held), own);
    db::Database parish = Open(file);
    db::Recordset gifts = parish.OpenRecordset(QStringLiteral("Donations"));
    EXPECT_TRUE(refusal([&] {
                    gifts.AddNew();
                    gifts.Field("ID") = 31999;
                    gifts.Field("Donation Date") = QDate(2026, 12, 17);
                    gifts.Field("Amount") = 5;
                    gifts.Update();
                }).startsWith(QLatin1String("3201 ")));
    gifts.Close();
    parish.Close();
    EXPECT_EQ(Shell(file, QStringLiteral("SELECT count(*) FROM Donations;")), QStringLiteral("0\n"));
}

} // namespace
