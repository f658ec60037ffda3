#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace qv::WeatherUnits {

// The countries whose temperatures are shown in Fahrenheit.
const QSet<QString>& fahrenheitCountries();
// Whether temperatures show in Fahrenheit: for a place with a country code,
// whether it is one of the countries that use Fahrenheit; without one, when
// the interface language is "en" and the system uses the US measurement system.
bool prefersFahrenheit(const std::optional<QString>& country, const QString& language, bool systemRegionIsUS);

} // namespace qv::WeatherUnits
