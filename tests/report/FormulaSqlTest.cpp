/*
 * Checks that selection formulas translated to SQL keep the same rows as the interpreter
 * evaluating them row by row. SetUp builds an in-memory SQLite database from kFixture, runs kRows
 * once and stores each joined row as a Row whose values are keyed by lower-case "table.field".
 * SelectWithSql appends a translated condition to kRows as its WHERE clause and binds its
 * parameters. SelectWithInterpreter runs EvaluateCondition over the stored rows. Both return the
 * set of Parishioners IDs kept. Resolve maps formula fields to aliased SQL columns for the
 * translator, and every Row points at the fixture's m_formulas, so named formulas a test adds
 * later still reach the interpreter.
 */
#include "db/Currency.h"
#include "db/SqlExtensions.h"
#include "report/DataSource.h"
#include "report/formula/Formula.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QHash>

#include <set>

using namespace vestrel::report;
using vestrel::db::FieldType;

namespace {

// One formula field: the table and field as a formula names them, the alias kRows gives that
// table, and the type that both ReadValue and the translator (through Resolve) go by.
struct Column
{
    const char *table;
    const char *alias;
    const char *field;
    FieldType type;
};

// Order matters: entry i describes result column i of kRows, because SetUp reads column i with
// kColumns[i].type. A column added here must be added at the same place in kRows.
const Column kColumns[] = {
    {"Parishioners", "p", "ID", FieldType::Long},
    {"Parishioners", "p", "Last Name", FieldType::Text},
    {"Parishioners", "p", "First Name", FieldType::Text},
    {"Parishioners", "p", "Envelope", FieldType::Text},
    {"Parishioners", "p", "Total Donations", FieldType::Currency},
    {"Parishioners", "p", "Birth Date", FieldType::Date},
    {"Parishioners", "p", "Wedding Date", FieldType::Date},
    {"Parishioners", "p", "Deceased", FieldType::Boolean},
    {"Spouse", "s", "First Name", FieldType::Text},
    {"Spouse", "s", "Last Name", FieldType::Text},
    {"Spouse", "s", "Occupation", FieldType::Text},
};

// The rows cover edge cases: quotes inside names, accented and differently cased letters, blank
// and empty envelopes, and NULLs in every nullable column. They also hold negative and fractional
// amounts and dates. Parishioners 2, 6 and 7 have no Spouse row, so the LEFT JOIN gives them NULL
// spouse columns, and parishioner 5's Spouse row is all NULL.
const char kFixture[] = R"sql(
CREATE TABLE Parishioners (ID INTEGER, "Last Name" TEXT, "First Name" TEXT, Envelope TEXT,
    "Total Donations" REAL, "Birth Date" REAL, "Wedding Date" REAL, Deceased INTEGER NOT NULL);
CREATE TABLE Spouse (FamilyID INTEGER, "First Name" TEXT, "Last Name" TEXT, Occupation TEXT);
INSERT INTO Parishioners VALUES
    (1, 'O''Brien', 'Sean', '     1', 100.1, 21306.6041666, 31079, 0),
    (2, 'the "Rock"', 'Émile', '     ', 0, NULL, NULL, 1),
    (3, 'Émond', NULL, NULL, NULL, -1.25, 33238, 0),
    (4, 'smith', 'Zoë', '    25', 0.3, 36526, 36556, 0),
    (5, 'Eve', 'abc ', '', 20.5, 43952, 25734, 1),
    (6, 'Zzz', 'emile', '    99', -5, 43952.99, 44000, 0),
    (7, NULL, 'Eve', NULL, 0.1, 10, -400.5, 0);
INSERT INTO Spouse VALUES
    (1, 'Mary', 'O''BRIEN', 'Nurse'),
    (3, 'Ann', NULL, 'nurse'),
    (4, 'John', 'Smith', 'Teacher'),
    (5, NULL, NULL, NULL);
)sql";

// Each column is named through its p or s alias, so the WHERE clause SelectWithSql appends can use
// the columns Resolve writes. Column 0 is the ID that both selectors collect.
const char kRows[] = "SELECT p.ID, p.\"Last Name\", p.\"First Name\", p.Envelope, p.\"Total Donations\", "
                     "p.\"Birth Date\", p.\"Wedding Date\", p.Deceased, s.\"First Name\", s.\"Last Name\", "
                     "s.Occupation FROM Parishioners p LEFT JOIN Spouse s ON s.FamilyID = p.ID";

