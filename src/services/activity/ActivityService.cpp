/*
 * Hands out activity readings from one shared snapshot, with at most one reading under way. A
 * request first passes the freshness test; then the paces of the tiles decide whether the process
 * list and its memory are read too, the sampler runs off the main thread, and publishing merges
 * the result, extends the history and answers those waiting. Another job may instead claim a
 * reading and deliver it. m_inFlight holds from start or claim until publishing, so a claim that
 * is not delivered blocks further readings.
 */
#include "ActivityService.h"

#include "ActivitySampler.h"

#include "platform/OffMainThread.h"

#include <QElapsedTimer>
#include <algorithm>

namespace qv {

ActivityService::ActivityService(Sampler sampler, std::function<qint64()> monotonicMs, QObject* parent)
    : ActivityService(sampler ? ProgramSampler([sampler = std::move(sampler)](const QDateTime& now, bool) { return sampler(now); })
                              : ProgramSampler(),
                      std::move(monotonicMs), parent)
{
}

ActivityService::ActivityService(ProgramSampler sampler, std::function<qint64()> monotonicMs, QObject* parent)
    : ActivityService(sampler ? ListSampler([sampler = std::move(sampler)](const QDateTime& now, bool programs, bool) {
                                    return sampler(now, programs);
                                })
                              : ListSampler(),
                      std::move(monotonicMs), parent)
{
}

ActivityService::ActivityService(ListSampler sampler, std::function<qint64()> monotonicMs, QObject* parent)
    : QObject(parent)
    , m_sampler(std::move(sampler))
    , m_monotonicMs(std::move(monotonicMs))
{
    if (!m_sampler) {
        // Shared with the worker, so a reading outlives a service torn down meanwhile.
        auto reader = std::make_shared<ActivitySampler>();
        m_sampler = [reader](const QDateTime& now, bool programs, bool memory) { return reader->sample(now, programs, memory); };
    }
    if (!m_monotonicMs) {
        // Monotonic, so that a clock set back (or a test's stamps) never stalls the lists.
        m_monotonicMs = [] {
            static const QElapsedTimer clock = [] {
                QElapsedTimer t;
                t.start();
                return t;
            }();
            return clock.elapsed();
        };
    }
}

ActivityService& ActivityService::shared()
{
    // Made at the first call and not deleted, so it can be used until the process ends.
    static ActivityService* service = new ActivityService;
    return *service;
}

bool ActivityService::servesFresh(const QDateTime& at, qint64 freshMs) const
{
    // A reader of the lists is handed a reading that holds lists of its own.
    return isFresh(at, freshMs) && !(m_snapshot.programsKept && programsDue()) && !(m_snapshot.memoryKept && programsDue());
}

bool ActivityService::isFresh(const QDateTime& at, qint64 freshMs) const
{
    if (!m_snapshot.sampledAt.isValid())
        return false;
    // The caller's limit can shorten the 2 s but not stretch it: with 5000 given, an age of 1999
    // ms is fresh and 2000 is not.
    const qint64 ms = m_snapshot.sampledAt.msecsTo(at);
    // A stamp in the future (a clock set back) is stale.
    return ms >= 0 && ms < std::min(freshMs, qint64(freshSeconds * 1000));
}

void ActivityService::refreshIfStale(const QDateTime& now)
{
    if (!m_inFlight && !servesFresh(now))
        start(now);
}

void ActivityService::setProgramPace(const QObject* tile, int ms, bool memory)
{
    if (ms > 0)
        m_programPaces.insert(tile, {ms, memory});
    else
        m_programPaces.remove(tile);
}

bool ActivityService::memoryWanted() const
{
    return std::any_of(m_programPaces.cbegin(), m_programPaces.cend(), [](const Pace& p) { return p.memory; });
}

bool ActivityService::programsDue() const
{
    int pace = 0;
    // The quickest tile sets the pace: 5000 and 10000 give 5000, so the list is due from 4000 ms
    // after the last. A 0 means no pace found, as setProgramPace stores none of 0 or below.
    for (const Pace& p : m_programPaces)
        pace = pace == 0 ? p.ms : std::min(pace, p.ms);
    if (pace == 0)
        return false;
    // A ranking a tile now shows (a list flipped to memory) is read at once.
    if (m_snapshot.memoryKept && !m_snapshot.programsKept && m_snapshot.sampledAt.isValid() && memoryWanted())
        return true;
    // A tile's loop runs on a coarse timer: a pass may come this much early.
    constexpr qint64 early = 1000;
    return m_programsReadMs < 0 || m_monotonicMs() - m_programsReadMs >= pace - early;
}

ActivityService::Sampler ActivityService::reading(const QDateTime& now)
{
    // Asked before the time below is set, which would make the list look just read. The answers
    // are copied into the returned function, so the worker does not touch the tile paces.
    const bool programs = programsDue();
    const bool memory = programs && memoryWanted();
    if (programs)
        m_programsReadMs = m_monotonicMs();
    return [sampler = m_sampler, programs, memory](const QDateTime& at) { return sampler(at, programs, memory); };
}

void ActivityService::latestSnapshot(const QDateTime& now, std::function<void(const ActivitySnapshot&)> done)
{
    // When fresh, `done` runs before this returns; otherwise it waits for publish. During a
    // reading it waits even if the last snapshot is still fresh.
    if (!m_inFlight && servesFresh(now)) {
        done(m_snapshot);
        return;
    }
    m_waiting.append(std::move(done));
    if (!m_inFlight)
        start(now);
}

ActivityService::Sampler ActivityService::claimReading(const QDateTime& now, qint64 freshMs)
{
    if (m_inFlight || servesFresh(now, freshMs))
        return {};
    // Set before the caller runs anything, so a second claim or request cannot start another
    // reading.
    m_inFlight = true;
    return reading(now);
}

void ActivityService::deliverClaimed(const ActivitySnapshot& snapshot)
{
    // A delivery with no reading under way is dropped.
    if (m_inFlight)
        publish(snapshot);
}

void ActivityService::start(const QDateTime& now)
{
    m_inFlight = true;
    Sampler sampler = reading(now);
    platform::runOffMainThread(
        this, [sampler, now] { return sampler(now); },
        [](ActivityService& self, const ActivitySnapshot& reading) { self.publish(reading); },
        platform::BlockingJob::brief);
}

void ActivityService::publish(const ActivitySnapshot& snapshot)
{
    // The old lists are taken out before the snapshot is overwritten. A reading without programs
    // gets both back; one without memory keeps its new processor ranking and gets just the old
    // memory ranking.
    QList<ActivityProcess> byCPU = std::move(m_snapshot.byCPU), byMemory = std::move(m_snapshot.byMemory);
    const bool memoryKept = m_snapshot.memoryKept;
    m_snapshot = snapshot;
    if (snapshot.programsKept) {
        m_snapshot.byCPU = std::move(byCPU);
        m_snapshot.byMemory = std::move(byMemory);
        // The kept ranking is as old as it was.
        m_snapshot.memoryKept = memoryKept;
    } else if (snapshot.memoryKept) {
        m_snapshot.byMemory = std::move(byMemory);
    }
    m_history.append(snapshot.total());
    // The oldest loads go first, leaving 60.
    if (m_history.size() > historyLength)
        m_history.remove(0, m_history.size() - historyLength);
    // Cleared before the signal and the callbacks, so that either may start the next reading.
    m_inFlight = false;
    emit snapshotChanged();
    // Taken out whole first: a callback that asks again joins the next reading's list instead of
    // changing the one being walked.
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& done : waiting)
        done(m_snapshot);
}

} // namespace qv
