#include "ProcessUsage.h"

#include <QFile>
#include <QList>

#include <sys/resource.h>

namespace qv::platform::ProcessUsage {

double cpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 + double(usage.ru_stime.tv_sec)
           + double(usage.ru_stime.tv_usec) / 1e6;
}

std::optional<qint64> residentBytesFrom(const QByteArray& status)
{
    for (const QByteArray& line : status.split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        const QList<QByteArray> parts = line.mid(6).simplified().split(' ');
        if (parts.size() != 2 || parts[1] != "kB")
            return std::nullopt;
        bool ok = false;
        const qint64 kib = parts[0].toLongLong(&ok);
        if (!ok || kib < 0 || kib > (qint64(1) << 40))
            return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

std::optional<qint64> residentBytes()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return residentBytesFrom(file.read(64 * 1024));
}

} // namespace qv::platform::ProcessUsage
