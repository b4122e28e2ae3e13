/*
 * Checks that input a user could type or that sits stored in the file fails with one of the
 * engine's own error numbers, never a crash or SQLite's words, or else selects the right rows. The
 * input includes money beyond the currency range, criteria nested or repeated to extreme size,
 * null characters, and names that try to leave their quoting. The fixture stores three donations.
 * Selected runs each condition as a query, through FindFirst and as a Delete that is rolled back,
 * and checks that the three paths agree, so each hostile case is one row of a table of expected
 * outcomes.
 */
#include "EngineFixture.h"

#include "db/SqlExtensions.h"

#include <sqlite3.h>

#include <functional>

// Readable values in failure messages.
[[maybe_unused]] static void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.left(200).toStdString() << '"';
}

namespace vestrel::test {
namespace {

using db::Currency;

// The engine's error for money out of range, expected alike from SQL, from a recordset and from a
// value already stored.
constexpr int Overflow = 3349;

QString Repeated(const QString &piece, int times)
{
    // Builds the long inputs below; for example, 1 << 20 copies of "x" make the megabyte text.
    return piece.repeated(times);
}

// "ID = first OR ID = first + step OR ..." with `count` comparisons.
QString OrList(int count, int first, int step)
{
    // OrList(3, 3, 1) gives "ID = 3 OR ID = 4 OR ID = 5"; with step 2, OrList(75000, 1, 2) reaches
    // only odd IDs.
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << QStringLiteral("ID = %1").arg(first + i * step);
    return terms.join(QStringLiteral(" OR "));
}

// Three donations of 10.00, 2.50 and 19.99.
class HostileInputTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db::Recordset donations = db.OpenRecordset(QStringLiteral("Donations"));
        // Family IDs 1 to 3, with amounts in cents.
        for (auto [family, cents] : {std::pair{1, 1000}, {2, 250}, {3, 1999}}) {
            donations.AddNew();
            donations.Field("ID") = family;
            donations.Field("Fund") = QStringLiteral("A");
            // A Currency unit is a hundredth of a cent: 1000 cents times 100 is 100000 units,
            // which the reads below expect back for 10.00.
            donations.Field("Amount") = Currency::FromUnits(std::int64_t{cents} * 100);
            donations.Update();
        }
    }

    // The families of the donations a dialect condition selects, as a query, as FindFirst and as an Execute
    // sees them ("1,3"); the error number when it fails, the same on every path.
    QString Selected(const QString &condition)
    {
        // Turns a path's result or its failure into text, so the same failure on two paths
        // compares equal as "error N".
        const auto outcome = [&](const std::function<QString()> &run) {
            try {
                return run();
            } catch (const db::EngineError &e) {
                // The message is the engine's own, never SQLite's.
                EXPECT_FALSE(e.Description().contains(QStringLiteral("SQLite"), Qt::CaseInsensitive));
                return QStringLiteral("error %1").arg(e.Number());
            }
        };
        // Every selected family in row order, joined by commas, such as "1,3"; empty when none
        // match.
        QString query = outcome([&] {
            QStringList families;
            db::Recordset rs =
                db.OpenRecordset(QStringLiteral("Select ID from Donations where ") + condition);
            for (; !rs.Eof(); rs.MoveNext())
                families << rs.Field("ID").ToString();
            return families.join(u',');
        });
        const QString found = outcome([&] {
            db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"), db::RecordsetType::Dynaset);
            rs.FindFirst(condition);
            return rs.NoMatch() ? QString() : rs.Field("ID").ToString();
        });
        // FindFirst yields only the first match, so it must begin the query's list ("1" of "1,3")
        // or be empty; a failure must be the same failure.
        EXPECT_TRUE(found.startsWith(QStringLiteral("error")) ? found == query : query.startsWith(found));
        // Deleted, then put back.
        const db::Workspace &workspace = db::DBEngine::Workspaces(0);
        // The Delete is rolled back so every case starts from the same three donations. Its count
        // must match the query: "1,3" has one comma, so 2 rows.
        workspace.BeginTrans();
        const QString executed = outcome([&] {
            db.Execute(QStringLiteral("Delete from Donations where ") + condition, db::FailOnError);
            return QString::number(db.RecordsAffected());
        });
        workspace.Rollback();
        if (query.startsWith(QStringLiteral("error")))
            EXPECT_EQ(executed, query);
        else
            EXPECT_EQ(executed.toInt(), query.isEmpty() ? 0 : query.count(u',') + 1);
        return query;
    }

    // The family of the first donation FindFirst finds; 0 for none.
    int FoundFamily(const char *criteria)
    {
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"), db::RecordsetType::Dynaset);
        rs.FindFirst(QString::fromUtf8(criteria));
        return rs.NoMatch() ? 0 : rs.Field("ID").ToInt();
    }
};

