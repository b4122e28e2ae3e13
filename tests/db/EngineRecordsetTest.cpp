#include "EngineFixture.h"

#include "db/DateValue.h"
#include "support/DataFiles.h"
#include "support/HoldReadLock.h"
#include "support/OtherCopy.h"

#include <cstring>
#include <functional>

namespace vestrel::test {
namespace {

using db::Currency;
using db::DBEngine;
using db::RecordsetType;

class RecordsetTest : public EngineTest
{
protected:
    void AddWeekly(const QDate &date, const QString &fund, qint64 cents)
    {
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Weekly"));
        rs.AddNew();
        rs.Field("Donation Date") = date;
        rs.Field("Fund") = fund;
        rs.Field("Total") = Currency::FromUnits(cents * 100);
        rs.Update();
    }
    // A family's gifts go with it.
    void CascadeGifts()
    {
        db::Relation relation =
            db.CreateRelation(QStringLiteral("ParDonations"), QStringLiteral("Parishioners"),
                              QStringLiteral("Donations"), db::RelationDeleteCascade);
        db::Field key = relation.CreateField(QStringLiteral("ID"));
        key.SetForeignName(QStringLiteral("ID"));
        relation.Fields().Append(key);
        db.Relations().Append(relation);
    }
};

TEST_F(RecordsetTest, TwoKeySeekFindsTheDateAndOneBlankFundThenWalksInIndexOrder)
{
    const QDate sunday(2026, 3, 1);
    AddWeekly(sunday.addDays(7), QStringLiteral("A"), 100);
    AddWeekly(sunday, QStringLiteral("B"), 200);
    AddWeekly(sunday, QStringLiteral(" "), 300);
    AddWeekly(sunday, QStringLiteral("a"), 400);

    db::Recordset rs = db.OpenRecordset(QStringLiteral("Weekly"), RecordsetType::Table);
    rs.SetIndex(QStringLiteral("Weekly"));
    rs.Seek("=", {sunday, QStringLiteral(" ")});
    ASSERT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Field("Total").ToCurrency(), Currency::FromWhole(3));
    // The blank fund sorts first; text keys compare without regard to case.
    rs.MoveNext();
    EXPECT_EQ(rs.Field("Fund").ToString(), QStringLiteral("a"));
    rs.MoveNext();
    EXPECT_EQ(rs.Field("Fund").ToString(), QStringLiteral("B"));
    rs.MoveNext();
    EXPECT_EQ(rs.Field("Donation Date").ToDate(), sunday.addDays(7));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());

    rs.Seek("=", {sunday, QStringLiteral("A")});
    EXPECT_FALSE(rs.NoMatch());
    EXPECT_EQ(rs.Field("Total").ToCurrency(), Currency::FromWhole(4));
    rs.Seek(">=", sunday.addDays(1));
    EXPECT_EQ(rs.Field("Fund").ToString(), QStringLiteral("A"));
}

TEST_F(RecordsetTest, AFailedSeekLeavesNoCurrentRecord)
{
    AddFamily(1, QStringLiteral("Smith"));
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
    rs.SetIndex(QStringLiteral("ParID"));
    rs.Seek("=", 1);
    ASSERT_FALSE(rs.NoMatch());
    rs.Seek("=", 99);
    EXPECT_TRUE(rs.NoMatch());
    EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), 3021);
    EXPECT_EQ(ErrorOf([&] { rs.Field("Last Name").Value(); }), 3021);
    EXPECT_EQ(ErrorOf([&] { rs.Delete(); }), 3021);
    // Seek needs a current index.
    db::Recordset plain = db.OpenRecordset(QStringLiteral("Parishioners"));
    EXPECT_EQ(ErrorOf([&] { plain.Seek("=", 1); }), 3019);
}

TEST_F(RecordsetTest, EditWritesOnlyAssignedFieldsAndAnotherHandleSeesIt)
{
    AddFamily(1, QStringLiteral("Smith"), QStringLiteral("    12"));
    db::Recordset first = db.OpenRecordset(QStringLiteral("Parishioners"));
    db::Recordset second = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Dynaset);
    first.Edit();
    second.Edit();
    second.Field("First Name") = QStringLiteral("Anne");
    first.Field("Last Name") = QStringLiteral("O'Brien");
    first.Update();
    // The row is no longer as the second showed it, so its save is refused; begun afresh it writes First
    // Name only, and the new last name stays.
    EXPECT_EQ(ErrorOf([&] { second.Update(); }), 3197);
    second.CancelUpdate();
    second.Edit();
    second.Field("First Name") = QStringLiteral("Anne");
    second.Update();
    db::Recordset check = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Snapshot);
    EXPECT_EQ(check.Field("Last Name").ToString(), QStringLiteral("O'Brien"));
    EXPECT_EQ(check.Field("First Name").ToString(), QStringLiteral("Anne"));
    EXPECT_EQ(check.Field("Envelope").ToString(), QStringLiteral("    12"));
    EXPECT_EQ(first.Field("First Name").ToString(), QStringLiteral("Anne"));
    EXPECT_FALSE(check.Updatable());
    EXPECT_EQ(ErrorOf([&] { check.Edit(); }), 3027);
    EXPECT_EQ(ErrorOf([&] { check.Field("ID") = 3; }), 3020);
}

TEST_F(RecordsetTest, DynasetShowsAddedRowsAtItsEndAndPassesOverDeletedOnes)
{
    AddFamily(5, QStringLiteral("Adams"));
    AddFamily(6, QStringLiteral("Baker"));
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Dynaset);
    rs.AddNew();
    rs.Field("ID") = 1;
    rs.Field("Last Name") = QStringLiteral("Aaron");
    rs.Update();
    const QByteArray added = rs.LastModified();
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveLast();
    EXPECT_EQ(rs.Field("Last Name").ToString(), QStringLiteral("Aaron"));
    EXPECT_EQ(rs.Bookmark(), added);

    rs.MoveFirst();
    rs.Delete();
    EXPECT_EQ(ErrorOf([&] { rs.Field("ID").Value(); }), 3167);
    EXPECT_EQ(ErrorOf([&] { rs.Edit(); }), 3167);
    rs.MoveNext();
    EXPECT_EQ(rs.Field("ID").ToInt(), 6);
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.MovePrevious();
    EXPECT_TRUE(rs.Bof());
    rs.Requery();
    EXPECT_EQ(rs.RecordCount(), 2);
}

