#pragma once

#include "liquid/LiquidWallpaper.h"
#include "services/weather/WxLive.h"

#include <optional>

namespace qv::SkyWeather {

// What the sky behind the desktop shows of a reading: its sun times, and its
// condition when the sky follows the weather.
LiquidWallpaper::SkyWeather from(const std::optional<WxLive>& reading, bool reactsToWeather);
// Hands the backdrop this computer's last good reading, read afresh each time.
void install();

} // namespace qv::SkyWeather
