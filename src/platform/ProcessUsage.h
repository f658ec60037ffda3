#pragma once

#include <QByteArray>
#include <optional>

namespace qv::platform {

// What this process itself uses, from the kernel.
namespace ProcessUsage {

// User plus system processor time so far, in seconds (getrusage).
double cpuSeconds();
// The resident memory (VmRSS of /proc/self/status) in bytes; none when the
// kernel gives none.
std::optional<qint64> residentBytes();
// VmRSS read out of a status text; none when absent or malformed.
std::optional<qint64> residentBytesFrom(const QByteArray& status);

} // namespace ProcessUsage
} // namespace qv::platform