TEST_F(HostileInputTest, MoneyOutOfRangeIsRefusedOnEveryWritePath)
{
    // By SQL: refused with FailOnError, passed over without it, as any other rule of a field.
    for (const char *sql : {"UPDATE Donations SET Amount = 1e300", "UPDATE Donations SET Amount = -1e300",
                            "UPDATE Donations SET Amount = Amount * 1000000000000000"}) {
        SCOPED_TRACE(sql);
        // With FailOnError the first out-of-range row throws; without it each such row is passed
        // over, so no row of the three changes.
        EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromUtf8(sql), db::FailOnError); }), Overflow);
        db.Execute(QString::fromUtf8(sql));
        EXPECT_EQ(db.RecordsAffected(), 0);
    }
    // By a recordset, whatever form the value comes in.
    for (const QVariant &value :
         {QVariant(1e300), QVariant(-9.3e14), QVariant(QStringLiteral("99999999999999999999")),
          QVariant(std::numeric_limits<double>::infinity())}) {
        SCOPED_TRACE(value.toString().toStdString());
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"));
        rs.Edit();
        // The error may come from the assignment or from Update; ErrorOf covers both.
        EXPECT_EQ(ErrorOf([&] {
                      rs.Field("Amount") = value;
                      rs.Update();
                  }),
                  Overflow);
        // Leaves the failed edit, so the next value starts a fresh Edit.
        rs.CancelUpdate();
    }
    // The ends of the range still go in.
    db.Execute(QStringLiteral("UPDATE Donations SET Amount = 922337203685477.5 WHERE ID = 1"),
               db::FailOnError);
    db.Execute(QStringLiteral("UPDATE Donations SET Amount = -922337203685477.5 WHERE ID = 2"),
               db::FailOnError);
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"));
    EXPECT_EQ(rs.Field("Amount").ToCurrency(), Currency::FromUnits(9223372036854775000));
    rs.MoveNext();
    EXPECT_EQ(rs.Field("Amount").ToCurrency(), Currency::FromUnits(-9223372036854775000));
}

TEST_F(HostileInputTest, MoneyOutOfRangeInsideSqlIsTheOverflowError)
{
    // A criterion a user can type: CStr of an amount too large for money fails inside SQLite's call.
    EXPECT_EQ(ErrorOf([&] { FoundFamily("CStr(Amount * 1000000000000000) = 'x'"); }), Overflow);
    EXPECT_EQ(ErrorOf([&] {
                  db.OpenRecordset(QStringLiteral("Select Sum(Amount * 900000000000000) from Donations"));
              }),
              Overflow);
    // The same criterion in range still finds family 3.
    EXPECT_EQ(FoundFamily("CStr(Amount) = '19.99'"), 3);
}

TEST_F(HostileInputTest, AStoredAmountOutOfRangeIsAnErrorOfItsRowOnly)
{
    // WriteRaw writes past the engine's checks, so row 2 holds an amount no write path would
    // accept.
    WriteRaw("UPDATE Donations SET Amount = 1e300 WHERE ID = 2");
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"));
    EXPECT_EQ(rs.Field("Amount").ToCurrency(), Currency::FromUnits(100000));
    rs.MoveNext();
    // Only row 2's amount fails to read; its ID still reads, and row 3 reads as before.
    EXPECT_EQ(ErrorOf([&] { rs.Field("Amount").Value(); }), Overflow);
    EXPECT_EQ(ErrorOf([&] { rs.Field("Amount").ToCurrency(); }), Overflow);
    EXPECT_EQ(rs.Field("ID").ToInt(), 2);
    rs.MoveNext();
    EXPECT_EQ(rs.Field("Amount").ToCurrency(), Currency::FromUnits(199900));
    // A search that reads row 2's amount fails as a whole; with ID <> 2 first in the criterion, it
    // reaches family 3 without error.
    EXPECT_EQ(ErrorOf([&] { FoundFamily("CStr(Amount) = '19.99'"); }), Overflow);
    EXPECT_EQ(FoundFamily("ID <> 2 and CStr(Amount) = '19.99'"), 3);
}