// A dynaset's rows are compared with the file by digest, without reading them again: any change another
// program makes to a row among them moves it (two rows trading values too), and the digests of ranges add
// up. The rows that program added past them are taken in, in row order, and read like the others.
TEST_F(RecordsetTest, RowsDigestTellsAnyChangeAndRowsAddedElsewhereAreTakenIn)
{
    AddFamily(5, QStringLiteral("Adams"));
    AddFamily(6, QStringLiteral("Baker"));
    AddFamily(7, QStringLiteral("Clark"));
    db::Recordset rs =
        db.OpenRecordset(QStringLiteral("Select * From Parishioners Where ID >= 6"), RecordsetType::Dynaset);
    rs.MoveLast();
    const qint64 last = db::BookmarkRow(rs.Bookmark());
    const db::RowsDigest listed = rs.DigestRows(0, last);
    EXPECT_EQ(listed.rows, 2);
    db::RowsDigest parts = rs.DigestRows(0, last - 1);
    parts += rs.DigestRows(last - 1, last);
    EXPECT_EQ(parts, listed);
    const db::RowsDigest ids = rs.DigestRows(0, last, {QStringLiteral("ID")});

    const struct
    {
        const char *change;
        const char *undo;
        bool idsMove;
    } changes[] = {
        {"UPDATE Parishioners SET \"Last Name\" = 'Bakers' WHERE ID = 6",
         "UPDATE Parishioners SET \"Last Name\" = 'Baker' WHERE ID = 6", false},
        {"UPDATE Parishioners SET \"Last Name\" = CASE ID WHEN 6 THEN 'Clark' ELSE 'Baker' END WHERE ID > 5",
         "UPDATE Parishioners SET \"Last Name\" = CASE ID WHEN 6 THEN 'Baker' ELSE 'Clark' END WHERE ID > 5",
         false},
        {"UPDATE Parishioners SET ID = 4 WHERE ID = 7", "UPDATE Parishioners SET ID = 7 WHERE ID = 4", true},
        {"UPDATE Parishioners SET ID = 8 WHERE ID = 5", "UPDATE Parishioners SET ID = 5 WHERE ID = 8", true},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        QueryRows(path, QString::fromLatin1(c.change));
        EXPECT_NE(rs.DigestRows(0, last), listed);
        EXPECT_EQ(rs.DigestRows(0, last, {QStringLiteral("ID")}) != ids, c.idsMove);
        QueryRows(path, QString::fromLatin1(c.undo));
        EXPECT_EQ(rs.DigestRows(0, last), listed);
    }

    QueryRows(path,
              QStringLiteral("INSERT INTO Parishioners (ID, \"Last Name\", Baptized) VALUES (9, 'Dunn', 0)"));
    QueryRows(path, QStringLiteral(
                        "INSERT INTO Parishioners (ID, \"Last Name\", Baptized) VALUES (3, 'Evans', 0)"));
    QueryRows(path,
              QStringLiteral("INSERT INTO Parishioners (ID, \"Last Name\", Baptized) VALUES (8, 'Fox', 0)"));
    const std::vector<QByteArray> taken = rs.TakeRowsPast(last);
    ASSERT_EQ(taken.size(), 2U);
    EXPECT_LT(db::BookmarkRow(taken[0]), db::BookmarkRow(taken[1]));
    EXPECT_EQ(rs.RecordCount(), 4);
    QStringList names;
    for (const QByteArray &bookmark : taken) {
        rs.SetBookmark(bookmark);
        names << rs.Field("Last Name").ToString();
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("Dunn"), QStringLiteral("Fox")}));
    // Taken again, they are not held twice.
    EXPECT_EQ(rs.TakeRowsPast(last).size(), 2U);
    EXPECT_EQ(rs.RecordCount(), 4);
    EXPECT_EQ(rs.DigestRows(0, db::BookmarkRow(taken[1])).rows, 4);
}

TEST_F(RecordsetTest, AbsolutePositionCountsTheRowsNotDeletedInEachKind)
{
    for (int id = 1; id <= 5; ++id)
        AddFamily(id, QStringLiteral("Family %1").arg(id));
    for (const RecordsetType type : {RecordsetType::Table, RecordsetType::Dynaset}) {
        SCOPED_TRACE(static_cast<int>(type));
        db::Recordset rs =
            type == RecordsetType::Table
                ? db.OpenRecordset(QStringLiteral("Parishioners"), type)
                : db.OpenRecordset(QStringLiteral("Select * From Parishioners Order By ID"), type);
        if (type == RecordsetType::Table)
            rs.SetIndex(QStringLiteral("ParID"));
        rs.SetAbsolutePosition(3);
        EXPECT_EQ(rs.Field("ID").ToInt(), 4);
        EXPECT_EQ(rs.AbsolutePosition(), 3);
        // A deleted row gives up its place: the rows after it move up one.
        rs.SetAbsolutePosition(1);
        rs.Delete();
        EXPECT_EQ(rs.AbsolutePosition(), -1);
        rs.SetAbsolutePosition(1);
        EXPECT_EQ(rs.Field("ID").ToInt(), 3);
        rs.SetAbsolutePosition(3);
        EXPECT_EQ(rs.Field("ID").ToInt(), 5);
        EXPECT_EQ(rs.AbsolutePosition(), 3);
        EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(4); }), 3001);
        EXPECT_EQ(ErrorOf([&] { rs.SetAbsolutePosition(-1); }), 3001);
        AddFamily(2, QStringLiteral("Family 2"));
    }
}

TEST_F(RecordsetTest, BookmarkIsKeptAcrossAnIndexSwitch)
{
    AddFamily(3, QStringLiteral("Carter"), QStringLiteral("     1"));
    AddFamily(1, QStringLiteral("Adams"), QStringLiteral("     3"));
    AddFamily(2, QStringLiteral("Baker"), QStringLiteral("     2"));
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
    rs.SetIndex(QStringLiteral("ParID"));
    rs.Seek("=", 2);
    const QByteArray mark = rs.Bookmark();
    rs.SetIndex(QStringLiteral("ParEnvel"));
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.Field("Last Name").ToString(), QStringLiteral("Baker"));
    // Now in envelope order: "     1" (Carter) < "     2" (Baker) < "     3" (Adams).
    rs.MoveNext();
    EXPECT_EQ(rs.Field("Last Name").ToString(), QStringLiteral("Adams"));
    rs.MoveFirst();
    EXPECT_EQ(rs.Field("Last Name").ToString(), QStringLiteral("Carter"));
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.Move(2);
    EXPECT_EQ(rs.Field("ID").ToInt(), 1);
}

TEST_F(RecordsetTest, TableRecordsetSeesRowsAddedElsewhere)
{
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
    rs.SetIndex(QStringLiteral("ParID"));
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
    AddFamily(7, QStringLiteral("Evans"));
    EXPECT_EQ(rs.RecordCount(), 1);
    rs.MoveFirst();
    EXPECT_EQ(rs.Field("Last Name").ToString(), QStringLiteral("Evans"));
    rs.AddNew();
    rs.Field("ID") = 3;
    rs.Field("Last Name") = QStringLiteral("Cole");
    rs.Update();
    // The row that was current stays current after adding.
    EXPECT_EQ(rs.Field("ID").ToInt(), 7);
    rs.MovePrevious();
    EXPECT_EQ(rs.Field("ID").ToInt(), 3);
}

TEST_F(RecordsetTest, ValuesRoundTripByType)
{
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
    rs.AddNew();
    rs.Field("ID") = 1;
    rs.Field("Last Name") = QStringLiteral("the \"Rock\"");
    rs.Field("Baptized") = true;
    rs.Field("Birth Date") = QDate(1950, 2, 28);
    rs.Field("Total Donations") = 12.345678;
    rs.Field("Remarks") = QStringLiteral("");
    rs.Update();
    rs.MoveFirst();
    EXPECT_EQ(rs.Field("Last Name").ToString(), QStringLiteral("the \"Rock\""));
    EXPECT_TRUE(rs.Field("Baptized").ToBool());
    EXPECT_EQ(rs.Field("Birth Date").ToDate(), QDate(1950, 2, 28));
    EXPECT_EQ(rs.Field("Total Donations").ToCurrency(), Currency::FromUnits(123457));
    EXPECT_EQ(rs.Field("Total Donations").ToLongLong(), 12);
    EXPECT_TRUE(rs.Field("First Name").IsNull());
    EXPECT_EQ(rs.Field("Remarks").ToString(), QString());
    EXPECT_FALSE(rs.Field("Remarks").IsNull());
    EXPECT_EQ(ErrorOf([&] { rs.Field("Nothing"); }), 3265);
    rs.Edit();
    EXPECT_EQ(ErrorOf([&] { rs.Field("Birth Date") = QStringLiteral("not a date"); }), 3421);
    rs.Field("Birth Date") = QStringLiteral("31/12/1999");
    rs.Field("ID") = 2.5; // rounded half to even
    rs.Field("Baptized") = QVariant();
    rs.Update();
    EXPECT_EQ(rs.Field("Birth Date").ToDate(), QDate(1999, 12, 31));
    EXPECT_EQ(rs.Field("ID").ToInt(), 2);
    // Yes/No is never Null: Null writes No, and a row that never set it reads No.
    EXPECT_FALSE(rs.Field("Baptized").IsNull());
    EXPECT_FALSE(rs.Field("Baptized").ToBool());
    rs.AddNew();
    rs.Field("ID") = 3;
    rs.Field("Last Name") = QStringLiteral("Plain");
    rs.Update();
    db::Recordset added = db.OpenRecordset(QStringLiteral("Select Baptized from Parishioners where ID = 3"));
    EXPECT_EQ(added.Field("Baptized").Value(), QVariant(false));
}

