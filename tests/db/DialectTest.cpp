/*
 * Tests the translation of the program's SQL dialect into SQLite: bracketed names, PARAMETERS
 * headers, "+" joins, "<> Null", CStr and DateValue, DELETE forms and FindFirst criteria. The
 * Dialect fixture opens a fresh in-memory SQLite database, creates the Tables() definitions with
 * their fields reversed and loads FixtureRows. FixtureSchema answers the translator's schema
 * questions from the same list. Tests pass dialect text with a schema to TranslateSql or
 * TranslateCondition and run the resulting SQL through Run, which flattens rows to text. Failures
 * are checked by their EngineError number through ErrorOf. ChangingSchema and AnyTableSchema
 * supply other schema answers for the cache and coverage tests.
 */
#include "db/EngineError.h"
#include "db/SqlDialect.h"
#include "db/SqlExtensions.h"
#include "db/TextCollation.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QLocale>
#include <QStringList>

#include <map>

using namespace vestrel::db;

// Readable values in failure messages.
[[maybe_unused]] static void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace {

using F = FieldType;

// One fixture table. The order of its fields is the order the schema reports and the order "Select
// *" must return.
struct TableDef
{
    const char *name;
    std::vector<std::pair<const char *, FieldType>> fields;
};

// A small copy of the data files' tables. The field order the schema reports is the order given here; the
// SQLite tables are created with the fields reversed, so "Select *" must follow the schema, not SQLite.
const std::vector<TableDef> &Tables()
{
    // A function-local static, built on the first call. Find hands out pointers into it, and these
    // stay valid for the rest of the run.
    static const std::vector<TableDef> tables = {
        {"Parishioners",
         {{"ID", F::Integer},
          {"Last Name", F::Text},
          {"First Name", F::Text},
          {"Salutation", F::Text},
          {"Envelope", F::Text},
          {"City", F::Text},
          {"Language", F::Text},
          {"Group", F::Text},
          {"Occupation", F::Text},
          {"Baptized", F::Boolean},
          {"Date Registered", F::Date},
          {"Total Donations", F::Currency},
          {"UserTag", F::Text},
          {"Year", F::Integer},
          {"Remarks", F::Memo}}},
        {"Spouse",
         {{"ID", F::Integer}, {"First Name", F::Text}, {"Language", F::Text}, {"Occupation", F::Text}}},
        {"Children", {{"ID", F::Integer}, {"FamilyID", F::Integer}, {"First Name", F::Text}}},
        {"Donations",
         {{"ID", F::Integer},
          {"Donation Date", F::Date},
          {"Amount", F::Currency},
          {"Fund", F::Text},
          {"Envelope", F::Text}}},
        {"Funds", {{"Code", F::Text}, {"Name", F::Text}}},
        {"Weekly", {{"Donation Date", F::Date}, {"Fund", F::Text}, {"Total", F::Currency}}},
        {"Pledges",
         {{"Parishioner ID", F::Integer}, {"Fund", F::Text}, {"Year1", F::Currency}, {"Year2", F::Currency}}},
        {"Members",
         {{"ID", F::Integer}, {"FamilyID", F::Integer}, {"MinistryID", F::Integer}, {"Salutation", F::Text}}},
        {"Baptism",
         {{"ID", F::Integer},
          {"Last Name", F::Text},
          {"Baptism Date", F::Date},
          {"Birth Date", F::Date},
          {"Convert", F::Boolean},
          {"School", F::Text}}},
        {"Marriage",
         {{"ID", F::Integer}, {"Couple", F::Text}, {"Wedding Date", F::Date}, {"Remarks", F::Memo}}},
        {"Statistics", {{"ID", F::Integer}, {"Year", F::Integer}, {"Amount", F::Currency}}},
        {"Stipend",
         {{"ID", F::Integer},
          {"Stipend Paid", F::Currency},
          {"Masses", F::Integer},
          {"UnScheduled", F::Integer}}},
        {"Last Name", {{"Name", F::Text}}},
    };
    return tables;
}

// Inserts that do not name their columns follow SQLite's reversed column order. Children
// ('Tom',1,1) is First Name Tom, FamilyID 1, ID 1, and Funds ('Regular Sunday',' ') is Name, then
// Code ' '. Dates are day numbers: 46027 prints as 05/01/2026. Values that differ only in case
// ('Ottawa'/'ottawa') or by a trailing blank ('English ') exercise the comparison rules.
const char *FixtureRows = R"(
INSERT INTO "Parishioners" ("ID","Last Name","First Name","Salutation","Envelope","City","Language","Group",
  "Baptized","Date Registered","Total Donations","Year","Remarks") VALUES
 (0,'Loose',NULL,NULL,' LOOSE',NULL,NULL,NULL,0,NULL,0,2025,NULL),
 (1,'O''Brien','Pat','Mr. Pat O''Brien','     1','Ottawa','English','Choir',0,46027,10.1,2025,'m'),
 (2,'Smith','Anna','Mrs. Smith','    12','ottawa','French','choir',0,46390,0,2025,NULL),
 (3,'smith','Émile','the "Rock"','    13','Hull','english','Altar',1,46400,0,2025,NULL),
 (4,'Álvarez','Zoe',NULL,'',NULL,'English ','Altar',0,45000,0,2025,NULL);
INSERT INTO "Spouse" VALUES ('Nurse','French','Mary',1),('Clerk','Spanish','anna',2);
INSERT INTO "Children" VALUES ('Tom',1,1),('Ann',1,2),('Bob',2,3);
INSERT INTO "Donations" ("ID","Donation Date","Amount","Fund","Envelope") VALUES
 (1,46368,0.1,'A','     1'),(1,46368,0.2,'A','     1'),(2,46375,5,'A','    12'),(0,46368,1.5,' ',' LOOSE');
INSERT INTO "Funds" VALUES ('Regular Sunday',' '),('Annual','A'),(' ','B');
INSERT INTO "Weekly" VALUES (0.1,' ',46368),(0.2,'A',46368),(0.3,'B',46368);
INSERT INTO "Pledges" VALUES (10,20,'A',1),(0,5,'B',2);
INSERT INTO "Members" VALUES ('Mr. A',1,1,1),('Mrs. B',2,2,2);
INSERT INTO "Baptism" ("ID","Last Name","Baptism Date","Birth Date","Convert","School") VALUES
 (1,'Kim',46100,46000,0,'St. Mary'),(2,'Lee',46200,45000,1,'st. mary'),(3,'Roy',46300,NULL,0,NULL),
 (4,'Old',45000,44900,0,'St. Paul');
INSERT INTO "Marriage" VALUES ('long text',46000,'Kim & Lee',1);
INSERT INTO "Statistics" VALUES (5,2019,1),(6,2026,2);
INSERT INTO "Stipend" VALUES (2,1,10.25,1),(NULL,3,0.1,2);
INSERT INTO "Last Name" VALUES ('Smith');
)";

