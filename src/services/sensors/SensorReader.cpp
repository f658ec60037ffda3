/*
 * Answers requests for temperatures and fans from a cache, or from one hardware read that several
 * callers can share. snapshot() queues the callback and hands the read to the executor; finish()
 * stamps the result, fills in missing temperatures from the cache and stores it, and then the
 * queue is drained. readNow() also ends in finish() but skips the queue and the freshness check.
 */
#include "services/sensors/SensorReader.h"

#include "platform/HwmonSensors.h"
#include "platform/OffMainThread.h"

#include <QElapsedTimer>

namespace qv {

// An empty source, clock or executor falls back to the real one, so a caller can replace just one
// of them.
SensorReader::SensorReader(Source source, Clock clock, Executor executor, QObject* parent)
    : QObject(parent)
    , m_source(source ? std::move(source) : Source(&SensorReader::readHardware))
    , m_clock(clock ? std::move(clock) : Clock(&SensorReader::monotonicSeconds))
    , m_executor(std::move(executor))
{
    if (!m_executor)
        m_executor = [](QObject* owner, std::function<SensorSnapshot()> work, std::function<void(SensorSnapshot)> done) {
            platform::runOffMainThread(owner, std::move(work),
                                       [done = std::move(done)](QObject&, SensorSnapshot s) { done(std::move(s)); },
                                       platform::BlockingJob::brief);
        };
}

SensorReader& SensorReader::shared()
{
    static SensorReader* reader = new SensorReader;
    return *reader;
}

double SensorReader::monotonicSeconds()
{
    static QElapsedTimer* timer = [] {
        auto* t = new QElapsedTimer;
        t->start();
        return t;
    }();
    // Offset so the first reading's tick is never 0.
    return 1.0 + double(timer->nsecsElapsed()) / 1e9;
}

SensorSnapshot SensorReader::readHardware()
{
    using G = platform::HwmonSensors::Group;
    using K = SensorReading::Kind;
    const auto raw = platform::HwmonSensors::shared().read();
    SensorSnapshot s;
    QList<SensorSnapshot::Raw> values;
    for (const auto& t : raw.temperatures)
        values.push_back({t.group == G::soc ? K::soc : t.group == G::battery ? K::battery : K::storage, t.celsius});
    s.setTemperatures(values);
    for (const auto& f : raw.fans) {
        s.fanReadings.push_back({f.id, f.rpm, f.maximum});
        s.fans.push_back(f.rpm);
    }
    // A fan input is a fan the kernel knows of; without one nothing is known,
    // which a virtual machine must not read as a fanless computer.
    s.fanHardwareKnown = raw.fanInputsFound;
    s.hasFans = raw.fanInputsFound;
    return s;
}

SensorSnapshot SensorReader::finish(SensorSnapshot fresh)
{
    ++m_reads;
    fresh.sampledAt = QDateTime::currentDateTimeUtc();
    fresh.sampledTick = m_clock();
    // One read without temperatures does not blank what the last one found.
    if (fresh.temperatures.isEmpty() && !m_cached.temperatures.isEmpty()) {
        // The copied values go out under the new read's time, so they count as fresh again.
        fresh.temperatures = m_cached.temperatures;
        fresh.hottestCelsius = m_cached.hottestCelsius;
    }
    m_cached = fresh;
    return fresh;
}

void SensorReader::snapshot(Done done)
{
    // A read at tick 10.0 is reused up to just before 13.0; at 13.0 the difference is no longer
    // below 3 and a new read starts.
    if (m_cached.sampled() && m_clock() - m_cached.sampledTick < freshSeconds) {
        done(m_cached);
        return;
    }
    m_waiting.append(std::move(done));
    if (m_inFlight)
        return;
    m_inFlight = true;
    m_executor(this, m_source, [this](SensorSnapshot fresh) {
        const SensorSnapshot result = finish(std::move(fresh));
        // The flag is cleared and the queue emptied before the callbacks run, so one that calls
        // snapshot() again does not change the list being walked.
        m_inFlight = false;
        const auto waiting = std::exchange(m_waiting, {});
        for (const Done& d : waiting)
            d(result);
    });
}

SensorSnapshot SensorReader::readNow()
{
    return finish(m_source());
}

} // namespace qv
