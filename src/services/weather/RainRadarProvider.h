#pragma once

namespace qv {

// The two official sources of the rain radar and the weather warnings: the
// German Weather Service and the National Weather Service of the US.
enum class RainRadarProvider { dwd, noaa };

} // namespace qv
