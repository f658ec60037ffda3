#pragma once

#include <QColor>
#include <QString>
#include <optional>

namespace qv {

// Air quality at a place: the European index (rounded) and two concentrations.
struct WxAirQuality {
    enum class Band { good, fair, moderate, poor, veryPoor, extreme };

    int index = 0;
    std::optional<double> pm25; // absent when the answer has none
    std::optional<double> pm10;

    Band band() const;
    static QString title(Band band);
    // The band's colour, the same wherever air quality is drawn.
    static QColor color(Band band);

    bool operator==(const WxAirQuality&) const = default;
};

} // namespace qv