// Every typed read of a field, errors included, as one text to compare.
QString TypedReads(const db::FieldValue &field)
{
    QStringList reads;
    const auto read = [&](const std::function<QString()> &how) {
        try {
            reads << how();
        } catch (const db::EngineError &error) {
            reads << QStringLiteral("error %1").arg(error.Number());
        }
    };
    read([&] { return field.IsNull() ? QStringLiteral("null") : QStringLiteral("value"); });
    read([&] { return field.ToString(); });
    read([&] { return QString::number(field.ToLongLong()); });
    read([&] { return field.ToCurrency().ToText(4); });
    read([&] { return field.ToDate().toString(Qt::ISODate); });
    return reads.join(u'|');
}

TEST_F(RecordsetTest, DynasetAndSnapshotReadTheirRowsAsATableDoes)
{
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
    rs.AddNew();
    rs.Field("ID") = 1;
    rs.Field("Last Name") = QStringLiteral("O'Brien-Ni\u00e9");
    rs.Field("First Name") = QStringLiteral("");
    rs.Field("Envelope") = QStringLiteral("   042");
    rs.Field("Baptized") = true;
    rs.Field("Birth Date") = QDateTime(QDate(1950, 2, 28), QTime(6, 0), Qt::UTC);
    rs.Field("Total Donations") = Currency::FromUnits(-123457);
    rs.Field("Remarks") = QStringLiteral("12.5");
    rs.Update();
    rs.AddNew(); // every field Null that may be
    rs.Field("ID") = 2;
    rs.Field("Last Name") = QStringLiteral("Plain");
    rs.Update();
    // A money value beyond the type's range, written before the field refused it, fails every way.
    WriteRaw("UPDATE Parishioners SET \"Total Donations\" = 1e300 WHERE ID = 2");

    const QString select = QStringLiteral("Select * from Parishioners order by ID");
    for (const RecordsetType type : {RecordsetType::Dynaset, RecordsetType::Snapshot}) {
        db::Recordset table = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Table);
        table.SetIndex(QStringLiteral("ParID"));
        db::Recordset rows = db.OpenRecordset(select, type);
        for (int id = 1; id <= 2; ++id, rows.MoveNext()) {
            table.Seek(QStringLiteral("="), id);
            for (int c = 0; c < rows.Fields().Count(); ++c)
                EXPECT_EQ(TypedReads(rows.Field(c)).toStdString(),
                          TypedReads(table.Field(rows.Field(c).Name())).toStdString())
                    << "row " << id << ", " << rows.Field(c).Name().toStdString();
        }
    }
    db::Recordset second = db.OpenRecordset(select, RecordsetType::Snapshot);
    second.MoveLast();
    EXPECT_EQ(TypedReads(second.Field("Total Donations")).toStdString(),
              "error 3349|error 3349|error 3349|error 3349|error 3349");
    // Computed columns, typed by the dialect or not at all.
    db::Recordset computed = db.OpenRecordset(
        QStringLiteral("Select ID * 1000 as Big, [Last Name] + '!' as Shout, Null as Nothing "
                       "from Parishioners where ID = 1"),
        RecordsetType::Snapshot);
    EXPECT_EQ(TypedReads(computed.Field("Big")).toStdString(), "value|1000|1000|1000.0000|");
    EXPECT_EQ(TypedReads(computed.Field("Shout")).toStdString(), "value|O'Brien-Ni\u00e9!|0|0.0000|");
    EXPECT_EQ(TypedReads(computed.Field("Nothing")).toStdString(), "null||0|0.0000|");
}

struct ConstraintCase
{
    const char *field;
    QVariant value;
    int error;
};

TEST_F(RecordsetTest, RulesOfTheFieldsGiveTheEngineErrors)
{
    const ConstraintCase cases[] = {
        {"Last Name", QVariant(QString(21, u'x')), 3163},
        {"Last Name", QVariant(QString()), 3315},
        {"Last Name", QVariant(), 3314},
        {"Envelope", QVariant(QStringLiteral("1234567")), 3163},
        {"ID", QVariant(40000), 3349},
        {"ID", QVariant(), 3058},
        {"Remarks", QVariant(QStringLiteral("")), 0},
        {"First Name", QVariant(QStringLiteral("")), 0},
    };
    AddFamily(1, QStringLiteral("Smith"));
    for (const ConstraintCase &c : cases) {
        SCOPED_TRACE(c.field);
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
        rs.MoveFirst();
        rs.Edit();
        rs.Field(c.field) = c.value;
        EXPECT_EQ(ErrorOf([&] { rs.Update(); }), c.error);
        // Nothing was cut or changed by a refused write.
        if (c.error) {
            EXPECT_EQ(db.OpenRecordset(QStringLiteral("Parishioners")).Field("Last Name").ToString(),
                      QStringLiteral("Smith"));
        }
    }
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
    rs.AddNew();
    rs.Field("ID") = 2;
    try {
        rs.Update();
        ADD_FAILURE() << "a required field was left Null";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Number(), 3314);
        EXPECT_TRUE(error.Description().contains(QStringLiteral("'Last Name'")));
    }
    rs.Field("ID") = 1;
    rs.Field("Last Name") = QStringLiteral("Twin");
    EXPECT_EQ(ErrorOf([&] { rs.Update(); }), 3022);
    rs.CancelUpdate();
    EXPECT_EQ(rs.RecordCount(), 1);

    // A unique index that is not the key: duplicates differ in case only, Null may repeat.
    db::TableDef donations = db.TableDefs()[QStringLiteral("Donations")];
    db::Index fund = donations.CreateIndex(QStringLiteral("Fund"));
    fund.SetFields(QStringLiteral("Fund"));
    fund.SetUnique(true);
    donations.Indexes().Append(fund);
    db::Recordset funds = db.OpenRecordset(QStringLiteral("Donations"));
    for (auto [code, error] : {std::pair{"A", 0}, {"a", 3022}, {nullptr, 0}, {nullptr, 0}}) {
        funds.AddNew();
        funds.Field("ID") = 1;
        funds.Field("Fund") = code ? QVariant(QString::fromLatin1(code)) : QVariant();
        EXPECT_EQ(ErrorOf([&] { funds.Update(); }), error) << (code ? code : "Null");
        funds.CancelUpdate();
    }
    EXPECT_EQ(funds.RecordCount(), 3);
}

