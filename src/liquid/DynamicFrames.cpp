/*
 * Chooses which image of a multi-image picture to show. frameIndex() turns the style into a mode:
 * fixed modes go straight to the light or dark image, while the dynamic mode tries the time list,
 * then the sun list, then the system's appearance. Each index is checked against `count` before
 * use, with `primary` as the last resort. The sun's position is computed from the time zone, so no
 * location is needed.
 */
#include "liquid/DynamicFrames.h"

#include "time/SunMath.h"

#include <algorithm>
#include <cmath>

namespace qv {

DynamicFrames::Mode DynamicFrames::mode(const QString& style)
{
    const QString s = style.toLower();
    if (s == u"light")
        return Mode::light;
    if (s == u"dark")
        return Mode::dark;
    if (s == u"dynamic")
        return Mode::dynamic;
    // Any other text, the empty string included, follows the system.
    return Mode::followsSystem;
}

double DynamicFrames::latitudeOf(const QTimeZone& zone)
{
    static const char* const south[] = {
        "Australia/", "Antarctica/", "Pacific/Auckland", "Pacific/Fiji", "Pacific/Chatham", "America/Sao_Paulo",
        "America/Argentina", "America/Santiago", "America/Montevideo", "America/Asuncion", "America/La_Paz",
        "America/Lima", "Africa/Johannesburg", "Africa/Maputo", "Africa/Harare", "Africa/Windhoek",
        "Africa/Gaborone", "Indian/Mauritius"};
    const QByteArray id = zone.id();
    // Matched by prefix: "Australia/Sydney" gives -40, "Europe/Paris" gives 40.
    for (const char* prefix : south)
        if (id.startsWith(prefix))
            return -40;
    return 40;
}

DynamicFrames::Sun DynamicFrames::approximateSun(const QDateTime& at, const QTimeZone& zone)
{
    // The standard offset leaves out daylight saving, which would shift the longitude by 15
    // degrees. An offset of -18000 s is -5 h, so longitude -75; an invalid zone gives 0.
    const double standard = zone.isValid() ? zone.standardTimeOffset(at) : 0;
    const auto p = SunMath::position(at, latitudeOf(zone), standard / 3600.0 * 15);
    return {p.altitude, p.azimuth};
}

int DynamicFrames::frameIndex(const DynamicFrames& f, int count, int primary, const QString& style,
                              bool systemIsDark, const QDateTime& now, const QTimeZone& zone)
{
    const auto usable = [count](std::optional<int> i) { return i && *i >= 0 && *i < count; };
    // Without an explicit light or dark image, the highest sun stands for light and the lowest for
    // dark.
    const auto still = [&f](bool dark) -> std::optional<int> {
        if (f.bySun.isEmpty())
            return std::nullopt;
        QList<BySun> sorted = f.bySun;
        std::stable_sort(sorted.begin(), sorted.end(), [](const BySun& a, const BySun& b) { return a.altitude < b.altitude; });
        return dark ? sorted.first().index : sorted.last().index;
    };
    const auto appearance = [&](bool dark) {
        const std::optional<int> own = dark ? f.dark : f.light;
        if (usable(own))
            return *own;
        if (const auto s = still(dark); usable(s))
            return *s;
        return primary;
    };
    switch (mode(style)) {
    case Mode::light: return appearance(false);
    case Mode::dark: return appearance(true);
    case Mode::followsSystem: return appearance(systemIsDark);
    case Mode::dynamic: break;
    }
    if (!f.byTime.isEmpty()) {
        const QTime t = now.toTimeZone(zone.isValid() ? zone : QTimeZone::systemTimeZone()).time();
        const double fraction = (t.hour() * 3600 + t.minute() * 60 + t.second()) / 86400.0;
        // Before the day's first entry, the last one still holds from the evening before. With
        // entries at 0.25 and 0.75, 03:00 (0.125) shows the 0.75 image and noon (0.5) the 0.25
        // one. The backward search relies on the list being sorted.
        std::optional<int> chosen = f.byTime.last().index;
        for (auto it = f.byTime.crbegin(); it != f.byTime.crend(); ++it)
            if (it->time <= fraction) {
                chosen = it->index;
                break;
            }
        return usable(chosen) ? *chosen : primary;
    }
    if (!f.bySun.isEmpty()) {
        const Sun sun = approximateSun(now, zone);
        QList<BySun> side;
        // The sun passes the same altitude morning and afternoon; the azimuth, below 180 before it
        // crosses south, tells the two apart.
        for (const BySun& e : f.bySun)
            if ((e.azimuth < 180) == (sun.azimuth < 180))
                side.append(e);
        // Keeps `side` filled, so `best` is set when it is read below.
        if (side.isEmpty())
            side = f.bySun;
        const BySun* best = nullptr;
        for (const BySun& e : side)
            if (!best || std::abs(e.altitude - sun.altitude) < std::abs(best->altitude - sun.altitude))
                best = &e;
        return usable(best->index) ? best->index : primary;
    }
    return appearance(systemIsDark);
}

} // namespace qv
