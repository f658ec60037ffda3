#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace qv {

class Preferences;

// The hosts of the weather services: preferences "quorvane.weather.host.<name>"
// (not carried between machines), read by every fetcher and by the privacy
// card. A value that is not a bare https origin (http only on loopback) falls
// back to the default, so an imported file cannot point a request elsewhere.
namespace WeatherHosts {

enum class Host { forecast, airQuality, geocoding, reverseGeocoding, ipProvider1, ipProvider2, ipProvider3, nws, dwd, noaaRadar, baseMap };

QList<Host> all();
QString preferenceKey(Host host);
QString defaultOrigin(Host host);
// The origin to use, or an empty URL when the service is off (an empty
// reverse-geocoding host).
QUrl origin(Host host);
QUrl origin(Host host, const Preferences& preferences);
// The host names requests may go to, for the privacy card.
QStringList hostNames();
// The origin a text names when it is acceptable; empty otherwise.
QUrl acceptedOrigin(const QString& text);
// The origin a host preference names when it is acceptable, else the
// fallback (with a warning when the preference is set but not acceptable).
QUrl preferredOrigin(const Preferences& preferences, const QString& key, const QString& fallback);

} // namespace WeatherHosts
} // namespace qv