TEST_F(HostileInputTest, HostileCriteriaGiveAClearErrorOrTheRightRows)
{
    struct Case
    {
        const char *what;
        QString condition;
        QString outcome; // the families selected, or "error N"
    };
    const QString megabyte = Repeated(QStringLiteral("x"), 1 << 20);
    // Each outcome is what Selected returns: the families, empty for no match, or the error
    // number.
    const Case cases[] = {
        {"10,000 nested parentheses",
         QStringLiteral("ID = ") + Repeated(QStringLiteral("("), 10000) + u'1' +
             Repeated(QStringLiteral(")"), 10000),
         QStringLiteral("error 3360")},
        {"100,000 nested parentheses",
         Repeated(QStringLiteral("("), 100000) + QStringLiteral("ID = 1") +
             Repeated(QStringLiteral(")"), 100000),
         QStringLiteral("error 3360")},
        {"nesting within the limit",
         Repeated(QStringLiteral("("), 20) + QStringLiteral("ID = 1") + Repeated(QStringLiteral(")"), 20),
         QStringLiteral("1")},
        {"10,000 NOTs", Repeated(QStringLiteral("NOT "), 10000) + QStringLiteral("ID = 1"),
         QStringLiteral("error 3360")},
        {"10,000 signs", QStringLiteral("ID = ") + Repeated(QStringLiteral("-"), 10000) + u'1',
         QStringLiteral("error 3360")},
        {"100,000 plus signs", QStringLiteral("ID = ") + Repeated(QStringLiteral("+"), 100000) + u'1',
         QStringLiteral("1")},
        {"10,000 nested calls",
         Repeated(QStringLiteral("Trim$("), 10000) + QStringLiteral("Fund") +
             Repeated(QStringLiteral(")"), 10000) + QStringLiteral(" = 'A'"),
         QStringLiteral("error 3360")},
        {"a chain changing operation 10,000 times",
         QStringLiteral("Fund") + Repeated(QStringLiteral(" + 1 - 1 + Fund"), 10000) +
             QStringLiteral(" = 'A'"),
         QStringLiteral("error 3360")},
        // Flat, so translated at once; SQLite itself refuses an arithmetic chain this long.
        {"2,000 terms of +", QStringLiteral("ID = 0") + Repeated(QStringLiteral(" + 0"), 1999),
         QStringLiteral("error 3360")},
        // Longer than SQLite's own depth limit, as flat lists of flat lists.
        {"2,000 terms of AND", Repeated(QStringLiteral("ID > 1 AND "), 1999) + QStringLiteral("ID < 9"),
         QStringLiteral("2,3")},
        {"1,000 OR-ed comparisons", OrList(1000, 3, 1), QStringLiteral("3")},
        {"1,000 OR-ed texts on a field without index",
         Repeated(QStringLiteral("Fund = 'B' OR "), 999) + QStringLiteral("Fund = 'a'"),
         QStringLiteral("1,2,3")},
        // More values than SQLite prepares in reasonable time.
        {"10,000 terms of AND", Repeated(QStringLiteral("ID > 1 AND "), 9999) + QStringLiteral("ID < 9"),
         QStringLiteral("error 3360")},
        {"1 MB of OR-ed comparisons", OrList(75000, 1, 2), QStringLiteral("error 3360")},
        {"1 MB in one text", QStringLiteral("Fund = '") + megabyte + u'\'', QString()},
        {"1 MB of one name", megabyte + QStringLiteral(" = 1"), QStringLiteral("error 3061")},
        {"a null character in a text", QStringLiteral("Fund = 'A\0' OR ID = 1"),
         QStringLiteral("error 3075")},
        {"a null character in a name", QStringLiteral("[Fu\0nd] = 'A'"), QStringLiteral("error 3075")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // SCOPED_TRACE names the failing case, since every case goes through the same Selected.
        EXPECT_EQ(Selected(c.condition), c.outcome);
    }
    try {
        // The Execute here has no FailOnError, yet a too-complex condition is not passed over as
        // an out-of-range row is. It throws, in the engine's words.
        db.Execute(QStringLiteral("Delete from Donations where ") + cases[0].condition);
        ADD_FAILURE() << "no error";
    } catch (const db::EngineError &e) {
        EXPECT_EQ(e.Description(), QStringLiteral("The expression is too complex."));
    }
}

TEST_F(HostileInputTest, StatementsPastSQLitesOwnLimitsAreTooComplex)
{
    const QString select = QStringLiteral("Select ID from Donations");
    const std::pair<const char *, QString> statements[] = {
        {"600 unions", select + Repeated(QStringLiteral(" UNION ") + select, 600)},
        {"10,000 sort terms",
         select + QStringLiteral(" ORDER BY ID") + Repeated(QStringLiteral(", ID"), 10000)},
        {"3,000 columns", QStringLiteral("Select ID") + Repeated(QStringLiteral(", Fund"), 3000) +
                              QStringLiteral(" from Donations")},
    };
    for (const auto &statement : statements) {
        SCOPED_TRACE(statement.first);
        // Statements past SQLite's limits on unions, sort terms and columns give the same number
        // as an over-nested criterion.
        EXPECT_EQ(ErrorOf([&] { db.OpenRecordset(statement.second); }), 3360);
    }
}

TEST_F(HostileInputTest, NamesAndTextGoIntoACriterionOnlyThroughTheQuotingHelper)
{
    const QString condition = db::QuoteSqlName(QStringLiteral("Fund")) + QStringLiteral(" = ") +
                              db::QuoteSqlText(QStringLiteral("A']")) + QStringLiteral(" OR ") +
                              db::QuoteSqlName(QStringLiteral("ID")) + QStringLiteral(" = 2");
    // QuoteSqlText doubles the quote, so "A']" stays one text and the condition selects only
    // family 2.
    EXPECT_EQ(condition, QStringLiteral("[Fund] = 'A'']' OR [ID] = 2"));
    EXPECT_EQ(Selected(condition), QStringLiteral("2"));
    // A name that would close its brackets and reopen them, a blank or empty name, or one with a
    // null character is refused, never quoted.
    for (const QString &name :
         {QStringLiteral("Fund] = 'A' OR [ID"), QStringLiteral("  "), QString(), QStringLiteral("Fu\0nd")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ErrorOf([&] { db::QuoteSqlName(name); }), 3125);
    }
}

} // namespace
} // namespace vestrel::test
