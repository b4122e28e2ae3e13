// A disk that is full or cannot be written: the write fails whole, every file stays as it was, and the
// message says which disk, that nothing was saved and what to do.

#include "EngineFixture.h"

#include "support/FullDisk.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFileInfo>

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
    QString message;
    try {
        DBEngine::CompactDatabase(source, copy);
    } catch (const db::EngineError &error) {
        message = error.Description();
    }
    EXPECT_EQ(message.toStdString(), FullDiskRefusal(false, copy).toStdString());
    EXPECT_EQ(QDir(usb).entryList(QDir::Files), QStringList());
    disk.Free();
    DBEngine::CompactDatabase(source, copy);
    EXPECT_TRUE(QFileInfo::exists(copy));
}

} // namespace
} // namespace vestrel::test
