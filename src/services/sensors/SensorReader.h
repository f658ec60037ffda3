#pragma once

#include "services/sensors/SensorSnapshot.h"

#include <QObject>
#include <functional>

namespace qv {

// Hands out the machine's temperatures and fans, reusing the last read for
// 3 s on the monotonic clock and running at most one read at a time, off the
// main thread; callers that ask while a read runs get that read. Main thread.
class SensorReader : public QObject {
    Q_OBJECT
public:
    static constexpr double freshSeconds = 3.0;
    // Seconds on a clock that never goes back.
    using Clock = std::function<double()>;
    // One read of the hardware, without its times; runs on a worker thread.
    using Source = std::function<SensorSnapshot()>;
    // Runs `work` somewhere and hands its result to `done` on the main thread.
    using Executor = std::function<void(QObject* owner, std::function<SensorSnapshot()> work,
                                        std::function<void(SensorSnapshot)> done)>;
    using Done = std::function<void(const SensorSnapshot&)>;

    explicit SensorReader(Source source = {}, Clock clock = {}, Executor executor = {}, QObject* parent = nullptr);
    static SensorReader& shared();
    static double monotonicSeconds();
    // The machine's hardware monitors, as one read.
    static SensorSnapshot readHardware();

    // The cached snapshot when fresh (at once), else the read under way, else a new read.
    void snapshot(Done done);
    // One read now, on the calling thread, stored as the cache (the report mode).
    SensorSnapshot readNow();
    const SensorSnapshot& cached() const { return m_cached; }
    int reads() const { return m_reads; }

private:
    SensorSnapshot finish(SensorSnapshot fresh);

    Source m_source;
    Clock m_clock;
    Executor m_executor;
    SensorSnapshot m_cached;
    bool m_inFlight = false;
    int m_reads = 0;
    QList<Done> m_waiting;
};

} // namespace qv
