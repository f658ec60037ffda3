/*
 * Turns an instant and a place into the sun's altitude and azimuth, and a day into the instants
 * when the sun passes set altitudes. Both paths convert Qt time to days since the J2000 epoch and
 * share the mean anomaly and ecliptic longitude; times() then converts back and asks position()
 * for the noon altitude. Angles are radians inside and degrees at the interface, with east
 * longitudes positive.
 */
#include "time/SunMath.h"

#include <cmath>
#include <numbers>

namespace qv {

namespace {

using namespace SkyAngles;
constexpr double kJ1970 = 2440588;
constexpr double kJ2000 = 2451545;
constexpr double kDayMs = 86400000;
constexpr double kJ0 = 0.0009;
constexpr double kPerihelion = 1.796593062783907;

// Days since 2000-01-01 12:00 UTC, negative before it. Julian days begin at noon, hence the half
// day: that instant is 10957.5 Unix days, and 10957.5 - 0.5 + 2440588 - 2451545 = 0.
double dayNumber(const QDateTime& at)
{
    return double(at.toMSecsSinceEpoch()) / kDayMs - 0.5 + kJ1970 - kJ2000;
}

QDateTime fromJulian(double j)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((j + 0.5 - kJ1970) * kDayMs)), Qt::UTC);
}

double meanAnomaly(double d) { return (357.5291 + 0.98560028 * d) * kRad; }

double eclipticLongitude(double m)
{
    const double centre = (1.9148 * std::sin(m) + 0.02 * std::sin(2 * m) + 0.0003 * std::sin(3 * m)) * kRad;
    return m + centre + kPerihelion + std::numbers::pi;
}

} // namespace

SunMath::Position SunMath::position(const QDateTime& at, double latitude, double longitude)
{
    const double d = dayNumber(at);
    const double l = eclipticLongitude(meanAnomaly(d));
    const double dec = std::asin(kSinObliquity * std::sin(l));
    const double ra = std::atan2(kCosObliquity * std::sin(l), std::cos(l));
    // Sidereal angle less right ascension gives the hour angle. It may span many turns, as only
    // its sine and cosine are used.
    const double h = (280.16 + 360.9856235 * d) * kRad + longitude * kRad - ra;
    const double phi = latitude * kRad;
    Position p;
    p.altitude = std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(h)) / kRad;
    // atan2 measures from south, so half a turn makes it count from north.
    double az = std::atan2(std::sin(h), std::cos(h) * std::sin(phi) - std::tan(dec) * std::cos(phi)) / kRad + 180;
    az = std::fmod(az, 360.0);
    if (az < 0)
        az += 360;
    // fmod can round a value just below 360 up to it.
    p.azimuth = az >= 360 ? 0 : az;
    return p;
}

SunMath::Times SunMath::times(const QDateTime& on, double latitude, double longitude)
{
    const double lw = -longitude * kRad;
    const double phi = latitude * kRad;
    const double d = dayNumber(on);
    // Whole number of the solar day; rounding picks the transit nearest to the given instant.
    const double n = std::round(d - kJ0 - lw / (2 * std::numbers::pi));
    const double ds = kJ0 + lw / (2 * std::numbers::pi) + n;
    const double m = meanAnomaly(ds);
    const double l = eclipticLongitude(m);
    const double dec = std::asin(kSinObliquity * std::sin(l));
    const double correction = 0.0053 * std::sin(m) - 0.0069 * std::sin(2 * l);
    const double jNoon = kJ2000 + ds + correction;

    Times t;
    t.noon = fromJulian(jNoon);
    const auto crossing = [&](double sinH, std::optional<QDateTime>& morning, std::optional<QDateTime>& evening) {
        // Cosine of the hour angle at which the sun has the wanted altitude. Above 1 the sun stays
        // below that altitude all day, below -1 it stays above, and both events remain empty.
        const double c = (sinH - std::sin(phi) * std::sin(dec)) / (std::cos(phi) * std::cos(dec));
        if (!(std::abs(c) <= 1)) // also refuses NaN and infinity at the poles
            return;
        const double w = std::acos(c);
        const double jSet = kJ2000 + kJ0 + (lw + w) / (2 * std::numbers::pi) + n + correction;
        // The morning event mirrors the evening one about noon.
        morning = fromJulian(jNoon - (jSet - jNoon));
        evening = fromJulian(jSet);
    };
    crossing(-0.01453808050249695, t.sunrise, t.sunset);
    crossing(-0.10452846326765347, t.dawn, t.dusk);
    crossing(-0.0697564737441253, t.blueEnd, t.blueStart);
    crossing(0.10452846326765347, t.goldenEnd, t.golden);
    t.noonAltitude = position(t.noon, latitude, longitude).altitude;
    return t;
}

QDateTime SunMath::middle(const QDateTime& of, const QTimeZone& zone)
{
    const QDateTime local = of.toTimeZone(zone);
    const QDateTime start = local.date().startOfDay(zone);
    if (!start.isValid())
        return of;
    // Twelve hours of elapsed time, so a day with a clock change still has its
    // middle twelve hours after its start.
    return start.addSecs(12 * 3600);
}

} // namespace qv
