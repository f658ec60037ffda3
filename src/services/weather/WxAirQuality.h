#pragma once

#include <QString>

namespace qv {

// Air quality at a place: the European index (rounded) and two concentrations.
struct WxAirQuality {
    enum class Band { good, fair, moderate, poor, veryPoor, extreme };

    int index = 0;
    double pm25 = 0;
    double pm10 = 0;

    Band band() const;
    static QString title(Band band);

    bool operator==(const WxAirQuality&) const = default;
};

} // namespace qv