TEST_F(RecordsetTest, RelationsCascadeDeletesAndRefuseOrphans)
{
    CascadeGifts();
    EXPECT_EQ(db.Relations().Count(), 1);

    AddFamily(1, QStringLiteral("Smith"));
    AddFamily(2, QStringLiteral("Jones"));
    db::Recordset donations = db.OpenRecordset(QStringLiteral("Donations"));
    for (int family : {1, 1, 2}) {
        donations.AddNew();
        donations.Field("ID") = family;
        donations.Field("Amount") = Currency::FromWhole(10);
        donations.Update();
    }
    donations.AddNew();
    donations.Field("ID") = 9;
    EXPECT_EQ(ErrorOf([&] { donations.Update(); }), 3201);
    donations.CancelUpdate();

    db::Recordset families = db.OpenRecordset(QStringLiteral("Parishioners"));
    families.SetIndex(QStringLiteral("ParID"));
    families.Seek("=", 2);
    families.Edit();
    families.Field("ID") = 3;
    EXPECT_EQ(ErrorOf([&] { families.Update(); }), 3200);
    families.CancelUpdate();
    db::Recordset donationRows = db.OpenRecordset(QStringLiteral("Donations"), RecordsetType::Dynaset);
    EXPECT_EQ(donationRows.RecordCount(), 3);
    families.Seek("=", 1);
    families.Delete();
    // Rows the cascade deleted are gone from every recordset on the dependant table.
    EXPECT_EQ(donations.RecordCount(), 1);
    EXPECT_EQ(donationRows.RecordCount(), 1);
    donations.MoveFirst();
    EXPECT_EQ(donations.Field("ID").ToInt(), 2);
    EXPECT_EQ(
        ErrorOf([&] { db.TableDefs()[QStringLiteral("Donations")].Fields().Delete(QStringLiteral("ID")); }),
        3303);

    // Execute without FailOnError passes over the rows the relation refuses and changes the others.
    AddFamily(4, QStringLiteral("Young"));
    const struct
    {
        const char *sql;
        int options;
        int error;
        int affected;
    } executes[] = {
        {"UPDATE Donations SET ID = 9", db::FailOnError, 3201, 0},
        {"UPDATE Donations SET ID = 9", db::NoOptions, 0, 0},
        {"UPDATE Parishioners SET ID = ID + 10", db::FailOnError, 3200, 0},
        {"UPDATE Parishioners SET ID = ID + 10", db::NoOptions, 0, 1},
        {"UPDATE Parishioners SET ID = Null WHERE ID = 2", db::NoOptions, 0, 0},
    };
    for (const auto &e : executes) {
        SCOPED_TRACE(e.sql);
        EXPECT_EQ(ErrorOf([&] { db.Execute(QString::fromLatin1(e.sql), e.options); }), e.error);
        if (!e.error) {
            EXPECT_EQ(db.RecordsAffected(), e.affected);
        }
    }
    families.SetIndex(QStringLiteral("ParID"));
    families.MoveFirst();
    EXPECT_EQ(families.Field("ID").ToInt(), 2); // kept: it has a donation
    families.MoveNext();
    EXPECT_EQ(families.Field("ID").ToInt(), 14);
    // The rules still hold for a recordset's own writes.
    families.MoveFirst();
    families.Edit();
    families.Field("ID") = 5;
    EXPECT_EQ(ErrorOf([&] { families.Update(); }), 3200);
    families.CancelUpdate();
    // A statement's cascade reaches them too.
    EXPECT_EQ(donationRows.RecordCount(), 1);
    db.Execute(QStringLiteral("Delete * from Parishioners where ID = 2"), db::FailOnError);
    EXPECT_EQ(donations.RecordCount(), 0);
    EXPECT_EQ(donationRows.RecordCount(), 0);
}

// A gift another program added, deleted with its family by a recordset or a statement: the next gift this
// engine adds takes a number past it, not the deleted gift's.
TEST_F(RecordsetTest, RowsACascadeDeletesKeepTheirNumbersFromTheNextRowAdded)
{
    CascadeGifts();
    const std::pair<const char *, std::function<void()>> deleters[] = {
        {"recordset",
         [this] {
             db::Recordset families = db.OpenRecordset(QStringLiteral("Parishioners"));
             families.Delete();
         }},
        {"statement",
         [this] { db.Execute(QStringLiteral("Delete * From Parishioners Where ID = 1"), db::FailOnError); }},
    };
    for (const auto &[name, remove] : deleters) {
        SCOPED_TRACE(name);
        AddFamily(1, QStringLiteral("Smith"));
        WriteRaw("DELETE FROM Donations; INSERT INTO Donations(_rowid_, ID, Amount) VALUES (500, 1, 10)");
        remove();
        AddFamily(2, QStringLiteral("Jones"));
        db::Recordset donations = db.OpenRecordset(QStringLiteral("Donations"));
        ASSERT_TRUE(donations.Eof());
        donations.AddNew();
        donations.Field("ID") = 2;
        donations.Update();
        qint64 number = 0;
        const QByteArray added = donations.LastModified();
        ASSERT_EQ(added.size(), qsizetype(sizeof number));
        std::memcpy(&number, added.constData(), sizeof number);
        EXPECT_GT(number, 500);
        db.Execute(QStringLiteral("Delete * From Parishioners"), db::FailOnError);
    }
}

TEST_F(RecordsetTest, RollbackSpansFilesAndRecordsetsReadTheirRowsAgain)
{
    AddFamily(1, QStringLiteral("Smith"));
    db::Database lookup = DBEngine::Workspaces(0).CreateDatabase(folders.Path(QStringLiteral("Lookup.mdb")));
    MakeTable(lookup, "Cities", {{"Name", db::FieldType::Text, 30}});
    const db::Workspace ws = DBEngine::Workspaces(0);

    db::Recordset families = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Dynaset);
    db::Recordset byId = db.OpenRecordset(QStringLiteral("Parishioners"), RecordsetType::Table);
    byId.SetIndex(QStringLiteral("ParID"));
    ws.BeginTrans();
    families.Edit();
    families.Field("Last Name") = QStringLiteral("Changed");
    families.Update();
    byId.Seek("=", 1);
    EXPECT_EQ(byId.Field("Last Name").ToString(), QStringLiteral("Changed"));
    families.AddNew();
    families.Field("ID") = 2;
    families.Field("Last Name") = QStringLiteral("New");
    families.Update();
    db::Recordset cities = lookup.OpenRecordset(QStringLiteral("Cities"));
    cities.AddNew();
    cities.Field("Name") = QStringLiteral("Ottawa");
    cities.Update();
    // A recordset sees its own uncommitted changes.
    EXPECT_EQ(families.Field("Last Name").ToString(), QStringLiteral("Changed"));
    EXPECT_EQ(families.RecordCount(), 2);
    ws.Rollback();

    EXPECT_EQ(families.RecordCount(), 1);
    EXPECT_EQ(families.Field("Last Name").ToString(), QStringLiteral("Smith"));
    EXPECT_EQ(byId.Field("Last Name").ToString(), QStringLiteral("Smith"));
    EXPECT_EQ(byId.Index(), QStringLiteral("ParID"));
    EXPECT_EQ(cities.RecordCount(), 0);

    {
        db::Transaction transaction;
        cities.AddNew();
        cities.Field("Name") = QStringLiteral("Hull");
        cities.Update();
        transaction.Commit();
    }
    {
        db::Transaction transaction;
        cities.AddNew();
        cities.Field("Name") = QStringLiteral("Lost");
        cities.Update();
    }
    EXPECT_EQ(lookup.OpenRecordset(QStringLiteral("Cities")).RecordCount(), 1);
}

