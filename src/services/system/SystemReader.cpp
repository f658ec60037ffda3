/*
 * Turns raw load counters into one stamped snapshot. sample() gathers the figures through
 * replaceable functions, and the constructor fills in the platform's own for those left empty. Two
 * results live on between calls: the last tick sums, which sampleCPU() subtracts from, and the
 * disk figures, which cachedDisk() reuses by age.
 */
#include "services/system/SystemReader.h"

#include <chrono>
#include <thread>

namespace qv {

namespace {

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SystemReader::SystemReader(Sources sources)
    : m_sources(std::move(sources))
{
    if (!m_sources.cpu)
        m_sources.cpu = [] { return platform::SystemLoad::cpuTicks(); };
    if (!m_sources.memory)
        m_sources.memory = [] { return platform::SystemLoad::memory(); };
    if (!m_sources.disk)
        m_sources.disk = [] { return platform::SystemLoad::disk(); };
    if (!m_sources.gpu)
        m_sources.gpu = [] { return platform::SystemLoad::gpuBusy(); };
    if (!m_sources.pause)
        m_sources.pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    if (!m_sources.monotonicMs)
        m_sources.monotonicMs = steadyMs;
}

double SystemReader::sampleCPU()
{
    const auto now = m_sources.cpu();
    if (!now)
        return 0;
    // Reached only after a successful read, so a failed one leaves the older sums and the next
    // share spans both intervals.
    const auto previous = std::exchange(m_previous, now);
    if (!previous)
        return 0;
    // Unsigned differences: a sum that wrapped still gives the ticks that passed.
    const quint64 busy = now->busy - previous->busy;
    const quint64 idle = now->idle - previous->idle;
    const double total = double(busy) + double(idle);
    // 50 busy and 150 idle ticks give 0.25; the test avoids dividing zero by zero.
    return total > 0 ? double(busy) / total : 0;
}

SystemReader::Disk SystemReader::cachedDisk()
{
    const qint64 now = m_sources.monotonicMs();
    if (m_disk) {
        const qint64 age = now - m_disk->first;
        // An age of 59999 ms still answers from the cache; 60000 or a negative age reads again.
        if (age >= 0 && age < qint64(diskCacheSeconds * 1000))
            return m_disk->second;
    }
    // A failed read (0 and 0) is kept like any other for a minute.
    const Disk disk = m_sources.disk();
    m_disk = std::make_pair(now, disk);
    return disk;
}

SystemSnapshot SystemReader::sample(const QDateTime& at)
{
    SystemSnapshot s;
    s.sampledAt = at;
    if (const auto memory = m_sources.memory()) {
        s.ramUsed = std::max(memory->used, 0.0);
        s.ramTotal = std::max(memory->total, 0.0);
    }
    const Disk disk = cachedDisk();
    s.diskFree = disk.free;
    s.diskTotal = disk.total;
    // This call only stores sums; the pause lets ticks pass before the next one takes the
    // difference. While reads keep failing, each sample pauses again.
    if (!m_previous) {
        sampleCPU();
        m_sources.pause(primingMs);
    }
    s.cpu = sampleCPU();
    s.gpu = m_sources.gpu();
    return s;
}

} // namespace qv
