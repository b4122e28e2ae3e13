#include "os/FolderLock.h"

#include "support/OtherCopy.h"
#include "support/TempFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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
    // No copy ever ran here: the operation makes the lock file, so that it runs holding it.
    EXPECT_TRUE(AloneIn(data));
    EXPECT_TRUE(QFileInfo(data + "/" + os::kFolderLockFile).isFile());

    ASSERT_EQ(os::FolderHold::TryHold(data), os::FolderMark::Held);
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

    // While an operation runs, a copy that starts says that it waits, and holds its mark once it is over.
    std::unique_ptr<test::OtherCopy> starting;
    {
        const os::FolderAlone alone(data);
        ASSERT_TRUE(alone.Taken());
        starting = std::make_unique<test::OtherCopy>(data);
        EXPECT_TRUE(starting->Waits());
        EXPECT_FALSE(starting->Holds());
    }
    EXPECT_TRUE(starting->HoldsWithin(10000));
    EXPECT_FALSE(AloneIn(data));
    starting.reset();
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

// A copy that starts while another has the folder to itself waits, saying so through its waiting hook,
// and takes its mark as soon as the other lets go; it never goes on unmarked by itself.
TEST(FolderLock, AStartWaitsForAnOperationElsewhereAndThenHoldsItsMark)
{
    test::TempFolders folders;
    const QString data = folders.DataDir();
    ASSERT_TRUE(QDir().mkpath(data));
    test::OtherCopy repairing(data, test::OtherCopy::Hold::Alone);
    ASSERT_TRUE(repairing.Holds());
    EXPECT_EQ(os::FolderHold::TryHold(data), os::FolderMark::HeldAlone);
    int waits = 0;
    const os::FolderMark mark = os::FolderHold::Hold(data, [&] {
        if (++waits == 3)
            repairing.Quit();
        return true;
    });
    EXPECT_EQ(mark, os::FolderMark::Held);
    EXPECT_GE(waits, 3);
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(data));
    // Given up: the answer says the folder is still held elsewhere, and no mark is claimed.
    os::FolderHold::Release();
    test::OtherCopy again(data, test::OtherCopy::Hold::Alone);
    ASSERT_TRUE(again.Holds());
    EXPECT_EQ(os::FolderHold::Hold(data, [] { return false; }), os::FolderMark::HeldAlone);
    again.Quit();
    os::FolderHold::Release();
}

// A copy that stopped waiting goes on without its mark, but keeps trying: it takes the mark as soon as the
// other copy lets go, and from then on another computer's repair is refused. Holding another folder ends the
// tries for the first.
TEST(FolderLock, ACopyWithoutItsMarkTakesItOnceTheOtherLetsGo)
{
    test::TempFolders folders;
    const QString data = folders.DataDir();
    const QString other = folders.Path("other");
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(other));
    auto repairing = std::make_unique<test::OtherCopy>(data, test::OtherCopy::Hold::Alone);
    ASSERT_TRUE(repairing->Holds());
    ASSERT_EQ(os::FolderHold::Hold(data, [] { return false; }), os::FolderMark::HeldAlone);
    int taken = 0;
    os::FolderHold::KeepTrying(data, [&] { ++taken; });
    QTest::qWait(1500);
    EXPECT_TRUE(os::FolderHold::Trying());
    EXPECT_TRUE(os::FolderHold::Held().isEmpty());
    repairing.reset();
    EXPECT_TRUE(QTest::qWaitFor([] { return !os::FolderHold::Held().isEmpty(); }, 5000));
    EXPECT_EQ(taken, 1);
    EXPECT_FALSE(os::FolderHold::Trying());
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(data));

    // The data folder moved on while still trying: the tries for the first end, and it stays free.
    os::FolderHold::Release();
    repairing = std::make_unique<test::OtherCopy>(data, test::OtherCopy::Hold::Alone);
    ASSERT_TRUE(repairing->Holds());
    ASSERT_EQ(os::FolderHold::Hold(data, [] { return false; }), os::FolderMark::HeldAlone);
    os::FolderHold::KeepTrying(data, [&] { ++taken; });
    EXPECT_EQ(os::FolderHold::TryHold(other), os::FolderMark::Held);
    EXPECT_FALSE(os::FolderHold::Trying());
    repairing.reset();
    QTest::qWait(1500);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(test::OtherCopy::WouldHaveAlone(data));
    os::FolderHold::Release();
}

