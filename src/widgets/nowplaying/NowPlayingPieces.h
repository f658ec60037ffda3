#pragma once

#include "kit/Font.h"
#include "settings/AnimationPace.h"

#include <QSizeF>
#include <QString>
#include <array>

namespace qv::NPPieces {

// The frame rate of the cover glow and the equalizer (12 at full pace) and of
// a scrolling title (20).
constexpr double glowRate = 12;
constexpr double marqueeRate = 20;
// Whether a paced timeline of preferred rate `rate` runs: something plays,
// motion is allowed and the pace gives it frames.
bool timelineRuns(double rate, const AnimationPace& pace, bool playing, bool reduceMotion);

// The glow level g at time t (seconds since 2001): 0 while still.
double glowLevel(double t, bool running);
// The equalizer's four bar heights for a bar area of height h.
std::array<double, 4> equalizerBars(double h, double t, bool running);

// A line's size in one row of the system font: ceil(width) + 2 by ceil(height).
QSizeF measure(const QString& text, double size, kit::Weight weight);
// The weight measured with: bold, semibold, medium, heavy and light as they
// are, every other weight regular.
kit::Weight measuredWeight(kit::Weight weight);
// Whether a line of width `textWidth` fits a box (not measured yet: it fits).
bool fits(double textWidth, double boxWidth);
// The scroll phase: 30 points a second from the wall clock, over a loop of
// the text and a 28-point gap.
double marqueePhase(double secondsSince2001, double textWidth);
constexpr double marqueeGap = 28;
constexpr double marqueeFade = 8;

// The level a press or drag at `x` in a volume track of `trackWidth` points sets.
double sliderLevel(double x, double trackWidth);

// Seconds since 1 January 2001 (UTC) of a wall time in milliseconds since 1970.
double since2001(qint64 msecsSinceEpoch);

} // namespace qv::NPPieces
