#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace qv::platform {

// The kernel's own figures of processors, memory and processes, read from
// a proc folder (the machine's "/proc", or a test's copy).
namespace ProcActivity {

// Four counters a core, as the busy/idle split wants them: user;
// system + irq + softirq + steal; idle + iowait; nice. Kept modulo 2^32,
// so a difference across a wrap is still right. Empty when unreadable.
std::vector<quint32> coreTicks(const QString& proc);

// /proc/meminfo in bytes by key ("MemTotal", "AnonPages", …).
QHash<QByteArray, double> memInfo(const QString& proc);

// /proc/pressure/memory: the avg10 of its "some" and "full" lines.
struct Pressure {
    double some = 0, full = 0;
};
std::optional<Pressure> memoryPressure(const QString& proc);

struct Process {
    qint32 pid = 0;
    QString name;
    quint64 cpuNanoseconds = 0; // user + system
    qint64 residentBytes = 0;
};
// Every process whose stat can be read; one that ended meanwhile is
// skipped.
QList<Process> processes(const QString& proc);

} // namespace ProcActivity

} // namespace qv::platform
