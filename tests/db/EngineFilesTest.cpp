#include "EngineFixture.h"

#include "db/HandleHolders.h"

#include <QFile>

namespace vestrel::test {
namespace {

using db::DBEngine;

TEST_F(EngineTest, OpeningFindsTheFileWithoutRegardToCaseAndSharesItsConnection)
{
    AddFamily(1, QStringLiteral("Smith"));
    const QString otherSpelling = folders.Path(QStringLiteral("PARISHIO.MDB")).replace(u'/', u'\\');
    db::Database other = DBEngine::Workspaces(0).OpenDatabase(otherSpelling);
    EXPECT_EQ(other.OpenRecordset(QStringLiteral("parishioners")).RecordCount(), 1);
    // A change through one handle is seen at once through the other.
    AddFamily(2, QStringLiteral("Jones"));
    EXPECT_EQ(other.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 2);
    EXPECT_EQ(other.Name(), otherSpelling);
    EXPECT_TRUE(DBEngine::Workspaces(0).Databases().Contains(otherSpelling));
    other.Close();
    EXPECT_EQ(ErrorOf([&] { other.OpenRecordset(QStringLiteral("Parishioners")); }), 3420);
    EXPECT_FALSE(DBEngine::Workspaces(0).Databases().Contains(otherSpelling));
    // The first handle is still open.
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 2);
}

// A handle names who opened it: the innermost scope's holder, kept by its copies, handed over to a window
// made by another's command; the holders of a file are those of its open handles.
TEST_F(EngineTest, HandlesNameTheirHoldersWhileOpen)
{
    using db::HolderScope;
    QObject family;
    QObject donations;
    QObject report;
    EXPECT_TRUE(HolderScope::HoldersOf(path).isEmpty()); // the fixture's handle was opened by no one
    db::Database byFamily;
    db::Database copy;
    {
        const HolderScope outer(&family);
        byFamily = DBEngine::Workspaces(0).OpenDatabase(path);
        const HolderScope inner(&donations);
        EXPECT_EQ(HolderScope::Current(), &donations);
        copy = DBEngine::Workspaces(0).OpenDatabase(folders.Path(QStringLiteral("PARISHIO.MDB")));
    }
    EXPECT_EQ(HolderScope::Current(), nullptr);
    EXPECT_EQ(HolderScope::HoldersOf(path), (QList<QObject *>{&family, &donations}));

    // A report made while the family window handled a key: what it opened is its own once it shows.
    const quint64 mark = HolderScope::HandlesOpened();
    db::Database byReport;
    {
        const HolderScope key(&family);
        byReport = DBEngine::Workspaces(0).OpenDatabase(path);
        HolderScope::HandOver(mark, &family, &report);
    }
    EXPECT_EQ(HolderScope::HoldersOf(path), (QList<QObject *>{&family, &donations, &report}));

    db::Database kept = copy;
    copy = db::Database();
    EXPECT_EQ(HolderScope::HoldersOf(path), (QList<QObject *>{&family, &donations, &report}));
    kept.Close();
    byFamily.Close();
    EXPECT_EQ(HolderScope::HoldersOf(path), (QList<QObject *>{&report}));
    EXPECT_TRUE(HolderScope::HoldersOf(folders.Path(QStringLiteral("Other.mdb"))).isEmpty());
}

TEST_F(EngineTest, OpenAndCreateRefuseWhatTheyCannotDo)
{
    const db::Workspace ws = DBEngine::Workspaces(0);
    EXPECT_EQ(ErrorOf([&] { ws.OpenDatabase(folders.Path(QStringLiteral("Missing.mdb"))); }), 3024);
    EXPECT_FALSE(QFile::exists(folders.Path(QStringLiteral("Missing.mdb"))));
    EXPECT_EQ(ErrorOf([&] { ws.OpenDatabase(folders.Path(QStringLiteral("nofolder/Lookup.mdb"))); }), 3044);
    EXPECT_EQ(ErrorOf([&] { ws.CreateDatabase(folders.Path(QStringLiteral("nofolder/Lookup.mdb"))); }), 3044);
    EXPECT_EQ(ErrorOf([&] { ws.CreateDatabase(folders.Path(QStringLiteral("parishio.MDB"))); }), 3204);

    // A file made inside a transaction stays a data file when the transaction is rolled back.
    ws.BeginTrans();
    db::Database made = ws.CreateDatabase(folders.Path(QStringLiteral("Made.mdb")));
    MakeTable(made, "Cities", {{"Name", db::FieldType::Text, 30}});
    made.Close();
    ws.Rollback();
    EXPECT_EQ(ws.OpenDatabase(folders.Path(QStringLiteral("Made.mdb"))).TableDefs().Count(), 0);

    QFile text(folders.Path(QStringLiteral("Notes.mdb")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all, just some words in a file that is long enough to matter\n");
    text.close();
    EXPECT_EQ(ErrorOf([&] { ws.OpenDatabase(text.fileName()); }), 3343);
}

// A damaged or cut-off file is called damaged, with the cure to try, never "opened exclusively by another
// user"; whatever a data file lacks of its tables is named in plain words.
TEST_F(EngineTest, DamagedFilesAndMissingTablesAreSaidPlainly)
{
    const db::Workspace ws = DBEngine::Workspaces(0);
    ws.BeginTrans();
    for (int id = 1; id <= 3000; ++id)
        AddFamily(id, QStringLiteral("Family %1").arg(id), QStringLiteral("%1").arg(id, 6));
    ws.CommitTrans();
    db.Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_GT(whole.size(), 60000);

    struct Case
    {
        const char *name;
        std::function<QByteArray(QByteArray)> damage;
    };
    const Case cases[] = {
        {"cut to a third", [](QByteArray bytes) { return bytes.left(bytes.size() / 3); }},
        {"a header that is no database's",
         [](QByteArray bytes) { return bytes.replace(0, 16, "Vestrel notes..."); }},
        {"its list of tables overwritten",
         [](QByteArray bytes) { return bytes.replace(100, 3000, QByteArray(3000, 'Z')); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(path, c.damage(whole));
        QString message;
        try {
            const db::Database damaged = ws.OpenDatabase(path);
            damaged.Execute(QStringLiteral("UPDATE Parishioners SET [First Name] = 'A'"));
        } catch (const db::EngineError &error) {
            EXPECT_EQ(error.Number(), 3343);
            message = error.Description();
        }
        EXPECT_TRUE(
            message.startsWith(QStringLiteral("Parishio.mdb is damaged or is not a Vestrel data file")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("File > Repair Database"))) << message.toStdString();
    }

    WriteFile(path, whole);
    db = ws.OpenDatabase(path);
    WriteRaw("DROP TABLE Weekly");
    const auto textOf = [](const std::function<void()> &code) {
        try {
            code();
        } catch (const db::EngineError &error) {
            return (QString::number(error.Number()) + u' ' + error.Description()).toStdString();
        }
        return std::string();
    };
    EXPECT_EQ(textOf([&] { db.OpenRecordset(QStringLiteral("Weekly")); }),
              "3078 Parishio.mdb has no table Weekly.");
    EXPECT_EQ(textOf([&] { db.OpenRecordset(QStringLiteral("Funds")); }),
              "3078 Parishio.mdb has no table Funds.");
    EXPECT_EQ(textOf([&] { db.OpenRecordset(QStringLiteral("SELECT Code FROM Funds")); }),
              "3078 Parishio.mdb has no table Funds.");

    // A field the definitions name, gone from a table another program rebuilt: the file, the table and the
    // field, and what to do, whichever way it is reached.
    WriteRaw("CREATE TABLE Rebuilt AS SELECT * FROM Parishioners; "
             "ALTER TABLE Rebuilt DROP COLUMN \"Total Donations\"; "
             "DROP TABLE Parishioners; ALTER TABLE Rebuilt RENAME TO Parishioners;");
    const std::string noField =
        "3000 The table Parishioners of Parishio.mdb (" + QDir::toNativeSeparators(path).toStdString() +
        ") has no field Total Donations: another program has changed the table. Restore Parishio.mdb from a "
        "backup (File > Backup or Restore Files > Restore File to Hard Disk).";
    const std::pair<const char *, std::function<void()>> reaches[] = {
        {"table",
         [&] { db.OpenRecordset(QStringLiteral("Parishioners")).Field("Total Donations").ToString(); }},
        {"query", [&] { db.OpenRecordset(QStringLiteral("SELECT [Total Donations] FROM Parishioners")); }},
        {"qualified",
         [&] {
             db.OpenRecordset(QStringLiteral("SELECT Parishioners.[Total Donations] FROM Parishioners"));
         }},
        {"statement", [&] { db.Execute(QStringLiteral("UPDATE Parishioners SET [Total Donations] = 0")); }},
    };
    for (const auto &[name, reach] : reaches)
        EXPECT_EQ(textOf(reach), noField) << name;
    // A field no definition names stays the engine's own error.
    EXPECT_NE(textOf([&] { db.OpenRecordset(QStringLiteral("SELECT Nonesuch FROM Parishioners")); }),
              noField);
}

TEST_F(EngineTest, ReadOnlyAndExclusiveHandlesKeepTheirPromises)
{
    AddFamily(1, QStringLiteral("Smith"));
    const db::Workspace ws = DBEngine::Workspaces(0);
    EXPECT_EQ(ErrorOf([&] { ws.OpenDatabase(path, true); }), 3356);

    db::Database reader = ws.OpenDatabase(path, false, true);
    db::Recordset rs = reader.OpenRecordset(QStringLiteral("Parishioners"));
    EXPECT_FALSE(rs.Updatable());
    EXPECT_EQ(ErrorOf([&] { rs.AddNew(); }), 3027);
    EXPECT_EQ(ErrorOf([&] { reader.Execute(QStringLiteral("DELETE FROM Parishioners")); }), 3027);
    EXPECT_EQ(reader.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 1);

    // Once every other handle is gone the file opens exclusively.
    rs.Close();
    reader.Close();
    db.Close();
    db = ws.OpenDatabase(path, true);
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 1);
}

// A unique index another program dropped is made again by a repair while the rows allow it: Nulls may repeat
// in it, as they may while it stands; two equal values may not.
TEST_F(EngineTest, RepairMakesALostUniqueIndexAgainWhereItsRowsAllow)
{
    db::TableDef donations = db.TableDefs()[QStringLiteral("Donations")];
    db::Index fund = donations.CreateIndex(QStringLiteral("Fund"));
    fund.SetFields(QStringLiteral("Fund"));
    fund.SetUnique(true);
    donations.Indexes().Append(fund);
    db::Recordset gifts = db.OpenRecordset(QStringLiteral("Donations"));
    for (int id : {1, 2}) {
        gifts.AddNew();
        gifts.Field("ID") = id;
        gifts.Update();
    }
    gifts.Close();
    db.Close();
    const auto lost = [this] {
        return DBEngine::Workspaces(0).OpenDatabase(path, false, true).LostDefinition();
    };

    WriteRaw("DROP INDEX \"Donations.Fund\"");
    EXPECT_EQ(lost(), QStringLiteral("the key Fund of its table Donations"));
    EXPECT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(path); }), 0);
    EXPECT_EQ(lost(), std::nullopt);

    WriteRaw("DROP INDEX \"Donations.Fund\"; INSERT INTO Donations(ID, Fund) VALUES (3, 'A'), (4, 'A')");
    EXPECT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(path); }), 3022);
    EXPECT_EQ(lost(), QStringLiteral("the key Fund of its table Donations"));
}

