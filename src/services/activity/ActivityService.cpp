#include "ActivityService.h"

#include "ActivitySampler.h"

#include "platform/OffMainThread.h"

namespace qv {

ActivityService::ActivityService(Sampler sampler, QObject* parent)
    : QObject(parent)
    , m_sampler(std::move(sampler))
{
    if (!m_sampler) {
        // Shared with the worker, so a reading outlives a service torn down meanwhile.
        auto reader = std::make_shared<ActivitySampler>();
        m_sampler = [reader](const QDateTime& now) { return reader->sample(now); };
    }
}

ActivityService& ActivityService::shared()
{
    static ActivityService* service = new ActivityService;
    return *service;
}

bool ActivityService::isFresh(const QDateTime& at) const
{
    if (!m_snapshot.sampledAt.isValid())
        return false;
    const qint64 ms = m_snapshot.sampledAt.msecsTo(at);
    // A stamp in the future (a clock set back) is stale.
    return ms >= 0 && double(ms) < freshSeconds * 1000.0;
}

void ActivityService::refreshIfStale(const QDateTime& now)
{
    if (!m_inFlight && !isFresh(now))
        start(now);
}

void ActivityService::latestSnapshot(const QDateTime& now, std::function<void(const ActivitySnapshot&)> done)
{
    if (!m_inFlight && isFresh(now)) {
        done(m_snapshot);
        return;
    }
    m_waiting.append(std::move(done));
    if (!m_inFlight)
        start(now);
}

ActivityService::Sampler ActivityService::claimReading(const QDateTime& now)
{
    if (m_inFlight || isFresh(now))
        return {};
    m_inFlight = true;
    return m_sampler;
}

void ActivityService::deliverClaimed(const ActivitySnapshot& snapshot)
{
    if (m_inFlight)
        publish(snapshot);
}

void ActivityService::start(const QDateTime& now)
{
    m_inFlight = true;
    Sampler sampler = m_sampler;
    platform::runOffMainThread(
        this, [sampler, now] { return sampler(now); },
        [](ActivityService& self, const ActivitySnapshot& reading) { self.publish(reading); });
}

void ActivityService::publish(const ActivitySnapshot& snapshot)
{
    m_snapshot = snapshot;
    m_history.append(snapshot.total());
    if (m_history.size() > historyLength)
        m_history.remove(0, m_history.size() - historyLength);
    m_inFlight = false;
    emit snapshotChanged();
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& done : waiting)
        done(m_snapshot);
}

} // namespace qv
