#pragma once

#include "ActivitySnapshot.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

namespace qv {

class ActivitySampler;

// The shared source of activity readings for the processor and memory
// views. No timer: views ask on their own pace; a reading is taken off the
// main thread at most once per 2 s, one at a time. The process list, the
// dearest part of a reading, is read only at the pace of the shown tiles
// that list programs; other readings keep the last lists.
class ActivityService : public QObject {
    Q_OBJECT
public:
    // Takes one reading stamped with the given time; runs on a worker thread.
    using Sampler = std::function<ActivitySnapshot(const QDateTime&)>;
    static constexpr double freshSeconds = 2.0;
    static constexpr int historyLength = 60;

    using ProgramSampler = std::function<ActivitySnapshot(const QDateTime&, bool programs)>;
    using ListSampler = std::function<ActivitySnapshot(const QDateTime&, bool programs, bool memory)>;

    explicit ActivityService(Sampler sampler = {}, std::function<qint64()> monotonicMs = {}, QObject* parent = nullptr);
    // A sampler told whether to read the process list (ActivitySampler::sample).
    explicit ActivityService(ProgramSampler sampler, std::function<qint64()> monotonicMs = {}, QObject* parent = nullptr);
    // A sampler told whether to read the process list and the processes' memory.
    explicit ActivityService(ListSampler sampler, std::function<qint64()> monotonicMs = {}, QObject* parent = nullptr);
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
    // A reading is fresh here for `freshMs` at most.
    Sampler claimReading(const QDateTime& now, qint64 freshMs = qint64(freshSeconds * 1000));
    void deliverClaimed(const ActivitySnapshot& snapshot);

    // How often `tile` shows a reading's program lists, in ms; 0 while it
    // shows none (hidden, or a size without lists). Without `memory` it
    // shows no memory ranking (the processor's alone).
    void setProgramPace(const QObject* tile, int ms, bool memory = true);
    // Whether the next reading reads the process list: some tile lists
    // programs and the last list is about as old as its pace, or a tile
    // shows a memory ranking the last list did not read.
    bool programsDue() const;
    // Whether a reading of the process list reads the processes' memory:
    // some tile listing programs shows a memory ranking.
    bool memoryWanted() const;

signals:
    void snapshotChanged();

private:
    bool isFresh(const QDateTime& at, qint64 freshMs) const;
    // Fresh, and holding lists of its own when a tile's lists are due.
    bool servesFresh(const QDateTime& at, qint64 freshMs = qint64(freshSeconds * 1000)) const;
    void start(const QDateTime& now);
    // The reading to run for `now`, the process list in it when due.
    Sampler reading(const QDateTime& now);
    void publish(const ActivitySnapshot& snapshot);

    struct Pace {
        int ms = 0;
        bool memory = true;
    };
    ListSampler m_sampler;
    std::function<qint64()> m_monotonicMs;
    QHash<const QObject*, Pace> m_programPaces;
    qint64 m_programsReadMs = -1; // when the last reading with the process list began
    ActivitySnapshot m_snapshot;
    QList<double> m_history;
    bool m_inFlight = false;
    QList<std::function<void(const ActivitySnapshot&)>> m_waiting;
};

} // namespace qv
