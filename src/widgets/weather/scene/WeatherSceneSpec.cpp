/*
 * Turns weather settings and readings into the small discrete values that describe an animated
 * sky, and turns those values into text. The rawValue and fromRaw pairs convert enums to setting
 * strings and back, with fromRaw searching by rawValue so each spelling is written once. The stage
 * fills a spec using the intensity, wind and twilight steps, and key() then joins its fields into
 * one string that also feeds the hash. The functions keep no state, so they can be called in any
 * order.
 */
#include "widgets/weather/scene/WeatherSceneSpec.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace qv {

QList<WeatherSceneStyle> WeatherSceneStyles::all()
{
    // fromRaw searches this list, so a style left out here could not be read back from its text.
    return {WeatherSceneStyle::natural, WeatherSceneStyle::glass, WeatherSceneStyle::calm, WeatherSceneStyle::classic};
}

QString WeatherSceneStyles::rawValue(WeatherSceneStyle style)
{
    switch (style) {
    case WeatherSceneStyle::natural:
        return QStringLiteral("natural");
    case WeatherSceneStyle::glass:
        return QStringLiteral("glass");
    case WeatherSceneStyle::calm:
        return QStringLiteral("calm");
    case WeatherSceneStyle::classic:
        return QStringLiteral("classic");
    }
    return QStringLiteral("natural");
}

std::optional<WeatherSceneStyle> WeatherSceneStyles::fromRaw(const QString& raw)
{
    for (WeatherSceneStyle s : all())
        if (rawValue(s) == raw)
            return s;
    return std::nullopt;
}

QString WeatherIntensities::rawValue(WeatherIntensity intensity)
{
    switch (intensity) {
    case WeatherIntensity::light:
        return QStringLiteral("light");
    case WeatherIntensity::heavy:
        return QStringLiteral("heavy");
    case WeatherIntensity::normal:
        break;
    }
    return QStringLiteral("normal");
}

std::optional<WeatherIntensity> WeatherIntensities::fromRaw(const QString& raw)
{
    for (WeatherIntensity i : {WeatherIntensity::light, WeatherIntensity::normal, WeatherIntensity::heavy})
        if (rawValue(i) == raw)
            return i;
    // Unknown text gives no value rather than normal, which lets the stage fall back to the live
    // weather code.
    return std::nullopt;
}

WeatherIntensity WeatherIntensities::from(std::optional<long long> code)
{
    if (!code)
        return WeatherIntensity::normal;
    switch (*code) {
    case 55: case 57: case 65: case 67: case 75: case 82: case 86: case 95: case 96: case 99:
        return WeatherIntensity::heavy;
    case 51: case 53: case 56: case 61: case 66: case 71: case 77: case 80: case 85:
        return WeatherIntensity::light;
    // Codes in neither list count as normal: 61 is light, 63 lands here and 65 is heavy.
    default:
        return WeatherIntensity::normal;
    }
}

QString WeatherSceneLevels::rawValue(WeatherSceneLevel level)
{
    switch (level) {
    case WeatherSceneLevel::full:
        return QStringLiteral("full");
    case WeatherSceneLevel::off:
        return QStringLiteral("off");
    case WeatherSceneLevel::soft:
        break;
    }
    return QStringLiteral("soft");
}

std::optional<WeatherSceneLevel> WeatherSceneLevels::fromRaw(const QString& raw)
{
    for (WeatherSceneLevel l : {WeatherSceneLevel::full, WeatherSceneLevel::soft, WeatherSceneLevel::off})
        if (rawValue(l) == raw)
            return l;
    return std::nullopt;
}

// A new field must be added here too, or specs that differ only in it would share a key.
QString WeatherSceneSpec::key() const
{
    QString k = WxConditions::name(condition);
    k += isNight ? QStringLiteral("|n|") : QStringLiteral("|d|");
    k += WeatherSceneLevels::rawValue(level) + u'|';
    k += WeatherSceneStyles::rawValue(style) + u'|';
    k += WeatherIntensities::rawValue(intensity) + u'|';
    k += thunder ? QStringLiteral("t|w") : QStringLiteral("-|w");
    // A dash marks unknown wind, keeping it distinct from a known calm, written as 0.
    k += wind ? QString::number(*wind) : QStringLiteral("-");
    k += fog ? QStringLiteral("|f|") : QStringLiteral("|-|");
    k += QString::number(twilight);
    k += dusk ? u'd' : u'a';
    return k;
}

std::optional<int> WeatherSceneSpec::windStep(std::optional<double> kmh, std::optional<double> from)
{
    if (!kmh || !std::isfinite(*kmh) || *kmh < 0)
        return std::nullopt;
    // Calm wins before direction is looked at, so step 0 never carries a sign.
    if (*kmh < 8)
        return 0;
    const int size = *kmh < 20 ? 1 : *kmh < 38 ? 2 : 3;
    if (!from || !std::isfinite(*from))
        return size;
    // Wind at 25 km/h from 270 degrees has sine -1 and gives -2; from 350 degrees the sine is
    // about -0.17, so it stays 2.
    return std::sin(*from * M_PI / 180) < -0.2 ? -size : size;
}

std::pair<int, bool> WeatherSceneSpec::twilightStep(const QDateTime& at, const std::optional<QDateTime>& sunrise,
                                                const std::optional<QDateTime>& sunset)
{
    constexpr double far = std::numeric_limits<double>::infinity();
    const auto distance = [&](const std::optional<QDateTime>& e) {
        // A missing or invalid time is infinitely far away, so it can't produce a twilight step.
        if (!e || !e->isValid() || !at.isValid())
            return far;
        return std::abs(double(at.msecsTo(*e)) / 1000.0);
    };
    const double rise = distance(sunrise);
    const double set = distance(sunset);
    const double nearer = std::min(rise, set);
    // Both limits are inclusive seconds, before or after the event: 20 minutes gives 2, 30 gives
    // 1, 46 gives 0.
    const int step = nearer <= 1200 ? 2 : nearer <= 2700 ? 1 : 0;
    // A tie counts as sunset, also when both times are unknown: the result is then step 0 with
    // true.
    return {step, set <= rise};
}

size_t qHash(const WeatherSceneSpec& spec, size_t seed)
{
    return qHash(spec.key(), seed);
}

} // namespace qv
