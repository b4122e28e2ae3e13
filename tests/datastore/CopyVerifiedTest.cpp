/*
 * Tests CopyVerified, which copies a data file to a target path by way of a ".partial" file beside
 * the target. The fixture makes a parish file in the data folder with three added rows and an
 * empty "copies" folder as the target. FormerCopy puts a parish file with different content at the
 * target, so a test can tell whether the target was replaced or kept. The tests check four things:
 * a good copy replaces the former one and the engine opens it; each refusal throws db::EngineError
 * with its number, leaves the target's bytes unchanged and leaves no partial file; a stale partial
 * file does not stop a copy; and CheckDatabase rejects a damaged file without writing to it.
 */
#include "DataStoreFixture.h"

#include "datastore/Repair.h"

#include "db/DBEngine.h"
#include "db/EngineError.h"
#include "support/DataFiles.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

using namespace vestrel;
using namespace vestrel::datastore;

namespace {

class CopyVerifiedTest : public test::DataStoreTest
{
protected:
    CopyVerifiedTest()
    {
        test::CreateParishFile(context.gDataDir);
        // The names run "O'Brien 1" to "O'Brien 3". Their apostrophe is why the query in the first
        // test doubles the quote, as 'O''Brien 2'.
        for (int id = 1; id <= 3; ++id)
            test::InsertRow(DataPath("Parishio.mdb"), "Parishioners",
                            {{"ID", id}, {"Last Name", QString("O'Brien %1").arg(id)}});
        QDir().mkpath(Target());
    }

    QString Target() const { return folders.Path("copies"); }
    QString TargetFile() const { return Target() + "/Parishio.mdb"; }
    QString Partial() const { return TargetFile() + ".partial"; }

    // A former copy in the target folder, with a content of its own.
    void FormerCopy()
    {
        test::CreateParishFile(Target());
        test::InsertRow(TargetFile(), "Parishioners", {{"ID", 9}, {"Last Name", QString("Former")}});
    }

    static qint64 Families(const QString &path)
    {
        // CountRows returns one count per table named, in order, so front() is the count for
        // Parishioners.
        return db::DBEngine::CountRows(path, {"Parishioners"}).front();
    }
};

TEST_F(CopyVerifiedTest, GoodCopyReplacesTheFormerOneAndLeavesNoPartialFile)
{
    FormerCopy();
    CopyVerified(DataPath("Parishio.mdb"), TargetFile());
    EXPECT_EQ(Families(TargetFile()), 4); // the three families and the loose collections
    EXPECT_FALSE(QFileInfo::exists(Partial()));
    // The copy is a whole data file of ours, which the engine opens.
    EXPECT_EQ(db::DBEngine::Workspaces(0)
                  .OpenDatabase(TargetFile())
                  .OpenRecordset("Select * from Parishioners where [Last Name] = 'O''Brien 2'",
                                 db::RecordsetType::Snapshot)
                  .RecordCount(),
              1);
}

TEST_F(CopyVerifiedTest, RefusalsLeaveTheTargetAsItWasAndNoPartialFile)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> arrange; // given the data folder
        std::function<void()> cleanup;
        db::ErrorNumber error;
    };
    // This database is declared outside the cases so that the arrange lambda can open it and the
    // cleanup lambda can close it; both lambdas capture it by reference.
    db::Database held;
    const Case cases[] = {
        {"source open in the program",
         [&held](const QString &data) {
             held = db::DBEngine::Workspaces(0).OpenDatabase(data + "/Parishio.mdb");
         },
         [&held] { held.Close(); }, db::ErrorNumber::FileInUse},
        {"source is not one of our files",
         [](const QString &data) {
             QFile::remove(data + "/Parishio.mdb");
             // This is a plain SQLite file whose table has the expected name, so only the file's
             // format can cause the refusal.
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(data + "/Parishio.mdb").constData(), &db);
             sqlite3_exec(db, "CREATE TABLE Parishioners(ID INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         [] {}, db::ErrorNumber::UnrecognizedFormat},
        {"source lacks a table of its name",
         [](const QString &data) {
             QFile::remove(data + "/Parishio.mdb");
             // This is a valid data file of another kind under the parish name, so the copy fails
             // on the missing Parishioners table and not on the format.
             test::CreateSacramentFile(data);
             QFile::rename(data + "/Sacramen.mdb", data + "/Parishio.mdb");
         },
         [] {}, db::ErrorNumber::TableOrQueryNotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormerCopy();
        const QByteArray before = test::ReadFile(TargetFile());
        // The target's bytes are read before arrange runs, so the check after the copy compares
        // against the former copy as FormerCopy left it.
        c.arrange(context.gDataDir);
        try {
            CopyVerified(DataPath("Parishio.mdb"), TargetFile());
            // This line is reached only when CopyVerified returns normally. An exception of any
            // type other than db::EngineError escapes the test.
            ADD_FAILURE() << "copied";
        } catch (const db::EngineError &e) {
            EXPECT_EQ(e.Number(), static_cast<int>(c.error)) << e.Description().toStdString();
        }
        c.cleanup();
        EXPECT_EQ(test::ReadFile(TargetFile()), before);
        EXPECT_FALSE(QFileInfo::exists(Partial()));
        // Resets the state between cases: the target is removed and the source is remade as a
        // fresh parish file, because arrange may have replaced or held it.
        QFile::remove(TargetFile());
        QFile::remove(DataPath("Parishio.mdb"));
        test::CreateParishFile(context.gDataDir);
    }
}

TEST_F(CopyVerifiedTest, StalePartialFileIsReplaced)
{
    // The leftover content is not a database, so the copy has to overwrite the partial file rather
    // than reuse it.
    test::WriteFile(Partial(), "left over by a killed copy");
    CopyVerified(DataPath("Parishio.mdb"), TargetFile());
    EXPECT_EQ(Families(TargetFile()), 4);
    EXPECT_FALSE(QFileInfo::exists(Partial()));
}

TEST_F(CopyVerifiedTest, DamagedFileFailsTheReadOnlyCheckAndIsNotWritten)
{
    // Pages of the middle of the file overwritten: the header still reads, the tree does not.
    test::CreateParishFile(Target());
    // 400 rows make the file large enough that its midpoint falls well past the header pages.
    for (int id = 1; id <= 400; ++id)
        test::InsertRow(
            TargetFile(), "Weekly",
            {{"Donation Date", QDate(2026, 1, 4).addDays(id)}, {"Fund", QString("A")}, {"Total", 5.0}});
    {
        QFile file(TargetFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write(QByteArray(8192, '\x5a'));
    }
    const QByteArray damaged = test::ReadFile(TargetFile());
    // CheckDatabase must only read: the bytes stay identical and no rollback journal is left
    // beside the file.
    EXPECT_THROW(db::DBEngine::CheckDatabase(TargetFile(), {"Weekly"}), db::EngineError);
    EXPECT_EQ(test::ReadFile(TargetFile()), damaged);
    EXPECT_FALSE(QFileInfo::exists(TargetFile() + "-journal"));
}

} // namespace
