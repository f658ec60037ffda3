#include "time/MoonMath.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kSinObliquity = 0.39778370349342274;
constexpr double kCosObliquity = 0.9174792233260962;
constexpr double kSunDistance = 149598000; // km

// Days since 2000-01-01 12:00 UTC.
double moonDays(const QDateTime& at)
{
    const double t = double(at.toMSecsSinceEpoch()) / 1000.0;
    return t * 1000 / 86400000 - 0.5 + 2440588 - 2451545;
}

double sunLongitude(double d)
{
    const double m = (357.5291 + 0.98560028 * d) * kRad;
    const double c = (1.9148 * std::sin(m) + 0.02 * std::sin(2 * m) + 0.0003 * std::sin(3 * m)) * kRad;
    return m + c + 1.796593062783907 + M_PI;
}

struct Equatorial {
    double ra = 0;
    double dec = 0;
};

Equatorial sunCoords(double d)
{
    const double l = sunLongitude(d);
    return {std::atan2(std::sin(l) * kCosObliquity, std::cos(l)), std::asin(std::sin(l) * kSinObliquity)};
}

struct Elements {
    double meanLongitude; // degrees
    double elongation, sunAnomaly, moonAnomaly, latitudeArgument; // radians
};

Elements elements(double d)
{
    return {218.3164477 + 13.17639648 * d, (297.8501921 + 12.19074912 * d) * kRad,
            (357.5291092 + 0.98560028 * d) * kRad, (134.9633964 + 13.06499295 * d) * kRad,
            (93.272095 + 13.22935 * d) * kRad};
}

double moonLongitude(double d)
{
    const Elements e = elements(d);
    return (e.meanLongitude + 6.289 * std::sin(e.moonAnomaly) + 1.274 * std::sin(2 * e.elongation - e.moonAnomaly)
            + 0.658 * std::sin(2 * e.elongation) + 0.214 * std::sin(2 * e.moonAnomaly) - 0.186 * std::sin(e.sunAnomaly)
            - 0.114 * std::sin(2 * e.latitudeArgument))
           * kRad;
}

struct MoonCoords {
    Equatorial eq;
    double distance = 0; // km
};

MoonCoords moonCoords(double d)
{
    const Elements e = elements(d);
    const double l = moonLongitude(d);
    const double f = e.latitudeArgument, mm = e.moonAnomaly, dd = e.elongation;
    const double b = (5.128 * std::sin(f) + 0.281 * std::sin(mm + f) + 0.278 * std::sin(mm - f)
                      + 0.173 * std::sin(2 * dd - f))
                     * kRad;
    const double dist = 385001 - 20905 * std::cos(mm) - 3699 * std::cos(2 * dd - mm) - 2956 * std::cos(2 * dd);
    const double ra = std::atan2(std::sin(l) * kCosObliquity - std::tan(b) * kSinObliquity, std::cos(l));
    const double dec = std::asin(std::sin(b) * kCosObliquity + std::cos(b) * kSinObliquity * std::sin(l));
    return {{ra, dec}, dist};
}

} // namespace

MoonMath::Illumination MoonMath::illumination(const QDateTime& at)
{
    const double d = moonDays(at);
    const Equatorial s = sunCoords(d);
    const MoonCoords m = moonCoords(d);
    const double psi = std::acos(std::clamp(std::sin(s.dec) * std::sin(m.eq.dec)
                                                + std::cos(s.dec) * std::cos(m.eq.dec) * std::cos(s.ra - m.eq.ra),
                                            -1.0, 1.0));
    const double i = std::atan2(kSunDistance * std::sin(psi), m.distance - kSunDistance * std::cos(psi));
    Illumination out;
    out.angle = std::atan2(std::cos(s.dec) * std::sin(s.ra - m.eq.ra),
                           std::sin(s.dec) * std::cos(m.eq.dec) - std::cos(s.dec) * std::sin(m.eq.dec) * std::cos(s.ra - m.eq.ra));
    out.fraction = (std::cos(i) + 1) * 0.5;
    const double x = (moonLongitude(d) - sunLongitude(d)) / (2 * M_PI);
    out.phase = x - std::floor(x);
    if (!(out.phase < 1)) // rounding of a value just below a whole cycle
        out.phase = 0;
    return out;
}

} // namespace qv