// A kept highest row number that another program pushed to the largest there is stops every add to its
// table; a repair sets each back to the rows the table holds.
TEST_F(EngineTest, RepairSetsKeptRowNumbersBackToTheRowsHeld)
{
    AddFamily(1, QStringLiteral("Smith"));
    AddFamily(2, QStringLiteral("Jones"));
    db.Close();
    WriteRaw("DELETE FROM MSysVestrel WHERE Key LIKE 'LastRow %'; "
             "INSERT INTO MSysVestrel(Key, Value) VALUES "
             "('LastRow parishioners', 9223372036854775807), ('LastRow weekly', 9223372036854775807), "
             "('LastRow Donations', 'many'), ('LastRow gone', 12)");
    // Before the repair, an add says what to do and adds nothing.
    db = DBEngine::Workspaces(0).OpenDatabase(path);
    try {
        AddFamily(3, QStringLiteral("Brown"));
        ADD_FAILURE() << "added past the largest row number";
    } catch (const db::EngineError &error) {
        EXPECT_EQ(error.Number(), 3349);
        EXPECT_TRUE(error.Description().contains(QStringLiteral("File > Repair Database")))
            << error.Description().toStdString();
    }
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 2);
    db.Close();
    ASSERT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(path); }), 0);

    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt *marks = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw,
                                 "SELECT group_concat(Key || '=' || Value, ';') FROM (SELECT Key, Value FROM "
                                 "MSysVestrel WHERE Key LIKE 'LastRow %' ORDER BY Key)",
                                 -1, &marks, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(marks), SQLITE_ROW);
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(marks, 0));
    // The families keep their highest row; the empty tables and the one gone keep none.
    EXPECT_STREQ(text ? text : "", "LastRow parishioners=2");
    sqlite3_finalize(marks);
    sqlite3_close(raw);

    db = DBEngine::Workspaces(0).OpenDatabase(path);
    AddFamily(3, QStringLiteral("Brown"));
    db::Recordset gifts = db.OpenRecordset(QStringLiteral("Donations"));
    gifts.AddNew();
    gifts.Field("ID") = 3;
    gifts.Update();
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 3);
}

