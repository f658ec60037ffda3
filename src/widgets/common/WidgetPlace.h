#pragma once

#include "model/WidgetInstance.h"
#include "services/weather/FixedLocation.h"

#include <QString>
#include <optional>

namespace qv {

// Where a sky widget stands: this computer's place (the Weather widget's) or
// a city chosen for that one instance, in the keys "loc" ("auto" or
// "custom"), "locName", "locLat", "locLon" and "locCountry".
namespace WidgetPlace {

// The chosen city, or none for this computer. Settings arrive from shared
// boards and backups and go on into keys and requests: a coordinate counts
// only as a finite plain decimal inside the globe's range.
std::optional<FixedLocation> fixed(const std::optional<WidgetSettings>& settings);
std::optional<FixedLocation> fixed(const WidgetInstance* instance);

// A coordinate as the shortest plain decimal that reads back the same ("13.0" when whole).
QString coordinateText(double degrees);
// A coordinate text read as a whole, or none (no exponent, no spaces, in range).
std::optional<double> coordinate(const QString& text, double limit);

} // namespace WidgetPlace
} // namespace qv
