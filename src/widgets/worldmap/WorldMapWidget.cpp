/*
 * Supplies the map's city table, the lookups on it and the factory for the tile's view. Cities are
 * found by exact name for the clock strip and stored choices, or by distance for the pointer. A
 * found city then leads to its time zone and from there to its local time text. The tables are
 * built on first use and shared by reference afterwards, so callers that need a changed list work
 * on a copy.
 */
#include "widgets/worldmap/WorldMapWidget.h"

#include "settings/Formatters.h"
#include "widgets/worldmap/WorldMapView.h"

#include <QTimeZone>
#include <cmath>

namespace qv {

const WidgetDefinition& WorldMapWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* {
            // The view is created without a parent, so owning it falls to whoever calls the
            // factory.
            return new WorldMapView(size, environment);
        },
        {},
    };
    return definition;
}

// The names act as keys: the strip list, the hover comparison and stored choices all match them
// exactly, accents included, so renaming a city means changing those too. The order matters as
// well, since nearest() keeps the earlier of two equally distant cities. Zones are IANA ids and
// need not carry the city's own name, as with Mumbai and Asia/Kolkata.
const QVector<WorldCity>& WorldCity::all()
{
    static const QVector<WorldCity> cities{
        {QStringLiteral("Honolulu"), 21.31, -157.86, QStringLiteral("Pacific/Honolulu")},
        {QStringLiteral("Anchorage"), 61.22, -149.9, QStringLiteral("America/Anchorage")},
        {QStringLiteral("Vancouver"), 49.28, -123.12, QStringLiteral("America/Vancouver")},
        {QStringLiteral("San Francisco"), 37.77, -122.42, QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("Denver"), 39.74, -104.99, QStringLiteral("America/Denver")},
        {QStringLiteral("Mexico City"), 19.43, -99.13, QStringLiteral("America/Mexico_City")},
        {QStringLiteral("Chicago"), 41.88, -87.63, QStringLiteral("America/Chicago")},
        {QStringLiteral("Toronto"), 43.65, -79.38, QStringLiteral("America/Toronto")},
        {QStringLiteral("New York"), 40.71, -74.01, QStringLiteral("America/New_York")},
        {QStringLiteral("Bogotá"), 4.71, -74.07, QStringLiteral("America/Bogota")},
        {QStringLiteral("Lima"), -12.05, -77.04, QStringLiteral("America/Lima")},
        {QStringLiteral("São Paulo"), -23.55, -46.63, QStringLiteral("America/Sao_Paulo")},
        {QStringLiteral("Buenos Aires"), -34.6, -58.38, QStringLiteral("America/Argentina/Buenos_Aires")},
        {QStringLiteral("Nuuk"), 64.18, -51.72, QStringLiteral("America/Nuuk")},
        {QStringLiteral("Reykjavík"), 64.15, -21.94, QStringLiteral("Atlantic/Reykjavik")},
        {QStringLiteral("Lisbon"), 38.72, -9.14, QStringLiteral("Europe/Lisbon")},
        {QStringLiteral("London"), 51.51, -0.13, QStringLiteral("Europe/London")},
        {QStringLiteral("Paris"), 48.86, 2.35, QStringLiteral("Europe/Paris")},
        {QStringLiteral("Berlin"), 52.52, 13.4, QStringLiteral("Europe/Berlin")},
        {QStringLiteral("Rome"), 41.9, 12.5, QStringLiteral("Europe/Rome")},
        {QStringLiteral("Stockholm"), 59.33, 18.07, QStringLiteral("Europe/Stockholm")},
        {QStringLiteral("Istanbul"), 41.01, 28.98, QStringLiteral("Europe/Istanbul")},
        {QStringLiteral("Moscow"), 55.76, 37.62, QStringLiteral("Europe/Moscow")},
        {QStringLiteral("Lagos"), 6.52, 3.38, QStringLiteral("Africa/Lagos")},
        {QStringLiteral("Cairo"), 30.04, 31.24, QStringLiteral("Africa/Cairo")},
        {QStringLiteral("Nairobi"), -1.29, 36.82, QStringLiteral("Africa/Nairobi")},
        {QStringLiteral("Johannesburg"), -26.2, 28.05, QStringLiteral("Africa/Johannesburg")},
        {QStringLiteral("Dubai"), 25.2, 55.27, QStringLiteral("Asia/Dubai")},
        {QStringLiteral("Mumbai"), 19.08, 72.88, QStringLiteral("Asia/Kolkata")},
        {QStringLiteral("Almaty"), 43.24, 76.89, QStringLiteral("Asia/Almaty")},
        {QStringLiteral("Bangkok"), 13.76, 100.5, QStringLiteral("Asia/Bangkok")},
        {QStringLiteral("Singapore"), 1.35, 103.82, QStringLiteral("Asia/Singapore")},
        {QStringLiteral("Jakarta"), -6.21, 106.85, QStringLiteral("Asia/Jakarta")},
        {QStringLiteral("Hong Kong"), 22.32, 114.17, QStringLiteral("Asia/Hong_Kong")},
        {QStringLiteral("Beijing"), 39.9, 116.4, QStringLiteral("Asia/Shanghai")},
        {QStringLiteral("Seoul"), 37.57, 126.98, QStringLiteral("Asia/Seoul")},
        {QStringLiteral("Tokyo"), 35.68, 139.69, QStringLiteral("Asia/Tokyo")},
        {QStringLiteral("Perth"), -31.95, 115.86, QStringLiteral("Australia/Perth")},
        {QStringLiteral("Sydney"), -33.87, 151.21, QStringLiteral("Australia/Sydney")},
        {QStringLiteral("Auckland"), -36.85, 174.76, QStringLiteral("Pacific/Auckland")},
    };
    return cities;
}

