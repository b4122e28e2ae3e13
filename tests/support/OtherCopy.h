#pragma once

#include <QProcess>
#include <QString>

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

} // namespace vestrel::test
