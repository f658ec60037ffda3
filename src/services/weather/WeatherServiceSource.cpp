/*
 * Serves weather reads for a widget's place by picking the weather service behind it and copying
 * what that service holds into a plain WeatherReading. ready() and lastGood() read the service's
 * state as it is at that moment, so news from a fetch begun by refreshIfStale() shows only in a
 * later read.
 */
#include "services/weather/WeatherServiceSource.h"

#include "services/weather/WeatherService.h"

namespace qv {

namespace {

WeatherReading toReading(const WxLive& live)
{
    return WeatherReading{live.city, live.temp, live.hi, live.lo, WxConditions::text(live.condition), live.countryCode};
}

} // namespace

WeatherServiceSource& WeatherServiceSource::shared()
{
    static WeatherServiceSource* source = new WeatherServiceSource; // process lifetime
    return *source;
}

WeatherService& WeatherServiceSource::serviceFor(const std::optional<WeatherPlace>& place)
{
    if (!place)
        return WeatherService::shared();
    return WeatherService::service(place);
}

void WeatherServiceSource::refreshIfStale(const std::optional<WeatherPlace>& place)
{
    serviceFor(place).refreshIfStale(QDateTime::currentDateTimeUtc());
}

std::optional<WeatherReading> WeatherServiceSource::ready(const std::optional<WeatherPlace>& place) const
{
    const WeatherService::State& state = serviceFor(place).state();
    // The status and the reading are separate fields, so both are checked before the reading is
    // dereferenced.
    if (state.status != WeatherService::Status::ready || !state.reading)
        return std::nullopt;
    return toReading(*state.reading);
}

std::optional<WeatherReading> WeatherServiceSource::lastGood(const std::optional<WeatherPlace>& place) const
{
    const auto& last = serviceFor(place).lastGood();
    return last ? std::optional<WeatherReading>(toReading(*last)) : std::nullopt;
}

} // namespace qv
