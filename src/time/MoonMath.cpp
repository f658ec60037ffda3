/*
 * Every result starts from a day count d: short sine series give ecliptic longitudes of the Sun
 * and Moon, which are rotated into right ascension and declination. positionOn() turns those into
 * altitude and azimuth for an observer, and times() samples it through hourAltitude() to find
 * horizon crossings. illumination() compares the two bodies, and next() searches its phase for a
 * target. Angles are in radians unless marked otherwise, and nothing is kept between calls but the
 * constant phase table.
 */
#include "time/MoonMath.h"
#include "time/SunMath.h"

#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using namespace SkyAngles;
constexpr double kSunDistance = 149598000; // km

// Days since 2000-01-01 12:00 UTC.
double daysFromSeconds(double t) { return t * 1000 / 86400000 - 0.5 + 2440588 - 2451545; }

// The Unix epoch itself gives -10957.5; dates before noon on 2000-01-01 are negative.
double moonDays(const QDateTime& at) { return daysFromSeconds(double(at.toMSecsSinceEpoch()) / 1000.0); }

// The longitude is not reduced to one turn. Callers take its sine and cosine, or drop whole turns
// with floor.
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
    // atan2 keeps the quadrant, which a plain arctangent would lose. The Sun's ecliptic latitude
    // is taken as zero, so the latitude terms used for the Moon are absent.
    return {std::atan2(std::sin(l) * kCosObliquity, std::cos(l)), std::asin(std::sin(l) * kSinObliquity)};
}

struct Elements {
    // Stays in degrees because moonLongitude() adds its degree-valued sine terms to it and
    // converts the sum once.
    double meanLongitude; // degrees
    double elongation, sunAnomaly, moonAnomaly, latitudeArgument; // radians
};

Elements elements(double d)
{
    return {218.3164477 + 13.17639648 * d, (297.8501921 + 12.19074912 * d) * kRad,
            (357.5291092 + 0.98560028 * d) * kRad, (134.9633964 + 13.06499295 * d) * kRad,
            (93.272095 + 13.22935 * d) * kRad};
}

// The sine amplitudes are degrees, so the factor kRad must cover the whole sum. Like the Sun's,
// the result may span many turns.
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
    // The amplitudes add up to 5.86 degrees, so the latitude stays small and tan(b) below never
    // nears a pole.
    const double b = (5.128 * std::sin(f) + 0.281 * std::sin(mm + f) + 0.278 * std::sin(mm - f)
                      + 0.173 * std::sin(2 * dd - f))
                     * kRad;
    // The cosine amplitudes total 27560 km, which bounds the distance to 357441...412561 km; it
    // can't reach zero.
    const double dist = 385001 - 20905 * std::cos(mm) - 3699 * std::cos(2 * dd - mm) - 2956 * std::cos(2 * dd);
    const double ra = std::atan2(std::sin(l) * kCosObliquity - std::tan(b) * kSinObliquity, std::cos(l));
    const double dec = std::asin(std::sin(b) * kCosObliquity + std::cos(b) * kSinObliquity * std::sin(l));
    return {{ra, dec}, dist};
}

// The Moon's centre this far below the horizon at rise and set.
constexpr double kCentreDip = 0.0023212879051524586;

// Declared ahead because hourAltitude() needs it before its definition further down.
MoonMath::Position positionOn(double d, double latitude, double longitude);

// The centre's altitude `hours` after the start of the day, less the dip; by
// seconds, so that a day's search converts no zone.
double hourAltitude(double startSeconds, double hours, double latitude, double longitude)
{
    // Zero here means rise or set, positive means up. The altitude already includes refraction, so
    // the dip must not account for it again.
    return positionOn(daysFromSeconds(startSeconds + hours * 3600), latitude, longitude).altitude - kCentreDip;
}

} // namespace

std::optional<MoonMath::Phase> MoonMath::phase(int raw)
{
    // Checked before the cast, since another value would make a Phase that no case of title()
    // handles.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return Phase(raw);
}

const std::array<MoonMath::Phase, 4>& MoonMath::allPhases()
{
    // The order follows the raw values, so an index equals int(phase).
    static const std::array<Phase, 4> all{Phase::newMoon, Phase::firstQuarter, Phase::full, Phase::lastQuarter};
    return all;
}

QString MoonMath::title(Phase phase)
{
    switch (phase) {
    case Phase::newMoon:
        return L(QStringLiteral("moon.new"), QStringLiteral("New moon"));
    case Phase::firstQuarter:
        return L(QStringLiteral("moon.firstQuarter"), QStringLiteral("First quarter"));
    case Phase::full:
        return L(QStringLiteral("moon.full"), QStringLiteral("Full moon"));
    case Phase::lastQuarter:
        return L(QStringLiteral("moon.lastQuarter"), QStringLiteral("Last quarter"));
    }
    // Reached only by a Phase value outside the four enumerators.
    return {};
}

