#include "services/weather/WeatherHub.h"

namespace qv {

WeatherHub& WeatherHub::shared()
{
    static WeatherHub* hub = new WeatherHub; // lives as long as the process
    return *hub;
}

} // namespace qv
