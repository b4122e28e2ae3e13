#pragma once

#include <QDate>
#include <QDateTime>

namespace vestrel::os {

// Today's date and the current time, fixed in tests.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDate Today() const = 0;
    virtual QDateTime Now() const = 0;
};

// The machine's local clock.
class SystemClock : public Clock
{
public:
    QDate Today() const override { return QDate::currentDate(); }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }
};

} // namespace vestrel::os
