#pragma once

#include "ActivitySnapshot.h"

#include <QObject>
#include <functional>
#include <memory>

namespace qv {

class ActivitySampler;

// The shared source of activity readings for the processor and memory
// views. No timer: views ask on their own pace; a reading is taken off the
// main thread at most once per 2 s, one at a time.
class ActivityService : public QObject {
    Q_OBJECT
public:
    // Takes one reading stamped with the given time; runs on a worker thread.
    using Sampler = std::function<ActivitySnapshot(const QDateTime&)>;
    static constexpr double freshSeconds = 2.0;
    static constexpr int historyLength = 60;

    explicit ActivityService(Sampler sampler = {}, QObject* parent = nullptr);
    static ActivityService& shared();

    const ActivitySnapshot& snapshot() const { return m_snapshot; }
    // The mean load of each reading, oldest first, the last 60.
    const QList<double>& history() const { return m_history; }
    bool isReading() const { return m_inFlight; }

    // Starts a reading unless one runs or the published one is fresh.
    void refreshIfStale(const QDateTime& now);
    // Hands over the reading under way, else a fresh one, else a new one.
    void latestSnapshot(const QDateTime& now, std::function<void(const ActivitySnapshot&)> done);
    // A reading taken inside another service's job, so that one hand-off to
    // the reading threads serves both: the sampler to run there, stamped
    // `now`, or none when a reading is under way or fresh. A claimed reading
    // counts as under way until `deliverClaimed` publishes it (main thread).
    Sampler claimReading(const QDateTime& now);
    void deliverClaimed(const ActivitySnapshot& snapshot);

signals:
    void snapshotChanged();

private:
    bool isFresh(const QDateTime& at) const;
    void start(const QDateTime& now);
    void publish(const ActivitySnapshot& snapshot);

    Sampler m_sampler;
    ActivitySnapshot m_snapshot;
    QList<double> m_history;
    bool m_inFlight = false;
    QList<std::function<void(const ActivitySnapshot&)>> m_waiting;
};

} // namespace qv
