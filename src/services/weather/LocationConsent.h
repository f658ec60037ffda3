#pragma once

#include <QString>
#include <optional>

namespace qv {

class Preferences;

// The user's own answer on using the device location for the weather, kept in
// the preference "quorvane.weather.locationConsent" of this machine only.
enum class LocationConsent { notDetermined, granted, denied };

namespace LocationConsents {

QString key();
QString toString(LocationConsent consent);
std::optional<LocationConsent> fromString(const QString& text);
// A missing or unknown record reads as not determined: the user is asked again.
LocationConsent read(const Preferences& preferences);
void write(Preferences& preferences, LocationConsent consent);

} // namespace LocationConsents
} // namespace qv
