#pragma once

#include "services/weather/WxCondition.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace qv {

// The strength of the tile's animated sky: "full", "soft" (fainter), "off".
enum class WeatherSceneLevel { full, soft, off };

// The four looks of the animated sky.
enum class WeatherSceneStyle { natural, glass, calm, classic };

enum class WeatherIntensity { light, normal, heavy };

namespace WeatherSceneStyles {
QList<WeatherSceneStyle> all();
QString rawValue(WeatherSceneStyle style);
// Raw values are case-sensitive: "Glass" is no style.
std::optional<WeatherSceneStyle> fromRaw(const QString& raw);
} // namespace WeatherSceneStyles

namespace WeatherIntensities {
QString rawValue(WeatherIntensity intensity);
std::optional<WeatherIntensity> fromRaw(const QString& raw);
// The strength a WMO weather code tells: drizzle, rain and snow showers by their codes.
WeatherIntensity from(std::optional<long long> wmoCode);
} // namespace WeatherIntensities

namespace WeatherSceneLevels {
QString rawValue(WeatherSceneLevel level);
std::optional<WeatherSceneLevel> fromRaw(const QString& raw);
} // namespace WeatherSceneLevels

// The short description of the weather a tile's animated sky is built from.
struct WeatherSceneSpec {
    WxCondition condition = WxCondition::clear;
    bool isNight = false;
    WeatherSceneLevel level = WeatherSceneLevel::full;
    WeatherSceneStyle style = WeatherSceneStyle::natural;
    WeatherIntensity intensity = WeatherIntensity::normal;
    bool thunder = false;
    std::optional<int> wind;
    bool fog = false;
    int twilight = 0;
    bool dusk = false;

    // The ten fields as one text, e.g. rain|d|full|natural|heavy|t|w-2|-|0a.
    QString key() const;

    // The signed wind step -3...3 (negative: wind from the western half); none when unknown.
    static std::optional<int> windStep(std::optional<double> kmh, std::optional<double> fromDegrees);
    // How close `at` is to sunrise or sunset (0, 1 or 2) and whether the nearer one is the sunset.
    static std::pair<int, bool> twilightStep(const QDateTime& at, const std::optional<QDateTime>& sunrise,
                                         const std::optional<QDateTime>& sunset);

    friend bool operator==(const WeatherSceneSpec&, const WeatherSceneSpec&) = default;
};

size_t qHash(const WeatherSceneSpec& spec, size_t seed = 0);

} // namespace qv
