#pragma once

#include "widgets/weather/scene/WeatherSceneSpec.h"

#include <QSizeF>

namespace qv {

class Layer;

// The layer back end of the weather scene: fills a root layer once with
// looping animations that play on the layer clock, so a still picture at
// any scene time is the clock's business, not the application's.
struct WeatherCAScene {
    WeatherSceneSpec spec;

    // Adds layers only; the level off adds none. The classic rain and snow
    // have no layer form here and add nothing (the tile draws them on a canvas).
    void build(Layer& root, QSizeF size, double scale) const;
    // Whether the layer back end can show this scene.
    static bool hasLayers(const WeatherSceneSpec& spec);
};

} // namespace qv
