#include "services/system/SystemDataService.h"

#include "platform/OffMainThread.h"
#include "services/activity/ActivityService.h"
#include "services/system/SystemReader.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <memory>

// Off unless QT_LOGGING_RULES asks: it notes every reading.
Q_LOGGING_CATEGORY(lcSystemData, "quorvane.system.data", QtInfoMsg)

namespace qv {

SystemDataService::SystemDataService(Sampler sampler, std::function<qint64()> monotonicMs, QObject* parent)
    : QObject(parent)
    , m_sampler(std::move(sampler))
    , m_monotonicMs(std::move(monotonicMs))
{
    if (!m_sampler) {
        // Shared with the worker, so a reading outlives a service torn down meanwhile.
        auto reader = std::make_shared<SystemReader>();
        m_sampler = [reader](const QDateTime& at) { return reader->sample(at); };
    }
    if (!m_monotonicMs)
        m_monotonicMs = [] {
            using namespace std::chrono;
            return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
        };
}

SystemDataService& SystemDataService::shared()
{
    static SystemDataService* service = new SystemDataService;
    return *service;
}

bool SystemDataService::isFresh(const QDateTime& at, qint64 freshMs) const
{
    if (!m_cached || !at.isValid())
        return false;
    // Both clocks must agree: the caller's time not before the reading's (a
    // clock set back asks anew) and less than 2 s of real time gone by.
    const qint64 askedMs = m_cached->sampledAt.msecsTo(at);
    const qint64 agedMs = m_monotonicMs() - m_cachedMs;
    const qint64 limit = std::min(refreshMs, freshMs);
    return askedMs >= 0 && askedMs < limit && agedMs >= 0 && agedMs < limit;
}

void SystemDataService::snapshot(const QDateTime& at, Done done)
{
    snapshot(at, std::move(done), nullptr);
}

void SystemDataService::snapshot(const QDateTime& at, Done done, ActivityService* activity, qint64 freshMs)
{
    if (!m_inFlight && isFresh(at, freshMs)) {
        done(*m_cached);
        return;
    }
    m_waiting.append(std::move(done));
    if (!m_inFlight)
        start(at, activity, freshMs);
}

void SystemDataService::start(const QDateTime& at, ActivityService* activity, qint64 freshMs)
{
    m_inFlight = true;
    ++m_readings;
    qCDebug(lcSystemData) << "system reading" << m_readings;
    const qint64 started = m_monotonicMs();
    Sampler sampler = m_sampler;
    ActivityService::Sampler alongside = activity ? activity->claimReading(at, freshMs) : ActivityService::Sampler();
    // The first reading pauses to prime the processor's figure: nothing
    // handed over beside it waits that long.
    const auto length = m_readings > 1 ? platform::BlockingJob::brief : platform::BlockingJob::mayWait;
    if (!alongside) {
        platform::runOffMainThread(
            this, [sampler, at] { return sampler(at); },
            [started](SystemDataService& self, const SystemSnapshot& reading) { self.publish(reading, started); },
            length);
        return;
    }
    // Each service is handed its reading if it still exists: one gone
    // never leaves the other waiting.
    QPointer<SystemDataService> self(this);
    QPointer<ActivityService> claimed(activity);
    platform::runBlocking([self, claimed, sampler, alongside, at, started] {
        SystemSnapshot reading = sampler(at);
        ActivitySnapshot other = alongside(at);
        platform::handBack([self, claimed, started, reading = std::move(reading), other = std::move(other)] {
            if (claimed)
                claimed->deliverClaimed(other);
            if (self)
                self->publish(reading, started);
        });
    }, length);
}

void SystemDataService::publish(const SystemSnapshot& snapshot, qint64 startedMs)
{
    m_cached = snapshot;
    m_cachedMs = startedMs;
    m_inFlight = false;
    const auto waiting = std::exchange(m_waiting, {});
    for (const auto& done : waiting)
        done(snapshot);
}

} // namespace qv
