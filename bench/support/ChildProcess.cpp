/*
 * Reads this process's memory figures on Linux. The peak resident size comes from getrusage and
 * the current one from the VmRSS line of /proc/self/status, both converted from kilobytes to
 * megabytes.
 */
#include "ChildProcess.h"

#include <QFile>

#include <sys/resource.h>

namespace vestrel::bench {

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024; // kilobytes on Linux
}

double ResidentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

} // namespace vestrel::bench