TEST_F(EngineTest, SeekThenDeleteWalksOnInIndexOrder)
{
    db::Recordset donations = db.OpenRecordset(QStringLiteral("Donations"));
    for (int family : {3, 2, 1, 2, 2}) {
        donations.AddNew();
        donations.Field("ID") = family;
        donations.Update();
    }
    donations.SetIndex(QStringLiteral("DonID"));
    donations.Seek("=", 2);
    int deleted = 0;
    while (!donations.Eof() && donations.Field("ID").ToInt() == 2) {
        donations.Delete();
        ++deleted;
        donations.MoveNext();
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_EQ(donations.Field("ID").ToInt(), 3);
    EXPECT_EQ(donations.RecordCount(), 2);
}

// A table in row-id order reads its keyset a page at a time as moves reach it. Rows reached in any order,
// across pages, by bookmark and after rows deleted through the recordset are the rows one read gives.
TEST_F(EngineTest, TableInRowIdOrderGivesEveryPlaceAsOneReadDoes)
{
    WriteRaw(
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 6000) "
        "INSERT INTO Donations (ID, Fund) SELECT k, 'A' FROM n; DELETE FROM Donations WHERE ID % 7 = 0;");
    std::vector<int> ids;
    for (db::Recordset all = db.OpenRecordset(QStringLiteral("Select ID From Donations Order By ID"),
                                              RecordsetType::Snapshot);
         !all.Eof(); all.MoveNext())
        ids.push_back(all.Field("ID").ToInt());
    const int count = static_cast<int>(ids.size());
    ASSERT_GT(count, 4 * 1024);
    const auto idAt = [](db::Recordset &rs, int place) {
        rs.SetAbsolutePosition(place);
        return rs.Field("ID").ToInt();
    };

    // Pages met from the start, from the end, from either neighbour and alone.
    for (const std::vector<int> &places : std::vector<std::vector<int>>{
             {0, 1024, 2047, 2048}, {count - 1, 3000, 2047, 1023}, {2100}, {4000}, {count - 1, 0}}) {
        SCOPED_TRACE(places.front());
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"));
        EXPECT_EQ(rs.RecordCount(), count);
        for (const int place : places) {
            EXPECT_EQ(idAt(rs, place), ids[static_cast<size_t>(place)]);
            EXPECT_EQ(rs.AbsolutePosition(), place);
        }
        if (places.back() + 1 < count) {
            rs.MoveNext();
            EXPECT_EQ(rs.Field("ID").ToInt(), ids[static_cast<size_t>(places.back()) + 1]);
        }
    }

    db::Recordset other = db.OpenRecordset(QStringLiteral("Donations"));
    other.SetAbsolutePosition(3500);
    const QByteArray mark = other.Bookmark();
    {
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"));
        rs.SetBookmark(mark);
        EXPECT_EQ(rs.AbsolutePosition(), 3500);
        rs.MoveLast();
        EXPECT_EQ(rs.Field("ID").ToInt(), ids.back());
    }

    // Rows deleted here keep their places; the pages read after them still line up with the file.
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Donations"));
    for (const int place : {5, count - 2}) {
        rs.SetAbsolutePosition(place);
        rs.Delete();
        ids.erase(ids.begin() + place);
    }
    EXPECT_EQ(rs.RecordCount(), count - 2);
    for (const int place : {3500, 2100, 1500, 4200, count - 3, 0}) {
        EXPECT_EQ(idAt(rs, place), ids[static_cast<size_t>(place)]) << place;
        EXPECT_EQ(rs.AbsolutePosition(), place);
    }
    rs.SetBookmark(mark);
    EXPECT_EQ(rs.AbsolutePosition(), 3499);

    // The current row deleted elsewhere: the next move goes on to the row that followed it.
    rs.SetAbsolutePosition(3000);
    other.SetBookmark(rs.Bookmark());
    other.Delete();
    rs.MoveNext();
    EXPECT_EQ(rs.Field("ID").ToInt(), ids[3001]);
    EXPECT_EQ(rs.AbsolutePosition(), 3000);
}

// A dynaset read as moves reach it gives the rows of its query in its order (ties by row id), reached in any
// order across pages, by bookmark and FindFirst, also after rows deleted through it; a row changed or added
// through it, or added elsewhere, takes its place in the order.
TEST_F(EngineTest, ADynasetReadAsReachedGivesEveryPlaceAsOneReadDoes)
{
    // Amounts with many ties and some Nulls; funds that sort apart only without regard to case and accents.
    WriteRaw(
        "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 8000) "
        "INSERT INTO Donations (ID, Amount, Fund) SELECT k, CASE WHEN k % 13 = 0 THEN NULL ELSE "
        "(k * 37) % 101 END, substr('aAéEb ', 1 + k % 6, 1) FROM n; DELETE FROM Donations WHERE ID % 7 = 0;");
    const struct
    {
        const char *sql;
        const char *same; // the same rows in the same order, ties broken by ID (the row ids' order here)
    } orders[] = {
        {"Select * from [Donations] order by [Amount]", "Select ID From Donations Order By Amount, ID"},
        {"Select * from Donations where Amount > 50 order by Fund desc, Amount",
         "Select ID From Donations Where Amount > 50 Order By Fund Desc, Amount, ID"},
    };
    for (const auto &order : orders) {
        SCOPED_TRACE(order.sql);
        std::vector<int> ids;
        for (db::Recordset all = db.OpenRecordset(QString::fromLatin1(order.same), RecordsetType::Snapshot);
             !all.Eof(); all.MoveNext())
            ids.push_back(all.Field("ID").ToInt());
        const int count = static_cast<int>(ids.size());
        const auto open = [&] {
            return db.OpenRecordset(QString::fromLatin1(order.sql), RecordsetType::Dynaset,
                                    db::RowsAsReached);
        };
        const auto idAt = [](db::Recordset &rs, int place) {
            rs.SetAbsolutePosition(place);
            return rs.Field("ID").ToInt();
        };
        // In the first order the Nulls fill the first pages of 64 and end inside the ninth (at 528): a page
        // read on from a Null goes over into the Amounts, and one read back from an Amount into the Nulls.
        for (const std::vector<int> &places :
             std::vector<std::vector<int>>{{0, 63, 64, 1024, 2047, 2048},
                                           {count - 1, count - 70, 1500, 1023},
                                           {1100},
                                           {count - 1, 0},
                                           {500, 530},
                                           {600, 520}}) {
            db::Recordset rs = open();
            EXPECT_EQ(rs.Field("ID").ToInt(), ids[0]);
            EXPECT_EQ(rs.RecordCount(), count);
            for (const int place : places) {
                EXPECT_EQ(idAt(rs, place), ids[static_cast<size_t>(place)]) << place;
                EXPECT_EQ(rs.AbsolutePosition(), place);
            }
            if (places.back() + 1 < count) {
                rs.MoveNext();
                EXPECT_EQ(rs.Field("ID").ToInt(), ids[static_cast<size_t>(places.back()) + 1]);
            }
        }

        db::Recordset rs = open();
        rs.SetAbsolutePosition(1800);
        const QByteArray mark = rs.Bookmark();
        db::Recordset other = open();
        other.SetBookmark(mark);
        EXPECT_EQ(other.AbsolutePosition(), 1800);
        other.FindFirst(QStringLiteral("ID = %1").arg(ids[1200]));
        EXPECT_EQ(other.AbsolutePosition(), 1200);

        // Deleted here: the row keeps its place, passed over; the pages read after it still line up. The row
        // after one deleted at the end of a page is counted to its place when its page is not read yet.
        other.SetAbsolutePosition(64);
        const QByteArray afterPageEnd = other.Bookmark();
        for (const int place : {63, 5}) {
            rs.SetAbsolutePosition(place);
            rs.Delete();
            ids.erase(ids.begin() + place);
        }
        rs.SetBookmark(afterPageEnd);
        EXPECT_EQ(rs.AbsolutePosition(), 62);
        EXPECT_EQ(rs.Field("ID").ToInt(), ids[62]);
        EXPECT_EQ(rs.RecordCount(), count - 2);
        for (const int place : {1800, 1100, count - 3, 0, 4, 63})
            EXPECT_EQ(idAt(rs, place), ids[static_cast<size_t>(place)]) << place;
        rs.SetBookmark(mark);
        EXPECT_EQ(rs.AbsolutePosition(), 1798);
    }

    // Changed and added through it, or added elsewhere: after each, every row in its place in the order.
    db::Recordset rs = db.OpenRecordset(QStringLiteral("Select * from Donations order by Amount"),
                                        RecordsetType::Dynaset, db::RowsAsReached);
    db::Recordset elsewhere = db.OpenRecordset(QStringLiteral("Donations"));
    const struct
    {
        const char *what;
        std::function<int()> change; // the ID of the row changed or added
    } changes[] = {
        {"the order's field alone changed through it",
         [&] {
             rs.MoveLast();
             const int id = rs.Field("ID").ToInt();
             rs.Edit();
             rs.Field("Amount") = 0.5;
             rs.Update();
             return id;
         }},
        {"added through it",
         [&] {
             rs.AddNew();
             rs.Field("ID") = 9001;
             rs.Field("Amount") = 0.25;
             rs.Update();
             return 9001;
         }},
        {"added elsewhere",
         [&] {
             elsewhere.AddNew();
             elsewhere.Field("ID") = 9002;
             elsewhere.Field("Amount") = 100.5;
             elsewhere.Update();
             return 9002;
         }},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.what);
        const int changed = change.change();
        std::vector<int> ids;
        for (db::Recordset all = db.OpenRecordset(
                 QStringLiteral("Select ID From Donations Order By Amount, ID"), RecordsetType::Snapshot);
             !all.Eof(); all.MoveNext())
            ids.push_back(all.Field("ID").ToInt());
        ASSERT_EQ(rs.RecordCount(), static_cast<int>(ids.size()));
        for (size_t place = 0; place < ids.size(); place += 97) {
            rs.SetAbsolutePosition(static_cast<int>(place));
            EXPECT_EQ(rs.Field("ID").ToInt(), ids[place]) << place;
        }
        rs.MoveLast();
        EXPECT_EQ(rs.Field("ID").ToInt(), ids.back());
        rs.FindFirst(QStringLiteral("ID = %1").arg(changed));
        EXPECT_EQ(rs.AbsolutePosition(), int(std::find(ids.begin(), ids.end(), changed) - ids.begin()));
    }
}

