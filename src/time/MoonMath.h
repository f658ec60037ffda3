#pragma once

#include <QDateTime>

namespace qv {

// The Moon's phase as seen from the Earth, by the low-precision mean elements
// and largest periodic terms of the lunar series. Pure functions, safe from
// any thread; every moon drawing and value asks here.
class MoonMath {
public:
    struct Illumination {
        double phase = 0;    // share of the lunar cycle, 0 <= phase < 1: 0 new, 0.5 full
        double fraction = 0; // lit part of the disc, 0...1
        double angle = 0;    // bright limb's position angle, radians from north towards east
        bool operator==(const Illumination&) const = default;
    };

    static Illumination illumination(const QDateTime& at);
};

} // namespace qv
