/*
 * Turns a media time into the progress of one layer animation. The key path is resolved to a
 * property when the animation is made; progress() then maps the parent's time through begin time,
 * speed, offset, repeats and autoreverse to a place within one pass, and bends that by the
 * cubic-bezier timing curve into a fraction. isFinished() works out the same active length to tell
 * when a removable animation is over. No playback state is kept, so times can be asked for in any
 * order.
 */
#include "scene/LayerAnimation.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qv {

LayerProperty layerPropertyFromKeyPath(const QString& keyPath)
{
    // Built on the first call and reused afterwards. The match is exact and case-sensitive, and
    // both rotation spellings lead to the same property.
    static const QHash<QString, LayerProperty> table = {
        { QStringLiteral("opacity"), LayerProperty::opacity },
        { QStringLiteral("position"), LayerProperty::position },
        { QStringLiteral("position.x"), LayerProperty::positionX },
        { QStringLiteral("position.y"), LayerProperty::positionY },
        { QStringLiteral("transform.rotation.z"), LayerProperty::rotation },
        { QStringLiteral("transform.rotation"), LayerProperty::rotation },
        { QStringLiteral("transform.scale"), LayerProperty::scale },
        { QStringLiteral("transform.scale.x"), LayerProperty::scaleX },
        { QStringLiteral("transform.scale.y"), LayerProperty::scaleY },
        { QStringLiteral("bounds.size.width"), LayerProperty::boundsWidth },
        { QStringLiteral("bounds.size.height"), LayerProperty::boundsHeight },
        { QStringLiteral("shadowOpacity"), LayerProperty::shadowOpacity },
        { QStringLiteral("shadowRadius"), LayerProperty::shadowRadius },
        { QStringLiteral("startPoint"), LayerProperty::startPoint },
        { QStringLiteral("endPoint"), LayerProperty::endPoint },
        { QStringLiteral("lineWidth"), LayerProperty::lineWidth },
        { QStringLiteral("path"), LayerProperty::path },
    };
    return table.value(keyPath, LayerProperty::unknown);
}

bool isPointProperty(LayerProperty property)
{
    return property == LayerProperty::position || property == LayerProperty::startPoint
        || property == LayerProperty::endPoint;
}

double TimingFunction::apply(double x) const
{
    // With equal x and y control values both coordinates are the same function of s, so y equals
    // x. The early return also pins the ends: -0.2 gives 0 and 1.3 gives 1.
    if (isLinear() || x <= 0 || x >= 1)
        return std::clamp(x, 0.0, 1.0);
    // Solve bx(s) = x for s by Newton steps with a bisection fallback, then return by(s).
    auto bez = [](double a, double b, double s) {
        const double m = 1 - s;
        return 3 * m * m * s * a + 3 * m * s * s * b + s * s * s;
    };
    auto dbez = [](double a, double b, double s) {
        const double m = 1 - s;
        return 3 * m * m * a + 6 * m * s * (b - a) + 3 * s * s * (1 - b);
    };
    // For ease-in at x = 0.5 the first error is 0.6575 - 0.5 = 0.1575 and the slope 1.185, so s
    // moves from 0.5 to about 0.367.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double err = bez(c1x, c2x, s) - x;
        if (std::abs(err) < 1e-9)
            return bez(c1y, c2y, s);
        const double d = dbez(c1x, c2x, s);
        // Dividing by a nearly flat slope would throw s far off the curve, so bisection takes
        // over.
        if (std::abs(d) < 1e-9)
            break;
        s -= err / d;
    }
    // The bracket relies on bx rising with s, which holds while c1x and c2x lie within 0...1.
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double v = bez(c1x, c2x, s);
        if (std::abs(v - x) < 1e-10)
            break;
        (v < x ? lo : hi) = s;
        s = (lo + hi) / 2;
    }
    return bez(c1y, c2y, s);
}

FrameRateRange FrameRateRange::forRate(double rate)
{
    // Written as a negation so that NaN, like zero and negative rates, gives the unset range.
    if (!(rate > 0))
        return {};
    const double r = std::clamp(rate, 1.0, 120.0);
    return { float(std::max(r * 0.5, 1.0)), float(r), float(r) };
}

LayerAnimation LayerAnimation::basic(const QString& keyPath)
{
    LayerAnimation a;
    a.kind = Kind::basic;
    a.keyPath = keyPath;
    a.property = layerPropertyFromKeyPath(keyPath);
    return a;
}

LayerAnimation LayerAnimation::keyframe(const QString& keyPath)
{
    LayerAnimation a = basic(keyPath);
    a.kind = Kind::keyframe;
    return a;
}

LayerAnimation LayerAnimation::group(std::vector<LayerAnimation> animations)
{
    LayerAnimation a;
    a.kind = Kind::group;
    a.animations = std::move(animations);
    return a;
}

bool LayerAnimation::isFinished(double parentTime) const
{
    if (!removedOnCompletion || std::isinf(repeatCount) || std::isinf(repeatDuration) || speed <= 0)
        return false;
    const double d = effectiveDuration(0.25);
    const double cycle = autoreverses ? 2 * d : d;
    // With a duration of 0.25, autoreverse and a repeat count of 2, a cycle is 0.5 and the active
    // length 1; at speed 2 that is over 0.5 after the begin time.
    const double active = repeatDuration > 0 ? repeatDuration : (repeatCount > 0 ? cycle * repeatCount : cycle);
    return (parentTime - beginTime) * speed >= active;
}

bool LayerAnimation::progress(
    double parentTime, double defaultDuration, double& fraction, double& localTime, bool holdEnds) const
{
    const double d = effectiveDuration(defaultDuration);
    if (!(d > 0) || !std::isfinite(parentTime))
        return false;
    const double cycle = autoreverses ? 2 * d : d;
    double active;
    if (repeatDuration > 0)
        active = repeatDuration;
    else if (repeatCount > 0)
        active = std::isinf(repeatCount) ? infinite : cycle * repeatCount;
    else
        active = cycle;

    double elapsed = (parentTime - beginTime);
    bool ended = false;
    double t;
    if (elapsed < 0) {
        if (!holdEnds && fillMode != FillMode::backwards && fillMode != FillMode::both)
            return false;
        t = timeOffset;
    } else {
        t = elapsed * speed;
        // The end is tested before the offset is added, so timeOffset shifts where a cycle starts
        // but not when the animation stops.
        if (!std::isinf(active) && t >= active) {
            if (!holdEnds && fillMode != FillMode::forwards && fillMode != FillMode::both)
                return false;
            ended = true;
            t = active;
        } else {
            t += timeOffset;
        }
    }

    double pos;
    if (ended) {
        // The held end is where the last cycle stopped: 2.5 repeats of 2 s leave 1 s, half way. A
        // whole number of cycles leaves 0, which must read as the end of a cycle and not as its
        // start.
        const double r = std::fmod(active, cycle);
        pos = r > 1e-12 ? r : cycle;
    } else {
        if (!std::isinf(active))
            t = std::fmod(t, active);
        pos = std::fmod(t, cycle);
        // std::fmod keeps the sign of its first argument, so a negative speed or offset lands
        // below 0 and is brought back into the cycle.
        if (pos < 0)
            pos += cycle;
    }
    if (autoreverses && pos > d)
        pos = cycle - pos;
    localTime = pos;
    fraction = timingFunction.apply(std::clamp(pos / d, 0.0, 1.0));
    return true;
}

} // namespace qv
