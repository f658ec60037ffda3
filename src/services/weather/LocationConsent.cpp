/*
 * Converts the consent answer to and from text and keeps it under one preference key. read falls
 * back to notDetermined for text that fromString does not know.
 */
#include "services/weather/LocationConsent.h"

#include "settings/Preferences.h"

namespace qv::LocationConsents {

QString key()
{
    return QStringLiteral("quorvane.weather.locationConsent");
}

QString toString(LocationConsent consent)
{
    switch (consent) {
    case LocationConsent::notDetermined:
        return QStringLiteral("notDetermined");
    case LocationConsent::granted:
        return QStringLiteral("granted");
    case LocationConsent::denied:
        return QStringLiteral("denied");
    }
    return {};
}

std::optional<LocationConsent> fromString(const QString& text)
{
    // Matching through toString keeps each spelling in one place. The comparison is exact, and a
    // new answer must be added both to this list and to the switch.
    for (LocationConsent consent : {LocationConsent::notDetermined, LocationConsent::granted, LocationConsent::denied})
        if (toString(consent) == text)
            return consent;
    return std::nullopt;
}

LocationConsent read(const Preferences& preferences)
{
    return fromString(preferences.stringValue(key())).value_or(LocationConsent::notDetermined);
}

void write(Preferences& preferences, LocationConsent consent)
{
    preferences.setValue(key(), toString(consent));
    preferences.sync(); // the user's answer outlives a process that ends early
}

} // namespace qv::LocationConsents
