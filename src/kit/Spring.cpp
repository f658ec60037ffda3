/*
 * Turns elapsed seconds into progress towards a target, from the closed-form motion of a damped
 * spring or from an easing curve. Nothing is kept between calls, so times may come in any order.
 * ValueMotion takes its delay off first, then hands springs to Spring.
 */
#include "kit/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::kit {

namespace {

// A response or damping that is not a positive finite number gives the default's.
double positive(double v, double fallback)
{
    return std::isfinite(v) && v > 0 ? v : fallback;
}

} // namespace

double Spring::progressAt(double t) const
{
    // Negated so that NaN also gives 0.
    if (!(t > 0))
        return 0;
    if (t >= settleTime())
        return 1;
    const double omega = 2 * std::numbers::pi / positive(response, 0.55);
    const double zeta = positive(dampingFraction, 0.825);
    // Damping above 1 moves as 1 does; below, the root stays real and `swing` above zero.
    if (zeta >= 1)
        return 1 - std::exp(-omega * t) * (1 + omega * t);
    const double decay = zeta * omega;
    const double swing = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-decay * t) * (std::cos(swing * t) + decay / swing * std::sin(swing * t));
}

double Spring::settleTime() const
{
    const double omega = 2 * std::numbers::pi / positive(response, 0.55);
    // The defaults settle in 6.91 / (0.825 * 11.42), about 0.73 seconds.
    const double zeta = std::min(positive(dampingFraction, 0.825), 1.0);
    // The envelope's fall to a thousandth; a critically damped spring's polynomial adds a little.
    return std::log(1000.0) / (zeta * omega) * (zeta >= 1 ? 1.4 : 1.0);
}

double ValueMotion::length() const
{
    const double wait = std::isfinite(delay) && delay > 0 ? delay : 0;
    if (kind == Kind::spring)
        return wait + spring.settleTime();
    return std::isfinite(duration) && duration > 0 ? wait + duration : 0;
}

double ValueMotion::progressAt(double t) const
{
    t -= std::isfinite(delay) && delay > 0 ? delay : 0;
    if (kind == Kind::spring)
        return spring.progressAt(t);
    const double d = std::isfinite(duration) && duration > 0 ? duration : 0;
    // Without a usable duration the ease is done even during its delay, matching length() of 0.
    if (!(d > 0) || t >= d)
        return 1;
    return t > 0 ? curve.valueForProgress(t / d) : 0;
}

} // namespace qv::kit
