/*
 * Sorts an air quality index into one of six bands and gives each band a translated title and a
 * colour. Both lookups take the band and not the index, so the limits live in band() alone.
 */
#include "services/weather/WxAirQuality.h"

#include "settings/Localization.h"

namespace qv {

WxAirQuality::Band WxAirQuality::band() const
{
    // The tests must run upward, since the first match wins. Each limit belongs to the band above
    // it: 19 is good, 20 is fair, 99 is very poor and 100 is extreme. A negative index counts as
    // good.
    if (index < 20) return Band::good;
    if (index < 40) return Band::fair;
    if (index < 60) return Band::moderate;
    if (index < 80) return Band::poor;
    if (index < 100) return Band::veryPoor;
    return Band::extreme;
}

QString WxAirQuality::title(Band band)
{
    switch (band) {
    case Band::good: return L(QStringLiteral("weather.aqi.good"), QStringLiteral("Good"));
    case Band::fair: return L(QStringLiteral("weather.aqi.fair"), QStringLiteral("Fair"));
    case Band::moderate: return L(QStringLiteral("weather.aqi.moderate"), QStringLiteral("Moderate"));
    case Band::poor: return L(QStringLiteral("weather.aqi.poor"), QStringLiteral("Poor"));
    case Band::veryPoor: return L(QStringLiteral("weather.aqi.veryPoor"), QStringLiteral("Very poor"));
    case Band::extreme: return L(QStringLiteral("weather.aqi.extreme"), QStringLiteral("Extremely poor"));
    }
    return QString();
}

QColor WxAirQuality::color(Band band)
{
    switch (band) {
    case Band::good: return QColor::fromRgbF(0.31f, 0.78f, 0.75f);
    case Band::fair: return QColor::fromRgbF(0.5f, 0.8f, 0.51f);
    case Band::moderate: return QColor::fromRgbF(0.95f, 0.8f, 0.3f);
    case Band::poor: return QColor::fromRgbF(0.95f, 0.51f, 0.35f);
    case Band::veryPoor: return QColor::fromRgbF(0.83f, 0.29f, 0.35f);
    case Band::extreme: return QColor::fromRgbF(0.6f, 0.24f, 0.44f);
    }
    // A value outside the enum gets the same colour as good.
    return QColor::fromRgbF(0.31f, 0.78f, 0.75f);
}

} // namespace qv