// Matches table and field case-insensitively, so {parishioners.last name} gives p."Last Name" with
// type Text. An unknown pair gives std::nullopt.
std::optional<SqlColumn> Resolve(const QString &table, const QString &field)
{
    for (const Column &c : kColumns)
        if (table.compare(QLatin1String(c.table), Qt::CaseInsensitive) == 0 &&
            field.compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0)
            return SqlColumn{QStringLiteral("%1.\"%2\"").arg(QLatin1String(c.alias), QLatin1String(c.field)),
                             c.type};
    return std::nullopt;
}

// One row of the fixture as the report engine hands it to the interpreter.
class Row : public FormulaContext
{
public:
    // Keys are lower-case "table.field", so lookups ignore case. Filled once per row in SetUp.
    QHash<QString, Value> values;
    // Points at the fixture's m_formulas rather than holding a copy, so formulas a test adds after
    // SetUp are found. Null means no named formulas.
    QHash<QString, Formula> *formulas = nullptr;

    // Lowers both names and joins them with a dot to match SetUp's keys. A field not in kColumns
    // throws FormulaError instead of yielding a value.
    Value Field(const QString &table, const QString &field) const override
    {
        const auto it = values.find(table.toLower() + QLatin1Char('.') + field.toLower());
        if (it == values.end())
            throw FormulaError(QStringLiteral("unknown field"));
        return *it;
    }
    // Looks names up in lower case, matching how InlinesNamedFormulas stores them. The returned
    // pointer is into the QHash, so it holds only until m_formulas is changed.
    const Formula *FindFormula(const QString &name) const override
    {
        if (!formulas || !formulas->contains(name.toLower()))
            return nullptr;
        return &(*formulas)[name.toLower()];
    }
    // Fixed to the same date the first test passes as options.printDate, so PrintDate means the
    // same day to the interpreter and to the SQL.
    QDate PrintDate() const override { return QDate(2000, 1, 1); }
};

// Converts one SQLite result column into a Value of the kind the field type calls for.
Value ReadValue(sqlite3_stmt *statement, int index, FieldType type)
{
    const int sqlType = sqlite3_column_type(statement, index);
    // Boolean is handled before the NULL check, so a NULL would read as false, since
    // sqlite3_column_int gives 0 for NULL. Deceased is NOT NULL in the fixture anyway.
    if (type == FieldType::Boolean)
        return Value::Boolean(sqlite3_column_int(statement, index) != 0);
    const ValueKind kind = ValueKindOf(type);
    // Other NULLs keep their kind, so a missing text stays a null text rather than an empty one.
    if (sqlType == SQLITE_NULL)
        return Value::Null(kind);
    switch (kind) {
    case ValueKind::Text:
        return Value::Text(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, index))));
    case ValueKind::Currency:
        // Amounts are stored as REAL in the fixture, so they are read as double and converted to
        // money.
        return Value::Money(vestrel::db::Currency::FromDouble(sqlite3_column_double(statement, index)));
    case ValueKind::Date:
        // The whole double is kept. Its fraction is what the TimeValue cases below test, e.g.
        // 21306.6041666 for row 1.
        return Value::Date(sqlite3_column_double(statement, index));
    default:
        // Long fields such as ID become plain numbers.
        return Value::Number(sqlite3_column_double(statement, index));
    }
}

