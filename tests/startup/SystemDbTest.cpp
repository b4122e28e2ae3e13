/*
 * Tests reading and saving the church row of VestSys.mdb and the start-up errors raised when it
 * cannot be read. Each test gets a fresh temporary folder whose system database is made by the
 * fixture's constructor. One test checks NullReadsAsEmpty against ApplyChurchDefaults, field by
 * field. Others cover UsersExist, a missing file or row, and a file locked by another connection.
 */
#include "startup/SystemDb.h"

#include "startup/AppState.h"
#include "startup/ChurchDefaults.h"

#include "datastore/DbCreator.h"
#include "datastore/SystemDbMaker.h"

#include "db/DBEngine.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vestrel;
using namespace vestrel::startup;

namespace {

class SystemDbTest : public ::testing::Test
{
protected:
    SystemDbTest()
    {
        // Makes St. Anne in Ottawa, ON, K1A; the empty second entry is what the first test reads
        // back as an empty, not Null, ChStreet.
        datastore::MakeSystemDatabase(folders.ProgramDir(), {"St. Anne", "", "Ottawa", "ON", "K1A"});
    }

    QString Path() const { return folders.ProgramDir() + QStringLiteral("/VestSys.mdb"); }

    test::TempFolders folders;
};

TEST_F(SystemDbTest, ChurchRowKeepsNullApartFromEmptyAndSavesTheFormsFields)
{
    // ReadChurchRow keeps a Null column as an unset optional and empty text as an empty string.
    SystemRowValues row = ReadChurchRow(Path());
    EXPECT_EQ(row.chName, QStringLiteral("St. Anne"));
    EXPECT_EQ(row.ChStreet, QString(""));
    EXPECT_FALSE(row.Pastor.has_value());
    EXPECT_FALSE(row.DataLocation.has_value());

    std::vector<ChurchFieldWrite> writes;
    // Every box's text is its own index, so after the save DataLocation at index 5 reads "5" and
    // Language at index 10 reads "10"; Year also carries its current value.
    for (int i = 0; i < ChurchInfoFields().size(); ++i)
        if (i != 3) // a box left as it showed keeps its field: the fax stays Null
            writes.push_back(
                {ChurchInfoFields().at(i),
                 ChurchInfoFields().at(i) == QLatin1String("Year") ? QVariant(*row.Year) : QVariant(),
                 QString::number(i)});
    writes[0].value = QVariant(); // an emptied pastor is stored as Null, which start-up reads as empty
    SaveChurchInfo(Path(), writes);
    // chName is not among the writes and keeps "St. Anne", and the skipped fax stays Null.
    row = ReadChurchRow(Path());
    EXPECT_FALSE(row.Pastor.has_value());
    EXPECT_FALSE(row.Fax.has_value());
    EXPECT_EQ(row.DataLocation, QStringLiteral("5"));
    EXPECT_EQ(row.Language, QStringLiteral("10"));
    EXPECT_EQ(row.chName, QStringLiteral("St. Anne"));
}

// Only where start-up reads a Null as empty may an emptied box be stored as Null: elsewhere a Null is the
// program's default (or a field start-up refuses to go without).
TEST_F(SystemDbTest, AnEmptiedFieldIsNullOnlyWhereStartUpReadsNullAsEmpty)
{
    // Only the four required fields are set, so every other field shows what a Null turns into.
    SystemRowValues nulls;
    nulls.chName = QStringLiteral("St. Anne");
    nulls.ChCity = QStringLiteral("Ottawa");
    nulls.ChProv = QStringLiteral("ON");
    nulls.ChZip = QStringLiteral("K1A");
    AppState state;
    ApplyChurchDefaults(state, nulls, QDate(2026, 1, 1));
    // Each entry pairs a column name with the state member ApplyChurchDefaults fills from it.
    const std::pair<const char *, const QString *> read[] = {{"ChStreet", &state.gChurchStreet},
                                                             {"Tax Number", &state.gTaxNumber},
                                                             {"Pastor", &state.gPastor},
                                                             {"Telephone", &state.gChurchPhone},
                                                             {"Fax", &state.gChurchFax},
                                                             {"EMail", &state.gChurchEMail},
                                                             {"ChReligion", &state.gChurchReligion},
                                                             {"Province", &state.gStateOrProvince},
                                                             {"Language", &state.gDefaultLanguage},
                                                             {"Year", &state.gCurrentYear},
                                                             {"Editor", &state.gEditor}};
    // NullReadsAsEmpty must be true exactly where the member came out empty: a Null Pastor gives
    // empty (true), a Null Language gives "English" (false).
    for (const auto &[field, value] : read)
        EXPECT_EQ(NullReadsAsEmpty(QString::fromLatin1(field)), value->isEmpty()) << field;
    // An empty row names every required field, and none of them may treat Null as empty.
    for (const QString &field : MissingChurchFields(SystemRowValues{}))
        EXPECT_FALSE(NullReadsAsEmpty(field)) << field.toStdString();
    // A Null data location becomes a folder, never empty text.
    EXPECT_FALSE(NullReadsAsEmpty(QStringLiteral("Data Location")));
}

TEST_F(SystemDbTest, UsersExistOnceOneIsRegistered)
{
    // A newly made system database has no rows in Users.
    EXPECT_FALSE(UsersExist(Path()));
    // The row is added through the program's own database layer and the file is closed before
    // UsersExist checks it.
    db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(Path());
    datastore::AddRow(system, QStringLiteral("Users"), {{QStringLiteral("Name"), QStringLiteral("ANNE")}});
    system.Close();
    EXPECT_TRUE(UsersExist(Path()));
}

// Start-up cannot go on without the church row: the message names the file.
TEST_F(SystemDbTest, MissingFileOrRowIsAStartupErrorNamingTheFile)
{
    const QString missing = folders.Path(QStringLiteral("VestSys.mdb"));
    for (const QString &path : {missing, Path()}) {
        // The second pass empties the System table, so the file exists but holds no church row.
        if (path == Path()) {
            db::Database system = db::DBEngine::Workspaces(0).OpenDatabase(path);
            system.Execute(QStringLiteral("Delete * from System"));
            system.Close();
        }
        try {
            ReadChurchRow(path);
            // Reaching this line means no StartupError was thrown.
            ADD_FAILURE() << "read a church row from " << path.toStdString();
        } catch (const StartupError &e) {
            // The message must hold the absolute path, not the relative or temporary form.
            EXPECT_TRUE(e.Message().contains(QFileInfo(path).absoluteFilePath()))
                << e.Message().toStdString();
        }
    }
}

// Another computer writing the system database when this one starts: the start says the file is in use and
// to try again, never that it is damaged.
TEST_F(SystemDbTest, AFileLockedElsewhereIsInUseNotDamaged)
{
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Path()).constData(), &holder), SQLITE_OK);
    // A separate raw SQLite connection holds an exclusive transaction on the file while
    // ReadChurchRow runs.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QString message;
    try {
        ReadChurchRow(Path());
    } catch (const StartupError &e) {
        message = e.Message();
    }
    // The lock is released before the checks, so the final read, which expects the church row, is
    // not blocked.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The path in the message uses the platform's native separators.
    EXPECT_TRUE(message.startsWith(QStringLiteral("VestSys.mdb (%1) is in use on another computer")
                                       .arg(QDir::toNativeSeparators(Path()))))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("try again"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("damaged"))) << message.toStdString();
    EXPECT_EQ(ReadChurchRow(Path()).chName, QStringLiteral("St. Anne"));
}

} // namespace
