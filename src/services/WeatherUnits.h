#pragma once

#include <QSet>
#include <QString>
#include <optional>

namespace qv::WeatherUnits {

// The countries whose temperatures are shown in Fahrenheit.
const QSet<QString>& fahrenheitCountries();
bool prefersFahrenheit(const std::optional<QString>& country, const QString& language, bool systemRegionIsUS);

} // namespace qv::WeatherUnits