TEST_F(EngineTest, RowDeletedThroughAnotherRecordsetIsPassedOver)
{
    for (int id : {1, 2, 3})
        AddFamily(id, QStringLiteral("F%1").arg(id));
    db::Recordset walker = db.OpenRecordset(QStringLiteral("Parishioners"));
    walker.SetIndex(QStringLiteral("ParID"));
    walker.MoveFirst();
    walker.MoveNext();
    ASSERT_EQ(walker.Field("ID").ToInt(), 2);

    db::Recordset other = db.OpenRecordset(QStringLiteral("[Parishioners]"));
    other.SetIndex(QStringLiteral("ParID"));
    other.Seek("=", 2);
    other.Delete();

    EXPECT_EQ(ErrorOf([&] { walker.Delete(); }), 3167);
    EXPECT_EQ(ErrorOf([&] { walker.Field("ID").Value(); }), 3167);
    walker.MoveNext();
    EXPECT_EQ(walker.Field("ID").ToInt(), 3);
    walker.MovePrevious();
    EXPECT_EQ(walker.Field("ID").ToInt(), 1);
    EXPECT_EQ(walker.RecordCount(), 2);
}

// Every kind of recordset a window can stand on a family through.
struct RecordsetKind
{
    const char *name;
    std::function<db::Recordset(db::Database &)> open;
};
const RecordsetKind kKinds[] = {
    {"table", [](db::Database &d) { return d.OpenRecordset(QStringLiteral("Parishioners")); }},
    {"dynaset",
     [](db::Database &d) {
         return d.OpenRecordset(QStringLiteral("Select * From Parishioners"), RecordsetType::Dynaset);
     }},
    {"as reached",
     [](db::Database &d) {
         return d.OpenRecordset(QStringLiteral("Select * From Parishioners Order By [Last Name]"),
                                RecordsetType::Dynaset, db::RowsAsReached);
     }},
};

// Every row a recordset stood on, by every kind of recordset: the last row is deleted elsewhere and another
// family added under the same ID, as the program numbers them. The edit pending on the deleted row, a delete
// of it and its bookmark find it gone, and the row added in its place is left as it was.
TEST_F(EngineTest, ARowAddedWhereTheLastRowWasDeletedIsNeverTakenForIt)
{
    // Deleted through another handle of this program, or by another program on the file.
    const struct
    {
        const char *name;
        std::function<void(db::Database &)> remove;
    } removers[] = {
        {"handle",
         [](db::Database &other) { other.Execute(QStringLiteral("Delete From Parishioners Where ID = 2")); }},
        {"sqlite3", [this](db::Database &) { WriteRaw("DELETE FROM Parishioners WHERE ID = 2"); }},
    };
    const auto rows = [this] { return FamilyRows(db); };
    for (const RecordsetKind &kind : kKinds) {
        for (const auto &remover : removers) {
            for (const bool deleting : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + " " + remover.name + (deleting ? " delete" : " edit"));
                OnlyTwoFamilies();
                db::Database other = DBEngine::Workspaces(0).OpenDatabase(path);
                db::Recordset mine = kind.open(db);
                mine.MoveLast();
                ASSERT_EQ(mine.Field("ID").ToInt(), 2);
                const QByteArray bookmark = mine.Bookmark();
                if (!deleting) {
                    mine.Edit();
                    mine.Field("First Name") = QStringLiteral("Zzedited");
                }
                remover.remove(other);
                db::Recordset added = other.OpenRecordset(QStringLiteral("Parishioners"));
                added.AddNew();
                added.Field("ID") = 2;
                added.Field("Last Name") = QStringLiteral("Other");
                added.Field("First Name") = QStringLiteral("Marie");
                added.Update();
                const std::vector<QStringList> before = rows();

                EXPECT_EQ(ErrorOf([&] { deleting ? mine.Delete() : mine.Update(); }), 3167);
                EXPECT_EQ(rows(), before);
                mine.Requery();
                EXPECT_NE(ErrorOf([&] { mine.SetBookmark(bookmark); }), 0);
            }
        }
    }
}

