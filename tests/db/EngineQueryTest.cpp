/*
 * Tests the engine's query layer on a parish file seeded with three families and three donations:
 * stored and unnamed query definitions with parameters, which recordsets may be changed, FindFirst
 * criteria in the dialect, action queries and their row counts, unions, names of computed columns
 * and typed parameter binding. Each test runs on QueryTest's fresh rows, so counts such as 2 and 1
 * below follow from those rows. Refusals are checked by number through ErrorOf, which gives 0 when
 * no engine error is thrown.
 */
#include "EngineFixture.h"

namespace vestrel::test {
namespace {

using db::Currency;
using db::RecordsetType;

// Last names hold a single quote and double quotes so quoting is exercised everywhere; envelopes
// are padded to the field's six characters. Family 1 gives to funds A and B, family 2 to A, family
// 3 nothing, all on one date.
class QueryTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        AddFamily(1, QStringLiteral("O'Brien"), QStringLiteral("     1"));
        AddFamily(2, QStringLiteral("Smith"), QStringLiteral("     2"));
        AddFamily(3, QStringLiteral("the \"Rock\""), QStringLiteral("     3"));
        db::Recordset donations = db.OpenRecordset(QStringLiteral("Donations"));
        for (auto [family, fund, cents] : {std::tuple{1, "A", 1000}, {1, "B", 250}, {2, "A", 1999}}) {
            donations.AddNew();
            donations.Field("ID") = family;
            donations.Field("Fund") = fund;
            donations.Field("Donation Date") = QDate(2026, 1, 4);
            // Cents times 100 gives the engine's units of a ten-thousandth, so 1000 cents is
            // 100000 units; the cents are widened first so the product is 64-bit.
            donations.Field("Amount") = Currency::FromUnits(std::int64_t{cents} * 100);
            donations.Update();
        }
    }
};

TEST_F(QueryTest, StoredQueriesWithParametersAreFoundWithoutRegardToCase)
{
    db.CreateQueryDef(
        QStringLiteral("MaxIDChildQuery"),
        QStringLiteral("PARAMETERS nFamId INTEGER; Select Max(ID)as nID from Donations where ID = nFamId"));
    // A name differing from a stored one only in case counts as a duplicate and is refused with
    // 3012.
    EXPECT_EQ(ErrorOf([&] {
                  db.CreateQueryDef(QStringLiteral("maxidchildquery"), QStringLiteral("Select * from Funds"));
              }),
              3012);
    db::QueryDef query = db.QueryDefs()[QStringLiteral("MaxIdChildQuery")];
    EXPECT_EQ(
        query.SQL(),
        QStringLiteral("PARAMETERS nFamId INTEGER; Select Max(ID)as nID from Donations where ID = nFamId"));
    // Opening before the parameter has a value fails with 3061.
    EXPECT_EQ(ErrorOf([&] { query.OpenRecordset(); }), 3061);
    // Parameter names are matched regardless of case too.
    query.Parameters(QStringLiteral("NFAMID")) = 2;
    db::Recordset rs = query.OpenRecordset(RecordsetType::Snapshot);
    EXPECT_EQ(rs.Field("nID").ToInt(), 2);
    query.Parameters(QStringLiteral("nFamId")) = 7;
    // Family 7 has no donations, so Max gives one row holding null rather than no row.
    EXPECT_TRUE(query.OpenRecordset().Field("nID").IsNull());

    // A query over a missing table is stored, and fails when opened.
    db.CreateQueryDef(QStringLiteral("CityLookup"),
                      QStringLiteral("Select Distinct City as Name from Cities"));
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("citylookup")); }), 3078);
    // An unknown name fails with the same number as a stored query whose table is missing.
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("NoSuchThing")); }), 3078);
}

