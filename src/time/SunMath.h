#pragma once

#include <QDateTime>

namespace qv {

// Where the sun stands, to within a fraction of a degree (a low-precision
// solar almanac): altitude above the horizon and azimuth from north,
// clockwise, 0...360, in degrees.
class SunMath {
public:
    struct Position {
        double altitude = 0;
        double azimuth = 0;
    };
    static Position position(const QDateTime& at, double latitude, double longitude);
};

} // namespace qv