// A linear, case-blind search over Tables() answers every lookup, so the translator sees the
// fixture's field order and types.
class FixtureSchema : public SchemaLookup
{
public:
    // The match ignores case, so "parishioners" finds the table. A null result for an unknown
    // table is what HasTable and the other lookups build on.
    const TableDef *Find(const QString &table) const
    {
        for (const auto &t : Tables()) {
            if (table.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
                return &t;
        }
        return nullptr;
    }
    bool HasTable(const QString &table) const override { return Find(table) != nullptr; }
    // Returns nullopt for an unknown table or field. The statements with an unknown name such as
    // Nope expect error 3061 from the translator.
    std::optional<FieldType> ColumnType(const QString &table, const QString &column) const override
    {
        if (const auto *t = Find(table)) {
            for (const auto &[name, type] : t->fields) {
                if (column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                    return type;
            }
        }
        return std::nullopt;
    }
    // Fields come in Tables() order, not SQLite's reversed order. An unknown table yields an empty
    // list.
    QStringList Columns(const QString &table) const override
    {
        QStringList names;
        if (const auto *t = Find(table)) {
            for (const auto &field : t->fields)
                names << QLatin1String(field.first);
        }
        return names;
    }
    // The key is constant because this schema never changes. ChangingSchema shows what a changing
    // key is for.
    QString SchemaKey() const override { return QStringLiteral("fixture"); }
};

// Maps a field type to the SQLite column declaration used by SetUp.
QString DeclaredType(FieldType type)
{
    switch (type) {
    case F::Text:
    case F::Memo:
        // Text and Memo take the program's collation, so SQLite's own comparisons, sorts, DISTINCT
        // and UNION ignore case as CompareText does.
        return QStringLiteral("TEXT COLLATE ") + QLatin1String(TextCollationName);
    case F::Boolean:
    case F::Byte:
    case F::Integer:
    case F::Long:
        return QStringLiteral("INTEGER");
    default:
        // Every other type, including dates and money, is stored as REAL. Dates are day numbers,
        // and a fraction is the time of day, as in 46027.5.
        return QStringLiteral("REAL");
    }
}

// gtest builds a new fixture for each test, so the updates and deletes of one test never reach
// another.
class Dialect : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // With double-quoted string literals turned off, "..." in SQLite can only be an
        // identifier. Translated SQL must therefore turn the dialect's double-quoted text into
        // single-quoted literals, or the statement fails instead of matching by chance.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // This installs the collation and the functions the translated SQL calls, such as CStr and
        // DateValue. It must come before the CREATE TABLE statements that name the collation.
        RegisterSqlExtensions(m_db);
        for (const auto &t : Tables()) {
            QStringList fields;
            // The fields are reversed on purpose so that SQLite's column order differs from the
            // schema's.
            for (auto it = t.fields.rbegin(); it != t.fields.rend(); ++it)
                fields << u'"' + QLatin1String(it->first) + QStringLiteral("\" ") + DeclaredType(it->second);
            // Each name is quoted as an identifier because some hold blanks ("Last Name") or are
            // keywords ("Group").
            Exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(QLatin1String(t.name), fields.join(u',')));
        }
        // sqlite3_exec runs every statement in the text, so all fixture inserts go in one call.
        Exec(QString::fromUtf8(FixtureRows));
    }
    void TearDown() override { sqlite3_close(m_db); }

    void Exec(const QString &sql)
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        // An ASSERT inside a void helper ends only this helper, not the calling test. The message
        // carries SQLite's error text and the SQL.
        ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql.toStdString();
    }

    // Runs SQLite text with the values bound in order; rows joined by ';', values by '|', Null as <null>,
    // numbers in full precision.
    QString Run(const QString &sql, const QStringList &values = {})
    {
        // Returns "<error>" on a prepare failure, so the caller's comparison fails as well as the
        // added failure.
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, utf8.constData(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << sql.toStdString();
            return QStringLiteral("<error>");
        }
        // Values bind to ?1, ?2 and so on in the order given.
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray value = values[i].toUtf8();
            bool isNumber = false;
            // Text that reads fully as an integer is bound as int64, so "1" binds as 1, while
            // "12/12/2026" and "sMiTh" bind as text.
            const qlonglong number = values[i].toLongLong(&isNumber);
            // A number-looking value cannot reach a STRING parameter as text through this helper.
            // The bind_text branch needs SQLITE_TRANSIENT because value is destroyed at the end of
            // each iteration.
            if (isNumber)
                sqlite3_bind_int64(statement, i + 1, number);
            else
                sqlite3_bind_text(statement, i + 1, value.constData(), -1, SQLITE_TRANSIENT);
        }
        QStringList rows;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // NULL prints as <null>. Integers and text fall to the default branch and are read
                // as text.
                switch (sqlite3_column_type(statement, c)) {
                case SQLITE_NULL:
                    row << QStringLiteral("<null>");
                    break;
                case SQLITE_FLOAT:
                    // The shortest round-trip form shows drift. An exact 0.3 prints "0.3", while a
                    // double sum of 0.1 and 0.2 would print 0.30000000000000004.
                    row << QString::number(sqlite3_column_double(statement, c), 'g',
                                           QLocale::FloatingPointShortest);
                    break;
                default:
                    row << QString::fromUtf8(
                        reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
                }
            }
            // Values are joined by '|' and rows by ';'. An empty result is "", so a case expecting
            // no rows compares with an empty string.
            rows << row.join(u'|');
        }
        // An error partway through stepping adds "<error>" after the rows already read, so the
        // result cannot equal the expected rows.
        if (rc != SQLITE_DONE) {
            ADD_FAILURE() << sqlite3_errmsg(m_db) << "\n" << sql.toStdString();
            rows << QStringLiteral("<error>");
        }
        sqlite3_finalize(statement);
        return rows.join(u';');
    }

    // Any EngineError from TranslateSql is not caught here, so gtest reports it as a failure of
    // the test.
    QString Translated(const char *dialect, const QStringList &values = {})
    {
        const TranslatedSql t = TranslateSql(QString::fromUtf8(dialect), m_schema);
        return Run(t.sql, values);
    }

    // Returns the EngineError number, or 0 when translation succeeds. Other exception types pass
    // through.
    int ErrorOf(const char *dialect)
    {
        try {
            TranslateSql(QString::fromUtf8(dialect), m_schema);
        } catch (const EngineError &e) {
            return e.Number();
        }
        return 0;
    }

    sqlite3 *m_db = nullptr;
    FixtureSchema m_schema;
};

// One dialect statement, its bound values and its expected rows in Run's form.
struct QueryCase
{
    const char *dialect;
    QStringList values; // parameter values in order
    // A null rows value means the statement only has to translate and run (see the loop below).
    const char *rows;   // expected rows (Run's form)
    // DISTINCT and UNION keep one of the values that differ only in case; which one is not defined.
    bool anyCase = false;
};

} // namespace

