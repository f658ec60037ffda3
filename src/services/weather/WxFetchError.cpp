/*
 * Gives each fetch error a fixed name and a localised line for the user. The name keeps all errors
 * apart, while the message joins several of them into one text.
 */
#include "services/weather/WxFetchError.h"

#include "settings/Localization.h"

namespace qv::WxFetchErrors {

QString name(WxFetchError error)
{
    switch (error) {
    case WxFetchError::badURL: return QStringLiteral("badURL");
    case WxFetchError::badStatus: return QStringLiteral("badStatus");
    case WxFetchError::malformed: return QStringLiteral("malformed");
    case WxFetchError::undecodable: return QStringLiteral("undecodable");
    case WxFetchError::tooLarge: return QStringLiteral("tooLarge");
    case WxFetchError::offline: return QStringLiteral("offline");
    case WxFetchError::timedOut: return QStringLiteral("timedOut");
    case WxFetchError::network: return QStringLiteral("network");
    }
    // The switch has no default, so a compiler can warn when a new error lacks a name; a value
    // outside the enumeration gives a null string.
    return QString();
}

QString message(WxFetchError error)
{
    switch (error) {
    case WxFetchError::offline:
        return L(QStringLiteral("weather.err.offline"), QStringLiteral("You\u2019re offline"));
    case WxFetchError::timedOut:
        return L(QStringLiteral("weather.err.timeout"), QStringLiteral("Request timed out"));
    case WxFetchError::network:
        return L(QStringLiteral("weather.err.network"), QStringLiteral("Network error"));
    case WxFetchError::malformed:
        return L(QStringLiteral("weather.err.malformed"), QStringLiteral("The weather service sent impossible values"));
    // badURL, badStatus, undecodable and tooLarge share this text. A newly added error also ends
    // up here without a compiler warning.
    default:
        return L(QStringLiteral("weather.err.unavailable"), QStringLiteral("Weather data unavailable"));
    }
}

} // namespace qv::WxFetchErrors