class FormulaSql : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // Registered before the fixture or any query runs, so every statement on this connection
        // has the extensions.
        vestrel::db::RegisterSqlExtensions(m_db);
        ASSERT_EQ(sqlite3_exec(m_db, kFixture, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(m_db);
        // The join is read once; interpreted selections then work on these stored Values without
        // SQLite.
        sqlite3_stmt *statement = Prepare(kRows);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            // Each row shares the fixture's formula table.
            row.formulas = &m_formulas;
            for (int i = 0; i < int(std::size(kColumns)); ++i)
                row.values[QStringLiteral("%1.%2")
                               .arg(QLatin1String(kColumns[i].table), QLatin1String(kColumns[i].field))
                               .toLower()] = ReadValue(statement, i, kColumns[i].type);
            m_rows.push_back(row);
        }
        sqlite3_finalize(statement);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // On failure the error and the SQL are printed and the statement stays null, which callers
    // must check.
    sqlite3_stmt *Prepare(const QString &sql)
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(m_db, utf8.constData(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(m_db) << "\n"
            << utf8.constData();
        return statement;
    }

    std::set<qint64> SelectWithSql(const SqlCondition &condition)
    {
        // The condition becomes kRows' WHERE clause, so its SQL must use the p and s aliases that
        // Resolve writes.
        sqlite3_stmt *statement =
            Prepare(QString::fromLatin1(kRows) + QStringLiteral(" WHERE ") + condition.sql);
        if (!statement)
            return {};
        // A placeholder with no bound value would read as NULL, so the count of values must equal
        // the placeholders SQLite sees.
        EXPECT_EQ(sqlite3_bind_parameter_count(statement), condition.parameters.size());
        // Value i goes to placeholder i + 1, as SQLite numbers parameters from 1.
        for (int i = 0; i < condition.parameters.size(); ++i) {
            const QVariant &v = condition.parameters[i];
            if (v.typeId() == QMetaType::QString) {
                const QByteArray text = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because text is
                // destroyed at the end of this block, before the statement runs.
                sqlite3_bind_text(statement, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(statement, i + 1, v.toDouble());
            } else {
                // Anything neither text nor double, such as an integer or a bool, is bound as a
                // 64-bit integer.
                sqlite3_bind_int64(statement, i + 1, v.toLongLong());
            }
        }
        // A set, so row order and duplicate IDs from the join do not affect the comparison with
        // the interpreter.
        std::set<qint64> ids;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ids.insert(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        return ids;
    }

    // The reference result: each stored row where the formula holds adds its ID, read back from
    // the row as a number.
    std::set<qint64> SelectWithInterpreter(const Formula &formula)
    {
        std::set<qint64> ids;
        for (const Row &row : m_rows)
            if (EvaluateCondition(formula, row))
                ids.insert(static_cast<qint64>(
                    row.Field(QStringLiteral("Parishioners"), QStringLiteral("ID")).AsNumber()));
        return ids;
    }

    sqlite3 *m_db = nullptr;
    std::vector<Row> m_rows;
    // Keyed by lower-case formula name; Row::FindFormula and the inlining test look names up the
    // same way.
    QHash<QString, Formula> m_formulas;
};

} // namespace

TEST_F(FormulaSql, TranslationSelectsTheRowsTheInterpreterKeeps)
{
    // Each entry probes a rule both sides must share. These include case and accent insensitivity
    // (the 'E' to 'F' range keeps Émile, emile and Eve), NULLs from the LEFT JOIN, doubled quotes
    // inside literals, dates carrying a time of day, and TimeValue applied to text.
    const char *const selections[] = {
        "{Parishioners.Last Name} >= 'A' and {Parishioners.Last Name} <= 'Zzz'",
        "{Parishioners.Last Name} = 'o''brien'",
        "{Parishioners.Last Name} = \"The \"\"Rock\"\"\"",
        "{Parishioners.Last Name} = {Spouse.Last Name}",
        "{Spouse.Last Name} = ''",
        "{Parishioners.Last Name} <> ''",
        "{Parishioners.First Name} >= 'E' and {Parishioners.First Name} < 'F'",
        "{Parishioners.First Name} = 'EMILE'",
        "{Parishioners.First Name} = 'abc'",
        "{Parishioners.Envelope} <> '     '",
        "{Parishioners.Envelope} <> '     ' and {Parishioners.Total Donations} = 0",
        "{Parishioners.Envelope} >= '     1' and {Parishioners.Envelope} <= '    25'",
        "{Parishioners.Total Donations} >= 20.5 and {Parishioners.Total Donations} <= 100.1",
        "{Parishioners.Total Donations} = 0.3",
        "{Parishioners.Total Donations} - {Parishioners.Total Donations} = 0",
        "{Parishioners.Total Donations} <> 0",
        "-{Parishioners.Total Donations} > 0",
        "{Parishioners.Birth Date} >= Date(1958,5,1) and {Parishioners.Birth Date} <= Date(2000,1,1)",
        "{Parishioners.Birth Date} = Date(1958,5,1)",
        "{Parishioners.Birth Date} = Date(1899,12,29)",
        "{Parishioners.Birth Date} <> Date(1958,5,1)",
        "not ({Parishioners.Birth Date} < Date(1970,1,1))",
        "{Parishioners.Birth Date} = {Parishioners.Wedding Date}",
        "{Parishioners.Birth Date} >= PrintDate",
        ("Month({Parishioners.Wedding Date}) * 30 + Day({Parishioners.Wedding Date}) >= 31 and "
         "Month({Parishioners.Wedding Date}) * 30 + Day({Parishioners.Wedding Date}) <= 61"),
        "Month({Parishioners.Birth Date}) = 12",
        "Year({Parishioners.Birth Date}) < 1950",
        "Month({Parishioners.Birth Date}) * 30 + Day({Parishioners.Birth Date}) < 100",
        "IsNull({Spouse.First Name})",
        "Not IsNull({Parishioners.First Name}) and IsNull({Parishioners.Envelope})",
        "{Parishioners.Deceased} = True",
        "{Parishioners.Deceased}",
        "not {Parishioners.Deceased} and {Parishioners.Deceased} <> true",
        "{Spouse.Occupation} = \"NURSE\" Or {Parishioners.Last Name} = 'Smith'",
        "({Parishioners.ID} = 1 or {Parishioners.ID} = 2) and ({Parishioners.Last Name} >= 'N')",
        "{Parishioners.ID} = -1 + 3 * 2",
        "{Spouse.First Name} + ' ' + {Spouse.Last Name} = 'Ann '",
        "{Parishioners.Last Name} + {Parishioners.First Name} = ''",
        "Trim({Parishioners.First Name}) = 'abc'",
        "TimeValue({Parishioners.Birth Date}) > 0.5",
        "TimeValue({Parishioners.Envelope}) = 1",
        "TimeValue({Parishioners.Envelope}) < TimeValue('5:00 pm')",
    };
    for (const char *text : selections) {
        SCOPED_TRACE(text);
        const Formula formula = Formula::Parse(QString::fromUtf8(text));
        SqlTranslationOptions options;
        // Without this the PrintDate case is refused, as the next test shows.
        options.printDate = QDate(2000, 1, 1);
        const std::optional<SqlCondition> sql = TranslateSelection(formula, &Resolve, options);
        ASSERT_TRUE(sql.has_value());
        // Every literal is bound: no text constant is written into the SQL.
        EXPECT_FALSE(sql->sql.contains(QLatin1Char('\''))) << sql->sql.toStdString();
        // The exact sets must match, and the SQL is printed when they differ.
        EXPECT_EQ(SelectWithSql(*sql), SelectWithInterpreter(formula)) << sql->sql.toStdString();
    }
}

TEST_F(FormulaSql, RefusesWhatItCannotTranslateFaithfully)
{
    // Each of these must give no translation at all rather than SQL that could keep different
    // rows. The PrintDate case is here only because these calls pass no options, so no print date
    // is known.
    const char *const selections[] = {
        "if {Parishioners.ID} = 1 then True else False",
        "{Parishioners.Total Donations} / 2 > 10",
        "{Parishioners.Total Donations} * 2 > 10",
        "{Parishioners.Total Donations} + 0.2 = 0.5",
        "IsNull({Parishioners.First Name} + 'x')",
        "{Parishioners.Last Name} = 1",
        "{Parishioners.Birth Date} + 1 > Date(2000,1,1)",
        "{Parishioners.Birth Date} >= PrintDate",
        "{@Missing}",
        "{Parishioners.Last Name}",
        "Date(2000,2,30) = {Parishioners.Birth Date}",
        "ToText({Parishioners.ID}) = '1'",
    };
    for (const char *text : selections) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TranslateSelection(Formula::Parse(QString::fromUtf8(text)), &Resolve).has_value());
    }
    // An unknown field is not a refusal but an error: translation throws FormulaError, as
    // Row::Field does.
    EXPECT_THROW(TranslateSelection(Formula::Parse(QStringLiteral("{Parishioners.Nope} = 1")), &Resolve),
                 FormulaError);
    // An empty selection translates to the SQL 1, which holds for every row.
    EXPECT_EQ(TranslateSelection(Formula::Parse(QString()), &Resolve)->sql, QStringLiteral("1"));
}

