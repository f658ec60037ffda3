/*
 * Holds the arithmetic behind the tile's moving and measured pieces, as functions without state.
 * Callers pass in the time, so the same moment gives the same picture, and unusable times fall
 * back to a still one.
 */
#include "widgets/nowplaying/NowPlayingPieces.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace qv::NPPieces {

bool timelineRuns(double rate, const AnimationPace& pace, bool playing, bool reduceMotion)
{
    return playing && !reduceMotion && pace.fps(rate) > 0;
}

double glowLevel(double t, bool running)
{
    if (!running || !std::isfinite(t))
        return 0;
    // Shifts the sine into 0 to 1; one swell takes 2π / 1.4, about 4.5 s.
    return 0.5 + 0.5 * std::sin(1.4 * t);
}

std::array<double, 4> equalizerBars(double h, double t, bool running)
{
    static constexpr std::array<double, 4> still{0.55, 0.3, 0.7, 0.4};
    std::array<double, 4> out{};
    for (int i = 0; i < 4; ++i) {
        double level = still[size_t(i)];
        // Stays between 0.25 and 0.95, as the second factor is at least 0.44. At rest, h = 20
        // gives bars of 11, 6, 14 and 8.
        if (running && std::isfinite(t))
            level = std::abs(std::sin(1.7 * i + t * (0.37 * i + 2))) * 0.7 * (0.72 + 0.28 * std::sin(5.1 * t + 2.3 * i)) + 0.25;
        if (!(level >= 0.12))
            level = 0.12;
        level = std::min(level, 1.0);
        out[size_t(i)] = std::max(2.0, h * level);
    }
    return out;
}

kit::Weight measuredWeight(kit::Weight weight)
{
    using W = kit::Weight;
    switch (weight) {
    case W::Bold:
    case W::Semibold:
    case W::Medium:
    case W::Heavy:
    case W::Light:
        return weight;
    default:
        return W::Regular;
    }
}

QSizeF measure(const QString& text, double size, kit::Weight weight)
{
    const kit::ResolvedFont rf = kit::resolveFont(kit::Font::system(size, measuredWeight(weight)));
    if (!rf.valid)
        return {2, 0};
    const double w = kit::textAdvance(rf, text, false);
    return {std::ceil(w) + 2, std::ceil(rf.ascent + rf.descent)};
}

// One point of overflow is tolerated: 101 fits in 100, 102 does not.
bool fits(double textWidth, double boxWidth) { return boxWidth <= 0 || textWidth - boxWidth <= 1; }

double marqueePhase(double secondsSince2001, double textWidth)
{
    const double loop = textWidth + marqueeGap;
    if (!(loop > 0) || !std::isfinite(secondsSince2001))
        return 0;
    // A text of 172 loops over 200 points, so 10 s gives 300 mod 200 = 100.
    return std::fmod(secondsSince2001 * 30, loop);
}

double sliderLevel(double x, double trackWidth)
{
    // Five points at each end are inset: in a track of 110, x = 55 gives 50 / 100 = 0.5. The
    // minimum of 1 prevents division by zero in narrow tracks.
    const double level = (x - 5) / std::max(trackWidth - 10, 1.0);
    return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 0;
}

double since2001(qint64 msecsSinceEpoch)
{
    // 978307200 s: 2001-01-01 00:00:00 UTC.
    return double(msecsSinceEpoch) / 1000.0 - 978307200.0;
}

} // namespace qv::NPPieces
