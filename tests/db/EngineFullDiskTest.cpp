// A disk that is full or cannot be written: the write fails whole, every file stays as it was, and the
// message says which disk, that nothing was saved and what to do.

#include "EngineFixture.h"

#include "support/FullDisk.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

namespace vestrel::test {
namespace {

using db::Database;
using db::DBEngine;

struct Write
{
    const char *what;
    std::function<void(const Database &parish, const Database &other)> run;
    bool namesOther; // the file the message names is the other one
};

void AddGift(const Database &parish, int id)
{
    db::Recordset gifts = parish.OpenRecordset(QStringLiteral("Donations"));
    gifts.AddNew();
    gifts.Field("ID") = id;
    gifts.Field("Fund") = QStringLiteral("A");
    gifts.Field("Amount") = 12.5;
    gifts.Update();
}

TEST(EngineFullDisk, AWriteTheDiskRefusesSavesNothingAndSaysWhichDisk)
{
    const Write writes[] = {
        {"a row added", [](const Database &parish, const Database &) { AddGift(parish, 7); }, false},
        {"an action query",
         [](const Database &parish, const Database &) {
             parish.Execute(QStringLiteral("UPDATE Parishioners SET Envelope = '9' WHERE ID = 1"),
                            db::FailOnError);
         },
         false},
        // A commit names the first file the transaction wrote.
        {"a transaction over two files",
         [](const Database &parish, const Database &other) {
             db::Transaction transaction;
             AddGift(other, 8);
             AddGift(parish, 8);
             transaction.Commit();
         },
         true},
    };
    for (const bool failing : {false, true}) {
        for (const Write &write : writes) {
            SCOPED_TRACE(std::string(write.what) + (failing ? ", a failing disk" : ", a full disk"));
            TempFolders folders;
            const QString parishPath = folders.Path(QStringLiteral("Parishio.mdb"));
            const QString otherPath = folders.Path(QStringLiteral("Other.mdb"));
            for (const QString &path : {parishPath, otherPath}) {
                Database made = MakeParishFile(path);
                db::Recordset families = made.OpenRecordset(QStringLiteral("Parishioners"));
                families.AddNew();
                families.Field("ID") = 1;
                families.Field("Last Name") = QStringLiteral("O'Brien");
                families.Update();
                families.Close();
                made.Close();
            }
            const QByteArray parishBefore = ReadFile(parishPath);
            const QByteArray otherBefore = ReadFile(otherPath);

            FullDisk disk(folders.Root(), 0, failing);
            const Database parish = DBEngine::Workspaces(0).OpenDatabase(parishPath);
            const Database other = DBEngine::Workspaces(0).OpenDatabase(otherPath);
            QString message;
            try {
                write.run(parish, other);
            } catch (const db::EngineError &error) {
                message = error.Description();
                EXPECT_EQ(error.Number(), failing ? 3043 : 3026);
            }
            EXPECT_GT(disk.Refused(), 0);
            EXPECT_EQ(message.toStdString(),
                      FullDiskRefusal(failing, write.namesOther ? otherPath : parishPath).toStdString());
            EXPECT_FALSE(DBEngine::Workspaces(0).InTransaction());
            EXPECT_EQ(ReadFile(parishPath), parishBefore);
            EXPECT_EQ(ReadFile(otherPath), otherBefore);
            EXPECT_EQ(QDir(folders.Root()).entryList({QStringLiteral("*-journal")}, QDir::Files),
                      QStringList());

            // Space freed, the same write goes through on the handles still open.
            disk.Free();
            EXPECT_EQ(ErrorOf([&] { write.run(parish, other); }), 0);
            EXPECT_NE(ReadFile(parishPath), parishBefore);
        }
    }
}

// A data folder this computer may only read: a write says which file cannot be written and in which folder,
// not that another user has it, and leaves the file as it was.
TEST(EngineFullDisk, AWriteToAFileThatMayOnlyBeReadNamesTheFileAndItsFolder)
{
    TempFolders folders;
    const QString parishPath = folders.Path(QStringLiteral("Parishio.mdb"));
    MakeParishFile(parishPath).Close();
    const QByteArray before = ReadFile(parishPath);
    const QString expected =
        QStringLiteral(
            "Parishio.mdb cannot be written from here: Vestrel may read it but not write to it or to "
            "its folder %1. Nothing was saved. Ask whoever looks after the computers to let Vestrel "
            "write to that folder and its files, then try again.")
            .arg(QDir::toNativeSeparators(QFileInfo(parishPath).absolutePath()));
    const ReadOnlyFolder readOnly(folders.Root());
    const Database parish = DBEngine::Workspaces(0).OpenDatabase(parishPath);
    EXPECT_EQ(parish.OpenRecordset(QStringLiteral("Parishioners")).RecordCount(), 0);
    const Write writes[] = {
        {"a row added", [](const Database &file, const Database &) { AddGift(file, 7); }, false},
        {"an action query",
         [](const Database &file, const Database &) {
             file.Execute(QStringLiteral("DELETE FROM Donations"), db::FailOnError);
         },
         false},
    };
    for (const Write &write : writes) {
        SCOPED_TRACE(write.what);
        const QString message = WordsOf([&] { write.run(parish, parish); });
        EXPECT_EQ(message.toStdString(), expected.toStdString());
        EXPECT_FALSE(DBEngine::Workspaces(0).InTransaction());
    }
    EXPECT_EQ(ReadFile(parishPath), before);
}

// A folder where no file can be made while its files may be written (no journal beside them), and a file
// made read-only while it was open: a save says which, naming the file and its folder, not that another user
// has the file or that the disk is full or gone; nothing is written.
TEST(EngineFullDisk, AWriteRefusedByTheFolderOrAFileMadeReadOnlySaysWhich)
{
    const QString folderRefuses = "Parishio.mdb could not be saved to: Vestrel may write to it, but not make "
                                  "files in its folder %1, and "
                                  "each save needs a file of its own there for a moment. Nothing was saved. "
                                  "Ask whoever looks after the "
                                  "computers to let Vestrel write to that folder, then try again.";
    const QString fileRefuses =
        "Parishio.mdb in the folder %1 cannot be written any more: it was made read-only "
        "while it was open here. Nothing was saved. Ask whoever looks after the "
        "computers to let Vestrel write to it again, then try again.";
    enum class Refuses { FolderForPermission, FolderOtherwise, File };
    const struct
    {
        const char *what;
        Refuses refuses;
        const QString &says;
    } cases[] = {
        {"a folder this user may not write", Refuses::FolderForPermission, folderRefuses},
        {"a folder that makes no files for another reason", Refuses::FolderOtherwise, folderRefuses},
        {"a file made read-only while open", Refuses::File, fileRefuses},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolders folders;
        const QString parishPath = folders.Path(QStringLiteral("Parishio.mdb"));
        MakeParishFile(parishPath).Close();
        const QByteArray before = ReadFile(parishPath);
        std::optional<FolderWithoutNewFiles> folder;
        std::optional<FilesMadeReadOnly> file;
        if (c.refuses == Refuses::File)
            file.emplace(folders.Root());
        else
            folder.emplace(folders.Root(), c.refuses == Refuses::FolderForPermission);
        {
            const Database parish = DBEngine::Workspaces(0).OpenDatabase(parishPath);
            const Write writes[] = {
                {"a row added", [](const Database &on, const Database &) { AddGift(on, 7); }, false},
                {"a transaction",
                 [](const Database &on, const Database &) {
                     db::Transaction transaction;
                     on.Execute(QStringLiteral("UPDATE Parishioners SET Envelope = '9'"), db::FailOnError);
                     AddGift(on, 8);
                     transaction.Commit();
                 },
                 false},
            };
            for (const Write &write : writes) {
                SCOPED_TRACE(write.what);
                const QString message = WordsOf([&] { write.run(parish, parish); });
                EXPECT_EQ(message.toStdString(),
                          c.says.arg(QDir::toNativeSeparators(folders.Root())).toStdString());
                EXPECT_FALSE(DBEngine::Workspaces(0).InTransaction());
                EXPECT_EQ(ReadFile(parishPath), before);
            }
        }
        folder.reset();
        file.reset();
        // The folder or file writable again, the file opens as it was.
        const Database parish = DBEngine::Workspaces(0).OpenDatabase(parishPath);
        EXPECT_EQ(parish.OpenRecordset(QStringLiteral("Donations")).RecordCount(), 0);
    }
}

// A file another computer replaced while it was open here (as its repair or restore does): a write says so
// and what to do, rather than going into the replaced file or blaming another user.
TEST(EngineFullDisk, AWriteIntoAFileReplacedMeanwhileSaysSo)
{
    TempFolders folders;
    const QString parishPath = folders.Path(QStringLiteral("Parishio.mdb"));
    const QString newPath = folders.Path(QStringLiteral("Parishio.new"));
    MakeParishFile(parishPath).Close();
    ASSERT_TRUE(QFile::copy(parishPath, newPath));
    const Database parish = DBEngine::Workspaces(0).OpenDatabase(parishPath);
    EXPECT_EQ(parish.OpenRecordset(QStringLiteral("Donations")).RecordCount(), 0);
    ASSERT_EQ(std::rename(QFile::encodeName(newPath).constData(), QFile::encodeName(parishPath).constData()),
              0);
    const QByteArray replaced = ReadFile(parishPath);
    const QString message = WordsOf([&] { AddGift(parish, 7); });
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Parishio.mdb in the folder %1 was replaced by another computer")
                               .arg(QDir::toNativeSeparators(folders.Root()))))
        << message.toStdString();
    EXPECT_TRUE(
        message.endsWith(QStringLiteral("Close this window and open it again to work on the file as it "
                                        "is now.")))
        << message.toStdString();
    EXPECT_EQ(ReadFile(parishPath), replaced);
}

// A copy written to a full disk is named by the disk it was written to, and leaves nothing there.
TEST(EngineFullDisk, ACopyOntoAFullDiskNamesItsDestinationAndLeavesNothing)
{
    TempFolders folders;
    const QString source = folders.Path(QStringLiteral("Parishio.mdb"));
    MakeParishFile(source).Close();
    const QString usb = folders.Path(QStringLiteral("usb"));
    QDir().mkpath(usb);
    const QString copy = usb + QStringLiteral("/Parishio.mdb");
    FullDisk disk(usb, 4096);
    const QString message = WordsOf([&] { DBEngine::CompactDatabase(source, copy); });
    EXPECT_EQ(message.toStdString(), FullDiskRefusal(false, copy).toStdString());
    EXPECT_EQ(QDir(usb).entryList(QDir::Files), QStringList());
    disk.Free();
    DBEngine::CompactDatabase(source, copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
}

} // namespace
} // namespace vestrel::test
