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