// The statements the modules write, as they write them.
TEST_F(Dialect, StatementsOfTheProgramTranslateAndRun)
{
    // The cases run in order against the fixture rows, and none of them change data. Money is
    // summed exactly: 0.1 + 0.2 gives "0.3", and a Sum over no rows gives <null>. "Trim$(Name) <>
    // ''" drops fund B, whose name is one blank, while "Name <> ''" keeps it.
    const QueryCase cases[] = {
        // Stored queries with parameters.
        {"PARAMETERS nFamId INTEGER; Select Max(ID)as nID from Children where FamilyID = nFamId", {"1"}, "2"},
        {"PARAMETERS nFamId INTEGER; Select * from Children where FamilyID = nFamId", {"2"}, "3|2|Bob"},
        {"PARAMETERS nFamily INTEGER; Select * from Parishioners where ID = nFamily", {"9"}, ""},
        {"PARAMETERS DonDate STRING, DonFund STRING; Select * From Donations Where [Donation Date] = "
         "DateValue(DonDate) and Fund = DonFund",
         {"12/12/2026", "a"},
         "1|46368|0.1|A|     1;1|46368|0.2|A|     1"},
        {"PARAMETERS nID INTEGER; Select [Donation Date], Amount, Fund From Donations Where ID = nID Order "
         "By "
         "[Donation Date]",
         {"2"},
         "46375|5|A"},
        {"PARAMETERS nFamId INTEGER, nID INTEGER;  Select * From Members Where FamilyId = nFamId and ID = "
         "nID",
         {"1", "1"},
         "1|1|1|Mr. A"},
        // Lookups: reserved words as names, ORDER BY before UNION, case-blind DISTINCT and UNION.
        {"Select Distinct Group as Name From Parishioners Order by Group", {}, "<null>;Altar;Choir", true},
        {"Select Distinct Language as Name From Parishioners Order by Language UNION Select Distinct "
         "Language "
         "as Name from Spouse",
         {},
         "<null>;English;English ;French;Spanish",
         true},
        {"Select Distinct City as Name From Parishioners Order by City", {}, "<null>;Hull;Ottawa", true},
        {"Select [First Name] from Parishioners Union Select [First Name] from Spouse Union Select [First "
         "Name] "
         "from Children Order by [First Name]",
         {},
         "<null>;Ann;Anna;Bob;Émile;Mary;Pat;Tom;Zoe",
         true},
        {"Select * From [Last Name] Order by Name", {}, "Smith"},
        // "+" joining text; Null propagates.
        {"Select [Last Name] + ', ' + [First Name] as Salutation, ID from Parishioners Order By [Last Name], "
         "[First Name]",
         {},
         "Álvarez, Zoe|4;<null>|0;O'Brien, Pat|1;Smith, Anna|2;smith, Émile|3"},
        {"Select [Last Name]+ ', ' + [First Name] as Salutation, ID from Parishioners Order by [Last Name], "
         "[First Name]",
         {},
         "Álvarez, Zoe|4;<null>|0;O'Brien, Pat|1;Smith, Anna|2;smith, Émile|3"},
        // Find lists: "<> Null" means "holds a value"; CStr turns dates into the program's date text.
        {"Select Salutation, ID From Parishioners where Salutation <> Null Order By Salutation, [Last Name]",
         {},
         "Mr. Pat O'Brien|1;Mrs. Smith|2;the \"Rock\"|3"},
        {"Select CStr([Date Registered]) + ' - ' + [Last Name] as Salutation, ID From Parishioners where "
         "[Date "
         "Registered] <> Null Order By [Date Registered], [Last Name]",
         {},
         "15/03/2023 - Álvarez|4;05/01/2026 - O'Brien|1;03/01/2027 - Smith|2;13/01/2027 - smith|3"},
        {"Select CStr([ID]) + ' - ' + Couple as Name, ID From Marriage where [ID] Is Not Null Order By [ID], "
         "Couple",
         {},
         "1 - Kim & Lee|1"},
        {"Select CStr([Total Donations]) + ' - ' + [Last Name] as Name, ID From Parishioners where ID = 1",
         {},
         "10.1 - O'Brien|1"},
        {"Select [Date Registered] + ' - ' + [Last Name] as Name, ID From Parishioners where ID = 1",
         {},
         "05/01/2026 - O'Brien|1"},
        {"Select [Year] + ' - ' + [Last Name] as Name, [Total Donations] + '' as T From Parishioners where "
         "ID = 1",
         {},
         "2025 - O'Brien|10.1"},
        {"Select ID + '1' as N, '2' + [Date Registered] as D, ID + 'x' as T From Parishioners where ID = 1",
         {},
         "2|46029|1x"},
        // Double-quoted text with an apostrophe in it.
        {"Select ID, [Last Name] From Parishioners Where [Last Name] = \"O'Brien\" Order by [Last Name]",
         {},
         "1|O'Brien"},
        {"Select * from Parishioners Where [Last Name] = \"SMITH\" Order by ID", {}, nullptr},
        // Statistics counts: Year(), date arithmetic in days, True, IsNull and Trim$.
        {"Select Count(*) as Kount from Baptism where Year([Baptism Date]) = 2026 and [Birth Date] > "
         "[Baptism "
         "Date] - 365",
         {},
         "1"},
        {"Select Count(*) as Kount from Baptism where Year([Baptism Date]) = 2026 and [Birth Date] > "
         "[Baptism "
         "Date] - 2555 and [Birth Date] <= [Baptism Date] - 365",
         {},
         "1"},
        {"Select Count(*) as Kount from Baptism where Year([Baptism Date]) = 2026 and Convert = True",
         {},
         "1"},
        {"Select Count(*) as Kount from Parishioners where not isnull(Envelope) and Trim$(Envelope) <> ''",
         {},
         "4"},
        {"Select Count(*) as Kount from Parishioners where Year([Date Registered]) = 2027", {}, "2"},
        {"Select Distinct FamilyID from Children", {}, "1;2"},
        {"Select * from Statistics where ID = 2 and Year = 2026", {}, "2|2026|6"},
        // Money sums are exact.
        {"Select Sum(Amount) as TotAmount from Donations Where Fund = 'A'", {}, "5.3"},
        {"Select Sum(Amount) as TotAmount from Donations Where Fund = 'A' and Amount < 1", {}, "0.3"},
        {"Select Sum(Total) as Regular from Weekly where Fund = ' '", {}, "0.1"},
        {"Select Sum(Total) as Special from Weekly where Fund <> ' '", {}, "0.5"},
        {"Select Sum(Amount) as Loose from Donations where Envelope = ' LOOSE'", {}, "1.5"},
        {"Select Sum(Amount) as Nothing from Donations where ID = 99", {}, "<null>"},
        {"Select Sum([Stipend Paid]) as nAmount,  Sum(Masses) as nMass, Sum(UnScheduled) As nSched from "
         "Stipend",
         {},
         "10.35|4|2"},
        // Funds with a name; the blank fund's name is blank only after trimming.
        {"Select * from Funds where Trim$(Name) <> ''", {}, " |Regular Sunday;A|Annual"},
        {"Select * from Funds where Name <> '' Order by Code", {}, " |Regular Sunday;A|Annual;B| "},
        {"Select * from Pledges Where Fund = 'a'", {}, "1|A|20|10"},
        {"Select ID as ParID from Parishioners where [Total Donations] > 0", {}, "1"},
        {"Select Distinct Envelope from Parishioners where Envelope <> '' Order by Envelope",
         {},
         "     1;    12;    13; LOOSE"},
        {"Select * from Profile", {}, nullptr},
    };
    // SCOPED_TRACE adds the statement text to every failure inside this iteration.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dialect);
        // The one statement naming Profile, a table the fixture lacks, is expected to be refused
        // with 3078 rather than run.
        if (QByteArray(c.dialect).contains("Profile")) {
            EXPECT_EQ(ErrorOf(c.dialect), 3078);
            continue;
        }
        const QString rows = Translated(c.dialect, c.values);
        // Statements with null rows stop here, once they have translated and run.
        if (!c.rows)
            continue;
        // Where DISTINCT or UNION may keep either of two case variants, a case-blind TextEquals
        // replaces exact equality.
        if (c.anyCase) {
            EXPECT_TRUE(TextEquals(rows, QString::fromUtf8(c.rows))) << rows.toStdString();
        } else {
            EXPECT_EQ(rows, QString::fromUtf8(c.rows));
        }
    }
}

