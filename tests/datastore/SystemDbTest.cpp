/*
 * Checks MakeSystemDatabase with the fixture's program folder and church. A first call reports
 * Made and leaves a file with the five expected tables, an empty Users table and exactly one
 * System row holding the church address and the current year, with the optional fields null. A
 * later call on the existing file reports Kept and leaves its bytes unchanged, even when given a
 * different church.
 */
#include "DataStoreFixture.h"

#include "datastore/SystemDbMaker.h"

#include <QDate>
#include <QFile>

using namespace vestrel;
using namespace vestrel::datastore;

namespace {

using SystemDbTest = test::DataStoreTest;

TEST_F(SystemDbTest, MadeWithOneChurchRowAndNoUsers)
{
    ASSERT_EQ(MakeSystemDatabase(context.programDir, context.church), SystemDbOutcome::Made);
    db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(context.SystemDbPath());
    for (const char *table : {"System", "Users", "Statistics", "Profile", "Tax"})
        EXPECT_TRUE(system.TableDefs().Contains(table)) << table;
    // Checks the Tax layout by position: Item(1) is the second field, so DonTotal must come after
    // exactly one other field.
    EXPECT_EQ(system.TableDefs().Item("Tax").Fields().Item(1).Name(), "DonTotal");
    EXPECT_EQ(system.TableDefs().Item("Users").RecordCount(), 0);
    db::Recordset row = system.OpenRecordset("System");
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row["chName"].ToString(), "St. Anne");
    EXPECT_EQ(row["ChStreet"].ToString(), "12 Main Street");
    EXPECT_EQ(row["ChCity"].ToString(), "Ottawa");
    EXPECT_EQ(row["ChProv"].ToString(), "ON");
    EXPECT_EQ(row["ChZip"].ToString(), "K1A 0B1");
    // The working year is there from the start, so the first church form can be accepted as it opens.
    EXPECT_EQ(row["Year"].ToString(), QString::number(QDate::currentDate().year()));
    // Fields the maker does not fill must read as null, not as empty text.
    for (const char *unset : {"Pastor", "Telephone", "Data Location", "Letter"})
        EXPECT_TRUE(row[unset].IsNull()) << unset;
}

TEST_F(SystemDbTest, AFileThatIsThereIsKept)
{
    // The outcome is not checked here, since the first test covers Made.
    MakeSystemDatabase(context.programDir, context.church);
    {
        // The edits are made inside a block so the handles go out of scope before the raw bytes
        // are read below.
        db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(context.SystemDbPath());
        db::Recordset row = system.OpenRecordset("System");
        row.Edit();
        row["Pastor"] = "Fr. Paul";
        row.Update();
        AddRow(system, "Users", {{"Name", QString("ANNE")}, {"Level", 0}});
    }
    QFile file(context.SystemDbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A second call with a different and mostly blank church must not write the file, so the
    // pastor and the user added above survive byte for byte.
    EXPECT_EQ(MakeSystemDatabase(context.programDir, {"Other", "", "", "", ""}), SystemDbOutcome::Kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

} // namespace
