#include "os/FolderLock.h"

#include "support/OtherCopy.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vestrel;

namespace {

bool AloneIn(const QString &folder)
{
    const os::FolderAlone alone(folder);
    return alone.Taken();
}

} // namespace

// An operation has the folder to itself only while no other running copy holds it; this copy's own hold is
// no obstacle, and comes back when the operation ends, so the next operation of another copy is refused.
TEST(FolderLock, AnOperationHasTheFolderOnlyWhileNoOtherCopyHoldsIt)
{
    test::TempFolders folders;
    const QString data = folders.DataDir();
    ASSERT_TRUE(QDir().mkpath(data));
    // No copy ever ran here: there is nothing to hold, and nothing is made by looking.
    EXPECT_TRUE(AloneIn(data));
    EXPECT_FALSE(QFileInfo::exists(data + "/" + os::kFolderLockFile));

    ASSERT_TRUE(os::FolderHold::Hold(data));
    EXPECT_TRUE(AloneIn(data));
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(data));
    {
        test::OtherCopy other(data);
        ASSERT_TRUE(other.Holds());
        EXPECT_FALSE(AloneIn(data));
        // Refused twice: the refusal left this copy's hold as it was.
        EXPECT_FALSE(AloneIn(data + "/."));
    }
    EXPECT_TRUE(AloneIn(data));

    // While an operation runs, a copy that starts waits a moment and then runs without its mark.
    {
        const os::FolderAlone alone(data);
        ASSERT_TRUE(alone.Taken());
        test::OtherCopy starting(data);
        EXPECT_FALSE(starting.Holds());
    }
    // The operation over, this copy holds the folder beside the others again.
    test::OtherCopy after(data);
    EXPECT_TRUE(after.Holds());
    EXPECT_FALSE(AloneIn(data));
    // Without a mark of its own, this copy still sees the other one's.
    os::FolderHold::Release();
    EXPECT_FALSE(AloneIn(data));
    after.Quit();
    EXPECT_TRUE(AloneIn(data));
}

// A data folder where the mark cannot be made keeps nothing from running: the program starts without it.
TEST(FolderLock, AFolderWithoutRoomForTheMarkIsUsedWithoutIt)
{
    test::TempFolders folders;
    test::WriteFile(folders.Path("file"), "not a folder");
    for (const QString &folder : {folders.Path("missing"), folders.Path("file"), QString()}) {
        SCOPED_TRACE(folder.toStdString());
        EXPECT_FALSE(os::FolderHold::Hold(folder));
        EXPECT_TRUE(os::FolderHold::Held().isEmpty());
        EXPECT_TRUE(AloneIn(folder));
    }
}

// The mark follows the data folder when the Database Location changes: the folder left is free for another
// copy's repair, the new one is not.
TEST(FolderLock, TheMarkMovesWithTheDataFolder)
{
    test::TempFolders folders;
    const QString first = folders.Path("first");
    const QString second = folders.Path("second");
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));
    ASSERT_TRUE(os::FolderHold::Hold(first));
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(first));
    ASSERT_TRUE(os::FolderHold::Hold(second));
    EXPECT_EQ(os::FolderHold::Held(), QFileInfo(second).canonicalFilePath());
    EXPECT_TRUE(test::OtherCopy::WouldHaveAlone(first));
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(second));
    os::FolderHold::Release();
    EXPECT_TRUE(test::OtherCopy::WouldHaveAlone(second));
}
