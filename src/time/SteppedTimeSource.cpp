/*
 * Cuts time into steps counted from a fixed reference and calls show() only when a tick lands in
 * another step. m_now holds the date last shown, and both take() and appeared() compare against
 * it.
 */
#include "SteppedTimeSource.h"

#include "SnapshotClock.h"
#include "TickCoordinator.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {
// 2001-01-01 00:00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 referenceMs = 978307200000LL;
}

SteppedTimeSource::SteppedTimeSource(double step, TickCoordinator* ticker, QObject* view, Content content)
    : TimeSource(view, std::move(content))
    , m_step(clampedStep(step))
    , m_now(SnapshotClock::now())
{
    show(m_now);
    TickCoordinator::orDetached(ticker).subscribe(this, [this](const QDateTime& date) { take(date); });
}

double SteppedTimeSource::clampedStep(double step)
{
    // std::max(step, 1.0) would pass NaN through, hence the test.
    return std::isnan(step) ? 1.0 : std::max(step, 1.0);
}

qint64 SteppedTimeSource::index(const QDateTime& date, double step)
{
    const double seconds = double(date.toMSecsSinceEpoch() - referenceMs) / 1000.0;
    // floor, not truncation: half a second before the reference is step -1, not 0.
    const double steps = std::floor(seconds / clampedStep(step));
    // Dates at the far ends of the calendar must not overflow the count.
    constexpr double limit = 9.0e18;
    return qint64(std::clamp(steps, -limit, limit));
}

void SteppedTimeSource::take(const QDateTime& date)
{
    // Inequality also lets a clock set back through. With 60-second steps, 12:00:59 to 12:01:00
    // shows.
    if (index(date, m_step) == index(m_now, m_step))
        return;
    m_now = date;
    show(m_now);
}

void SteppedTimeSource::appeared()
{
    const QDateTime current = SnapshotClock::now();
    // Catches up without waiting for a step boundary, but never moves backwards.
    if (current > m_now) {
        m_now = current;
        show(m_now);
    }
}

} // namespace qv
