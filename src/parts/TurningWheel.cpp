/*
 * Turns an on or off state into an angle that depends on the time since turning began; m_started
 * keeps repeated calls with the same state from starting the turn afresh.
 */
#include "parts/TurningWheel.h"

#include <cmath>

namespace qv {

std::shared_ptr<TurningWheel> TurningWheel::in(kit::Motion* motion, const QString& id, bool turning)
{
    auto wheel = motion ? motion->part<TurningWheel>(id) : std::make_shared<TurningWheel>();
    wheel->setTurning(turning);
    return wheel;
}

void TurningWheel::setTurning(bool turning)
{
    m_turning = turning;
    if (!turning) {
        m_started = false;
        return;
    }
    if (m_started || !motionAllowed())
        return;
    m_started = true;
    m_start = now();
    startMoving();
}

double TurningWheel::angleAt(double t) const
{
    if (!m_started || !(t > m_start))
        return 0;
    // 2.25 s after the start, a one-second turn leaves 0.25, which is 90 degrees.
    return std::fmod((t - m_start) / turnSeconds, 1.0) * 360;
}

} // namespace qv