TEST_F(FormulaSql, KnownSelectionsPickTheExpectedRows)
{
    // Worked example: 'o''brien' keeps row 1 whatever the case. Last Name = Spouse.Last Name keeps
    // row 7, where both sides are NULL (no Spouse row, no last name), but not rows 3 and 5, where
    // a name meets a NULL. Row 2's NULL birth date puts it in neither the = nor the <> set.
    const std::pair<const char *, std::set<qint64>> cases[] = {
        {"{Parishioners.Last Name} = 'o''brien'", {1}},
        {"{Parishioners.Last Name} = \"The \"\"Rock\"\"\"", {2}},
        {"{Parishioners.Last Name} = {Spouse.Last Name}", {1, 4, 7}},
        {"{Parishioners.First Name} >= 'E' and {Parishioners.First Name} < 'F'", {2, 6, 7}},
        {"{Parishioners.Birth Date} = Date(1958,5,1)", {1}},
        {"{Parishioners.Birth Date} <> Date(1958,5,1)", {3, 4, 5, 6, 7}},
        {"Month({Parishioners.Wedding Date}) * 30 + Day({Parishioners.Wedding Date}) >= 31 and "
         "Month({Parishioners.Wedding Date}) * 30 + Day({Parishioners.Wedding Date}) <= 61",
         {1, 4}},
        // 14:30 and 23:45; 29 Dec 1899 06:00 is early in its day.
        {"TimeValue({Parishioners.Birth Date}) > 0.5", {1, 6}},
        // Envelopes are no times; a blank one or none counts as 0.
        {"TimeValue({Parishioners.Envelope}) = 1", {1, 4, 6}},
    };
    for (const auto &[text, ids] : cases) {
        SCOPED_TRACE(text);
        const Formula formula = Formula::Parse(QString::fromUtf8(text));
        EXPECT_EQ(SelectWithInterpreter(formula), ids);
        // Dereferenced without a check, so every case here must translate.
        EXPECT_EQ(SelectWithSql(*TranslateSelection(formula, &Resolve)), ids);
    }
}