// A change or delete goes only onto the row as it was shown: another program deleting it and adding one that
// SQLite numbers in its place, or changing it, before the Edit or after it, makes the write refuse and write
// nothing, also when this program wrote another row of the table meanwhile, when another save was rolled back
// meanwhile (every recordset reads its rows again), and when tried again, after moving away and back too. A
// change of a field the program keeps from other rows (another copy's gift raising a family's totals) is no
// reason to refuse, and the save leaves it as the other copy wrote it.
TEST_F(EngineTest, AChangeOrDeleteGoesOnlyOntoTheRowAsItWasShown)
{
    const char *replaced = ""; // another family put under the row's very number
    const struct
    {
        const char *name;
        const char *elsewhere; // by another program on the file
        bool ownWriteFirst;    // this program writes another row of the table first
        bool rollbackAfter;    // then another save of this program is rolled back
        int error;
    } cases[] = {
        {"replaced", replaced, false, false, 3197},
        {"replaced after this program wrote another row", replaced, true, false, 3197},
        {"replaced, then another save rolled back", replaced, false, true, 3197},
        {"changed", "UPDATE Parishioners SET [First Name] = 'Anne' WHERE ID = 2", false, false, 3197},
        {"changed after this program wrote another row",
         "UPDATE Parishioners SET [First Name] = 'Anne' WHERE ID = 2", true, false, 3197},
        {"changed, then another save rolled back",
         "UPDATE Parishioners SET [First Name] = 'Anne' WHERE ID = 2", false, true, 3197},
        {"deleted", "DELETE FROM Parishioners WHERE ID = 2", false, false, 3167},
        {"a kept total raised", "UPDATE Parishioners SET [Total Donations] = 3 WHERE ID = 2", false, false,
         0},
    };
    const auto rows = [this] { return FamilyRows(db); };
    for (const RecordsetKind &kind : kKinds) {
        for (const auto &c : cases) {
            for (const bool beforeEdit : {true, false}) {
                for (const bool deleting : {false, true}) {
                    if (deleting && !beforeEdit)
                        continue;
                    SCOPED_TRACE(std::string(kind.name) + ", " + c.name +
                                 (beforeEdit ? ", before" : ", after") + (deleting ? ", delete" : ", save"));
                    OnlyTwoFamilies();
                    db::Recordset mine = kind.open(db);
                    mine.MoveLast();
                    ASSERT_EQ(mine.Field("ID").ToInt(), 2); // shown
                    const auto elsewhere = [&] {
                        if (c.ownWriteFirst) {
                            db::Database other = DBEngine::Workspaces(0).OpenDatabase(path);
                            other.Execute(QStringLiteral("Update Parishioners Set [Total Donations] = 7 "
                                                         "Where ID = 1"));
                        }
                        if (c.elsewhere == replaced)
                            PutRowInPlace(
                                path, QStringLiteral("Parishioners"),
                                QueryRows(path, QStringLiteral("SELECT rowid FROM Parishioners WHERE "
                                                               "ID = 2"))[0][0],
                                QStringLiteral("ID"), 3);
                        else
                            WriteRaw(c.elsewhere);
                        if (c.rollbackAfter) {
                            db::Transaction refused;
                            db::Database other = DBEngine::Workspaces(0).OpenDatabase(path);
                            other.Execute(QStringLiteral("Update Parishioners Set [Total Donations] = 9 "
                                                         "Where ID = 1"));
                        }
                    };
                    if (beforeEdit)
                        elsewhere();
                    std::vector<QStringList> before = rows();
                    // An Edit may find the row gone already.
                    int error = deleting ? 0 : ErrorOf([&] {
                        mine.Edit();
                        mine.Field("Last Name") = QStringLiteral("Zzedited");
                    });
                    if (!beforeEdit) {
                        elsewhere();
                        before = rows();
                    }
                    if (error == 0)
                        error = ErrorOf([&] {
                            // A rollback ends the pending change: the window begins it again, as a save
                            // does after its own transaction was rolled back.
                            if (!deleting && !beforeEdit && c.rollbackAfter) {
                                mine.Edit();
                                mine.Field("Last Name") = QStringLiteral("Zzedited");
                            }
                            deleting ? mine.Delete() : mine.Update();
                        });
                    // A table-type recordset finds a row replaced under its number gone from its place.
                    if (c.error == 3197 && error == 3167 && kind.name == std::string("table") &&
                        c.elsewhere == replaced)
                        EXPECT_EQ(rows(), before);
                    else
                        EXPECT_EQ(error, c.error);
                    if (c.error == 0) {
                        const std::vector<QStringList> after = rows();
                        if (deleting) {
                            EXPECT_EQ(after.size(), 1u);
                            continue;
                        }
                        ASSERT_EQ(after.size(), 2u);
                        EXPECT_TRUE(after[1].contains(QStringLiteral("Zzedited")));
                        EXPECT_EQ(QueryRows(path, QStringLiteral("SELECT [Total Donations] FROM Parishioners "
                                                                 "WHERE ID = 2"))[0][0]
                                      .toDouble(),
                                  3.0);
                        continue;
                    }
                    EXPECT_EQ(rows(), before);
                    if (deleting || error != 3197)
                        continue;
                    // A save tried again, as a form does after saying why, still writes nothing; one begun
                    // afresh sees the row as it now is.
                    EXPECT_EQ(ErrorOf([&] {
                                  mine.Edit();
                                  mine.Field("Last Name") = QStringLiteral("Zzedited");
                                  mine.Update();
                              }),
                              3197);
                    EXPECT_EQ(rows(), before);
                    // Also after moving away and back, the refused change still there.
                    mine.CancelUpdate(true);
                    mine.MoveFirst();
                    mine.MoveLast();
                    EXPECT_EQ(ErrorOf([&] {
                                  mine.Edit();
                                  mine.Field("Last Name") = QStringLiteral("Zzedited");
                                  mine.Update();
                              }),
                              3197);
                    EXPECT_EQ(rows(), before);
                    mine.CancelUpdate();
                    EXPECT_EQ(ErrorOf([&] {
                                  mine.Edit();
                                  mine.Field("Last Name") = QStringLiteral("Zzagain");
                                  mine.Update();
                              }),
                              0);
                }
            }
        }
    }
}

// A save refused for any reason (the file held by another computer past the wait, a rule of the file, a later
// step of its transaction failing, its commit refused while another program reads the file) is tried again
// as a window tries it: the rows read again, the row found by its bookmark, the change begun again on what
// was typed. The retry still goes only onto the row as it was shown when the change began: changed, replaced
// or deleted elsewhere since, it writes nothing, however often it is tried; left alone but for a total the
// program keeps, it goes through. No refusal leaves the file locked for the other program's writes.
TEST_F(EngineTest, ASaveTriedAgainAfterAnyRefusalGoesOnlyOntoTheRowAsItWasShown)
{
    const struct
    {
        const char *name;
        std::function<void(db::Recordset &)> refuse; // the save, refused
    } refusals[] = {
        {"the file held elsewhere past the wait",
         [this](db::Recordset &mine) {
             HoldWriteLock other(path);
             ASSERT_TRUE(other.Held());
             EXPECT_EQ(ErrorOf([&] { mine.Update(); }), 3045);
         }},
        {"a rule of the file",
         [this](db::Recordset &mine) {
             RefuseRows(path, QStringLiteral("Parishioners"), QStringLiteral("UPDATE"), QStringLiteral("1"));
             EXPECT_EQ(ErrorOf([&] { mine.Update(); }), 3200);
             QueryRows(path, QStringLiteral("DROP TRIGGER \"Refuse Parishioners UPDATE\""));
         }},
        {"a later step of its transaction failing",
         [](db::Recordset &mine) {
             db::Transaction transaction;
             mine.Update();
         }},
        {"its own commit refused",
         [this](db::Recordset &mine) {
             HoldReadLock reader(path);
             ASSERT_TRUE(reader.Held());
             EXPECT_EQ(ErrorOf([&] { mine.Update(); }), 3045);
         }},
        {"its transaction's commit refused",
         [this](db::Recordset &mine) {
             HoldReadLock reader(path);
             ASSERT_TRUE(reader.Held());
             db::Transaction transaction;
             mine.Update();
             EXPECT_EQ(ErrorOf([&] { transaction.Commit(); }), 3045);
         }},
    };
    const auto rowid = [this] {
        return QueryRows(path, QStringLiteral("SELECT rowid FROM Parishioners WHERE ID = 2")).at(0).at(0);
    };
    // What another computer or program does between the refusal and each retry, and what the retry meets.
    const struct
    {
        const char *name;
        std::vector<std::pair<std::function<void()>, int>> steps;
    } meanwhile[] = {
        {"a kept total raised",
         {{[this] { WriteRaw("UPDATE Parishioners SET [Total Donations] = 3 WHERE ID = 2"); }, 0}}},
        {"changed, then replaced under its number",
         {{[this] { WriteRaw("UPDATE Parishioners SET [First Name] = 'Anne' WHERE ID = 2"); }, 3197},
          {[&] {
               PutRowInPlace(path, QStringLiteral("Parishioners"), rowid(), QStringLiteral("Last Name"),
                             QStringLiteral("Other"));
           },
           3197}}},
        {"deleted", {{[this] { WriteRaw("DELETE FROM Parishioners WHERE ID = 2"); }, 3167}}},
    };
    for (const auto &refusal : refusals) {
        for (const auto &m : meanwhile) {
            SCOPED_TRACE(std::string(refusal.name) + ", then " + m.name);
            OnlyTwoFamilies();
            db::Recordset mine =
                db.OpenRecordset(QStringLiteral("Select * From Parishioners"), RecordsetType::Dynaset);
            mine.MoveLast();
            ASSERT_EQ(mine.Field("Last Name").ToString(), QStringLiteral("Brown")); // shown
            const QByteArray bookmark = mine.Bookmark();
            const auto typed = [&] {
                mine.Edit();
                mine.Field("Last Name") = QStringLiteral("Zzedited");
            };
            typed();
            const std::vector<QStringList> shown = FamilyRows(db);
            refusal.refuse(mine);
            EXPECT_EQ(FamilyRows(db), shown) << "the refused save wrote nothing";
            const auto retry = [&] {
                return ErrorOf([&] {
                    if (mine.EditMode() != db::EditMode::None)
                        mine.CancelUpdate(true);
                    mine.Requery();
                    mine.SetBookmark(bookmark);
                    typed();
                    mine.Update();
                });
            };
            for (const auto &[step, error] : m.steps) {
                step();
                const std::vector<QStringList> before = FamilyRows(db);
                const int got = retry();
                if (error == 0) {
                    EXPECT_EQ(got, 0);
                    const auto stored = QueryRows(
                        path, QStringLiteral("SELECT [Last Name], [Total Donations] FROM Parishioners WHERE "
                                             "ID = 2"));
                    ASSERT_EQ(stored.size(), 1u);
                    EXPECT_EQ(stored[0][0].toString(), QStringLiteral("Zzedited"));
                    EXPECT_EQ(stored[0][1].toDouble(), 3.0);
                    continue;
                }
                // A row gone is not found by its bookmark, so the change is not begun again at all.
                if (error == 3167)
                    EXPECT_NE(got, 0);
                else
                    EXPECT_EQ(got, error);
                EXPECT_EQ(FamilyRows(db), before);
                EXPECT_NE(retry(), 0) << "tried again";
                EXPECT_EQ(FamilyRows(db), before);
            }
            // Cancelled, the change begun afresh goes onto the row as it now stands.
            if (mine.EditMode() != db::EditMode::None)
                mine.CancelUpdate();
            if (m.steps.back().second == 3197) {
                mine.Requery();
                mine.SetBookmark(bookmark);
                EXPECT_EQ(ErrorOf([&] {
                              typed();
                              mine.Update();
                          }),
                          0);
            }
        }
    }
}

