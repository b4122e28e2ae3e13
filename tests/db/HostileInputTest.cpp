#include "EngineFixture.h"

#include <sqlite3.h>

namespace vestrel::test {
namespace {

using db::Currency;

constexpr int Overflow = 3349;

// Three donations of 10.00, 2.50 and 19.99.
class HostileInputTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        db::Recordset donations = db.OpenRecordset(QStringLiteral("Donations"));
        for (auto [family, cents] : {std::pair{1, 1000}, {2, 250}, {3, 1999}}) {
            donations.AddNew();
            donations.Field("ID") = family;
            donations.Field("Fund") = QStringLiteral("A");
            donations.Field("Amount") = Currency::FromUnits(cents * 100);
            donations.Update();
        }
    }

    // Writes past the engine's rules, as an older program or another tool could have.
    void WriteRaw(const char *sql)
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        char *error = nullptr;
        const QByteArray text = QByteArrayLiteral("PRAGMA ignore_check_constraints = 1; ") + sql;
        EXPECT_EQ(sqlite3_exec(raw, text.constData(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(raw);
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
        EXPECT_EQ(ErrorOf([&] {
                      rs.Field("Amount") = value;
                      rs.Update();
                  }),
                  Overflow);
        rs.CancelUpdate();
    }
    // The ends of the range still go in.
    db.Execute(QStringLiteral("UPDATE Donations SET Amount = 922337203685477.5 WHERE ID = 1"), db::FailOnError);
    db.Execute(QStringLiteral("UPDATE Donations SET Amount = -922337203685477.5 WHERE ID = 2"), db::FailOnError);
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
    EXPECT_EQ(FoundFamily("CStr(Amount) = '19.99'"), 3);
}

TEST_F(HostileInputTest, AStoredAmountOutOfRangeIsAnErrorOfItsRowOnly)
{
    WriteRaw("UPDATE Donations SET Amount = 1e300 WHERE ID = 2");
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"));
    EXPECT_EQ(rs.Field("Amount").ToCurrency(), Currency::FromUnits(100000));
    rs.MoveNext();
    EXPECT_EQ(ErrorOf([&] { rs.Field("Amount").Value(); }), Overflow);
    EXPECT_EQ(ErrorOf([&] { rs.Field("Amount").ToCurrency(); }), Overflow);
    EXPECT_EQ(rs.Field("ID").ToInt(), 2);
    rs.MoveNext();
    EXPECT_EQ(rs.Field("Amount").ToCurrency(), Currency::FromUnits(199900));
    EXPECT_EQ(ErrorOf([&] { FoundFamily("CStr(Amount) = '19.99'"); }), Overflow);
    EXPECT_EQ(FoundFamily("ID <> 2 and CStr(Amount) = '19.99'"), 3);
}

} // namespace
} // namespace vestrel::test
