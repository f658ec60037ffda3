#pragma once

#include "scene/SceneModel.h"
#include "widgets/weather/scene/WeatherSceneSpec.h"

#include <QSizeF>
#include <QString>

namespace qv {

// Turns a weather description and a tile size into a seeded, looping scene
// model; the same spec at the same half-point size is the same model in
// every process.
class WeatherScenery {
public:
    // The cached model (built on a miss); empty when the level is off, the
    // style classic, or a side is 4 points or less (or not a number).
    static SceneModel model(const WeatherSceneSpec& spec, QSizeF size);
    // Builds without the cache.
    static SceneModel make(const WeatherSceneSpec& spec, QSizeF size);
    // "weather|<key>|170.0x170.0", or empty when the size is not finite.
    static QString cacheKey(const WeatherSceneSpec& spec, QSizeF size);
    // A side rounded to the nearest half point (halves away from zero).
    static double roundedSide(double side);
};

} // namespace qv
