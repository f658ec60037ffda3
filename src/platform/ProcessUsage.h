#pragma once

#include <QByteArray>
#include <optional>

namespace qv::platform {

// What this process itself uses, from the kernel.
namespace ProcessUsage {

// User plus system processor time so far, in seconds (getrusage).
double cpuSeconds();
// The same for the calling thread alone (CLOCK_THREAD_CPUTIME_ID).
double threadCpuSeconds();
// The resident memory (VmRSS of /proc/self/status) in bytes; none when the
// kernel gives none.
std::optional<qint64> residentBytes();
// VmRSS read out of a status text; none when absent or malformed.
std::optional<qint64> residentBytesFrom(const QByteArray& status);
// The memory only this process holds: Private_Dirty plus Swap of
// /proc/self/smaps_rollup (what stays dirty in RAM or went to swap), in bytes;
// the resident memory when that file is missing; none when neither reads.
std::optional<qint64> footprintBytes();
// Private_Dirty plus Swap read out of an smaps_rollup text; none unless both
// are present and well formed.
std::optional<qint64> footprintBytesFrom(const QByteArray& rollup);

} // namespace ProcessUsage
} // namespace qv::platform