// Blanks are significant, case is not: a value differing only in case counts as a duplicate.
TEST_F(Dialect, TextComparesWithoutCase)
{
    // "SMITH" matches both 'Smith' (2) and 'smith' (3).
    EXPECT_EQ(Translated("Select ID from Parishioners where [Last Name] = \"SMITH\" order by ID"), "2;3");
    // Row 4's Language is 'English ' with a trailing blank. It matches only after Trim$, which is
    // why the next query without Trim$ returns 1;3.
    EXPECT_EQ(Translated("Select ID from Parishioners where Trim$([Language]) = 'ENGLISH' order by ID"),
              "1;3;4");
    EXPECT_EQ(Translated("Select ID from Parishioners where [Language] = 'ENGLISH' order by ID"), "1;3");
    // A value produced by "+" still compares without case.
    EXPECT_EQ(Translated("Select ID from Parishioners where [Last Name] + '' = 'SMITH' order by ID"), "2;3");
    // The bound parameter keeps the same case-blind rule.
    EXPECT_EQ(Translated(
                  "PARAMETERS n STRING; Select ID from Parishioners where Trim$([Last Name]) = n order by ID",
                  {"sMiTh"}),
              "2;3");
}

// Only the bare column can use DonDate, so DateValue must be applied to the other side of the
// comparison.
TEST_F(Dialect, ADateColumnComparedWithADateFunctionKeepsItsIndex)
{
    // A batch of one Sunday is looked up among a year of gifts: by the date's index, never a scan.
    Exec(QStringLiteral("CREATE INDEX DonDate ON Donations (\"Donation Date\")"));
    const struct
    {
        const char *dialect;
        QStringList values;
    } cases[] = {
        {"PARAMETERS d STRING; Select ID from Donations where [Donation Date] = DateValue(d) and Fund = 'a'",
         {"12/12/2026"}},
        {"Select ID from Donations where [Donation Date] = DateValue('12/12/2026') and Fund = 'a'", {}},
    };
    // Both forms, parameter and literal, must show the index in SQLite's plan text. They must also
    // return the two fund A gifts on 46368. The loose gift on that date is in fund ' ', so it does
    // not match.
    for (const auto &c : cases) {
        const QString sql = TranslateSql(QString::fromUtf8(c.dialect), m_schema).sql;
        EXPECT_TRUE(
            Run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, c.values).contains(u"USING INDEX DonDate"))
            << sql.toStdString();
        EXPECT_EQ(Run(sql, c.values), QStringLiteral("1;1")) << c.dialect;
    }
    // Text still compares without case around a call that gives text.
    EXPECT_EQ(Translated("PARAMETERS n STRING; Select ID from Parishioners where Trim$(n) = [Last Name] and "
                         "Year([Date Registered]) = Year('13/01/2027') order by ID",
                         {"SMITH "}),
              "2;3");
}

// Each value holds a single quote, a double quote, or a quote followed by a statement separator
// and a comment marker. QuoteSqlText must keep the whole value inside one literal.
TEST_F(Dialect, QuotesInValuesStayInsideTheLiteral)
{
    const QString values[] = {QStringLiteral("O'Brien"), QStringLiteral("the \"Rock\""),
                              QStringLiteral("'; DROP TABLE Funds; --")};
    // Each value is tested against both Salutation and Last Name.
    for (const QString &value : values) {
        // Through the quoting helper, as a FindFirst criterion.
        const QString condition =
            TranslateCondition(QStringLiteral("Salutation = ") + QuoteSqlText(value) +
                                   QStringLiteral(" or [Last Name] = ") + QuoteSqlText(value),
                               QStringLiteral("Parishioners"), m_schema);
        const QString rows = Run(QStringLiteral("SELECT \"ID\" FROM \"Parishioners\" WHERE ") + condition);
        // "O'Brien" matches row 1 by last name, and 'the "Rock"' matches row 3 by salutation. The
        // third value matches no row, and Funds keeps its 3 rows, as checked below.
        if (value.startsWith(u'O'))
            EXPECT_EQ(rows, "1");
        else if (value.startsWith(u't'))
            EXPECT_EQ(rows, "3");
        else
            EXPECT_EQ(rows, "");
    }
    // Single quotes are doubled inside a single-quoted literal.
    EXPECT_EQ(QuoteSqlText(QStringLiteral("O'Brien")), "'O''Brien'");
    // Double-quoted text with doubled quotes inside.
    EXPECT_EQ(Translated("Select ID from Parishioners where Salutation = \"the \"\"Rock\"\"\""), "3");
    // A double quote needs no escaping inside single quotes.
    EXPECT_EQ(Translated("Select ID from Parishioners where Salutation = 'the \"Rock\"'"), "3");
    EXPECT_EQ(Translated("Select ID from Parishioners where Salutation = 'Mr. Pat O''Brien'"), "1");
    // Funds still has its 3 fixture rows, so no quoted value ran as a statement.
    EXPECT_EQ(Translated("Select Count(*) as Kount from Funds"), "3");
    // A per-cent sign and digit inside a literal is text, not a place for the translator's own values.
    Translated("UPDATE Parishioners SET Salutation = 'x%2y' WHERE ID = 1");
    // The comparison is true only if the stored text is exactly x%2y. CStr of a comparison prints
    // True, not 1.
    EXPECT_EQ(Translated("Select CStr(Salutation = 'x%2y') from Parishioners where ID = 1"), "True");
}

// Salutation is NULL for row 4, so sorting by the field puts 4 first, then "Mr." (1), "Mrs." (2)
// and "the" (3). Sorting by the joined alias would have given another order.
TEST_F(Dialect, OrderByNamesTheTablesFieldBeforeAnAlias)
{
    // Salutation is both a field and the alias of the joined names: the sort is by the field.
    EXPECT_EQ(
        Translated("Select [First Name] + ' ' + [Last Name] as Salutation, ID from Parishioners where ID > 0 "
                   "Order By Salutation"),
        "Zoe Álvarez|4;Pat O'Brien|1;Anna Smith|2;Émile smith|3");
    // An alias that is no field sorts by the alias.
    EXPECT_EQ(
        Translated("Select [First Name] + ' ' + [Last Name] as Joined, ID from Parishioners where ID > 0 "
                   "Order By Joined DESC"),
        "Zoe Álvarez|4;Pat O'Brien|1;Émile smith|3;Anna Smith|2");
    // Roy's NULL school sorts first, giving 3. "St. Mary" and "st. mary" tie without case, so ID
    // decides, giving 1 then 2. "St. Paul" comes last, giving 4.
    EXPECT_EQ(Translated("Select ID from Baptism order by School, ID"), "3;1;2;4");
}

TEST_F(Dialect, NullTestsInEveryForm)
{
    // "= Null" in either operand order acts as IsNull, and "<> Null" acts as Is Not Null, as the
    // expected rows show.
    const std::pair<const char *, const char *> cases[] = {
        {"Select ID from Parishioners where IsNull([First Name])", "0"},
        {"Select ID from Parishioners where Not IsNull([First Name]) and ID < 3 order by ID", "1;2"},
        {"Select ID from Parishioners where [First Name] = Null", "0"},
        {"Select ID from Parishioners where Null = [First Name]", "0"},
        {"Select ID from Parishioners where City Is Null order by ID", "0;4"},
        {"Select ID from Parishioners where City is not null order by ID", "1;2;3"},
        {"Select ID from Parishioners where City <> Null and Salutation <> Null order by ID", "1;2;3"},
        {"Select ID from Parishioners where IsNull(City) or City = 'hull' order by ID", "0;3;4"},
    };
    // Every form must give the rows that SQL's IS NULL would give, rather than nothing, which is
    // what a plain "= NULL" gives in SQLite.
    for (const auto &[dialect, rows] : cases)
        EXPECT_EQ(Translated(dialect), rows) << dialect;
}