// Rows another program put at the far end of the row numbers, the largest among them, leave no number to add
// with: a repair gives them the numbers after the table's others, keeping every value, and adds go on.
TEST_F(EngineTest, RepairFreesATableWhoseRowsTookTheLargestNumbers)
{
    AddFamily(1, QStringLiteral("Smith"));
    db.Close();
    WriteRaw("INSERT INTO Parishioners(_rowid_, ID, \"Last Name\") VALUES "
             "(9223372036854775807, 7, 'O''Far'), (4611686018427387904, 8, 'Near')");
    db = DBEngine::Workspaces(0).OpenDatabase(path);
    EXPECT_EQ(ErrorOf([&] { AddFamily(3, QStringLiteral("Brown")); }), 3349);
    db.Close();
    ASSERT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(path); }), 0);

    db = DBEngine::Workspaces(0).OpenDatabase(path);
    AddFamily(3, QStringLiteral("Brown"));
    QStringList rows;
    db::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ID, [Last Name] FROM Parishioners ORDER BY ID"),
                                        db::RecordsetType::Snapshot);
    for (; !rs.Eof(); rs.MoveNext())
        rows << rs.Field(0).Value().toString() + u' ' + rs.Field(1).Value().toString();
    EXPECT_EQ(rows, QStringList({"1 Smith", "3 Brown", "7 O'Far", "8 Near"}));
    rs.Close();
    db.Close();
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt *highest = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT max(_rowid_) FROM Parishioners", -1, &highest, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(highest), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(highest, 0), 4);
    sqlite3_finalize(highest);
    sqlite3_close(raw);
}

