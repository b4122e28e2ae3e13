#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace vestrel::test {

// Another running copy of the program on a data folder: a second process holding the folder as a copy does
// from its start-up until it ends. It lets go when this object goes.
class OtherCopy
{
public:
    explicit OtherCopy(const QString &folder);
    ~OtherCopy();
    OtherCopy(const OtherCopy &) = delete;
    OtherCopy &operator=(const OtherCopy &) = delete;

    // True once the process holds the folder.
    bool Holds() const { return m_holds; }
    // Ends the process (as closing the program would).
    void Quit();
    // Whether another copy, asking now, would have the folder to itself (as for a repair).
    static bool WouldHaveAlone(const QString &folder);

private:
    QProcess m_process;
    bool m_holds = false;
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
// while its question is open (as the question's Yes is answered).
struct OtherCopyMoment
{
    const char *what;
    bool startsWhileAsked;
};
inline constexpr OtherCopyMoment kOtherCopyMoments[] = {{"running before", false},
                                                        {"started while asked", true}};

// Starts another copy on a folder into `copy`; a copy that does not come to hold the folder fails the test.
void StartOtherCopy(const QString &folder, std::unique_ptr<OtherCopy> &copy);

} // namespace vestrel::test