// Where the mark cannot be made (the lock file's name taken by a folder, a folder that is not there or is a
// file) the start learns why, and an operation that would replace files is refused in those words: it
// cannot tell whether other copies run there.
TEST(FolderLock, WhereNoMarkCanBeMadeTheStartSaysWhyAndOperationsAreRefused)
{
    test::TempFolders folders;
    const QString blocked = folders.Path("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + "/" + os::kFolderLockFile));
    test::WriteFile(folders.Path("file"), "not a folder");
    const struct
    {
        QString folder;
        const char *why;
        bool operationRefused;
    } cases[] = {
        {blocked, "Vestrel.lock there is a folder, not a file", true},
        {folders.Path("missing"), "the folder does not exist", false},
        {folders.Path("file"), "the folder does not exist", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(os::FolderHold::TryHold(c.folder), os::FolderMark::Impossible);
        EXPECT_EQ(os::FolderHold::WhyNot().toStdString(), c.why);
        EXPECT_TRUE(os::FolderHold::Held().isEmpty());
        const os::FolderAlone alone(c.folder);
        EXPECT_EQ(alone.Taken(), !c.operationRefused);
        if (c.operationRefused) {
            EXPECT_TRUE(alone.Refusal().startsWith("Vestrel cannot tell whether it is running on another "
                                                   "computer"))
                << alone.Refusal().toStdString();
        }
    }
    const QString said = os::NoMarkText(blocked, os::FolderHold::WhyNot());
    EXPECT_TRUE(said.contains("\n" + QString(blocked).replace("/", QString("/") + QChar(0x200B)) + "\n"))
        << said.toStdString();
}

// Whatever became of the lock file since this copy took its mark (deleted, replaced by a new file, made a
// folder and removed again), an operation runs holding the lock file the folder has now: a copy starting
// meanwhile waits for it. Afterwards this copy's mark is on that file.
TEST(FolderLock, AnOperationHoldsTheLockFileAsItIsNow)
{
    for (const test::LockFileLoss &loss : test::kLockFileLosses) {
        SCOPED_TRACE(loss.what);
        test::TempFolders folders;
        const QString data = folders.DataDir();
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_EQ(os::FolderHold::TryHold(data), os::FolderMark::Held);
        test::LoseLockFile(data, loss.fate);
        if (loss.fate == test::LockFileFate::MadeFolder) {
            EXPECT_FALSE(AloneIn(data));
            test::UnblockFolderMark(data);
        }
        std::unique_ptr<test::OtherCopy> starting;
        {
            const os::FolderAlone alone(data);
            ASSERT_TRUE(alone.Taken());
            starting = std::make_unique<test::OtherCopy>(data);
            EXPECT_TRUE(starting->Waits());
        }
        EXPECT_TRUE(starting->HoldsWithin(10000));
        starting.reset();
        EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(data));
        os::FolderHold::Release();
        EXPECT_TRUE(test::OtherCopy::WouldHaveAlone(data));
    }
}

// A copy still trying for its mark makes no try while an operation of its own has the folder alone: the
// operation's exclusive hold stays exclusive, so a copy starting meanwhile waits; the mark is taken once the
// operation is over.
TEST(FolderLock, NoTryForTheMarkWhileTheFolderIsHeldAlone)
{
    test::TempFolders folders;
    const QString data = folders.DataDir();
    ASSERT_TRUE(QDir().mkpath(data));
    auto repairing = std::make_unique<test::OtherCopy>(data, test::OtherCopy::Hold::Alone);
    ASSERT_TRUE(repairing->Holds());
    ASSERT_EQ(os::FolderHold::Hold(data, [] { return false; }), os::FolderMark::HeldAlone);
    int taken = 0;
    os::FolderHold::KeepTrying(data, [&] { ++taken; });
    repairing.reset();
    std::unique_ptr<test::OtherCopy> starting;
    {
        const os::FolderAlone alone(data);
        ASSERT_TRUE(alone.Taken());
        // Tries would have come meanwhile.
        QTest::qWait(2500);
        EXPECT_EQ(taken, 0);
        starting = std::make_unique<test::OtherCopy>(data);
        EXPECT_TRUE(starting->Waits());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return taken == 1; }, 5000));
    EXPECT_FALSE(os::FolderHold::Trying());
    EXPECT_TRUE(starting->HoldsWithin(10000));
    os::FolderHold::Release();
}

// The take-ask-take-again of an operation: a copy that started while the question was open is seen, and No
// ends it without a word.
TEST(FolderLock, TheFolderIsTakenAgainAfterTheQuestion)
{
    test::TempFolders folders;
    const QString data = folders.DataDir();
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_EQ(os::FolderHold::TryHold(data), os::FolderMark::Held);
    QString why;
    EXPECT_TRUE(os::TakeFolderAlone(data, why, [] { return true; }));
    EXPECT_FALSE(os::TakeFolderAlone(data, why, [] { return false; }));
    EXPECT_TRUE(why.isEmpty());
    std::unique_ptr<test::OtherCopy> other;
    EXPECT_FALSE(os::TakeFolderAlone(data, why, [&] {
        other = std::make_unique<test::OtherCopy>(data);
        return other->Holds();
    }));
    EXPECT_EQ(why, os::OtherCopiesText(data));
    os::FolderHold::Release();
}

// A path in a message stands on a line of its own and breaks only after a separator.
TEST(FolderLock, APathInAMessageBreaksOnlyBetweenNames)
{
    const QString path = "/home/parish office/Vestrel data/2026";
    const QString shown = os::PathLine(path);
    EXPECT_TRUE(shown.startsWith('\n') && shown.endsWith('\n'));
    EXPECT_EQ(QString(shown).remove(QChar(0x200B)).trimmed(), path);
    EXPECT_EQ(shown.count(QChar(0x200B)), path.count('/'));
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
    ASSERT_EQ(os::FolderHold::TryHold(first), os::FolderMark::Held);
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(first));
    ASSERT_EQ(os::FolderHold::TryHold(second), os::FolderMark::Held);
    EXPECT_EQ(os::FolderHold::Held(), QFileInfo(second).canonicalFilePath());
    EXPECT_TRUE(test::OtherCopy::WouldHaveAlone(first));
    EXPECT_FALSE(test::OtherCopy::WouldHaveAlone(second));
    os::FolderHold::Release();
    EXPECT_TRUE(test::OtherCopy::WouldHaveAlone(second));
}
