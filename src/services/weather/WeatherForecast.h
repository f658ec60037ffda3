#pragma once

#include "services/weather/OMResponse.h"
#include "services/weather/WxFetchError.h"
#include "services/weather/WxLive.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QUrl>

namespace qv {

class AirQualityCache;

// A coordinate's forecast: the request, the mapping of the answer into a
// reading, and the fetch that joins them with the place's air quality.
namespace WeatherForecast {

// The request on `origin` (the forecast host when empty); empty for a
// non-finite coordinate.
QUrl forecastURL(double latitude, double longitude, const QUrl& origin = QUrl());
// The reading without air quality; malformed when the answer lacks what a
// reading needs, holds a temperature, felt temperature or wind no place has,
// a day whose maximum is below its minimum, an unknown weather code or an
// impossible time, or parallel lists of different lengths; stale when its
// current time is more than three hours from `now` or its hours lack this one.
WxResult<WxLive> mapResponse(const OMResponse& response, const QDateTime& now);
// Whole degrees, halves away from zero; none when not finite or beyond int.
std::optional<int> wholeDegrees(double value);

QCoro::Task<WxResult<WxLive>> fetchForecast(double latitude, double longitude);
QCoro::Task<WxResult<WxLive>> fetchForecast(double latitude, double longitude, AirQualityCache& cache);

} // namespace WeatherForecast
} // namespace qv
