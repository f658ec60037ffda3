#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qv::platform {

// The kernel's own figures of processors, memory and processes, read from
// a proc folder (the machine's "/proc", or a test's copy).
namespace ProcActivity {

// Four counters a core, as the busy/idle split wants them: user;
// system + irq + softirq + steal; idle + iowait; nice. Kept modulo 2^32,
// so a difference across a wrap is still right. Empty when unreadable.
std::vector<quint32> coreTicks(const QString& proc);

// Calls `line` with each line of a small kernel file, without its newline,
// until it returns false. The file is read through a buffer on the stack, so
// a reading allocates nothing; a line longer than that buffer (the interrupt
// counts of /proc/stat on a large machine) is passed over. False when the
// file cannot be opened.
bool eachLine(const QString& path, const std::function<bool(QByteArrayView)>& line);

// A whole field of decimal digits, white space around it allowed; none for
// anything else (a sign, other characters, more than 64 bits).
std::optional<quint64> decimal(QByteArrayView field);

// The figures of /proc/meminfo named by `keys` ("MemTotal", "AnonPages", …),
// in bytes, into `values` in the same order; a key the file does not hold
// leaves its value as it was (the last line wins over an earlier one). False
// when the file holds none of them.
bool memInfo(const QString& proc, std::span<const std::string_view> keys, std::span<double> values);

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
    // Its clock was not read this time (a kernel thread asleep for long):
    // cpuNanoseconds is that of an earlier reading.
    bool clockHeld = false;
};
// Every process whose stat can be read; one that ended meanwhile is
// skipped. Of the machine's own folder (not a test's), the run time is the
// process's CPU clock cut to whole clock ticks, and the resident pages are
// statm's (the kernel's exact count) where it has them: of a process that
// did not run since, they may be those of up to two readings before (the
// kernel may have taken pages from it meanwhile). A kernel thread whose
// clock stood still through a few readings has it read every third reading
// only, in turn: one that wakes is seen up to two readings late, one that
// ended is listed up to two readings more; a kernel thread that ran has its
// name read again every third reading at most. Without `memory`
// no statm file is read (a new process's resident pages are stat's, a known
// one's 0): a known process is then followed by its clock alone, its pid
// taken to be its own while too few forks were made to bring the pids round.
QList<Process> processes(const QString& proc, bool memory = true);

// The forks (processes and threads made) since boot, from the folder's stat.
std::optional<quint64> forkCount(const QString& proc);

} // namespace ProcActivity

} // namespace qv::platform
