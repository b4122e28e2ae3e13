#pragma once

#include <QProcess>
#include <QString>

namespace vestrel::test {

// Another computer's change that lands while this program waits for the file: a second process takes the
// file's write lock, makes the change (SQL, the file's own functions at hand), holds it uncommitted for `ms`
// milliseconds and then commits it. Made once the change is made and the lock held, so a save begun then
// reads the file without it and waits for the lock.
class ChangeMeanwhile
{
public:
    ChangeMeanwhile(const QString &file, const QString &sql, int ms = 1000);
    ~ChangeMeanwhile();
    ChangeMeanwhile(const ChangeMeanwhile &) = delete;
    ChangeMeanwhile &operator=(const ChangeMeanwhile &) = delete;

    bool Held() const { return m_held; }
    // Waits for the process to end; true when the change was committed.
    bool Committed();

private:
    QProcess m_process;
    bool m_held = false;
};

} // namespace vestrel::test