TEST_F(FormulaSql, InlinesNamedFormulas)
{
    // Stored under a lower-case name, which is how {@From} in the formula below is found.
    m_formulas[QStringLiteral("from")] = Formula::Parse(QStringLiteral("{Parishioners.Last Name} >= 'N'"));
    m_formulas[QStringLiteral("loop")] = Formula::Parse(QStringLiteral("{@Loop}"));
    const Formula formula = Formula::Parse(QStringLiteral("{@From} and not {Parishioners.Deceased}"));
    SqlTranslationOptions options;
    // The translator gets the same lookup the rows use, so both sides inline the same formula.
    options.findFormula = [this](const QString &name) -> const Formula * {
        const auto it = m_formulas.find(name.toLower());
        return it == m_formulas.end() ? nullptr : &*it;
    };
    const std::optional<SqlCondition> sql = TranslateSelection(formula, &Resolve, options);
    ASSERT_TRUE(sql.has_value());
    EXPECT_EQ(SelectWithSql(*sql), SelectWithInterpreter(formula));
    // Worked example: Last Name >= 'N' and not deceased keeps 1 (O'Brien), 4 (smith) and 6 (Zzz).
    // Row 2 is deceased, 3 (Émond) and 5 (Eve) sort before N, and 7 has no last name.
    EXPECT_EQ(SelectWithInterpreter(formula), (std::set<qint64>{1, 4, 6}));
    // A formula naming itself is refused rather than inlined without end.
    EXPECT_FALSE(
        TranslateSelection(Formula::Parse(QStringLiteral("{@Loop}")), &Resolve, options).has_value());
}

TEST_F(FormulaSql, PlaceholdersCanStartPastAnEarlierConditions)
{
    SqlTranslationOptions options;
    // Numbering starts at 3, as if an earlier condition had used placeholders 1 and 2.
    options.firstParameter = 3;
    const std::optional<SqlCondition> sql = TranslateSelection(
        Formula::Parse(QStringLiteral("{Parishioners.Last Name} = 'Eve' or {Parishioners.ID} = 1")), &Resolve,
        options);
    ASSERT_TRUE(sql.has_value());
    EXPECT_TRUE(sql->sql.contains(QStringLiteral("?3")) && sql->sql.contains(QStringLiteral("?5")))
        << sql->sql.toStdString();
    EXPECT_FALSE(sql->sql.contains(QStringLiteral("?1")) || sql->sql.contains(QStringLiteral("?2")))
        << sql->sql.toStdString();
    // Three values are bound for the two literals, under placeholders from ?3 up to ?5.
    EXPECT_EQ(sql->parameters.size(), 3);
}