TEST_F(Dialect, TextIntoYesNoNumberAndDateFieldsTakesTheFieldsType)
{
    // The updates run in order on one database and build on each other. "false" reaches both rows
    // that "TRUE" now matches (2 and 3), so no True rows remain. Row 4's donations become 12.5, so
    // only rows 0, 2 and 3 still hold 0 and get the blank envelope, giving "3".
    const QueryCase updates[] = {
        {"Update [Parishioners] Set [Baptized] = \"TRUE\" Where ID = 2",
         {},
         "Select Baptized from Parishioners where ID = 2"},
        {"Update [Parishioners] Set [Baptized] = \"false\" Where [Baptized] = \"TRUE\"",
         {},
         "Select Count(*) as K from Parishioners where Baptized = True"},
        {"Update [Parishioners] Set [Total Donations] = \"12.50\" Where ID = 4",
         {},
         "Select [Total Donations] from Parishioners where ID = 4"},
        {"Update [Parishioners] Set [Year] = \"2026\" Where ID = 4",
         {},
         "Select Year from Parishioners where ID = 4"},
        {"Update [Parishioners] Set [Date Registered] = DateValue('3/4/2026') Where ID = 4",
         {},
         "Select CStr([Date Registered]) from Parishioners where ID = 4"},
        {"Update [Parishioners] Set [Date Registered] = '5/4/2026' Where [Date Registered] = '3/4/2026'",
         {},
         "Select CStr([Date Registered]) from Parishioners where ID = 4"},
        {"Update [Parishioners] Set [UserTag] = \"O'Brien\" Where [Last Name] = \"O'Brien\"",
         {},
         "Select UserTag from Parishioners where ID = 1"},
        {"Update Parishioners Set Envelope = ' ' where [Total Donations] = 0",
         {},
         "Select Count(*) as K from Parishioners where Envelope = ' '"},
        {"Update Parishioners Set Year = 2027", {}, "Select Distinct Year from Parishioners"},
        {"Update Pledges Set Year2 = Year1", {}, "Select Year2 from Pledges order by Fund"},
        {"Update Pledges Set Year1 = 0", {}, "Select Sum(Year1) as S from Pledges"},
    };
    // These are parallel to updates by index. Dates print day first, so DateValue('3/4/2026')
    // reads back as 03/04/2026.
    const char *expected[] = {"1",       "0", "12.5", "2026", "03/04/2026", "05/04/2026",
                              "O'Brien", "3", "2027", "20;5", "0"};
    for (size_t i = 0; i < std::size(updates); ++i) {
        SCOPED_TRACE(updates[i].dialect);
        // Translation alone must report the statement kind as Update.
        const TranslatedSql t = TranslateSql(QString::fromUtf8(updates[i].dialect), m_schema);
        EXPECT_EQ(t.kind, StatementKind::Update);
        // Run's rows are ignored here. The query after it reads back the effect.
        Run(t.sql);
        EXPECT_EQ(Translated(updates[i].rows), expected[i]);
    }
    // '5' is compared as money and 'no' as No. After the updates, rows 1 (10.1) and 4 (12.5)
    // exceed 5, and no row is Baptized.
    EXPECT_EQ(
        Translated(
            "Select ID from Parishioners where [Total Donations] > '5' and Baptized = 'no' order by ID"),
        "1;4");
    // The date texts bound the range, so only the 2026 baptisms (1, 2 and 3) fall inside it. Row
    // 4's date, 45000, lies before 2026.
    EXPECT_EQ(
        Translated(
            "Select ID from Baptism where [Baptism Date] between '1/1/2026' and '31/12/2026' order by ID"),
        "1;2;3");
    // A two-digit year such as '26' is read as 2026 here. Lee (2) is a convert and is left out.
    EXPECT_EQ(Translated("Select ID from Baptism where [Baptism Date] between  DateValue('1/1/26') and  "
                         "DateValue('31/12/26') and Convert = False"),
              "1;3");
    // Text that is no value of the field's type, including a day that does not exist such as 31/2,
    // is refused before running, with 3464.
    EXPECT_EQ(ErrorOf("Update Parishioners Set Baptized = 'maybe'"), 3464);
    EXPECT_EQ(ErrorOf("Update Parishioners Set Year = 'soon'"), 3464);
    EXPECT_EQ(ErrorOf("Select * from Parishioners where [Date Registered] = '31/2/2026'"), 3464);
}

TEST_F(Dialect, DeletesInEveryForm)
{
    // Every form becomes a plain "DELETE FROM". The deletes run in order on one database, and each
    // pair gives the count or rows left after its delete.
    const std::pair<const char *, const char *> cases[] = {
        {"Delete * from Pledges where fund = \"b\"", "Select Count(*) as K from Pledges"},
        {"Delete all * from Pledges", "Select Count(*) as K from Pledges"},
        {"Delete all * from Statistics where Year < 2020", "Select Count(*) as K from Statistics"},
        {"Delete From [Last Name] ", "Select Count(*) as K from [Last Name]"},
        {"Delete * From [Baptism] Where  Not IsNull([School]) and Convert = False", "Select ID from Baptism"},
        {"Delete From Weekly;", "Select Count(*) as K from Weekly"},
    };
    // Fund "b" removes one pledge, so 1 remains. Statistics row ID 1 is from 2019, so 1 remains.
    // Kim and Old have a school and are no converts, so Lee (2) and Roy (3) remain.
    const char *expected[] = {"1", "0", "1", "0", "2;3", "0"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].first);
        const TranslatedSql t = TranslateSql(QString::fromUtf8(cases[i].first), m_schema);
        EXPECT_EQ(t.kind, StatementKind::Delete);
        // Forms such as "Delete *" and "Delete all *" are normalized to this prefix.
        EXPECT_TRUE(t.sql.startsWith(QStringLiteral("DELETE FROM ")));
        Run(t.sql);
        EXPECT_EQ(Translated(cases[i].second), expected[i]);
    }
}

TEST_F(Dialect, AnythingUnknownIsRefusedAtOnce)
{
    // The cases naming a table the schema lacks expect 3078. Ordering by a Memo field, directly or
    // through a UNION alias, expects 3117. An unknown field, or a field qualified by a table the
    // query does not use, expects 3061. IIf and Format expect 3085, a grouped Count expects 3122,
    // and UNION sides with different column counts expect 3307. Everything else the translator
    // does not read expects 3075: joins, LIKE, IN, "&", # dates, INSERT, bad PARAMETERS lists,
    // unclosed quotes or brackets, several statements, "==" and "!=", and empty text.
    const std::pair<const char *, int> cases[] = {
        {"Select * from Profile", 3078},
        {"Delete * from Nowhere", 3078},
        {"Select * From Marriage Order By Remarks", 3117},
        {"Select * From Marriage Order By [Wedding Date], remarks DESC", 3117},
        {"Select Remarks as Name From Marriage Union Select City as Name from Parishioners Order By Name",
         3117},
        {"Select * from Parishioners where Nope = 1", 3061},
        {"Select Nope from Parishioners", 3061},
        {"Update Parishioners Set Nope = 1", 3061},
        {"Select * from Parishioners Order By Nope", 3061},
        {"Select IIf(ID > 1, 'a', 'b') as X from Parishioners", 3085},
        {"Select Format([Date Registered], 'yyyy') from Parishioners", 3085},
        {"Select * from Parishioners where [Last Name] like 'S*'", 3075},
        {"Select * from Parishioners, Spouse", 3075},
        {"Select * from Parishioners p inner join Spouse s on p.ID = s.ID", 3075},
        {"Select * from Parishioners where [Date Registered] = #1/1/2020#", 3075},
        {"Insert into Funds values ('C', 'x')", 3075},
        {"Select City, Count(*) from Parishioners Group by City", 3122},
        {"Select * from Parishioners Group by City", 3075},
        {"Select ID from Parishioners where ID in (1, 2)", 3075},
        {"Select [Last Name] & [First Name] from Parishioners", 3075},
        {"PARAMETERS x WIDGET; Select * from Funds", 3075},
        {"PARAMETERS x INTEGER, X STRING; Select * from Funds", 3075},
        {"PARAMETERS x INTEGER Select * from Funds", 3075},
        {"Select * from Funds where Name = 'abc", 3075},
        {"Select * from [Funds", 3075},
        {"Select * from Funds; Delete from Funds", 3075},
        {"Select * from Funds Order by Code Order by Name", 3075},
        {"Select City as Name from Parishioners Order by City Union Select Occupation as Name from Spouse "
         "Order by Name",
         3075},
        {"Select * from Funds where", 3075},
        {"Select from Funds", 3075},
        {"Select * Funds", 3075},
        {"Select Code Name from Funds", 3075},
        {"Delete from", 3075},
        {"Update Funds Name = 'x'", 3075},
        {"Update Funds Set Name = Count(*)", 3075},
        {"Select * from Funds where Count(*) > 1", 3075},
        {"Select Max(Max(ID)) as M from Parishioners", 3075},
        {"Select [First Name] from Parishioners Union Select [First Name], ID from Spouse", 3307},
        {"Select * from Funds where Code = 5abc", 3075},
        {"Select * from Funds where Code == 'A'", 3075},
        {"Select * from Funds where Code != 'A'", 3075},
        {"Select * from Funds where Spouse.ID = 1", 3061},
        {"Select * from Parishioners where [] = 1", 3075},
        {"", 3075},
    };
    // Each case is refused by translation alone, so nothing reaches SQLite.
    for (const auto &[dialect, number] : cases)
        EXPECT_EQ(ErrorOf(dialect), number) << dialect;
}

