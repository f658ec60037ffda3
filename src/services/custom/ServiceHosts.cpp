#include "services/custom/ServiceHosts.h"

#include "services/github/GitHubService.h"
#include "services/markets/MarketHosts.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"

namespace qv::ServiceHosts {

QList<Host> all()
{
    return {Host::forecast, Host::github,    Host::crypto,   Host::currency,      Host::hackerNews, Host::iss,
            Host::holidays, Host::launches,  Host::wikimedia, Host::quakes,       Host::metals,     Host::newsroom,
            Host::steam,    Host::cryptoWeb, Host::hackerNewsWeb, Host::issWeb,   Host::launchesWeb, Host::steamWeb};
}

static QString customName(Host host)
{
    switch (host) {
    case Host::hackerNews: return QStringLiteral("hackerNews");
    case Host::iss: return QStringLiteral("iss");
    case Host::holidays: return QStringLiteral("holidays");
    case Host::launches: return QStringLiteral("launches");
    case Host::wikimedia: return QStringLiteral("wikimedia");
    case Host::quakes: return QStringLiteral("quakes");
    case Host::metals: return QStringLiteral("metals");
    case Host::newsroom: return QStringLiteral("newsroom");
    case Host::steam: return QStringLiteral("steam");
    case Host::cryptoWeb: return QStringLiteral("cryptoWeb");
    case Host::hackerNewsWeb: return QStringLiteral("hackerNewsWeb");
    case Host::issWeb: return QStringLiteral("issWeb");
    case Host::launchesWeb: return QStringLiteral("launchesWeb");
    case Host::steamWeb: return QStringLiteral("steamWeb");
    case Host::forecast:
    case Host::github:
    case Host::crypto:
    case Host::currency: break;
    }
    return {};
}

QString preferenceKey(Host host)
{
    switch (host) {
    case Host::forecast: return WeatherHosts::preferenceKey(WeatherHosts::Host::forecast);
    case Host::github: return GitHubService::hostKey;
    case Host::crypto: return MarketHosts::preferenceKey(MarketHosts::Host::crypto);
    case Host::currency: return MarketHosts::preferenceKey(MarketHosts::Host::currency);
    default: return QStringLiteral("quorvane.custom.host.") + customName(host);
    }
}

QString defaultOrigin(Host host)
{
    switch (host) {
    case Host::forecast: return WeatherHosts::defaultOrigin(WeatherHosts::Host::forecast);
    case Host::github: return GitHubService::defaultApiOrigin();
    case Host::crypto: return MarketHosts::defaultOrigin(MarketHosts::Host::crypto);
    case Host::currency: return MarketHosts::defaultOrigin(MarketHosts::Host::currency);
    case Host::hackerNews: return QStringLiteral("https://hn.algolia.com");
    case Host::iss: return QStringLiteral("https://api.wheretheiss.at");
    case Host::holidays: return QStringLiteral("https://date.nager.at");
    case Host::launches: return QStringLiteral("https://ll.thespacedevs.com");
    case Host::wikimedia: return QStringLiteral("https://api.wikimedia.org");
    case Host::quakes: return QStringLiteral("https://earthquake.usgs.gov");
    case Host::metals: return QStringLiteral("https://api.gold-api.com");
    case Host::newsroom: return QStringLiteral("https://www.apple.com");
    case Host::steam: return QStringLiteral("https://api.steampowered.com");
    case Host::cryptoWeb: return QStringLiteral("https://www.coingecko.com");
    case Host::hackerNewsWeb: return QStringLiteral("https://news.ycombinator.com");
    case Host::issWeb: return QStringLiteral("https://spotthestation.nasa.gov");
    case Host::launchesWeb: return QStringLiteral("https://spacelaunchnow.me");
    case Host::steamWeb: return QStringLiteral("https://store.steampowered.com");
    }
    return {};
}

QUrl origin(Host host, const Preferences& preferences)
{
    return WeatherHosts::preferredOrigin(preferences, preferenceKey(host), defaultOrigin(host));
}

QUrl origin(Host host)
{
    return origin(host, Preferences::standard());
}

QString address(Host host, const QString& pathAndQuery, const Preferences& preferences)
{
    QString text = origin(host, preferences).toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text + pathAndQuery;
}

QString address(Host host, const QString& pathAndQuery)
{
    return address(host, pathAndQuery, Preferences::standard());
}

QString vendorHomePage()
{
    return QStringLiteral("https://www.debian.org/");
}

} // namespace qv::ServiceHosts