TEST_F(QueryTest, DynasetOnOneTableIsUpdatableAndOthersAreReadOnly)
{
    db::Recordset rs =
        db.OpenRecordset(QStringLiteral("Select * from Parishioners where [Last Name] = \"O'Brien\""));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_TRUE(rs.Updatable());
    rs.Edit();
    rs.Field("First Name") = QStringLiteral("Pat");
    rs.Update();
    EXPECT_EQ(rs.Field("First Name").ToString(), QStringLiteral("Pat"));
    // The added row is reached by MoveLast although it does not meet the where clause.
    rs.AddNew();
    rs.Field("ID") = 9;
    rs.Field("Last Name") = QStringLiteral("Zed");
    rs.Update();
    rs.MoveLast();
    EXPECT_EQ(rs.Field("Last Name").ToString(), QStringLiteral("Zed"));

    // A computed column makes the recordset read-only.
    db::Recordset joined = db.OpenRecordset(QStringLiteral(
        "Select [Last Name] + ', ' + [First Name] as Salutation, ID from Parishioners order by ID"));
    EXPECT_FALSE(joined.Updatable());
    EXPECT_EQ(joined.Field("Salutation").ToString(), QStringLiteral("O'Brien, Pat"));
    joined.MoveNext();
    // Smith has no first name, and + carries the null through the whole expression.
    EXPECT_TRUE(joined.Field("Salutation").IsNull());
    EXPECT_EQ(ErrorOf([&] { joined.Edit(); }), 3027);

    // Ordering by Remarks, a Memo field, is refused with 3117.
    EXPECT_EQ(
        ErrorOf([&] { db.OpenRecordset(QStringLiteral("Select * from Parishioners order by Remarks")); }),
        3117);
    EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(QStringLiteral("Select * fromm Parishioners")); }), 3075);
}

TEST_F(QueryTest, FindFirstTakesDialectCriteriaAndIgnoresCase)
{
    struct Case
    {
        QString criteria;
        int id; // 0: no match
    };
    // Criteria use double- and single-quoted strings, case that differs from the data, the padded
    // envelope and IsNull.
    const Case cases[] = {
        {QStringLiteral("ID = 2"), 2},
        {QStringLiteral("[Last Name] = \"o'brien\""), 1},
        {QStringLiteral("[Last Name] = 'the \"Rock\"'"), 3},
        {QStringLiteral("[Last Name] = \"Nobody\""), 0},
        {QStringLiteral("ID > 0 and Envelope = '     2' and [Last Name] = 'SMITH' and IsNull([First Name])"),
         2},
    };
    // The same criteria must hold for table, dynaset and snapshot recordsets alike.
    for (RecordsetType type : {RecordsetType::Table, RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"), type);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.criteria.toStdString());
            rs.MoveFirst();
            rs.FindFirst(c.criteria);
            EXPECT_EQ(rs.NoMatch(), c.id == 0);
            if (c.id) {
                EXPECT_EQ(rs.Field("ID").ToInt(), c.id);
            }
        }
    }
}

TEST_F(QueryTest, ExecuteChangesRowsAndReportsTheCount)
{
    // Fund 'a' matches both fund A rows regardless of case. Family 1's 10.00 becomes 10.00005,
    // that is 100000.5 units, read back as 100001.
    db.Execute(QStringLiteral("UPDATE Donations SET Amount = Amount + 0.00005 WHERE Fund = 'a'"));
    EXPECT_EQ(db.RecordsAffected(), 2);
    db::Recordset rs =
        db.OpenRecordset(QStringLiteral("Select * from Donations where ID = 1 and Fund = \"A\""));
    EXPECT_EQ(rs.Field("Amount").ToCurrency(), Currency::FromUnits(100001));

    // A row that would break a rule is passed over; with FailOnError nothing changes.
    db.Execute(QStringLiteral("UPDATE Parishioners SET Envelope = '1234567' WHERE ID = 1"));
    // Seven characters do not fit the six-character Envelope, so the row is passed over without an
    // error and none is counted.
    EXPECT_EQ(db.RecordsAffected(), 0);
    EXPECT_EQ(ErrorOf([&] {
                  db.Execute(QStringLiteral("UPDATE Parishioners SET Envelope = '1234567'"), db::FailOnError);
              }),
              3163);

    // The dialect's "Delete *" form removes only the one fund B row.
    db.Execute(QStringLiteral("Delete * from Donations where Fund = 'B'"));
    EXPECT_EQ(db.RecordsAffected(), 1);
    db.Execute(QStringLiteral("Delete all * from Donations"));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Donations")).RecordCount(), 0);
    // Execute takes only action queries; a select is refused with 3065.
    EXPECT_EQ(ErrorOf([&] { db.Execute(QStringLiteral("Select * from Donations")); }), 3065);
}

