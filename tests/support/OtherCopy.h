#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace vestrel::test {

// Another running copy of the program on a data folder: a second process holding the folder as a copy does
// from its start-up until it ends (or, Alone, holding it to itself as a repair under way does). It lets go
// when this object goes.
class OtherCopy
{
public:
    enum class Hold { BesideOthers, Alone };
    explicit OtherCopy(const QString &folder, Hold hold = Hold::BesideOthers);
    // A record being typed in: `file` open through the engine as a window has it, `value` typed into `field`
    // of the first record of `table`, not yet saved.
    struct Typing
    {
        QString file;
        QString table;
        QString field;
        QString value;
    };
    // A copy holding the folder beside others, with a record being typed in; Holds() once it is so.
    OtherCopy(const QString &folder, const Typing &typing);
    ~OtherCopy();
    OtherCopy(const OtherCopy &) = delete;
    OtherCopy &operator=(const OtherCopy &) = delete;

    // True once the process holds the folder (to itself, for Alone).
    bool Holds() const { return m_holds; }
    // The copy started while another had the folder to itself, and says that it waits.
    bool Waits() const { return m_waits; }
    // For a copy that waits: whether it comes to hold the folder within `ms`.
    bool HoldsWithin(int ms);
    // For a copy typing: saves the record. True when it was saved, else the copy's words in `refusal`.
    bool Save(QString *refusal = nullptr);
    // Ends the process (as closing the program would); typing not saved is dropped.
    void Quit();
    // Whether another copy, asking now, would have the folder to itself (as for a repair).
    static bool WouldHaveAlone(const QString &folder);
    // Whether another copy, asking now, would have the data file to itself (as a repair of it).
    static bool WouldHaveFileAlone(const QString &file);

private:
    QString NextLine(int ms);

    QProcess m_process;
    bool m_holds = false;
    bool m_waits = false;
};

// Another computer writing a data file: a second process that holds the file's write lock, from when this
// object is made (it is made once the lock is held) for `ms` milliseconds, or until Release when `ms` is 0.
// The process lets go without writing anything.
class HoldWriteLock
{
public:
    explicit HoldWriteLock(const QString &file, int ms = 0);
    ~HoldWriteLock();
    HoldWriteLock(const HoldWriteLock &) = delete;
    HoldWriteLock &operator=(const HoldWriteLock &) = delete;

    bool Held() const { return m_held; }
    // Waits until the process has let go: at once when it holds until Release, else when its time is up.
    void Release();

private:
    QProcess m_process;
    bool m_held = false;
};

// The moments another copy comes to an operation that replaces files: running before it begins, or started
// while its question is open (as the question's Yes is answered); or no copy can mark the folder at all (the
// lock file's name taken by a folder), so the operation cannot know the others are closed. Each is refused in
// words ending as `saysAtEnd`.
struct OtherCopyMoment
{
    const char *what;
    bool startsWhileAsked;
    bool noMark;
    const char *saysAtEnd;
};
inline constexpr OtherCopyMoment kOtherCopyMoments[] = {
    {"running before", false, false, "Close Vestrel on the other computers first, then try again."},
    {"started while asked", true, false, "Close Vestrel on the other computers first, then try again."},
    {"no mark can be made", false, true, "let Vestrel make the file Vestrel.lock there, then try again."}};

// Takes the lock file's name in a folder by a folder of that name, so no copy can mark it; and gives it back.
void BlockFolderMark(const QString &folder);
void UnblockFolderMark(const QString &folder);

// Starts another copy on a folder into `copy`; a copy that does not come to hold the folder fails the test.
void StartOtherCopy(const QString &folder, std::unique_ptr<OtherCopy> &copy);

// What may become of the folder's lock file while copies run: deleted, replaced by a new file, or made a
// folder (then removed again, see UnblockFolderMark).
enum class LockFileFate { Deleted, Replaced, MadeFolder };
struct LockFileLoss
{
    const char *what;
    LockFileFate fate;
};
inline constexpr LockFileLoss kLockFileLosses[] = {{"deleted", LockFileFate::Deleted},
                                                   {"replaced by a new file", LockFileFate::Replaced},
                                                   {"made a folder, then removed", LockFileFate::MadeFolder}};
void LoseLockFile(const QString &folder, LockFileFate fate);

// Whole-file work (`attempt`: it answers the work's questions and returns the words it ended with) while
// another copy types in `typing.file` of `folder` and the folder's lock file meets each fate: the work is
// refused in words ending "Close Vestrel on the other computers first, then try again." (a lock file made a
// folder is first refused as no mark can be made, and again once it is removed), the data files of
// `folders` are as they were, byte for byte, and the other copy's record is then saved. Then the other copy
// ends.
void ExpectRefusedWhileTyping(const QString &folder, const OtherCopy::Typing &typing,
                              const QStringList &folders, const std::function<QString()> &attempt);

} // namespace vestrel::test
