/*
 * Turns a time into the values one frame is drawn from by easing fixed windows of the cycle;
 * moving() repeats those bounds, so change both together.
 */
#include "StackDemoPhase.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

namespace {

double smoothClamped(double x)
{
    const double u = std::clamp(x, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

// The fractional part of x in 0…1, also for negative x; 0 when not finite.
double fraction(double x)
{
    if (!std::isfinite(x))
        return 0;
    const double f = x - std::floor(x);
    // A tiny negative x such as -1e-20 rounds to exactly 1 here and must wrap to 0.
    return f >= 1 || f < 0 ? 0 : f;
}

} // namespace

StackDemoPhase StackDemoPhase::at(double t, double period, bool reduceMotion)
{
    StackDemoPhase s;
    s.p = reduceMotion ? stillPhase : (period > 0 ? fraction(t / period) : 0);
    s.drag = smoothClamped((s.p - 0.10) / (0.40 - 0.10));
    s.merge = smoothClamped((s.p - 0.38) / 0.12);
    s.pointer = smoothClamped((s.p - 0.06) / (0.14 - 0.06));
    // Phases 0.52 to 1 split into three turns of 0.16: p = 0.72 gives c = 1.25, hence index 1 and
    // r = 0.25.
    const double c = 3 * std::max(0.0, (s.p - 0.52) / 0.48);
    const int n = int(std::floor(c));
    s.index = std::min(n, memberCount - 1);
    const double r = c - n;
    // The last member gets no press; for the others the half sine peaks at r = 0.86.
    s.press = n < 2 && r > 0.72 ? std::sin((r - 0.72) * std::numbers::pi / 0.28) : 0;
    s.ripple = s.merge * s.press;
    return s;
}

QSizeF StackDemoPhase::canvas(double scale)
{
    return QSizeF((2 * tile.width() + gap) * scale, (tile.height() + gap) * scale);
}

double StackDemoPhase::referenceSeconds(const QDateTime& date)
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(date.toMSecsSinceEpoch() - reference) / 1000.0;
}

bool StackDemoPhase::moving(double seconds)
{
    const double q = fraction(seconds / loopPeriod);
    // The presses in at() span 0.6352 to 0.68 and 0.7952 to 0.84, widened here by 0.005 on each
    // side.
    return q <= 0.51 || (q >= 0.6302 && q <= 0.685) || (q >= 0.7902 && q <= 0.845);
}

} // namespace qv
