/*
 * Turns the last good weather reading into what the backdrop's sky needs, through a callback that
 * asks both services at each call.
 */
#include "SkyWeather.h"

#include "desktop/LiveBackdropController.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WxCondition.h"

namespace qv::SkyWeather {

LiquidWallpaper::SkyWeather from(const std::optional<WxLive>& reading, bool reactsToWeather)
{
    LiquidWallpaper::SkyWeather sky;
    // Without a reading the sky keeps its defaults; the sun times below are passed on even when
    // the weather is not followed.
    if (!reading)
        return sky;
    sky.sunrise = reading->sunrise;
    sky.sunset = reading->sunset;
    if (reactsToWeather)
        sky.condition = WxConditions::backdrop(reading->condition);
    return sky;
}

void install()
{
    LiquidWallpaper::setSkyWeather(
        [] { return from(WeatherService::shared().lastGood(), LiveBackdropController::reactsToWeather()); });
}

} // namespace qv::SkyWeather
