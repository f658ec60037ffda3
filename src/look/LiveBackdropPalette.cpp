/*
 * Computes the sky for one instant by placing seven keyframes around that day's sunrise and sunset
 * and easing between the two that enclose it. All times become seconds since the epoch, so
 * keyframes, sun times and the asked moment compare directly. Two night anchors far outside the
 * day make sure that there is a neighbour on both sides.
 */
#include "look/LiveBackdropPalette.h"

#include <QTimeZone>

#include <algorithm>
#include <array>
#include <cmath>

namespace qv {

namespace {

using Sky = LiveBackdropPalette::Sky;

// An offset counts minutes from sunset when afterSunset is set, otherwise from sunrise; negative
// means before. With sunset at 19:30, { true, -20 } lands at 19:10.
struct Keyframe {
    bool afterSunset;
    double offsetMinutes;
    Sky sky;
};

// The first and last rows hold the same night sky, and night() reads the first. Keep them equal,
// or the colours will drift through the night towards the anchors.
const std::array<Keyframe, 7>& keyframes()
{
    static const std::array<Keyframe, 7> table = { {
        { false, -120, { { 0.04, 0.05, 0.16 }, { 0.10, 0.10, 0.30 }, 1, 1, 0 } },
        { false, -30, { { 0.14, 0.13, 0.40 }, { 0.72, 0.40, 0.55 }, 0.5, 0.4, 0.9 } },
        { false, 60, { { 0.28, 0.45, 0.85 }, { 0.62, 0.74, 0.96 }, 0, 0, 0.25 } },
        { true, -150, { { 0.24, 0.42, 0.84 }, { 0.58, 0.72, 0.95 }, 0, 0, 0.10 } },
        { true, -20, { { 0.32, 0.30, 0.74 }, { 0.98, 0.62, 0.36 }, 0.1, 0, 1 } },
        { true, 55, { { 0.14, 0.11, 0.38 }, { 0.52, 0.28, 0.58 }, 0.55, 0.4, 0.6 } },
        { true, 130, { { 0.04, 0.05, 0.16 }, { 0.10, 0.10, 0.30 }, 1, 1, 0 } },
    } };
    return table;
}

double seconds(const QDateTime& t) { return double(t.toMSecsSinceEpoch()) / 1000.0; }

double mix(double a, double b, double t) { return a + (b - a) * t; }

LiveBackdropPalette::RGB mix(const LiveBackdropPalette::RGB& a, const LiveBackdropPalette::RGB& b, double t)
{
    return { mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t) };
}

} // namespace

Sky LiveBackdropPalette::night()
{
    return keyframes().front().sky;
}

Sky LiveBackdropPalette::sky(const QDateTime& date, const std::optional<QDateTime>& sunrise,
                             const std::optional<QDateTime>& sunset)
{
    if (!date.isValid())
        return night();
    const double now = seconds(date);
    const double dayStart = seconds(date.date().startOfDay(date.timeZone()));
    const double rise = sunrise && sunrise->isValid() ? seconds(*sunrise) : dayStart + 23400;
    const double set = sunset && sunset->isValid() ? seconds(*sunset) : dayStart + 70200;

    struct Placed {
        double time;
        Sky sky;
    };
    // Seven keyframes plus an anchor two days before now and one two days after.
    std::array<Placed, 9> placed;
    placed[0] = { now - 172800, night() };
    for (size_t i = 0; i < 7; ++i) {
        const Keyframe& k = keyframes()[i];
        placed[i + 1] = { (k.afterSunset ? set : rise) + 60 * k.offsetMinutes, k.sky };
    }
    placed[8] = { now + 172800, night() };
    // Sun times in the wrong order still give a valid sky.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.time < b.time; });

    // The first keyframe strictly later than now; the one before it is therefore at or before now.
    const auto next = std::find_if(placed.begin(), placed.end(), [&](const Placed& k) { return k.time > now; });
    if (next == placed.end() || next == placed.begin())
        return night();
    const Placed& prev = *(next - 1);
    const double span = next->time - prev.time;
    // Spans under a second skip the division; the elapsed seconds are then below 1 already.
    double p = span >= 1 ? (now - prev.time) / span : now - prev.time;
    p = std::clamp(p, 0.0, 1.0);
    // Smoothstep, so the change slows down at each keyframe. With sunrise at 06:30 and now
    // 06:22:30, the span runs from 06:00 to 07:30, p is 1350 / 5400 = 0.25 and e is 0.15625, which
    // takes stars from 0.5 to about 0.42.
    const double e = p * p * (3 - 2 * p);

    Sky s;
    s.top = mix(prev.sky.top, next->sky.top, e);
    s.bottom = mix(prev.sky.bottom, next->sky.bottom, e);
    s.stars = mix(prev.sky.stars, next->sky.stars, e);
    s.aurora = mix(prev.sky.aurora, next->sky.aurora, e);
    s.horizon = mix(prev.sky.horizon, next->sky.horizon, e);
    return s;
}

} // namespace qv
