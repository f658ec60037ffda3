#pragma once

#include "services/system/SystemSnapshot.h"

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace qv {

class ActivityService;

// The shared source of system readings for every System tile. No timer:
// callers ask on their own pace; the last reading is answered again for 2 s
// (on the monotonic clock, and only to a caller at or after its time), and
// one reading runs at a time off the main thread, shared by all who ask.
class SystemDataService : public QObject {
    Q_OBJECT
public:
    // Takes one reading stamped with the given time; runs on a worker thread.
    using Sampler = std::function<SystemSnapshot(const QDateTime&)>;
    using Done = std::function<void(const SystemSnapshot&)>;
    static constexpr double refreshSeconds = 2.0;
    static constexpr qint64 refreshMs = qint64(refreshSeconds * 1000);

    // `sampler` empty: a SystemReader of this machine. `monotonicMs` empty: the steady clock.
    explicit SystemDataService(Sampler sampler = {}, std::function<qint64()> monotonicMs = {}, QObject* parent = nullptr);
    static SystemDataService& shared();

    // Hands `done` the cached reading when it is fresh for `at`, else the
    // reading under way, else a new one stamped `at`; always on the main thread.
    void snapshot(const QDateTime& at, Done done);
    // The same, with `activity`'s reading taken in the same job when one is
    // due, published before `done` runs: a tile that shows both asks the
    // reading threads once. A caller that asks every `freshMs` or more is
    // answered from the cache only while it is younger than that: one that
    // asks a little before 2 s have passed gets a new reading, not the one it
    // already shows.
    void snapshot(const QDateTime& at, Done done, ActivityService* activity, qint64 freshMs = refreshMs);

    const std::optional<SystemSnapshot>& cached() const { return m_cached; }
    bool isReading() const { return m_inFlight; }
    int readings() const { return m_readings; }

private:
    bool isFresh(const QDateTime& at, qint64 freshMs) const;
    void publish(const SystemSnapshot& snapshot, qint64 startedMs);
    void start(const QDateTime& at, ActivityService* activity, qint64 freshMs);

    Sampler m_sampler;
    std::function<qint64()> m_monotonicMs;
    std::optional<SystemSnapshot> m_cached;
    qint64 m_cachedMs = 0;
    bool m_inFlight = false;
    int m_readings = 0;
    QList<Done> m_waiting;
};

} // namespace qv
