/*
 * Reports this process's own processor time and memory, asking the kernel afresh on each call and
 * caching nothing. Times come straight from system calls. Memory takes two steps: procText reads a
 * file under /proc/self, then a parser that takes plain text picks out the figure, so the parsing
 * can run on any text without /proc.
 */
#include "ProcessUsage.h"

#include <QFile>
#include <QList>

#include <sys/resource.h>
#include <time.h>

namespace qv::platform::ProcessUsage {

double cpuSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 + double(usage.ru_stime.tv_sec)
           + double(usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds()
{
    timespec now{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

namespace {

// The kibibytes of a "Key:   1234 kB" line of a /proc text, in bytes.
std::optional<qint64> kernelKilobytes(const QByteArray& text, const QByteArray& key)
{
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(key))
            continue;
        // "VmRSS:   1234 kB" leaves "1234 kB" here, two parts, and gives 1263616 bytes; a missing
        // unit or an extra field gives none.
        const QList<QByteArray> parts = line.mid(key.size()).simplified().split(' ');
        if (parts.size() != 2 || parts[1] != "kB")
            return std::nullopt;
        bool ok = false;
        const qint64 kib = parts[0].toLongLong(&ok);
        // The cap of 2^40 KiB keeps the product at 2^50 bytes or less, so neither it nor the sum
        // of two figures overflows.
        if (!ok || kib < 0 || kib > (qint64(1) << 40))
            return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

QByteArray procText(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

} // namespace

std::optional<qint64> residentBytesFrom(const QByteArray& status)
{
    return kernelKilobytes(status, "VmRSS:");
}

std::optional<qint64> footprintBytesFrom(const QByteArray& rollup)
{
    const auto dirty = kernelKilobytes(rollup, "Private_Dirty:");
    const auto swap = kernelKilobytes(rollup, "Swap:");
    if (!dirty || !swap)
        return std::nullopt;
    return *dirty + *swap;
}

std::optional<qint64> footprintBytes()
{
    if (const auto bytes = footprintBytesFrom(procText("/proc/self/smaps_rollup")))
        return bytes;
    return residentBytes();
}

std::optional<qint64> residentBytes()
{
    return residentBytesFrom(procText("/proc/self/status"));
}

} // namespace qv::platform::ProcessUsage