TEST_F(QueryTest, TextThatIsNoDateIsAMismatchWhenTheQueryRuns)
{
    // Read only when the rows are read, so the translator cannot refuse it beforehand.
    EXPECT_EQ(
        ErrorOf([&] { db.OpenRecordset(QStringLiteral("Select DateValue([Last Name]) from Parishioners")); }),
        3464);
    // The same mismatch comes from an action query that reads a date part of text.
    EXPECT_EQ(ErrorOf([&] {
                  db.Execute(QStringLiteral("Delete from Parishioners where Year([Last Name]) = 2026"));
              }),
              3464);
}

TEST_F(QueryTest, QuotedNamesRoundTripThroughParametersSeekAndUpdates)
{
    db.CreateQueryDef(
        QStringLiteral("ByNameQuery"),
        QStringLiteral("PARAMETERS sName STRING; Select * from Parishioners where [Last Name] = sName"));
    db::QueryDef query = db.QueryDefs()[QStringLiteral("ByNameQuery")];
    // Each name passes through the parameter as it is, with no quoting by the caller.
    for (const QString &name : {QStringLiteral("O'Brien"), QStringLiteral("the \"Rock\"")}) {
        SCOPED_TRACE(name.toStdString());
        query.Parameters(QStringLiteral("sName")) = name;
        db::Recordset rs = query.OpenRecordset();
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.Field("Last Name").ToString(), name);

        db::Recordset table = db.OpenRecordset(QStringLiteral("Parishioners"));
        // Seek needs an index set first; ParID is the primary index on ID.
        table.SetIndex(QStringLiteral("ParID"));
        table.Seek("=", rs.Field("ID").Value());
        table.Edit();
        table.Field("First Name") = name;
        table.Update();
        // Requery shows the edit made through the other recordset.
        rs.Requery();
        EXPECT_EQ(rs.Field("First Name").ToString(), name);
    }
    // Read-only opening refuses changes.
    db::Recordset readOnly =
        db.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table, db::ReadOnly);
    EXPECT_EQ(ErrorOf([&] { readOnly.AddNew(); }), 3027);
}

