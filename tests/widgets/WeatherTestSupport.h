#pragma once

#include "kit/Layout.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"
#include "support/FreshForecast.h"
#include "support/LocalHttpServer.h"
#include "widgets/weather/WeatherBody.h"

#include <QImage>
#include <QPainter>

namespace qv::test {

// A started local server answering the recorded Berlin forecast moved to now, with every
// weather host the tile reaches pointed at it.
inline void serveWeatherHosts(LocalHttpServer& server)
{
    server.start();
    server.serve(QStringLiteral("/v1/forecast"),
                 freshForecast(recordedAnswer(QStringLiteral(QV_WEATHER_ANSWERS), QStringLiteral("berlin-forecast.json"))));
    using Host = WeatherHosts::Host;
    for (Host host : {Host::forecast, Host::airQuality, Host::ipProvider1, Host::ipProvider2, Host::ipProvider3,
                      Host::reverseGeocoding})
        Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
}

// City services (and the air remembered per place, to a hundredth of a
// degree) live as long as the process: each call names a longitude none of
// the last hundred calls named, so that a repeated test asks services that
// know nothing yet.
inline QString unaskedLongitude()
{
    static int calls = 0;
    return QString::number(13 + 0.01 * (++calls % 100), 'f', 2);
}

// `body` laid out in `layout` at `side` and painted over `ground`.
inline QImage paintedBody(const WeatherBody& body, kit::Layout& layout, const QSizeF& side, const QColor& ground)
{
    layout.run(body.view(side), side);
    QImage image(side.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    layout.paint(p);
    return image;
}

} // namespace qv::test