TEST_F(EngineTest, RepairIsRefusedWhileOpenAndCompactionNeedsAFreeTarget)
{
    AddFamily(1, QStringLiteral("Smith"));
    EXPECT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(path); }), 3356);
    EXPECT_EQ(ErrorOf([&] { DBEngine::CompactDatabase(path, folders.Path(QStringLiteral("Copy.mdb"))); }),
              3356);
    EXPECT_FALSE(QFile::exists(folders.Path(QStringLiteral("Copy.mdb"))));
    {
        db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
        db.Close();
        // The recordset's handle was closed with the database.
        EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }), 3420);
    }
    EXPECT_EQ(ErrorOf([&] { DBEngine::RepairDatabase(folders.Path(QStringLiteral("PARISHIO.mdb"))); }), 0);
    const QString target = folders.Path(QStringLiteral("Temp.MDB"));
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    EXPECT_EQ(ErrorOf([&] { DBEngine::CompactDatabase(path, folders.Path(QStringLiteral("temp.mdb"))); }),
              3204);
    QFile::remove(target);
    DBEngine::CompactDatabase(path, target);
    db::Database copy = DBEngine::Workspaces(0).OpenDatabase(target);
    EXPECT_EQ(copy.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 1);
}

TEST_F(EngineTest, DefinitionsAreStoredAndReadBack)
{
    db::Database again = DBEngine::Workspaces(0).OpenDatabase(path);
    QStringList names;
    for (const db::TableDef &table : again.TableDefs())
        names << table.Name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Donations"), QStringLiteral("Parishioners"),
                                  QStringLiteral("Weekly")}));

    const db::TableDef parishioners = again.TableDefs()[QStringLiteral("PARISHIONERS")];
    EXPECT_EQ(parishioners.Fields().Count(), 8);
    const db::Field lastName = parishioners.Fields()[QStringLiteral("last name")];
    EXPECT_EQ(lastName.Type(), db::FieldType::Text);
    EXPECT_EQ(lastName.Size(), 20);
    EXPECT_TRUE(lastName.Required());
    EXPECT_FALSE(lastName.AllowZeroLength());
    EXPECT_EQ(lastName.OrdinalPosition(), 1);
    const db::Index weekly = again.TableDefs()[QStringLiteral("Weekly")].Indexes()[QStringLiteral("weekly")];
    EXPECT_EQ(weekly.FieldList(), QStringLiteral("[Donation Date];Fund"));
    EXPECT_TRUE(parishioners.Indexes()[QStringLiteral("ParID")].Primary());
    EXPECT_EQ(ErrorOf([&] { parishioners.Indexes()[QStringLiteral("Nothing")]; }), 3265);

    // A Text field made without a size holds 50 characters.
    db::TableDef notes = again.CreateTableDef(QStringLiteral("Notes"));
    notes.Fields().Append(notes.CreateField(QStringLiteral("Line"), db::FieldType::Text));
    again.TableDefs().Append(notes);
    EXPECT_EQ(again.TableDefs()[QStringLiteral("Notes")].Fields()[0].Size(), 50);
}