TEST_F(Dialect, ReportsParametersKindTableAndUpdatability)
{
    const TranslatedSql members = TranslateSql(
        QStringLiteral("PARAMETERS nFamId INTEGER, nID INTEGER;  Select * From Members Where FamilyId = "
                       "nFamId and ID = nID and FamilyID = nFamId"),
        m_schema);
    // nFamId appears twice in the text, yet it is listed once. Parameters follow their declaration
    // order.
    ASSERT_EQ(members.parameters.size(), 2u);
    EXPECT_EQ(members.parameters[0].name, "nFamId");
    EXPECT_EQ(members.parameters[0].type, SqlParameter::Type::Integer);
    EXPECT_EQ(members.parameters[1].name, "nID");
    // The names become the numbered SQLite placeholders ?1 and ?2, matching Run's binding order.
    EXPECT_TRUE(members.sql.contains(QStringLiteral("?1")) && members.sql.contains(QStringLiteral("?2")));
    // A plain single-table "Select *" reports its table as updatable.
    EXPECT_EQ(members.updatableTable, "Members");
    EXPECT_EQ(members.table, "Members");

    const TranslatedSql funds =
        TranslateSql(QStringLiteral("PARAMETERS DonDate STRING, DonFund STRING; Select * From "
                                    "Donations Where [Donation Date] = DateValue(DonDate) and "
                                    "Fund = DonFund"),
                     m_schema);
    EXPECT_EQ(funds.parameters[1].type, SqlParameter::Type::String);

    struct Case
    {
        const char *dialect;
        const char *updatable;
        const char *columns;
    };
    // The columns are shown as name, FieldType as a number (0 when unknown) and source field. Only
    // plain field lists from one table keep an updatable table, spelled as written. DISTINCT, "+",
    // aggregates and UNION clear it. An expression without an alias is named Expr1000, Expr1001
    // and so on in select order, and a field in parentheses counts as an expression. A UNION takes
    // its columns from its first select.
    const Case cases[] = {
        {"Select * from Funds", "Funds", "Code:10:Code,Name:10:Name"},
        {"Select [Last Name], Salutation as Name, ID from parishioners where ID > 0", "parishioners",
         "Last Name:10:Last Name,Name:10:Salutation,ID:3:ID"},
        {"Select Distinct City as Name From Parishioners Order by City", "", "Name:10:City"},
        {"Select [Last Name] + ', ' + [First Name] as Salutation, ID from Parishioners", "",
         "Salutation:10:,ID:3:ID"},
        {"Select Max(ID)as nID from Children", "", "nID:3:"},
        {"Select Count(*) as Kount, Sum(Amount) from Donations", "", "Kount:4:,Expr1000:5:"},
        {"Select ID + 1, [Date Registered] - 1 from Parishioners", "", "Expr1000:4:,Expr1001:8:"},
        {"Select (ID), ([City]) as C from Parishioners", "", "Expr1000:3:,C:10:"},
        {"Select City as Name From Parishioners Union Select Occupation as Name from Spouse", "",
         "Name:10:City"},
    };
    for (const auto &c : cases) {
        const TranslatedSql t = TranslateSql(QString::fromUtf8(c.dialect), m_schema);
        EXPECT_EQ(t.kind, StatementKind::Select);
        // The updatable table is empty text when the result cannot be updated.
        EXPECT_EQ(t.updatableTable, QString::fromUtf8(c.updatable)) << c.dialect;
        QStringList columns;
        for (const auto &column : t.columns)
            columns << QStringLiteral("%1:%2:%3")
                           .arg(column.name)
                           .arg(column.type ? int(*column.type) : 0)
                           .arg(column.sourceColumn);
        EXPECT_EQ(columns.join(u','), QString::fromUtf8(c.columns)) << c.dialect;
        // The result names are the ones SQLite reports.
        sqlite3_stmt *statement = nullptr;
        // The reported names must be the ones SQLite gives the prepared statement, so aliases and
        // Expr names have to be written into the SQL.
        ASSERT_EQ(sqlite3_prepare_v2(m_db, t.sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
            << c.dialect;
        ASSERT_EQ(sqlite3_column_count(statement), int(t.columns.size()));
        // size_t(i) is needed because columns is indexed by size_t while the loop counts in int.
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            EXPECT_EQ(QString::fromUtf8(sqlite3_column_name(statement, i)), t.columns[size_t(i)].name)
                << c.dialect;
        sqlite3_finalize(statement);
    }
}

TEST_F(Dialect, FindCriteriaTranslateOverOneTable)
{
    // The criteria are translated against the Pledges table alone. "Fund = \"b\"" matches pledge 2
    // without case, and a qualified Pledges.Fund is accepted.
    const std::pair<const char *, const char *> cases[] = {
        {"[Parishioner ID] = 1 and Fund = 'A'", "1"},
        {"Fund = \"b\"", "2"},
        {"[Parishioner ID] = 2 and Fund = 'B' and Year1 = 5 and Year2 = 0", "2"},
        {"Pledges.Fund = 'a'", "1"},
    };
    for (const auto &[criterion, rows] : cases) {
        const QString condition =
            TranslateCondition(QString::fromUtf8(criterion), QStringLiteral("Pledges"), m_schema);
        EXPECT_EQ(Run(QStringLiteral("SELECT \"Parishioner ID\" FROM \"Pledges\" WHERE ") + condition), rows)
            << criterion;
    }
    // A criterion is only a condition, so ORDER BY is refused. A table the schema lacks is refused
    // too.
    EXPECT_THROW(
        TranslateCondition(QStringLiteral("ID = 5 ORDER BY ID"), QStringLiteral("Pledges"), m_schema),
        EngineError);
    EXPECT_THROW(TranslateCondition(QStringLiteral("ID = 5"), QStringLiteral("Nowhere"), m_schema),
                 EngineError);
}

namespace {

// A schema whose definition can change, as after the upgrade appends a field.
class ChangingSchema : public FixtureSchema
{
public:
    QStringList Columns(const QString &table) const override
    {
        QStringList names = FixtureSchema::Columns(table);
        // Only Funds gains the field, and only while extraField is set. ColumnType is not
        // overridden, so Extra has no type.
        if (extraField && table.compare(QStringLiteral("Funds"), Qt::CaseInsensitive) == 0)
            names << QStringLiteral("Extra");
        return names;
    }
    // The key changes together with the columns: "changing:1" before and "changing:2" after.
    QString SchemaKey() const override { return QStringLiteral("changing:%1").arg(extraField ? 2 : 1); }
    bool extraField = false;
};

} // namespace

TEST(DialectCache, ADefinitionChangeIsNeverServedAnOldTranslation)
{
    ChangingSchema schema;
    const QString text = QStringLiteral("Select * from Funds");
    const TranslatedSql before = TranslateSql(text, schema); // a copy: the cache is cleared below
    EXPECT_EQ(before.columns.size(), 2u);
    // Translating the same text with an unchanged schema gives the same SQL.
    EXPECT_EQ(TranslateSql(text, schema).sql, before.sql);
    schema.extraField = true;
    // The definition change must show through at once, as a third column quoted as "Extra",
    // without clearing anything.
    const TranslatedSql after = TranslateSql(text, schema);
    EXPECT_EQ(after.columns.size(), 3u);
    EXPECT_TRUE(after.sql.contains(QStringLiteral("\"Extra\"")));
    // After clearing, translation gives the same SQL again.
    ClearSqlTranslationCache();
    EXPECT_EQ(TranslateSql(text, schema).sql, after.sql);
}

TEST_F(Dialect, RegisteredFunctionsReadAndWriteTheProgramsFormats)
{
    // A second argument to CStr selects the format, as the expected values show. A fraction is a
    // time of day: 46027.5 adds 12:00:00, and -1.25 is 29/12/1899 06:00:00. DateValue reads
    // day-first text, a two-digit year, ISO form, surrounding blanks and a time part, and drops
    // any time: 46027.75 gives 46027. TimeValue keeps only the day fraction, so '6:00' is 0.25.
    // Null gives Null.
    const std::pair<const char *, const char *> cases[] = {
        {"CStr(2)", "2"},
        {"CStr(1.5)", "1.5"},
        {"CStr(0.1 + 0.2)", "0.3"},
        {"CStr('x')", "x"},
        {"CStr(NULL)", "<null>"},
        {"CStr(46027, 8)", "05/01/2026"},
        {"CStr(46027.5, 8)", "05/01/2026 12:00:00"},
        {"CStr(-1.25, 8)", "29/12/1899 06:00:00"},
        {"CStr(1, 1)", "True"},
        {"CStr(0, 1)", "False"},
        {"CStr(10.1, 5)", "10.1"},
        {"CStr(20.0, 5)", "20"},
        {"CStr(20.0, 7)", "20"},
        {"CStr(0.000012345, 7)", "1.2345E-05"},
        {"DateValue('5/1/2026')", "46027"},
        {"DateValue('05/01/26')", "46027"},
        {"DateValue('2026-01-05')", "46027"},
        {"DateValue(' 5/1/2026 10:30 ')", "46027"},
        {"DateValue('5/1/2026 2:05:09 PM')", "46027"},
        {"DateValue(46027.75)", "46027"},
        {"DateValue(NULL)", "<null>"},
        {"TimeValue('6:00')", "0.25"},
        {"TimeValue('6:00 PM') = TimeValue('18:00')", "1"},
        {"TimeValue(46027.75)", "0.75"},
        {"TimeValue(-1.25)", "0.25"},
        {"TimeValue('noon')", "1"},
        {"TimeValue(' ')", "<null>"},
        {"TimeValue(NULL)", "<null>"},
        {"Year('5/1/2026')", "2026"},
        {"Year(46027.99)", "2026"},
        {"Year(NULL)", "<null>"},
    };
    // Each call runs as a bare SELECT on the registered functions, with no translation.
    for (const auto &[call, value] : cases)
        EXPECT_EQ(Run(QStringLiteral("SELECT ") + QLatin1String(call)), QString::fromUtf8(value)) << call;
    // Text that is no date is an error, not a silent Null.
    const char *bad[] = {"DateValue('31/2/2026')", "DateValue('12/31/60')", "DateValue('soon')", "Year('x')"};
    // '31/2/2026' names no day, '12/31/60' has no month 31 when read day first, and 'soon' and 'x'
    // are not dates.
    for (const char *call : bad) {
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(m_db, (QByteArray("SELECT ") + call).constData(), -1, &statement, nullptr),
            SQLITE_OK);
        // The error appears at step, not at prepare, because the functions check their text while
        // running.
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ERROR) << call;
        sqlite3_finalize(statement);
    }
    // Money sums stay exact where double drifts.
    Exec(QStringLiteral(
        "CREATE TABLE money (v REAL); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
        "WHERE i < 1000) INSERT INTO money SELECT 0.1 FROM n"));
    // Summing 1000 rows of 0.1 gives exactly 100.0 through CurrencySum, while SQLite's sum drifts,
    // so the row reads "1|0".
    EXPECT_EQ(Run(QStringLiteral("SELECT CurrencySum(v) = 100.0, sum(v) = 100.0 FROM money")), "1|0");
}

