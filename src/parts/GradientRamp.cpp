/*
 * Provides colour ramps and cuts them to a leading portion. The two fixed ramps are built once on
 * first use, while progress() builds one from the theme at each call.
 */
#include "parts/GradientRamp.h"

#include <cmath>

namespace qv {

const GradientRamp& GradientRamp::temperature()
{
    static const GradientRamp ramp{{QColor::fromRgbF(0.36f, 0.74f, 1.0f), QColor::fromRgbF(1.0f, 0.54f, 0.24f)}};
    return ramp;
}

const GradientRamp& GradientRamp::utilization()
{
    static const GradientRamp ramp{{QColor::fromRgbF(0.24f, 0.79f, 0.47f), QColor::fromRgbF(0.99f, 0.79f, 0.2f),
                                    QColor::fromRgbF(0.98f, 0.27f, 0.29f)}};
    return ramp;
}

GradientRamp GradientRamp::progress(const Theme& theme)
{
    const QColor accent = theme.accent.toQColor();
    // Without a second accent, the accent moved 30% towards white stands in: a channel of 0.2
    // becomes 0.44.
    const QColor second = theme.secondaryAccent ? theme.secondaryAccent->toQColor() : mix(accent, Qt::white, 0.3);
    return {{accent, second}};
}

QColor GradientRamp::mix(const QColor& a, const QColor& b, double fraction)
{
    const double t = std::clamp(fraction, 0.0, 1.0);
    auto m = [t](float x, float y) { return float(x + (y - x) * t); };
    return QColor::fromRgbF(m(a.redF(), b.redF()), m(a.greenF(), b.greenF()), m(a.blueF(), b.blueF()),
                            m(a.alphaF(), b.alphaF()));
}

GradientRamp GradientRamp::portion(double x) const
{
    const qsizetype n = colors.size();
    if (n < 2 || !std::isfinite(x))
        return *this;
    const double t = std::clamp(x, 0.0, 1.0) * double(n - 1);
    // With three colours and x = 0.75, t is 1.5 and i is 1: the first two colours stay and the
    // midpoint of the last two is appended. At x = 1 the limit n - 2 keeps i + 1 in range, and the
    // mix yields the last colour itself.
    const qsizetype i = std::min<qsizetype>(n - 2, qsizetype(t));
    GradientRamp out;
    out.colors = colors.mid(0, i + 1);
    out.colors.append(mix(colors[i], colors[i + 1], t - double(i)));
    return out;
}

} // namespace qv
