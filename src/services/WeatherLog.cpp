/*
 * Defines the logging category that `WeatherService` writes its messages to.
 */
#include "services/WeatherLog.h"

Q_LOGGING_CATEGORY(lcWeather, "quorvane.weather")