namespace {

// Every table exists and every name is a field, typed by what its name says: enough to show that each
// statement of the program is one the translator reads.
class AnyTableSchema : public SchemaLookup
{
public:
    // Every table exists, so no statement is refused as naming an unknown table.
    bool HasTable(const QString &) const override { return true; }
    std::optional<FieldType> ColumnType(const QString &, const QString &column) const override
    {
        // The type is chosen from the lowered field name. "date" anywhere means a date, and a name
        // ending in "id", such as "Stipend ID", "MinistryID" or "FamilyID", is an integer.
        const QString c = column.toLower();
        if (c.contains(u"date"))
            return F::Date;
        // Remarks is a Memo, so the statement at the end that orders by it must be refused.
        if (c == u"remarks")
            return F::Memo;
        if (c == u"baptized" || c == u"convert")
            return F::Boolean;
        if (c == u"amount" || c.startsWith(u"total") || c == u"stipend paid")
            return F::Currency;
        if (c.endsWith(u"id") || c == u"year" || c == u"masses" || c == u"unscheduled" || c == u"count 1")
            return F::Integer;
        return F::Text;
    }
    // Every table reports just ID and Name, so "Select *" expands to those two fields.
    QStringList Columns(const QString &) const override
    {
        return {QStringLiteral("ID"), QStringLiteral("Name")};
    }
    QString SchemaKey() const override { return QStringLiteral("any"); }
};

} // namespace