// Principal phases get a band 0.06 wide centred on their exact fraction; new moon's wraps round
// the cycle's end. A boundary belongs to the band above it: 0.22 is already the first quarter,
// 0.53 already waning gibbous.
QString MoonMath::name(double p)
{
    if (p < 0.03 || p >= 0.97)
        return L(QStringLiteral("moon.new"), QStringLiteral("New moon"));
    if (p < 0.22)
        return L(QStringLiteral("moon.waxingCrescent"), QStringLiteral("Waxing crescent"));
    if (p < 0.28)
        return L(QStringLiteral("moon.firstQuarter"), QStringLiteral("First quarter"));
    if (p < 0.47)
        return L(QStringLiteral("moon.waxingGibbous"), QStringLiteral("Waxing gibbous"));
    if (p < 0.53)
        return L(QStringLiteral("moon.full"), QStringLiteral("Full moon"));
    if (p < 0.72)
        return L(QStringLiteral("moon.waningGibbous"), QStringLiteral("Waning gibbous"));
    if (p < 0.78)
        return L(QStringLiteral("moon.lastQuarter"), QStringLiteral("Last quarter"));
    return L(QStringLiteral("moon.waningCrescent"), QStringLiteral("Waning crescent"));
}

MoonMath::Position MoonMath::position(const QDateTime& at, double latitude, double longitude)
{
    return positionOn(moonDays(at), latitude, longitude);
}

namespace {

MoonMath::Position positionOn(double d, double latitude, double longitude)
{
    const MoonCoords m = moonCoords(d);
    const double phi = latitude * kRad;
    // Sidereal angle plus longitude, east positive, less right ascension. It grows with d
    // unreduced, which is harmless as only its sine and cosine are used.
    const double hourAngle = (280.16 + 360.9856235 * d) * kRad + longitude * kRad - m.eq.ra;
    const double h = std::asin(std::sin(phi) * std::sin(m.eq.dec)
                               + std::cos(phi) * std::cos(m.eq.dec) * std::cos(hourAngle));
    // Refraction is evaluated at the horizon for anything below it, because the formula's
    // denominator would reach zero at about -0.089 rad. At h = 0 the correction is about 0.0084
    // rad, or 0.48 degrees.
    const double h0 = h > 0 ? h : 0;
    MoonMath::Position out;
    out.altitude = h + 0.0002967 / std::tan(h0 + 0.00312536 / (h0 + 0.08901179));
    out.azimuth = std::atan2(std::sin(hourAngle),
                             std::cos(hourAngle) * std::sin(phi) - std::tan(m.eq.dec) * std::cos(phi));
    out.distance = m.distance;
    return out;
}

} // namespace

MoonMath::Times MoonMath::times(const QDateTime& on, double latitude, double longitude, const QTimeZone& zone)
{
    // The calendar day is the one in `zone`, whatever zone `on` carries.
    const QDate day = on.toTimeZone(zone).date();
    const QDateTime start = day.startOfDay(zone);
    const QDateTime end = day.addDays(1).startOfDay(zone);
    // Days of 23 or 25 hours where the clocks change: the search covers the
    // whole local day and keeps nothing of the next.
    const double hours = start.isValid() && end.isValid() ? start.msecsTo(end) / 3600000.0 : 24.0;

    const double startSeconds = double(start.toMSecsSinceEpoch()) / 1000.0;
    std::optional<double> rise, set;
    // The end is exclusive, so a crossing exactly at the next midnight belongs to the next day. On
    // a 23-hour day a root at 23.4 is dropped.
    const auto accept = [hours](double at) { return at >= 0 && at < hours ? std::optional<double>(at) : std::nullopt; };
    double h0 = hourAltitude(startSeconds, 0, latitude, longitude);
    // Each pass covers the two hours from i - 1 to i + 1. An odd-length day makes the last window
    // overrun, which accept() trims.
    for (int i = 1; i - 1 < hours; i += 2) {
        const double h1 = hourAltitude(startSeconds, i, latitude, longitude);
        const double h2 = hourAltitude(startSeconds, i + 1, latitude, longitude);
        // Fits a*x*x + b*x + h1 through the altitudes at x = -1, 0 and 1; xe and ye are its
        // vertex. With altitudes -0.2, 0.1 and 0.2, a is -0.1, b is 0.2 and the roots are -0.414
        // and 2.414. Only the first lies in the window, so for i = 5 the Moon rises 4.586 hours
        // into the day.
        const double a = (h0 + h2) / 2 - h1;
        const double b = (h2 - h0) / 2;
        const double xe = -b / (2 * a);
        const double ye = (a * xe + b) * xe + h1;
        const double disc = b * b - 4 * a * h1;
        if (disc >= 0) {
            const double dx = std::sqrt(disc) / (2 * std::abs(a));
            const double x1 = xe - dx, x2 = xe + dx;
            const int roots = (std::abs(x1) <= 1 ? 1 : 0) + (std::abs(x2) <= 1 ? 1 : 0);
            if (roots == 1) {
                // x1 is the smaller root, so when exactly one is in the window it can only be
                // ruled out by lying below -1.
                const double x = x1 < -1 ? x2 : x1;
                if (const auto at = accept(i + x)) {
                    // Starting below the horizon, a single crossing must go upwards.
                    if (h0 < 0)
                        rise = at;
                    else
                        set = at;
                }
            } else if (roots == 2) {
                // Two crossings in one window: a vertex below the horizon means the Moon sets at
                // x1 and rises again at x2; otherwise it rises first.
                const auto r = accept(ye < 0 ? i + x2 : i + x1);
                const auto s = accept(ye < 0 ? i + x1 : i + x2);
                if (r)
                    rise = r;
                if (s)
                    set = s;
            }
        }
        if (rise && set)
            break;
        // The window's right edge is the next one's left edge, so its altitude is not computed
        // twice.
        h0 = h2;
    }

    Times out;
    // The hours are elapsed time from the day's start, not a clock reading, so they stay right
    // across a clock change.
    const auto instant = [&start](double h) { return start.addMSecs(qint64(std::llround(h * 3600000.0))); };
    if (rise)
        out.rise = instant(*rise);
    if (set)
        out.set = instant(*set);
    // With no crossing found, the altitude twelve hours into the day decides which single flag is
    // set.
    if (!rise && !set) {
        const bool up = hourAltitude(startSeconds, 12, latitude, longitude) > 0;
        out.alwaysUp = up;
        out.alwaysDown = !up;
    }
    return out;
}

