#pragma once

#include "services/weather/FixedLocation.h"

#include <QObject>
#include <QString>
#include <optional>

namespace qv {

// A fixed place a weather widget names.
using WeatherPlace = FixedLocation;

// One reading, temperatures in whole degrees Celsius.
struct WeatherReading {
    QString city;
    int temp = 0;
    int hi = 0;
    int lo = 0;
    QString conditionText;
    std::optional<QString> countryCode;
};

// The weather the Shortcuts action reads: of a fixed place, or of this
// computer's own location when no place is given.
class WeatherSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts a fetch when none runs and the last one is stale; returns at once.
    virtual void refreshIfStale(const std::optional<WeatherPlace>& place) = 0;
    // The reading when the service is in its ready state.
    virtual std::optional<WeatherReading> ready(const std::optional<WeatherPlace>& place) const = 0;
    // The last reading that loaded.
    virtual std::optional<WeatherReading> lastGood(const std::optional<WeatherPlace>& place) const = 0;
};

} // namespace qv