TEST(DialectStatements, EveryStatementOfTheProgramTranslates)
{
    const char *const statements[] = {
        "PARAMETERS MinId INTEGER; Select * from Members where MinistryID = MinId",
        ("PARAMETERS MinId INTEGER; Select [Last Name], Salutation, ID, FamilyID, [First Name] From Members "
         "Where MinistryID = MinId ORDER BY [Last Name], [First Name]"),
        "PARAMETERS nFamId INTEGER, nId INTEGER; Select * From Members Where FamilyId = nFamId and ID = nId",
        "PARAMETERS nFamId INTEGER; Select * From Members Where FamilyId = nFamId",
        "PARAMETERS nSpouse INTEGER; Select * from Spouse where ID = nSpouse",
        "Select * FROM Stipend order by ID",
        "Select * From Churches Order by Name ",
        "Select * From Marriage Order By [Groom Last Name], [Bride Last Name]",
        "Select * From Mass Order By [Mass Date], [Mass Time]",
        "Select * From Stipend Order By [Payment Date], Intention",
        "Select * From [First Eucharist] Order By [Last Name], [First Name]",
        "Select * from Profile order by Total DESC",
        "Select * from Profile order by [Count 1] DESC",
        "Select * from Tax order by ID",
        "Select Couple as Name, ID from Marriage Order By Couple",
        ("Select Distinct Occupation as Name From Parishioners Order by Occupation UNION Select Distinct "
         "Occupation as Name From Spouse"),
        "Select Distinct Schedule From Pledges",
        "Select Distinct Team as Name From Parishioners Order by Team",
        "Select Distinct [Marital Status] as Name From Parishioners Order by [Marital Status]",
        "Select Distinct [Place of Burial] as Name From Death Order by [Place of Burial]",
        "Select Distinct [Street Name] as Name From Parishioners Order by [Street Name]",
        "Select ID, Name From Ministries",
        "Select ID, Name from Ministries Where Name <> '' Order by Name",
        "Select Intention as Name, ID, [Requested By] From Stipend Order by Intention",
        "Select Max(ID) as MaxNum from Ministries",
        "Select Max(ID)as nID from [First Eucharist]",
        "Select Max(ID)as sacNum from [Baptism]",
        "Select Salutation as Name From Members Where MinistryID = 4",
        ("Select [Last Name] + ', ' + [First Name] as Name, ID from [First Eucharist] Order By [Last Name], "
         "[First Name]"),
        ("Select [Last Name], [First Name],Salutation, ID From Parishioners Order By [Last Name], [First "
         "Name]"),
        "Select [Mass Date] as Name, ID From Mass Order By [Mass Date], [Mass Time]",
        "Select distinct Fund as FCode from Pledges",
        "Select distinct Salutation as Name From Members Where MinistryID < 5",
        "Select distinct Schedule from pledges order by Schedule",
        "Update Parishioners Set [Total Donations] = 0",
        "Update Parishioners Set UserTag = ' '",
        "Update Pledges Set Year6 = Year5",
        ("Select Count(*) as Kount from Baptism where Year([Baptism Date]) = 2026 and [Birth Date] <= "
         "[Baptism Date] - 2555"),
        "Select Count(*) as Kount from Confirmation where Year([Confirmation Date])= 2026",
        "Select Count(*) as Kount from [First Eucharist] where Year([First Eucharist Date])= 2026",
        "Select Count(*) as Kount from Members Where MinistryID = 3",
        ("Select Religion from Parishioners Union Select Religion from Spouse Union Select Religion from "
         "Children Order "
         "by Religion"),
        "Select DISTINCT School as Name FROM [Confirmation] ORDER BY School",
        "Select Teacher as Name FROM [First Eucharist] ORDER BY  Teacher",
        "Select * from Mass where [Stipend ID] = 5",
        "Select [Mass Date], [Mass Time] from Mass Where [Stipend ID] = 5",
        ("Select CStr([Wedding Date]) + ' - ' + Couple as Name, ID From Marriage where [Wedding Date] Is Not "
         "Null Order "
         "By [Wedding Date], Couple"),
        "Select [Banns] as Name, ID From Marriage where [Banns] Is Not Null Order By [Banns], Couple",
        "Select * From Death Order By [Date of Burial], [Last Name]",
        "Select * from Statistics Where Year > 2020",
        ("Select Count(*) as Kount from [Parishioners] Where [Birth Date] between  DateValue('1/1/60') and  "
         "DateValue('31/12/60') and  Not IsNull([Telephone])"),
        "Select Count(*) as Kount from [Parishioners] Where IsNull([Telephone]) or  IsNull([Work Phone])",
        "Select [Baptized] From [Parishioners] Where [City] = \"Ottawa\"",
        "Delete * From [Parishioners] Where [Sex] = \"M\" and [Baptized] = TRUE",
        "Delete all * from [Parishioners]",
        "Update [Parishioners] Set [Baptized] = \"TRUE\" Where [City] <> \"Ottawa\"",
        "Update [Donations] Set [Amount] = 12.5 Where [Donation Date] >=  DateValue('1/1/2026')",
        "Update [Parishioners] Set [Last Name] = \"the \"\"Rock\"\"\"",
        "Delete all * from [First Eucharist] where [Last Name] <> ''",
        "Delete all * from Marriage where [Groom Last Name] <> ''",
        "Delete From Religion ",
    };
    AnyTableSchema schema;
    // Each statement only has to translate to non-empty SQL. Nothing is run, because no SQLite
    // tables exist for this schema.
    for (const char *statement : statements) {
        try {
            EXPECT_FALSE(TranslateSql(QString::fromUtf8(statement), schema).sql.isEmpty()) << statement;
        } catch (const EngineError &e) {
            // A refusal is recorded with its number and the loop goes on, so one run lists every
            // statement that fails.
            ADD_FAILURE() << statement << ": " << e.Number();
        }
    }
    // Ordering by a Memo field is still refused under this schema.
    EXPECT_THROW(TranslateSql(QStringLiteral("Select * From Marriage Order By [Remarks], Couple"), schema),
                 EngineError);
}

// FindFirst on a query's result names the result's own columns, aliases included.
TEST_F(Dialect, FindCriteriaOverAQuerysResult)
{
    struct Case
    {
        const char *source;
        const char *criterion;
        const char *rows; // 1 for each result row that matches, in the result's order
    };
    // The rows are in result order. Cities come out as <null>, Hull, Ottawa, so Hull is the second
    // row. Ordered by ID, 'Smith, Anna' is the third row and matches without case. The count is 5,
    // which is more than 4.
    const Case cases[] = {
        {"Select Distinct City as Name From Parishioners Order by City", "Name = \"HULL\"", "0;1;0"},
        {"Select [Last Name] + ', ' + [First Name] as Salutation, ID from Parishioners Order By ID", "ID = 3",
         "0;0;0;1;0"},
        {"Select [Last Name] + ', ' + [First Name] as Salutation, ID from Parishioners Order By ID",
         "Salutation = 'SMITH, anna'", "0;0;1;0;0"},
        {"Select Count(*) as Kount from Parishioners", "Kount > 4", "1"},
    };
    for (const auto &c : cases) {
        const TranslatedSql &source = TranslateSql(QString::fromUtf8(c.source), m_schema);
        // The condition is translated against the query's result columns, so the aliases Name,
        // Salutation and Kount can be named.
        const QString condition = TranslateCondition(QString::fromUtf8(c.criterion), source, m_schema);
        // The condition is tested over the translated query as a subquery. Each result row gives 1
        // or 0, so the order follows the source query.
        EXPECT_EQ(
            Run(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM (%2)").arg(condition, source.sql)),
            QString::fromUtf8(c.rows))
            << c.criterion;
    }
    const TranslatedSql &cities =
        TranslateSql(QStringLiteral("Select Distinct City as Name From Parishioners"), m_schema);
    // Neither the source field City nor a table-qualified name is a result column, so both must be
    // refused with 3061.
    for (const char *criterion : {"City = 'Hull'", "Parishioners.Name = 'Hull'"}) {
        try {
            TranslateCondition(QString::fromUtf8(criterion), cities, m_schema);
            ADD_FAILURE() << criterion;
        } catch (const EngineError &e) {
            EXPECT_EQ(e.Number(), 3061) << criterion;
        }
    }
}
