/*
 * Exercises the settings store and the file helpers on real files in temporary folders. It checks
 * that QtSettingsStore returns the default until a key is written and keeps keys under a Defaults
 * group, and where the per-user store writes. It checks that ProgramFolder joins names given with
 * either slash, and that CopyFileReplacing, ReplaceByRename and MakeFolder behave as described on
 * success and on failure. Each test except the per-user one makes its own TempFolders, so no files
 * carry from one test to the next.
 */
#include "os/Files.h"
#include "os/ProgramFolder.h"
#include "os/SettingsStore.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace vestrel;
using test::WriteFile;

namespace {

// Gives the whole content, or the marker "<missing>" when the file cannot be opened, so an absent
// file is told apart from an empty one in any comparison.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(SettingsStore, ReadsDefaultUntilWrittenAndKeepsTextUnderDefaults)
{
    test::TempFolders folders;
    // The braces below end the first store's life before a second store is made on the same path,
    // so the second can only see what the first left in the file.
    const QString ini = folders.Path(QStringLiteral("settings.ini"));
    {
        os::QtSettingsStore store(ini);
        // Nothing has been written yet, so Read hands back the default it was given.
        EXPECT_EQ(store.Read(QStringLiteral("Onlookup"), QStringLiteral("1")), QStringLiteral("1"));
        store.Write(QStringLiteral("Onlookup"), QStringLiteral("0"));
        store.Write(QStringLiteral("CurrentYear"), QStringLiteral("1997"));
        EXPECT_EQ(store.Read(QStringLiteral("Onlookup"), QStringLiteral("1")), QStringLiteral("0"));
    }
    // A new store on the same file sees the values, in the Defaults section.
    os::QtSettingsStore again(ini);
    EXPECT_EQ(again.Read(QStringLiteral("CurrentYear"), QString()), QStringLiteral("1997"));
    // A plain QSettings on the same file reads the group-qualified key, which shows the store put
    // its key under Defaults and not at the top level.
    QSettings raw(ini, QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Defaults/Onlookup")).toString(), QStringLiteral("0"));
}

TEST(SettingsStore, TheUsersStoreKeepsValuesUnderVestrelDefaults)
{
    // The test main keeps per-user files in a test location inside a home of the test process's own.
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Vestrel/Vestrel.conf");
    // This stops the test before any write unless the config location lies in the process's home
    // and in the test location, so the write below cannot reach a real user's file.
    ASSERT_TRUE(file.startsWith(QDir::homePath()) && file.contains(QStringLiteral("qttest")))
        << file.toStdString();
    // A store made without a path uses that per-user file, which the raw read below opens
    // directly.
    os::QtSettingsStore().Write(QStringLiteral("CurrentYear"), QStringLiteral("1998"));

    QSettings raw(file, QSettings::IniFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Defaults/CurrentYear")).toString(), QStringLiteral("1998"));
    EXPECT_EQ(os::QtSettingsStore().Read(QStringLiteral("CurrentYear"), QString()), QStringLiteral("1998"));
}

TEST(ProgramFolder, NamesFilesInsideItWhateverTheSeparator)
{
    // The trailing slash is dropped by Path(); File takes backslashes and a leading separator
    // alike, so "\\Notepad.doc" becomes "/opt/vestrel/Notepad.doc" with no doubled slash.
    const os::ProgramFolder folder(QStringLiteral("/opt/vestrel/"));
    EXPECT_EQ(folder.Path(), QStringLiteral("/opt/vestrel"));
    EXPECT_EQ(folder.File(QStringLiteral("\\Notepad.doc")), QStringLiteral("/opt/vestrel/Notepad.doc"));
    EXPECT_EQ(folder.File(QStringLiteral("Reports\\Parish4.json")),
              QStringLiteral("/opt/vestrel/Reports/Parish4.json"));
}

TEST(Files, CopyReplacesTheTargetWhole)
{
    test::TempFolders folders;
    const QString source = folders.Path(QStringLiteral("source.mdb"));
    const QString target = folders.Path(QStringLiteral("data/target.mdb"));
    // One byte differs at offset 123456, so the comparison below checks content and not only a
    // length of repeated bytes.
    QByteArray big(200000, 'x');
    big[123456] = 'y';
    WriteFile(source, big);
    // The target already exists, so the copy has to replace a file that is there.
    WriteFile(target, "old content that is longer than nothing");

    QString error;
    ASSERT_TRUE(os::CopyFileReplacing(source, target, &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(target), big);
    EXPECT_EQ(ReadFile(source), big);
    // No temporary file is left beside the target.
    EXPECT_EQ(QDir(folders.DataDir()).entryList(QDir::Files), QStringList{QStringLiteral("target.mdb")});
}

TEST(Files, FailedCopyLeavesTargetAndSaysWhy)
{
    test::TempFolders folders;
    const QString target = folders.Path(QStringLiteral("target.mdb"));
    WriteFile(target, "keep me");

    QString error;
    // A missing source fails, its name appears in the message, and the existing target keeps its
    // content.
    EXPECT_FALSE(os::CopyFileReplacing(folders.Path(QStringLiteral("missing.mdb")), target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing.mdb"))) << error.toStdString();
    EXPECT_EQ(ReadFile(target), QByteArray("keep me"));

    // Copying a file onto itself is refused and leaves the file as it was.
    EXPECT_FALSE(os::CopyFileReplacing(target, target, &error));
    EXPECT_EQ(ReadFile(target), QByteArray("keep me"));

    // A target whose folders do not exist fails with a non-empty message.
    EXPECT_FALSE(os::CopyFileReplacing(target, folders.Path(QStringLiteral("no/such/folder/x.mdb")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Files, ReplaceByRenamePutsTheNewFileInPlace)
{
    test::TempFolders folders;
    const QString fresh = folders.Path(QStringLiteral("Parishio.new"));
    const QString target = folders.Path(QStringLiteral("Parishio.mdb"));
    WriteFile(fresh, "new");
    WriteFile(target, "old");

    QString error;
    // On success the target holds the new file's content and the new file's own name no longer
    // exists.
    ASSERT_TRUE(os::ReplaceByRename(fresh, target, &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(target), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(fresh));

    // A replacement that is not there changes nothing.
    EXPECT_FALSE(os::ReplaceByRename(fresh, target, &error));
    EXPECT_EQ(ReadFile(target), QByteArray("new"));
}

TEST(Files, MakeFolderMakesParentsAndAcceptsAnExistingOne)
{
    test::TempFolders folders;
    const QString path = folders.Path(QStringLiteral("a/b/1996"));
    // One call makes a, b and 1996 together; a second call on the existing folder still succeeds;
    // a path taken by a plain file fails with a message.
    EXPECT_TRUE(os::MakeFolder(path));
    EXPECT_TRUE(QDir(path).exists());
    EXPECT_TRUE(os::MakeFolder(path));
    WriteFile(folders.Path(QStringLiteral("plain")), "x");
    QString error;
    EXPECT_FALSE(os::MakeFolder(folders.Path(QStringLiteral("plain")), &error));
    EXPECT_FALSE(error.isEmpty());
}
