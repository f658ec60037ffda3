#pragma once

#include "settings/AnimationPace.h"

#include <QDateTime>
#include <optional>

namespace qv {

// How the countdown's status dot is drawn: still, as a layer animation
// (the live desktop), or redrawn by a paced timeline.
struct CountdownPulseDot {
    enum class Rendering { still, layer, paced };

    Rendering rendering = Rendering::still;
    // The paced redraws per second (paced only).
    double rate = 0;
    // The layer animation's preferred rate (the paced drawing's); 0: no preference.
    double frameRate = 0;

    // Paused and capped(≤ 0) give no rate; efficient 8; smooth 20; capped(x) at most 20.
    static std::optional<double> rateFor(const AnimationPace& pace);
    static CountdownPulseDot choose(const AnimationPace& pace, bool reduceMotion, bool liveSurface,
                                    bool layersAtAnyPace, bool snapshot);

    // The breath w(φ) = (1 − cos πφ) / 2 with φ = phase(now): the same
    // moment gives every dot one phase, and the dot glides between frames.
    static double breath(const QDateTime& now);
    // Seconds (to the millisecond) since 2001-01-01 UTC, mod 2.
    static double phase(const QDateTime& now);
    static double opacity(double breath) { return 0.35 + 0.5 * breath; }
    static constexpr double stillOpacity = 0.55;
    static constexpr double side = 6;
};

} // namespace qv