QDateTime MoonMath::next(Phase phase, const QDateTime& after)
{
    const double target = int(phase) * 0.25;
    const auto offset = [target](const QDateTime& t) {
        const double v = illumination(t).phase - target;
        // Signed distance to the nearest whole cycle from the target, negative just before it. For
        // new moon a phase of 0.98 gives -0.02, so the wrap from 1 to 0 is an ordinary crossing.
        return v - std::round(v);
    };
    QDateTime cur = after;
    double sCur = offset(cur);
    // 320 steps of three hours span 40 days, longer than a lunar month.
    for (int step = 0; step < 320; ++step) {
        const QDateTime nxt = cur.addSecs(10800);
        const double sNext = offset(nxt);
        // A start exactly on the target has offset 0 and fails the first test. Three hours move
        // the phase by only about 0.004, far under the 0.25 bound.
        if (sCur < 0 && sNext >= 0 && std::abs(sNext - sCur) < 0.25) {
            QDateTime lo = cur, hi = nxt;
            // 24 halvings exceed the 10800000 ms of the interval, so it narrows to a millisecond.
            // `hi` stays on the reached side, which is why it is returned.
            for (int k = 0; k < 24; ++k) {
                const QDateTime mid = QDateTime::fromMSecsSinceEpoch(
                    lo.toMSecsSinceEpoch() + (hi.toMSecsSinceEpoch() - lo.toMSecsSinceEpoch()) / 2, Qt::UTC);
                const double v = illumination(mid).phase - target;
                if (v < std::round(v))
                    lo = mid;
                else
                    hi = mid;
            }
            return hi.toTimeZone(after.timeZone());
        }
        cur = nxt;
        sCur = sNext;
    }
    // Fallback when no crossing is found: 29.5 days later.
    return after.addSecs(2548800);
}

MoonMath::Illumination MoonMath::illumination(const QDateTime& at)
{
    const double d = moonDays(at);
    const Equatorial s = sunCoords(d);
    const MoonCoords m = moonCoords(d);
    // Rounding can push the cosine slightly past 1, where acos would return NaN.
    const double psi = std::acos(std::clamp(std::sin(s.dec) * std::sin(m.eq.dec)
                                                + std::cos(s.dec) * std::cos(m.eq.dec) * std::cos(s.ra - m.eq.ra),
                                            -1.0, 1.0));
    // The angle at the Moon between Sun and Earth. At psi = 0 it is pi and the lit fraction 0; at
    // psi = pi it is 0 and the fraction 1.
    const double i = std::atan2(kSunDistance * std::sin(psi), m.distance - kSunDistance * std::cos(psi));
    Illumination out;
    out.angle = std::atan2(std::cos(s.dec) * std::sin(s.ra - m.eq.ra),
                           std::sin(s.dec) * std::cos(m.eq.dec) - std::cos(s.dec) * std::sin(m.eq.dec) * std::cos(s.ra - m.eq.ra));
    out.fraction = (std::cos(i) + 1) * 0.5;
    // Taken from the longitude difference rather than the lit fraction, which can't tell waxing
    // from waning.
    const double x = (moonLongitude(d) - sunLongitude(d)) / (2 * M_PI);
    out.phase = x - std::floor(x);
    if (!(out.phase < 1)) // rounding of a value just below a whole cycle
        out.phase = 0;
    return out;
}

} // namespace qv
