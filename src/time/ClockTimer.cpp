#include "ClockTimer.h"

#include <QtGlobal>
#include <cmath>

namespace qv {

namespace {
int g_running = 0;
}

ClockTimer::ClockTimer(QObject* parent)
    : QObject(parent)
{
    // Coarse timers let the system batch our wake-ups with others'.
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ClockTimer::fired);
    connect(&m_frames, &FrameTimer::timeout, this, &ClockTimer::fired);
}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start(double seconds)
{
    // Rounded up, so that a capped frame rate is never exceeded.
    const double ms = std::isfinite(seconds) ? std::ceil(seconds * 1000.0 - 1e-6) : 1000.0;
    const int period = int(qBound(1.0, ms, 24.0 * 3600 * 1000));
    if (period < 1000) {
        m_timer.stop();
        m_frames.start(period);
    } else {
        m_frames.stop();
        m_timer.start(period);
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

int ClockTimer::runningCount() { return g_running; }

} // namespace qv
