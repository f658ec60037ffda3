#pragma once

#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/LocalHttpServer.h"

namespace qv::test {

// A started local server answering the recorded Berlin forecast, with every
// weather host the tile reaches pointed at it.
inline void serveWeatherHosts(LocalHttpServer& server)
{
    server.start();
    server.serve(QStringLiteral("/v1/forecast"),
                 recordedAnswer(QStringLiteral(QV_WEATHER_ANSWERS), QStringLiteral("berlin-forecast.json")));
    using Host = WeatherHosts::Host;
    for (Host host : {Host::forecast, Host::airQuality, Host::ipProvider1, Host::ipProvider2, Host::ipProvider3,
                      Host::reverseGeocoding})
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
}

} // namespace qv::test