// A field the program keeps from other rows is compared like any other when the save writes it and it is not
// derived: a typed Paid (or Year1) never goes over a gift another program posted meanwhile, nor does one
// typed as it showed, which would put the shown amount back. A save that leaves it alone, or writes a derived
// total, goes through, and what it leaves keeps the other program's gift.
TEST_F(EngineTest, AKeptFieldASaveWritesIsComparedUnlessDerived)
{
    using db::FieldType;
    MakeTable(db, "Pledges",
              {{"Parishioner ID", FieldType::Integer},
               {"Fund", FieldType::Text, 1},
               {"Amount", FieldType::Currency},
               {"Paid", FieldType::Currency},
               {"Year1", FieldType::Currency}});
    const char *gift = "UPDATE Pledges SET Paid = Paid + 10, Year1 = Year1 + 10; "
                       "UPDATE Parishioners SET [Total Donations] = [Total Donations] + 10";
    const struct
    {
        const char *name;
        const char *table;
        const char *field; // typed
        double typed;
        const char *elsewhere; // the other program's gift, or nothing
        int error;
    } cases[] = {
        {"Paid typed, a gift meanwhile", "Pledges", "Paid", 200.0, gift, 3197},
        {"Year1 typed, a gift meanwhile", "Pledges", "Year1", 200.0, gift, 3197},
        {"Paid typed as it showed, a gift meanwhile", "Pledges", "Paid", 123.45, gift, 3197},
        {"Paid typed, nothing meanwhile", "Pledges", "Paid", 200.0, nullptr, 0},
        {"the amount typed, a gift meanwhile", "Pledges", "Amount", 600.0, gift, 0},
        {"a derived total written, a gift meanwhile", "Parishioners", "Total Donations", 50.0, gift, 0},
    };
    const struct
    {
        const char *name;
        std::function<db::Recordset(db::Database &, const QString &)> open;
    } kinds[] = {{"table", [](db::Database &d, const QString &t) { return d.OpenRecordset(t); }},
                 {"dynaset", [](db::Database &d, const QString &t) {
                      return d.OpenRecordset(QStringLiteral("Select * From [%1]").arg(t),
                                             RecordsetType::Dynaset);
                  }}};
    for (const auto &c : cases) {
        for (const auto &kind : kinds) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind.name);
            db.Execute(QStringLiteral("Delete From Parishioners"));
            db.Execute(QStringLiteral("Delete From Pledges"));
            AddFamily(1, QStringLiteral("Adams"));
            WriteRaw("UPDATE Parishioners SET [Total Donations] = 123.45; INSERT INTO Pledges ([Parishioner "
                     "ID], Fund, Amount, Paid, Year1) VALUES (1, 'A', 500, 123.45, 123.45)");
            const QString table = QString::fromLatin1(c.table);
            const auto stored = [&] {
                return QueryRows(path, QStringLiteral("SELECT * FROM \"%1\"").arg(table)).at(0);
            };
            db::Recordset mine = kind.open(db, table);
            mine.Edit();
            mine.Field(QString::fromLatin1(c.field)) = Currency::FromDouble(c.typed);
            if (c.elsewhere)
                WriteRaw(c.elsewhere);
            QVariantList expected = stored();
            EXPECT_EQ(ErrorOf([&] { mine.Update(); }), c.error);
            // Refused, nothing is written; else the field typed alone, the rest (the gift's Paid too) as
            // stored.
            if (c.error == 0) {
                const auto names =
                    QueryRows(path, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), {table});
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i].at(0).toString() == QString::fromLatin1(c.field))
                        expected[static_cast<qsizetype>(i)] = c.typed;
            }
            EXPECT_EQ(stored(), expected);
        }
    }
}

// One recordset writes one row twice in one transaction (a rule that updates a record twice in one save): the
// second write compares with the first, this transaction's own, and goes through. Rolled back, the save tried
// again still compares with the row as it was shown before the transaction: changed by another program since,
// it is refused; left alone, it goes through.
TEST_F(EngineTest, ARowWrittenTwiceInOneTransactionComparesWithItsOwnWrite)
{
    const struct
    {
        const char *name;
        bool commit;
        const char *elsewhere; // after a rollback, before the retry
        int retry;
    } cases[] = {
        {"committed", true, nullptr, 0},
        {"rolled back, then tried again", false, nullptr, 0},
        {"rolled back, changed elsewhere, then tried again", false,
         "UPDATE Parishioners SET [First Name] = 'Anne' WHERE ID = 2", 3197},
    };
    const auto firstName = [this] {
        return QueryRows(path, QStringLiteral("SELECT [First Name] FROM Parishioners WHERE ID = 2"))
            .at(0)
            .at(0);
    };
    for (const RecordsetKind &kind : kKinds) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            OnlyTwoFamilies();
            db::Recordset mine = kind.open(db);
            mine.MoveLast();
            ASSERT_EQ(mine.Field("ID").ToInt(), 2); // shown
            const QByteArray bookmark = mine.Bookmark();
            const auto write = [&](const char *name) {
                mine.Edit();
                mine.Field("First Name") = QString::fromLatin1(name);
                mine.Update();
            };
            {
                db::Transaction transaction;
                write("Zzfirst");
                EXPECT_EQ(ErrorOf([&] { write("Zzsecond"); }), 0);
                EXPECT_EQ(mine.Field("First Name").ToString(), QStringLiteral("Zzsecond"));
                if (c.commit)
                    transaction.Commit();
            }
            if (c.commit) {
                EXPECT_EQ(firstName(), QStringLiteral("Zzsecond"));
                continue;
            }
            EXPECT_TRUE(firstName().isNull());
            if (c.elsewhere)
                WriteRaw(c.elsewhere);
            const std::vector<QStringList> before = FamilyRows(db);
            // Tried again as a window does: the rows read again, the row found by its bookmark.
            EXPECT_EQ(ErrorOf([&] {
                          if (mine.EditMode() != db::EditMode::None)
                              mine.CancelUpdate(true);
                          mine.Requery();
                          mine.SetBookmark(bookmark);
                          write("Zzsecond");
                      }),
                      c.retry);
            if (c.retry != 0)
                EXPECT_EQ(FamilyRows(db), before);
            else
                EXPECT_EQ(firstName(), QStringLiteral("Zzsecond"));
        }
    }
}

} // namespace
} // namespace vestrel::test