TEST_F(QueryTest, UnionQueryReadsBothPartsInOrder)
{
    db::Recordset rs = db.OpenRecordset(
        QStringLiteral("Select [Last Name] as Name from Parishioners where ID = 2 Order by [Last Name] "
                       "UNION Select Fund as Name from Donations"));
    EXPECT_FALSE(rs.Updatable());
    QStringList names;
    for (; !rs.Eof(); rs.MoveNext())
        names << rs.Field("Name").ToString();
    // The two fund A donations give one A, since UNION drops duplicates, and the rows come out
    // sorted across both parts.
    EXPECT_EQ(names, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Smith")}));
}

TEST_F(QueryTest, ComputedColumnsAreNamedAndFoundAsTheEngineDid)
{
    db::Recordset max = db.OpenRecordset(QStringLiteral("Select Max(ID) from Parishioners"));
    // An unnamed computed column is named Expr1000 and can be looked up by that name.
    EXPECT_EQ(max.Field(0).Name(), QStringLiteral("Expr1000"));
    EXPECT_EQ(max.Field("Expr1000").ToInt(), 3);

    db::Recordset names =
        db.OpenRecordset(QStringLiteral("Select Distinct [Last Name] as Name from Parishioners"));
    // FindFirst works on an alias and ignores case.
    names.FindFirst(QStringLiteral("Name = 'smith'"));
    ASSERT_FALSE(names.NoMatch());
    EXPECT_EQ(names.Field("Name").ToString(), QStringLiteral("Smith"));
    names.FindFirst(QStringLiteral("Name = 'Nobody'"));
    EXPECT_TRUE(names.NoMatch());
}

TEST_F(QueryTest, RequeryReadsTheQueryParametersAgain)
{
    // An empty name makes a query that is used but not stored.
    db::QueryDef query = db.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS nId INTEGER; Select * from Donations where ID = nId"));
    query.Parameters(QStringLiteral("nId")) = 1;
    db::Recordset rs = query.OpenRecordset();
    // Family 1 has two donations; after Requery with nId 2, only family 2's one donation remains.
    EXPECT_EQ(rs.RecordCount(), 2);
    query.Parameters(QStringLiteral("nId")) = 2;
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(db.QueryDefs().Count(), 0); // a query without a name is not stored
}

TEST_F(QueryTest, TypedParametersBindValuesAsTheirFieldsHoldThem)
{
    db::QueryDef update = db.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS pPaid CURRENCY, pOn DATETIME, pYes BIT, pId LONG; "
                                  "Update Parishioners Set [Total Donations] = pPaid, [Birth Date] = pOn, "
                                  "Baptized = pYes Where ID = pId"));
    // Text with a currency sign and grouping comma is read as an amount: 1234.565 is 12345650
    // units.
    update.Parameters(QStringLiteral("pPaid")) = QStringLiteral("$1,234.565");
    update.Parameters(QStringLiteral("pOn")) = QDate(2024, 2, 29);
    update.Parameters(QStringLiteral("pYes")) = true;
    update.Parameters(QStringLiteral("pId")) = 3;
    update.Execute(db::FailOnError);
    db::Recordset family = db.OpenRecordset(QStringLiteral("Select * From Parishioners Where ID = 3"));
    EXPECT_EQ(family.Field("Total Donations").ToCurrency(), Currency::FromUnits(12345650));
    EXPECT_EQ(family.Field("Birth Date").ToDate(), QDate(2024, 2, 29));
    EXPECT_TRUE(family.Field("Baptized").ToBool());

    // A typed parameter compares as its type: a date range, a Yes/No test, a memo as text.
    db::QueryDef range = db.CreateQueryDef(
        QString(), QStringLiteral("PARAMETERS pFrom DATE, pTo DATE, pYes YESNO, pName MEMO; Select ID From "
                                  "Parishioners Where [Birth Date] Between pFrom And pTo And Baptized = pYes "
                                  "And [Last Name] = pName"));
    range.Parameters(QStringLiteral("pFrom")) = QDate(2024, 1, 1);
    range.Parameters(QStringLiteral("pTo")) = QDate(2024, 12, 31);
    range.Parameters(QStringLiteral("pYes")) = true;
    // A MEMO parameter compares as text and ignores case, so it matches the quoted name of family
    // 3.
    range.Parameters(QStringLiteral("pName")) = QStringLiteral("THE \"ROCK\"");
    // Only family 3 got the 2024 birth date and Baptized set by the update above.
    EXPECT_EQ(range.OpenRecordset(RecordsetType::Snapshot).RecordCount(), 1);
    range.Parameters(QStringLiteral("pYes")) = false;
    EXPECT_EQ(range.OpenRecordset(RecordsetType::Snapshot).RecordCount(), 0);

    // Text that is no amount is refused, nothing changed; an unknown type word is a syntax error.
    update.Parameters(QStringLiteral("pPaid")) = QStringLiteral("twelve");
    // Any refusal is accepted; what matters is that the earlier amount stays.
    EXPECT_NE(ErrorOf([&] { update.Execute(db::FailOnError); }), 0);
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Select * From Parishioners Where ID = 3"))
                  .Field("Total Donations")
                  .ToCurrency(),
              Currency::FromUnits(12345650));
    // An unknown type word is a syntax error rather than the missing Funds table's error.
    EXPECT_EQ(ErrorOf([&] {
                  db.CreateQueryDef(QString(), QStringLiteral("PARAMETERS p WIDGET; Select * From Funds"))
                      .OpenRecordset();
              }),
              static_cast<int>(db::ErrorNumber::SyntaxError));
}

} // namespace
} // namespace vestrel::test
