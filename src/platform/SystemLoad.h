#pragma once

#include <QString>
#include <optional>

namespace qv::platform {

// This machine's overall load as the kernel publishes it: the processor tick
// sums, memory in use, the root volume and the amdgpu busy figure.
namespace SystemLoad {

// The "cpu " line of /proc/stat in ticks since boot: busy is user + nice +
// system + irq + softirq + steal, idle is idle + iowait. None when unreadable.
struct CpuTicks {
    quint64 busy = 0, idle = 0;
    friend bool operator==(const CpuTicks&, const CpuTicks&) = default;
};
std::optional<CpuTicks> cpuTicks(const QString& proc = QStringLiteral("/proc"));

// MemTotal − MemAvailable and MemTotal of /proc/meminfo, in bytes; none when
// either is missing.
struct Memory {
    double used = 0, total = 0;
};
std::optional<Memory> memory(const QString& proc = QStringLiteral("/proc"));

// statvfs of `path`: space available to unprivileged users and the size, in
// bytes; both 0 when the call fails.
struct Disk {
    double free = 0, total = 0;
    friend bool operator==(const Disk&, const Disk&) = default;
};
Disk disk(const QString& path = QStringLiteral("/"));

// gpu_busy_percent of every DRM card that has one, as a fraction; the last
// card that gives a figure wins. None without such a card (other drivers
// publish no load). `sysfs` defaults to the readers' root, whose cards are
// listed once a minute.
std::optional<double> gpuBusy(const QString& sysfs = {});

} // namespace SystemLoad

} // namespace qv::platform
