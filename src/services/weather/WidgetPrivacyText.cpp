/*
 * Collects the host names that the weather, sports and market services would contact under the
 * given preferences, and has WidgetPrivacy word them into a sentence for one destination. The
 * names come from the services' own address lookups, so a changed setting shows up in the text.
 */
#include "services/weather/WidgetPrivacyText.h"

#include "services/sports/SportsService.h"
#include "services/markets/MarketHosts.h"
#include "services/weather/WeatherHosts.h"

namespace qv::WidgetPrivacyText {

QStringList ipLocationHosts(const Preferences& preferences)
{
    QStringList hosts;
    for (const auto host : {WeatherHosts::Host::ipProvider1, WeatherHosts::Host::ipProvider2, WeatherHosts::Host::ipProvider3}) {
        const QString name = WeatherHosts::origin(host, preferences).host();
        // Providers set to the same host are named once, in provider order, and one without a host
        // is left out.
        if (!name.isEmpty() && !hosts.contains(name))
            hosts << name;
    }
    return hosts;
}

WidgetPrivacy::Hosts hosts(const Preferences& preferences)
{
    using Host = WeatherHosts::Host;
    using Market = MarketHosts::Host;
    // Entries are matched by position, and those after the first are alike in type, so a swapped
    // pair would still compile and name the wrong host.
    return {ipLocationHosts(preferences),
            WeatherHosts::origin(Host::dwd, preferences).host(),
            WeatherHosts::origin(Host::noaaRadar, preferences).host(),
            WeatherHosts::origin(Host::baseMap, preferences).host(),
            SportsService::configuredBase(preferences).host(),
            MarketHosts::origin(Market::crypto, preferences).host(),
            MarketHosts::origin(Market::currency, preferences).host(),
            MarketHosts::origin(Market::stocks, preferences).host()};
}

QString goesTo(WidgetPrivacy::Destination destination, const Preferences& preferences)
{
    return WidgetPrivacy::text(destination, hosts(preferences));
}

} // namespace qv::WidgetPrivacyText
