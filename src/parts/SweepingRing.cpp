/*
 * Moves a dial ring's fraction in a straight line from the value it shows to a new one.
 * setFraction() stores both ends, the start time and the duration, and fractionAt() derives the
 * shown value from them for a given time, so painting changes no state. A duration of 0 marks a
 * ring at rest.
 */
#include "parts/SweepingRing.h"

#include "kit/Kit.h"
#include "parts/DialRing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

void SweepingRing::setFraction(double fraction, const Style& style, bool animated, double duration)
{
    m_style = style;
    // std::clamp would let a NaN through, and a NaN never equals m_to in the test below.
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The style is stored by now, so a repeated fraction still recolours the ring and leaves a
    // running sweep alone.
    if (m_set && fraction == m_to)
        return;
    const double t = now();
    // The first value, and every value while motion is held, shows at once.
    const bool moves = m_set && animated && motionAllowed() && duration > 0;
    // Read before m_to, m_start and m_duration change: a sweep from 0.2 to 0.8 cut short halfway
    // goes on from 0.5.
    m_from = m_set ? fractionAt(t) : fraction;
    m_to = fraction;
    m_set = true;
    m_start = t;
    m_duration = moves ? duration : 0;
    if (moves)
        startMoving();
}

bool SweepingRing::movingAt(double t) const
{
    return m_duration > 0 && t >= m_start && t < m_start + m_duration;
}

double SweepingRing::fractionAt(double t) const
{
    if (!movingAt(t))
        return m_to;
    return m_from + (m_to - m_from) * (t - m_start) / m_duration;
}

void SweepingRing::paint(QPainter& painter, const QRectF& square) const
{
    DialRing::paint(painter, square, fractionAt(now()), m_style.color, m_style.track, m_style.whitePlate,
                    m_style.glow);
}

kit::View SweepingRing::resting() const
{
    const Style style = m_style;
    const double fraction = m_to;
    return kit::Canvas([style, fraction](QPainter& p, const QRectF& r) {
        DialRing::paint(p, r, fraction, style.color, style.track, style.whitePlate, style.glow);
    });
}

void SweepingRing::paintAt(QPainter& painter, const QRectF& rect, const kit::Env&, double t) const
{
    DialRing::paint(painter, rect, fractionAt(t), m_style.color, m_style.track, m_style.whitePlate, m_style.glow);
}

} // namespace qv