TEST_F(EngineTest, FieldsAreAddedMovedAndDeletedButNotWhileIndexed)
{
    AddFamily(1, QStringLiteral("Smith"));
    db::TableDef table = db.TableDefs()[QStringLiteral("Parishioners")];
    db::Field letter = table.CreateField(QStringLiteral("Letter"), db::FieldType::Memo);
    letter.SetOrdinalPosition(2);
    table.Fields().Append(letter);
    table.Fields()[QStringLiteral("Remarks")].SetOrdinalPosition(0);

    db::Recordset rs = db.OpenRecordset(QStringLiteral("Parishioners"));
    QStringList order;
    for (const db::FieldValue &field : rs.Fields())
        order << field.Name();
    EXPECT_EQ(order.first(), QStringLiteral("ID")); // position 0, made first
    EXPECT_EQ(order[1], QStringLiteral("Remarks")); // moved to position 0, made later
    // Equal positions keep the order the fields were made in.
    EXPECT_EQ(order[3], QStringLiteral("First Name"));
    EXPECT_EQ(order[4], QStringLiteral("Letter"));
    EXPECT_EQ(rs.Field(0).Name(), QStringLiteral("ID"));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Select * from Parishioners")).Field(1).Name(),
              QStringLiteral("Remarks"));

    EXPECT_EQ(ErrorOf([&] { table.Fields().Delete(QStringLiteral("Envelope")); }), 3280);
    for (const char *name : {"Birth Date", "Total Donations", "First Name"})
        table.Fields().Delete(QString::fromLatin1(name));
    db.Execute(QStringLiteral("UPDATE Parishioners SET [Last Name] = 'Smythe'"), db::FailOnError);
    EXPECT_FALSE(
        db.TableDefs()[QStringLiteral("Parishioners")].Fields().Contains(QStringLiteral("Birth Date")));
    EXPECT_EQ(db.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 1);
    // A table opened after the change has its fields as they now are.
    const db::Recordset after = db.OpenRecordset(QStringLiteral("Parishioners"), db::RecordsetType::Table);
    EXPECT_EQ(ErrorOf([&] { after.Field("Birth Date"); }), 3265);
    EXPECT_EQ(after.Field("Last Name").ToString(), QStringLiteral("Smythe"));
    EXPECT_EQ(after.Fields().Count(), static_cast<int>(order.size()) - 3);
}

} // namespace
} // namespace vestrel::test
