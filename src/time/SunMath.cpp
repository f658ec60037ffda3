#include "time/SunMath.h"

#include <cmath>
#include <numbers>

namespace qv {

SunMath::Position SunMath::position(const QDateTime& at, double latitude, double longitude)
{
    constexpr double rad = std::numbers::pi / 180;
    const double d = (at.toMSecsSinceEpoch() / 1000.0) / 86400.0 - 10957.5; // days since J2000.0
    const double g = (357.529 + 0.98560028 * d) * rad;
    const double q = 280.459 + 0.98564736 * d;
    const double lambda = (q + 1.915 * std::sin(g) + 0.020 * std::sin(2 * g)) * rad;
    const double e = (23.439 - 0.00000036 * d) * rad;
    const double ra = std::atan2(std::cos(e) * std::sin(lambda), std::cos(lambda));
    const double dec = std::asin(std::sin(e) * std::sin(lambda));
    const double gmst = std::fmod(280.46061837 + 360.98564736629 * d, 360.0);
    const double hourAngle = (gmst + longitude) * rad - ra;
    const double lat = latitude * rad;
    const double altitude =
        std::asin(std::sin(lat) * std::sin(dec) + std::cos(lat) * std::cos(dec) * std::cos(hourAngle));
    double azimuth = std::atan2(-std::sin(hourAngle), std::tan(dec) * std::cos(lat) - std::sin(lat) * std::cos(hourAngle));
    azimuth = std::fmod(azimuth / rad + 360, 360);
    return {altitude / rad, azimuth};
}

} // namespace qv
