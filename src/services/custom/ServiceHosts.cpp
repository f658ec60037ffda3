/*
 * Maps each Host to a preference key and a default origin, and builds request addresses from them.
 * Seven hosts take both from the weather, GitHub and market code; the others come from the table
 * below. origin() combines key and default with the stored preference, and address() appends a
 * path to the result.
 */
#include "services/custom/ServiceHosts.h"

#include "services/github/GitHubService.h"
#include "services/markets/MarketHosts.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"

namespace qv::ServiceHosts {

namespace {

// One row of the table. The name becomes the end of the preference key, so changing it would leave
// a value stored under the old key unread.
struct CustomHost {
    Host host;
    const char* name;
    const char* origin;
};

// The hosts kept under "quorvane.custom.host.<name>", with their defaults.
constexpr CustomHost customHosts[] = {
    {Host::hackerNews, "hackerNews", "https://hn.algolia.com"},
    {Host::iss, "iss", "https://api.wheretheiss.at"},
    {Host::holidays, "holidays", "https://date.nager.at"},
    {Host::launches, "launches", "https://ll.thespacedevs.com"},
    {Host::wikimedia, "wikimedia", "https://api.wikimedia.org"},
    {Host::quakes, "quakes", "https://earthquake.usgs.gov"},
    {Host::metals, "metals", "https://api.gold-api.com"},
    {Host::newsroom, "newsroom", "https://www.apple.com"},
    {Host::steam, "steam", "https://api.steampowered.com"},
    {Host::cryptoWeb, "cryptoWeb", "https://www.coingecko.com"},
    {Host::hackerNewsWeb, "hackerNewsWeb", "https://news.ycombinator.com"},
    {Host::issWeb, "issWeb", "https://spotthestation.nasa.gov"},
    {Host::launchesWeb, "launchesWeb", "https://spacelaunchnow.me"},
    {Host::steamWeb, "steamWeb", "https://store.steampowered.com"},
    {Host::stocksWeb, "stocksWeb", "https://finance.yahoo.com"},
    {Host::githubWeb, "githubWeb", "https://github.com"},
    {Host::npm, "npm", "https://api.npmjs.org"},
    {Host::npmWeb, "npmWeb", "https://www.npmjs.com"},
    {Host::bbc, "bbc", "https://feeds.bbci.co.uk"},
    {Host::bbcWeb, "bbcWeb", "https://www.bbc.com"},
    {Host::verge, "verge", "https://www.theverge.com"},
    {Host::vergeWeb, "vergeWeb", "https://www.theverge.com"},
    {Host::tagesschau, "tagesschau", "https://www.tagesschau.de"},
    {Host::tagesschauWeb, "tagesschauWeb", "https://www.tagesschau.de"},
    {Host::astronauts, "astronauts", "https://corquaid.github.io"},
    {Host::f1, "f1", "https://api.jolpi.ca"},
    {Host::dogs, "dogs", "https://dog.ceo"},
    {Host::quotes, "quotes", "https://dummyjson.com"},
    {Host::stoic, "stoic", "https://stoic-quotes.com"},
    {Host::advice, "advice", "https://api.adviceslip.com"},
    {Host::facts, "facts", "https://uselessfacts.jsph.pl"},
    {Host::catFacts, "catFacts", "https://catfact.ninja"},
    {Host::jokes, "jokes", "https://v2.jokeapi.dev"},
    {Host::moreJokes, "moreJokes", "https://official-joke-api.appspot.com"},
    {Host::bored, "bored", "https://bored-api.appbrewery.com"},
    {Host::meals, "meals", "https://www.themealdb.com"},
    {Host::trivia, "trivia", "https://opentdb.com"},
    {Host::wikipedia, "wikipedia", "https://en.wikipedia.org"},
    {Host::mempool, "mempool", "https://mempool.space"},
};

// Gives null for a host without a row, such as those handled by the switches below; callers must
// test for it.
const CustomHost* customHost(Host host)
{
    for (const CustomHost& h : customHosts)
        if (h.host == host)
            return &h;
    return nullptr;
}

} // namespace

// The seven hosts kept elsewhere come first, then the table in its own order. A new row is listed
// by itself, but a host added to the switches must be added here too.
QList<Host> all()
{
    QList<Host> hosts{Host::forecast, Host::geocoding, Host::airQuality, Host::github,
                      Host::crypto,   Host::currency,  Host::stocks};
    for (const CustomHost& h : customHosts)
        hosts.append(h.host);
    return hosts;
}

// Host::dogs, for example, is not in the switch, so its row gives "quorvane.custom.host.dogs". A
// host found in neither place gives an empty key.
QString preferenceKey(Host host)
{
    switch (host) {
    case Host::forecast: return WeatherHosts::preferenceKey(WeatherHosts::Host::forecast);
    case Host::geocoding: return WeatherHosts::preferenceKey(WeatherHosts::Host::geocoding);
    case Host::airQuality: return WeatherHosts::preferenceKey(WeatherHosts::Host::airQuality);
    case Host::github: return GitHubService::hostKey;
    case Host::crypto: return MarketHosts::preferenceKey(MarketHosts::Host::crypto);
    case Host::currency: return MarketHosts::preferenceKey(MarketHosts::Host::currency);
    case Host::stocks: return MarketHosts::preferenceKey(MarketHosts::Host::stocks);
    // Leaves the switch for the table lookup; because of this default, a compiler may not warn
    // about a host that has no case.
    default: break;
    }
    const CustomHost* h = customHost(host);
    return h ? QStringLiteral("quorvane.custom.host.") + QLatin1String(h->name) : QString();
}

// Must cover the same hosts as preferenceKey(), since origin() uses the two together: a host
// handled in only one of them would pair its key or default with an empty text.
QString defaultOrigin(Host host)
{
    switch (host) {
    case Host::forecast: return WeatherHosts::defaultOrigin(WeatherHosts::Host::forecast);
    case Host::geocoding: return WeatherHosts::defaultOrigin(WeatherHosts::Host::geocoding);
    case Host::airQuality: return WeatherHosts::defaultOrigin(WeatherHosts::Host::airQuality);
    case Host::github: return GitHubService::defaultApiOrigin();
    case Host::crypto: return MarketHosts::defaultOrigin(MarketHosts::Host::crypto);
    case Host::currency: return MarketHosts::defaultOrigin(MarketHosts::Host::currency);
    case Host::stocks: return MarketHosts::defaultOrigin(MarketHosts::Host::stocks);
    default: break;
    }
    const CustomHost* h = customHost(host);
    return h ? QLatin1String(h->origin) : QString();
}

QUrl origin(Host host, const Preferences& preferences)
{
    // The same check serves all hosts, including those that have nothing to do with weather.
    return WeatherHosts::preferredOrigin(preferences, preferenceKey(host), defaultOrigin(host));
}

QUrl origin(Host host)
{
    return origin(host, Preferences::standard());
}

QString address(Host host, const QString& pathAndQuery, const Preferences& preferences)
{
    // The origin is percent-encoded, but the path is appended unchanged, so callers must pass it
    // already encoded.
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
    // A constant that no preference changes, unlike the origins above.
    return QStringLiteral("https://www.debian.org/");
}

} // namespace qv::ServiceHosts
