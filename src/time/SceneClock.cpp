/*
 * Sums the differences between successive readings, unless a process-wide pinned time answers
 * instead.
 */
#include "SceneClock.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
std::optional<double>& snapshotSlot()
{
    static std::optional<double> slot;
    return slot;
}
} // namespace

std::optional<double> SceneClock::snapshotTime() { return snapshotSlot(); }
void SceneClock::setSnapshotTime(std::optional<double> time) { snapshotSlot() = time; }

double SceneClock::time(double now, bool paused)
{
    if (const auto pinned = snapshotSlot())
        return *pinned;
    if (paused || !std::isfinite(now)) {
        // Forgetting the last reading keeps the paused stretch from being added on resume.
        m_lastWall.reset();
        return m_accumulated;
    }
    // Readings 10 then 13 add 1; a backward step adds 0.
    if (m_lastWall)
        m_accumulated += std::clamp(now - *m_lastWall, 0.0, 1.0);
    m_lastWall = now;
    return m_accumulated;
}

} // namespace qv
