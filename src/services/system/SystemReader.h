#pragma once

#include "platform/SystemLoad.h"
#include "services/system/SystemSnapshot.h"

#include <functional>
#include <optional>

namespace qv {

// Takes system readings: keeps the processor tick sums of the reading before
// (processor use is a difference of two) and the root volume's figures for
// 60 s. Not thread-safe: SystemDataService runs one reading at a time.
class SystemReader {
public:
    using CpuTicks = platform::SystemLoad::CpuTicks;
    using Memory = platform::SystemLoad::Memory;
    using Disk = platform::SystemLoad::Disk;

    // Where the figures come from; an empty function reads this machine.
    struct Sources {
        std::function<std::optional<CpuTicks>()> cpu;
        std::function<std::optional<Memory>()> memory;
        std::function<Disk()> disk;
        std::function<std::optional<double>()> gpu;
        std::function<void(int ms)> pause;  // blocks the reading's thread
        std::function<qint64()> monotonicMs; // never set back with the wall clock
    };
    static constexpr double diskCacheSeconds = 60;
    static constexpr int primingMs = 250;

    explicit SystemReader(Sources sources = {});

    // A full reading stamped `at`. The first one primes the tick sums and
    // measures over a quarter of a second, never answering an unprimed 0.
    SystemSnapshot sample(const QDateTime& at);

    // Busy share since the previous call; 0 on the first, on a failed read
    // (keeping the previous sums) and when no tick passed.
    double sampleCPU();
    Disk cachedDisk();

private:
    Sources m_sources;
    std::optional<CpuTicks> m_previous;
    std::optional<std::pair<qint64, Disk>> m_disk;
};

} // namespace qv
