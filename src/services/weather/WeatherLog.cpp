/*
 * Defines the Qt logging category that the weather messages go through.
 */
#include "services/weather/WeatherLog.h"

Q_LOGGING_CATEGORY(lcWeather, "quorvane.weather")
