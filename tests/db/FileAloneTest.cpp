// A data file to one running copy alone, for work that replaces it whole: refused while another copy has
// the file open, whatever that copy does with other descriptors of the file; this copy's own handles are no
// obstacle, and the hold never stands in the way of SQLite's own locks.

#include "EngineFixture.h"

#include "db/FileAlone.h"

#include "support/OtherCopy.h"
#include "support/TempFolders.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace vestrel::test {
namespace {

using db::Database;
using db::DBEngine;

class FileAloneTest : public ::testing::Test
{
protected:
    FileAloneTest()
    {
        Database made = MakeParishFile(parish);
        db::Recordset families = made.OpenRecordset(QStringLiteral("Parishioners"));
        families.AddNew();
        families.Field("ID") = 1;
        families.Field("Last Name") = QStringLiteral("Smith");
        families.Update();
        families.Close();
        made.Close();
        MakeParishFile(other).Close();
    }

    TempFolders folders;
    const QString parish = folders.Path(QStringLiteral("Parishio.mdb"));
    const QString other = folders.Path(QStringLiteral("Other.mdb"));
};

// Another copy with the file open keeps it from being had alone (the file's name in any letter case), not
// the other files of the folder; once it ends, the file is free.
TEST_F(FileAloneTest, AFileAnotherCopyHasOpenIsNotHadAlone)
{
    OtherCopy typing(folders.Root(), {parish, "Parishioners", "Last Name", "Jones"});
    ASSERT_TRUE(typing.Holds());
    {
        const db::FileAlone alone(folders.Path(QStringLiteral("PARISHIO.MDB")));
        EXPECT_FALSE(alone.Taken());
        EXPECT_EQ(alone.Why(), db::FileAlone::Refused::HeldElsewhere);
        EXPECT_EQ(alone.Path(), QFileInfo(parish).canonicalFilePath());
    }
    EXPECT_TRUE(db::FileAlone(other).Taken());
    EXPECT_TRUE(db::FileAlone(folders.Path(QStringLiteral("Missing.mdb"))).Taken());
    EXPECT_TRUE(typing.Save());
    typing.Quit();
    EXPECT_TRUE(db::FileAlone(parish).Taken());
}

// The copy's hold is its own open file's: another descriptor of the file opened and closed (as SQLite and
// every copy routine do) loses it nothing, where the process's own record locks would all be gone.
TEST_F(FileAloneTest, ClosingAnotherDescriptorOfTheFileLosesNoHold)
{
    Database open = DBEngine::Workspaces(0).OpenDatabase(parish);
    EXPECT_FALSE(OtherCopy::WouldHaveFileAlone(parish));
    {
        QFile look(parish);
        ASSERT_TRUE(look.open(QIODevice::ReadOnly));
        EXPECT_FALSE(look.read(16).isEmpty());
    }
    EXPECT_TRUE(DBEngine::CountRows(parish, {QStringLiteral("Parishioners")}) == std::vector<qint64>{1});
    EXPECT_FALSE(OtherCopy::WouldHaveFileAlone(parish));
    open.Close();
    EXPECT_TRUE(OtherCopy::WouldHaveFileAlone(parish));
}

// This copy's own handles are no obstacle to its work on the file, which keeps the file from every other
// copy until it ends; meanwhile SQLite's locks, here and elsewhere, go on as before: the hold is not on
// their bytes.
TEST_F(FileAloneTest, TheCopysOwnHandlesAndSqliteLocksAreNoObstacle)
{
    Database open = DBEngine::Workspaces(0).OpenDatabase(parish);
    {
        const db::FileAlone alone(parish);
        ASSERT_TRUE(alone.Taken());
        EXPECT_TRUE(db::HeldAlone(parish));
        EXPECT_FALSE(OtherCopy::WouldHaveFileAlone(parish));
        open.Execute(QStringLiteral("UPDATE Parishioners SET Envelope = '12'"), db::FailOnError);
        {
            HoldWriteLock writer(parish);
            EXPECT_TRUE(writer.Held());
        }
        EXPECT_EQ(DBEngine::CountRows(parish, {QStringLiteral("Parishioners")}), std::vector<qint64>{1});
    }
    EXPECT_FALSE(db::HeldAlone(parish));
    // Back to shared while the handle is open.
    EXPECT_FALSE(OtherCopy::WouldHaveFileAlone(parish));
    open.Close();
    EXPECT_TRUE(OtherCopy::WouldHaveFileAlone(parish));
}

// A file replaced by rename is another file: a hold on the one replaced says nothing of the new one, and a
// copy holding the new one keeps it from work on it.
TEST_F(FileAloneTest, AHoldIsOnTheFileNowAtThePath)
{
    std::optional<db::FileAlone> replaced(std::in_place, parish);
    ASSERT_TRUE(replaced->Taken());
    ASSERT_TRUE(QFile::copy(other, parish + ".new"));
    ASSERT_EQ(
        std::rename(QFile::encodeName(parish + ".new").constData(), QFile::encodeName(parish).constData()),
        0);
    EXPECT_FALSE(db::HeldAlone(parish));
    EXPECT_TRUE(OtherCopy::WouldHaveFileAlone(parish));
    replaced.reset();
    Database open = DBEngine::Workspaces(0).OpenDatabase(parish);
    EXPECT_FALSE(OtherCopy::WouldHaveFileAlone(parish));
}

} // namespace
} // namespace vestrel::test
