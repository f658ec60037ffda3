#pragma once

#include "services/sensors/SensorSnapshot.h"

#include <QObject>
#include <functional>

namespace qv {

class SensorReader;

// The one holder of the latest temperatures and fans for the tiles that
// show them. Tiles call refresh() as often as they like while on screen; the
// store samples at most once per 3 s (monotonic), one sample at a time, and
// publishes only a snapshot that would look different. No timer: nothing is
// read while no such tile asks. Main thread only.
class SensorStore : public QObject {
    Q_OBJECT
public:
    static constexpr double intervalSeconds = 3.0;
    using Clock = std::function<double()>;

    explicit SensorStore(SensorReader* reader = nullptr, Clock clock = {}, QObject* parent = nullptr);
    static SensorStore& shared();

    const SensorSnapshot& snapshot() const { return m_snapshot; }
    bool isSampling() const { return m_sampling; }
    // Monotonic seconds of the last snapshot received, published or not; 0 before.
    double lastSampledAt() const { return m_lastSampledAt; }

    void refresh();

signals:
    void snapshotChanged();

private:
    SensorReader* m_reader;
    Clock m_clock;
    SensorSnapshot m_snapshot;
    bool m_sampling = false;
    double m_lastSampledAt = 0;
};

} // namespace qv
