#include "services/weather/WxAirQuality.h"

#include "settings/Localization.h"

namespace qv {

WxAirQuality::Band WxAirQuality::band() const
{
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

} // namespace qv
