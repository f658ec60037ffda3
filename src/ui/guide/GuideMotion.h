#pragma once

#include <QPointF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::GuideMotion {

inline double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
// Smoothstep of an already clamped value.
inline double smooth(double u) { return u * u * (3 - 2 * u); }
// Progress of p through the window a..b, clamped; a step when b <= a.
inline double window(double p, double a, double b)
{
    if (b <= a)
        return p < a ? 0 : 1;
    return clamp01((p - a) / (b - a));
}
// Eased progress through a..b.
inline double ease(double p, double a, double b) { return smooth(window(p, a, b)); }
// Rises from 0 to 1 and back across a..b.
inline double bump(double p, double a, double b) { return std::sin(std::numbers::pi * ease(p, a, b)); }
// Back-out easing: 0 at 0, 1 at 1, overshooting in between.
inline double backOut(double u)
{
    const double v = u - 1;
    return 1 + 2.70158 * v * v * v + 1.70158 * v * v;
}
inline QPointF bezier(QPointF p0, QPointF c, QPointF p2, double s)
{
    return (1 - s) * (1 - s) * p0 + 2 * s * (1 - s) * c + s * s * p2;
}
inline QPointF toward(QPointF a, QPointF b, double e) { return a + e * (b - a); }
// The fractional part of t / cycle in [0, 1); 0 for a value that is not finite.
inline double phase(double t, double cycle)
{
    const double x = t / cycle;
    if (!std::isfinite(x))
        return 0;
    const double f = x - std::floor(x);
    return f >= 1 || f < 0 ? 0 : f;
}
} // namespace qv::GuideMotion
