/*
 * Adapts the weather services to the WeatherSource interface; it stores no reading itself and
 * looks up the service again on each call.
 */
#pragma once

#include "services/weather/WeatherSource.h"

namespace qv {

// A forward declaration is enough, as the class appears here only as a returned reference.
class WeatherService;

// The Shortcuts action's weather, read from the weather services.
class WeatherServiceSource : public WeatherSource {
    Q_OBJECT
public:
    static WeatherServiceSource& shared();

    void refreshIfStale(const std::optional<WeatherPlace>& place) override;
    std::optional<WeatherReading> ready(const std::optional<WeatherPlace>& place) const override;
    std::optional<WeatherReading> lastGood(const std::optional<WeatherPlace>& place) const override;

private:
    static WeatherService& serviceFor(const std::optional<WeatherPlace>& place);
};

} // namespace qv
