#include "ClockTimer.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
int g_running = 0;

// The wait for a period of whole seconds that ends on the whole second of
// the monotonic clock nearest one period from now. Qt's coarse timers of a
// second and more keep to whole seconds once there (and drift towards them
// or the half second otherwise), so tiles' ticks and the process's other
// slow timers wake together instead of half a second apart.
int onWholeSecond(int period)
{
    if (period % 1000 != 0)
        return period;
    QElapsedTimer clock;
    clock.start();
    const qint64 now = clock.msecsSinceReference();
    const qint64 due = (now + period + 500) / 1000 * 1000;
    return int(std::max<qint64>(1, due - now));
}
} // namespace

ClockTimer::ClockTimer(QObject* parent)
    : QObject(parent)
{
    // Coarse timers let the system batch our wake-ups with others'.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::coarseFired);
    connect(&m_frames, &FrameTimer::timeout, this, &ClockTimer::fired);
    connect(&m_frames, &FrameTimer::beatEnded, this, &ClockTimer::beatEnded);
}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start(double seconds)
{
    // Rounded up, so that a capped frame rate is never exceeded.
    const double ms = std::isfinite(seconds) ? std::ceil(seconds * 1000.0 - 1e-6) : 1000.0;
    const int period = int(qBound(1.0, ms, 24.0 * 3600 * 1000));
    if (period < 1000) {
        m_timer.stop();
        m_period = 0;
        m_frames.start(period);
    } else {
        m_frames.stop();
        m_period = period;
        m_timer.start(onWholeSecond(period));
    }
    if (!m_counted) {
        m_counted = true;
        ++g_running;
    }
}

void ClockTimer::stop()
{
    m_timer.stop();
    m_frames.stop();
    if (m_counted) {
        m_counted = false;
        --g_running;
    }
}

void ClockTimer::coarseFired()
{
    // From here on the frames' wake-ups serve it, while they last.
    // Its own timer stops only while it really rides: a ride that ends the
    // beat at once has handed the rest of the period back to that timer.
    if (m_frames.ride(m_period) && m_frames.isActive())
        m_timer.stop();
    else if (m_timer.interval() != m_period) {
        // After a first wait or the rest of a period left by a ride. Near a
        // whole second already, a coarse timer keeps to it from here.
        const int wait = onWholeSecond(m_period);
        m_timer.start(std::abs(wait - m_period) < 50 ? m_period : wait);
    }
    emit fired();
}

void ClockTimer::beatEnded()
{
    // Its own timer again, for the rest of the period it was riding.
    if (m_counted && m_period > 0)
        m_timer.start(std::max(1, m_frames.remainingMs()));
}

int ClockTimer::runningCount() { return g_running; }

} // namespace qv
