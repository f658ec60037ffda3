#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/weather/AirQualityService.h"

#include <QColor>
#include <QVector>
#include <array>

namespace qv {

// The "airquality" kind: its catalogue metadata, traits and views, and the
// scales, bands and chips its tile shows.
struct AirQualityWidget {
    AirQualityWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    using Band = WxAirQuality::Band;
    static Band usBand(int index);
    // The filled share of the gauge's arc, 0.02...1.
    static double gaugeFill(int value, bool us);

    struct Chip {
        QString label;
        double value = 0;
        Band band = Band::good;
    };
    // Band of a concentration under the five limits of its pollutant.
    static Band chipBand(double value, const std::array<double, 5>& limits);
    // PM2.5, PM10, then O₃ and NO₂ when the reading has them; the first `limit`.
    static QVector<Chip> chips(const AirReading& reading, int limit);
    // 0 below 1, 1 below 15, 2 below 50, 3 below 150, else 4.
    static int pollenLevel(double value);
    static QColor pollenColor(int level);
    // An index seed of "_hoverBar": an optional sign and digits.
    static std::optional<int> hoverSeed(const WidgetInstance* instance);
};

} // namespace qv
