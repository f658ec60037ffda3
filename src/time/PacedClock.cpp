/*
 * A firing of the timer reaches fire(), which reads the replaceable, process-wide time source and
 * decides whether to publish. publish() stores the date before emitting it, so a listener calling
 * now() sees the same frame. run() publishes once before starting the timer, so listeners need not
 * wait a period.
 */
#include "PacedClock.h"

#include <QThread>
#include <cmath>

namespace qv {

namespace {
std::function<QDateTime()>& pacedSourceSlot()
{
    static std::function<QDateTime()> slot;
    return slot;
}

QDateTime currentTime()
{
    const auto& source = pacedSourceSlot();
    return source ? source().toUTC() : QDateTime::currentDateTimeUtc();
}
} // namespace

PacedClock::PacedClock(QObject* parent)
    : QObject(parent)
    , m_now(currentTime())
{
    connect(&m_timer, &ClockTimer::fired, this, &PacedClock::fire);
}

void PacedClock::setTimeSource(std::function<QDateTime()> source) { pacedSourceSlot() = std::move(source); }

void PacedClock::run(double every, bool paused)
{
    if (paused) {
        stop();
        return;
    }
    // NaN needs its own test: std::max(every, minimumInterval) would return it.
    const double x = std::isnan(every) ? minimumInterval : std::max(every, minimumInterval);
    if (m_timer.isRunning() && std::abs(x - m_interval) < retimeTolerance)
        return;
    // stop() zeroes m_interval, so the new period must be stored after it.
    stop();
    m_interval = x;
    publish(currentTime());
    m_timer.start(x);
}

void PacedClock::stop()
{
    m_timer.stop();
    m_interval = 0;
}

void PacedClock::fire()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QDateTime d = currentTime();
    if (!m_moving) {
        publish(d);
        return;
    }
    // One more frame after motion ends, so the content settles on its rest pose.
    const bool m = m_moving(d);
    if (m || m_wasMoving)
        publish(d);
    m_wasMoving = m;
}

void PacedClock::publish(const QDateTime& date)
{
    m_now = date;
    emit nowChanged(m_now);
}

} // namespace qv