// A linear search with an exact, case-sensitive match; an unknown name gives an empty result,
// which callers must check.
std::optional<WorldCity> WorldCity::named(const QString& name)
{
    for (const WorldCity& c : all())
        if (c.name == name)
            return c;
    return std::nullopt;
}

std::optional<WorldCity> WorldCity::nearest(double lat, double lon, double reach)
{
    // A NaN distance fails the reach test below, so without this guard the first city in the table
    // would be returned.
    if (!std::isfinite(lat) || !std::isfinite(lon))
        return std::nullopt;
    // Degrees of longitude shrink towards the poles. At latitude 60 the factor is 0.5, so 20
    // degrees of longitude count as 10. It is taken at the searched point and used for every city,
    // an approximation that suits short reaches.
    const double k = std::cos(lat * M_PI / 180);
    std::optional<WorldCity> best;
    double bestDistance = 0;
    for (const WorldCity& c : all()) {
        double delta = std::fmod(std::abs(c.lon - lon), 360.0);
        // Goes the short way round the globe: from longitude -179 to Auckland at 174.76 the raw
        // difference of 353.76 becomes 6.24, so the date line does not hide a close city.
        if (delta > 180)
            delta = 360 - delta;
        const double distance = std::hypot(c.lat - lat, k * delta);
        // A city exactly at the reach still counts.
        if (distance > reach)
            continue;
        // Equal distances, to rounding, keep the earlier city.
        if (!best || distance < bestDistance - 1e-9) {
            best = c;
            bestDistance = distance;
        }
    }
    return best;
}

QTimeZone WorldCity::timeZone() const
{
    const QTimeZone z(zone.toUtf8());
    // An id that Qt cannot resolve falls back to this computer's zone, so the result can always be
    // used for formatting.
    return z.isValid() ? z : QTimeZone::systemTimeZone();
}

const QStringList& WorldMapWidget::stripCities()
{
    // Each name must match a row of the city table exactly, or its cell drops out of the strip.
    // The order here is the order on screen.
    static const QStringList names{QStringLiteral("San Francisco"), QStringLiteral("New York"), QStringLiteral("London"),
                                   QStringLiteral("Dubai"), QStringLiteral("Tokyo"), QStringLiteral("Sydney")};
    return names;
}

QStringList WorldMapWidget::stripNames(WidgetSize size)
{
    // The two sizes named here get all six cities. The huge size gets New York, London, Tokyo and
    // Sydney, and other sizes get an empty list, which makes the view leave the strip out.
    if (size == WidgetSize::grand || size == WidgetSize::extraLarge)
        return stripCities();
    if (size != WidgetSize::huge)
        return {};
    // A copy, so the removals leave the shared list whole.
    QStringList names = stripCities();
    names.removeAll(QStringLiteral("Dubai"));
    names.removeAll(QStringLiteral("San Francisco"));
    return names;
}

QString WorldMapWidget::localTime(const WorldCity& city, const QDateTime& now)
{
    // The id comes from timeZone() rather than the raw field, so a city with an unresolved zone
    // shows this computer's time.
    return Formatters::date(QStringLiteral("HH:mm"), QString::fromUtf8(city.timeZone().id()))->format(now);
}

} // namespace qv
