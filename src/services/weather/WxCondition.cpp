/*
 * Converts between sky conditions, their fixed names, localised texts and WMO codes. fromName has
 * no table of its own: it walks all() and compares with name(), so a new condition must be added
 * to both before it can be read back.
 */
#include "services/weather/WxCondition.h"

#include "settings/Localization.h"

namespace qv::WxConditions {

QList<WxCondition> all()
{
    return {WxCondition::clear, WxCondition::clouds, WxCondition::rain, WxCondition::snow};
}

QString name(WxCondition condition)
{
    switch (condition) {
    case WxCondition::clear: return QStringLiteral("clear");
    case WxCondition::clouds: return QStringLiteral("clouds");
    case WxCondition::rain: return QStringLiteral("rain");
    case WxCondition::snow: return QStringLiteral("snow");
    }
    return QStringLiteral("clouds");
}

std::optional<WxCondition> fromName(const QString& text)
{
    // The match is exact, so "Rain" or an empty text finds nothing and the caller decides on a
    // fallback.
    for (WxCondition c : all())
        if (name(c) == text)
            return c;
    return std::nullopt;
}

QString text(WxCondition condition)
{
    switch (condition) {
    case WxCondition::clear: return L(QStringLiteral("weather.cond.clear"), QStringLiteral("Clear"));
    case WxCondition::clouds: return L(QStringLiteral("weather.cond.clouds"), QStringLiteral("Partly Cloudy"));
    case WxCondition::rain: return L(QStringLiteral("weather.cond.rain"), QStringLiteral("Rain"));
    case WxCondition::snow: return L(QStringLiteral("weather.cond.snow"), QStringLiteral("Snow"));
    }
    return QString();
}

WxCondition fromWmo(long long code)
{
    if (code == 0 || code == 1)
        return WxCondition::clear;
    if ((code >= 51 && code <= 67) || (code >= 80 && code <= 82) || (code >= 95 && code <= 99))
        return WxCondition::rain;
    if ((code >= 71 && code <= 77) || code == 85 || code == 86)
        return WxCondition::snow;
    // Whatever the ranges above leave out lands here: 2, 3 and 45, the gaps such as 70 and 90, and
    // also negative codes. Check isWmoCode first where such a code must not pass as a reading.
    return WxCondition::clouds;
}

bool isWmoCode(long long code)
{
    return code >= 0 && code <= 99;
}

} // namespace qv::WxConditions
