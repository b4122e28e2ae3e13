#pragma once

#include "os/Clock.h"
#include "os/Help.h"
#include "os/Launcher.h"
#include "os/Screen.h"

#include <QStringList>

#include <vector>

namespace vestrel::test {

// A clock standing still at a set moment (by default 15/06/2026 10:30).
class FixedClock : public os::Clock
{
public:
    FixedClock() : m_now(QDate(2026, 6, 15), QTime(10, 30)) {}
    explicit FixedClock(const QDateTime &now) : m_now(now) {}
    void Set(const QDateTime &now) { m_now = now; }
    void SetToday(const QDate &today) { m_now.setDate(today); }

    QDate Today() const override { return m_now.date(); }
    QDateTime Now() const override { return m_now; }

private:
    QDateTime m_now;
};

// Records the programs a test starts; answers with a set result (Started by default).
class FakeLauncher : public os::Launcher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        os::OpenerEnded openerEnded;
    };
    os::LaunchResult result = os::LaunchResult::Started;
    std::vector<Start> starts;

    os::LaunchResult Start(const QString &program, const QStringList &arguments,
                           const os::OpenerEnded &openerEnded = {}) override
    {
        starts.push_back({program, arguments, openerEnded});
        return result;
    }
};

// Records the help requests: context -1 stands for the contents.
class FakeHelp : public os::Help
{
public:
    struct Request
    {
        QString helpFile;
        int context;
    };
    std::vector<Request> requests;

    void ShowTopic(const QString &helpFile, int context) override { requests.push_back({helpFile, context}); }
    void ShowContents(const QString &helpFile) override { requests.push_back({helpFile, -1}); }
};

// A screen of a set size (1024 x 738 available by default).
class FixedScreen : public os::Screen
{
public:
    QRect geometry{0, 0, 1024, 738};
    QRect AvailableGeometry() const override { return geometry; }
};

} // namespace vestrel::test
