#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <QDateTime>
#include <QStringList>
#include <QVector>
#include <optional>

namespace qv {

// A city the map knows: name, degrees (north and east positive), time zone.
struct WorldCity {
    QString name;
    double lat = 0;
    double lon = 0;
    QString zone;

    static const QVector<WorldCity>& all();
    static std::optional<WorldCity> named(const QString& name);
    // The nearest city within `reach` degrees; the earlier in the table on a tie.
    static std::optional<WorldCity> nearest(double lat, double lon, double reach);
    // The city's zone, or this computer's when the name is unknown here.
    QTimeZone timeZone() const;
};

// The "worldmap" kind: continents lit by the sun, the UTC time and city clocks.
struct WorldMapWidget {
    WorldMapWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static constexpr double hoverReach = 22;
    static const QStringList& stripCities();
    // The strip's cities at a size: none, four, or all six.
    static QStringList stripNames(WidgetSize size);
    // "Tokyo 21:00"-style local time of a city.
    static QString localTime(const WorldCity& city, const QDateTime& now);
};

} // namespace qv
