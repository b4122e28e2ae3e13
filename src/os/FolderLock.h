#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace vestrel::os {

// The file in a data folder that every running copy of the program holds a lock on.
inline constexpr const char *kFolderLockFile = "Vestrel.lock";

// What a copy's try to mark its data folder came to.
enum class FolderMark {
    Held,       // the folder is marked as in use by this copy
    HeldAlone,  // another copy has the folder to itself for a moment (a repair, restore or year end)
    Impossible, // no mark can be made there (FolderHold::WhyNot says why)
};

// The mark each running copy keeps on its data folder, so that an operation that replaces a data file can
// tell whether another copy, on this computer or another, still uses the folder. It is a shared record lock
// on one small file of the folder, taken through one descriptor kept for the life of the process: record
// locks go when their process ends, however it ends, so a killed copy leaves no stale mark behind.
class FolderHold
{
public:
    // One try at holding `folder`; the one held before is let go.
    static FolderMark TryHold(const QString &folder);
    // Holds `folder`, trying again while another copy has it to itself. Between tries `waiting` is called
    // (it returns after a moment; false ends the wait and HeldAlone is returned); without it each try waits
    // a moment.
    static FolderMark Hold(const QString &folder, const std::function<bool()> &waiting = {});
    // For a copy that goes on without its mark (it stopped waiting, or no mark could be made): tries again
    // once a second while the event loop runs, until `folder` is held, then runs `taken`. Holding another
    // folder or Release ends the tries.
    static void KeepTrying(const QString &folder, std::function<void()> taken = {});
    // Whether this copy still tries so, without its mark.
    static bool Trying();
    static void Release();
    // The folder held; empty when none.
    static QString Held();
    // Why the last try could make no mark; empty when it could.
    static QString WhyNot();
};

// A folder to this copy alone for one operation that replaces its files: taken when no other running copy
// holds the folder, and while it lives no other copy can start holding it. A lock file that is missing is
// made, one deleted or replaced since this copy took its mark is seen as it is now: the operation never runs
// without its exclusive hold. Meanwhile this copy makes no try for its mark. When it ends, this copy's shared
// hold (if it had one) is back, on the lock file the folder has then. A copy whose lock file was deleted is
// not seen here: the data files' own holds (db::FileAlone) see it.
class FolderAlone
{
public:
    explicit FolderAlone(const QString &folder);
    ~FolderAlone();
    FolderAlone(const FolderAlone &) = delete;
    FolderAlone &operator=(const FolderAlone &) = delete;

    // False: another running copy holds the folder, or no copy can mark it.
    bool Taken() const { return m_taken; }
    // What the operation says when it was not taken.
    QString Refusal() const { return m_refusal; }

private:
    int m_fd = -1;
    bool m_ownFd = false;
    bool m_shared = false; // a lock file this copy may only read: looked at, not locked
    bool m_taken = true;
    bool m_counted = false; // an operation under way: no try for the mark meanwhile
    bool m_adopt = false;   // the lock file taken becomes this copy's mark afterwards
    quint64 m_serial = 0;   // the mark as it was when taken
    QString m_refusal;
};

// The folder to this copy alone for an operation that replaces its files, or null with the words saying why
// not in `why`. With `ask` (the operation's question), the folder is taken, let go while the question is open
// (a copy starting then is not kept waiting) and taken again once it is answered Yes, so a copy that started
// meanwhile is seen; No gives null with `why` empty.
std::unique_ptr<FolderAlone> TakeFolderAlone(const QString &folder, QString &why,
                                             const std::function<bool()> &ask = {});

// What TakeFolderAlone does, for any hold of that kind (Taken, Refusal) made from `args`.
template <class Hold, class... Args>
std::unique_ptr<Hold> TakeAlone(QString &why, const std::function<bool()> &ask, const Args &...args)
{
    why.clear();
    auto alone = std::make_unique<Hold>(args...);
    if (!alone->Taken()) {
        why = alone->Refusal();
        return nullptr;
    }
    if (!ask)
        return alone;
    // A copy that starts while the question is open is not kept waiting, and is seen after it.
    alone.reset();
    if (!ask())
        return nullptr;
    return TakeAlone<Hold>(why, {}, args...);
}

// What an operation that would replace a file of `folder` says while another copy holds it.
QString OtherCopiesText(const QString &folder);
// What the start says where it can make no mark on `folder`, `why` being FolderHold::WhyNot().
QString NoMarkText(const QString &folder, const QString &why);
// A folder's path as a message shows it: on a line of its own, broken only after a separator when it is
// longer than the line.
QString PathLine(const QString &path);

} // namespace vestrel::os
