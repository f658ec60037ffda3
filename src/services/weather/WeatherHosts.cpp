/*
 * Decides which host each weather service's requests go to. origin() reads the host's preference,
 * has acceptedOrigin() check it and falls back to defaultOrigin() when it is missing or refused.
 * Only scheme, host and port survive the check, so a preference cannot add a path, a query or
 * credentials to a request. hostNames() resolves through the same origin(), which keeps the list
 * shown to the user in step with what the resolver hands out.
 */
#include "services/weather/WeatherHosts.h"

#include "services/weather/WeatherLog.h"
#include "settings/Preferences.h"

#include <QHostAddress>

namespace qv::WeatherHosts {

// The order here is the order of hostNames(). A new Host belongs in this list as well as in both
// switches below, or the listed names would leave it out.
QList<Host> all()
{
    return {Host::forecast, Host::airQuality, Host::geocoding, Host::reverseGeocoding, Host::ipProvider1,
            Host::ipProvider2, Host::ipProvider3, Host::nws, Host::dwd, Host::noaaRadar, Host::baseMap};
}

// These strings are the names the values are stored under, so changing one orphans a value already
// saved.
QString preferenceKey(Host host)
{
    const QString prefix = QStringLiteral("quorvane.weather.host.");
    switch (host) {
    case Host::forecast: return prefix + QStringLiteral("forecast");
    case Host::airQuality: return prefix + QStringLiteral("airQuality");
    case Host::geocoding: return prefix + QStringLiteral("geocoding");
    case Host::reverseGeocoding: return prefix + QStringLiteral("reverseGeocoding");
    case Host::ipProvider1: return prefix + QStringLiteral("ipProviders.1");
    case Host::ipProvider2: return prefix + QStringLiteral("ipProviders.2");
    case Host::ipProvider3: return prefix + QStringLiteral("ipProviders.3");
    case Host::nws: return prefix + QStringLiteral("nws");
    case Host::dwd: return prefix + QStringLiteral("dwd");
    case Host::noaaRadar: return prefix + QStringLiteral("noaaRadar");
    case Host::baseMap: return prefix + QStringLiteral("baseMap");
    }
    return QString();
}

QString defaultOrigin(Host host)
{
    switch (host) {
    case Host::forecast: return QStringLiteral("https://api.open-meteo.com");
    case Host::airQuality: return QStringLiteral("https://air-quality-api.open-meteo.com");
    case Host::geocoding: return QStringLiteral("https://geocoding-api.open-meteo.com");
    case Host::reverseGeocoding: return QString();
    case Host::ipProvider1: return QStringLiteral("https://ipapi.co");
    case Host::ipProvider2: return QStringLiteral("https://ipwho.is");
    case Host::ipProvider3: return QStringLiteral("https://ipinfo.io");
    case Host::nws: return QStringLiteral("https://api.weather.gov");
    case Host::dwd: return QStringLiteral("https://maps.dwd.de");
    case Host::noaaRadar: return QStringLiteral("https://opengeo.ncep.noaa.gov");
    case Host::baseMap: return QStringLiteral("https://tile.openstreetmap.org");
    }
    return QString();
}

// setAddress() only parses numeric addresses and looks no name up, so apart from "localhost" a
// name that merely resolves to this computer does not count as loopback.
static bool isLoopback(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// Builds a new URL from the checked parts instead of returning the parsed one. A text with port
// 8443 and a final slash keeps the port and loses the slash; one with the path "/v1" is refused.
QUrl acceptedOrigin(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QUrl();
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return QUrl();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopback(url.host())))
        return QUrl();
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    if (url.port() != -1)
        origin.setPort(url.port());
    return origin;
}

QUrl origin(Host host, const Preferences& preferences)
{
    const QString key = preferenceKey(host);
    const QString fallback = defaultOrigin(host);
    if (!preferences.contains(key))
        return fallback.isEmpty() ? QUrl() : QUrl(fallback);
    const QString text = preferences.stringValue(key);
    // Blank text switches this one service off. For another host, blank text fails
    // acceptedOrigin() and brings the default back with a warning.
    if (host == Host::reverseGeocoding && text.trimmed().isEmpty())
        return QUrl();
    const QUrl accepted = acceptedOrigin(text);
    if (accepted.isEmpty()) {
        qCWarning(lcWeather) << "The weather host preference" << key
                             << "is not an https origin; the default host is used.";
        return fallback.isEmpty() ? QUrl() : QUrl(fallback);
    }
    return accepted;
}

// Works on a plain key instead of a Host. Blank text means no "off" here, and the fallback is
// returned without passing through acceptedOrigin().
QUrl preferredOrigin(const Preferences& preferences, const QString& key, const QString& fallback)
{
    if (preferences.contains(key)) {
        const QUrl accepted = acceptedOrigin(preferences.stringValue(key));
        if (!accepted.isEmpty())
            return accepted;
        qCWarning(lcWeather) << "The host preference" << key << "is not an https origin; the default host is used.";
    }
    return QUrl(fallback);
}

QUrl origin(Host host)
{
    return origin(host, Preferences::standard());
}

QStringList hostNames()
{
    QStringList names;
    for (Host host : all()) {
        const QString name = origin(host).host();
        // Skips services that are off, and names a host once even when several services share it.
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

} // namespace qv::WeatherHosts
