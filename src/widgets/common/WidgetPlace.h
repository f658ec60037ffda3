#pragma once

#include "model/WidgetInstance.h"
#include "model/WidgetOption.h"
#include "services/weather/FixedLocation.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace qv {

class WeatherService;

// Where a sky widget stands: this computer's place (the Weather widget's) or
// a city chosen for that one instance, in the keys "loc" ("auto" or
// "custom"), "locName", "locLat", "locLon" and "locCountry".
namespace WidgetPlace {

// The place options, declared once for every kind that stands somewhere: each
// such kind lists `options()` in its schema.
const WidgetOption& loc();       // "loc": "auto" (this computer) or "custom"
const WidgetOption& name();      // "locName": the chosen city
const WidgetOption& latitude();  // "locLat": a plain decimal within ±90
const WidgetOption& longitude(); // "locLon": a plain decimal within ±180
const WidgetOption& country();   // "locCountry": the city's country code, or empty
QList<WidgetOption> options();

// The chosen city, or none for this computer. Settings arrive from shared
// boards and backups and go on into keys and requests: a coordinate counts
// only as a finite plain decimal inside the globe's range.
std::optional<FixedLocation> fixed(const std::optional<WidgetSettings>& settings);
std::optional<FixedLocation> fixed(const WidgetInstance* instance);

// Latitude (x) and longitude (y) of the widget's place: the chosen city's, else
// where this computer's weather service last found itself; none until then.
std::optional<QPointF> coordinate(const WidgetInstance* instance);
// Why a widget without a coordinate has none, once this computer's place
// lookup has failed: "No connection" when no host could be reached, "Place not
// found" when they answered without a place. None while the lookup is still
// running or has not begun; the service retries on its own schedule.
struct Trouble {
    QString symbol;
    QString message;
    bool operator==(const Trouble&) const = default;
};
std::optional<Trouble> trouble(const WidgetInstance* instance);

// The chosen city's name, else the city of this computer's last good weather
// reading (from the service a tile is handed), else "This computer".
QString name(const WidgetInstance* instance, const WeatherService* place);

// A coordinate as the shortest plain decimal that reads back the same ("13.0" when whole).
QString coordinateText(double degrees);
// A coordinate text read as a whole, or none (no exponent, no spaces, in range).
std::optional<double> coordinate(const QString& text, double limit);

} // namespace WidgetPlace
} // namespace qv
