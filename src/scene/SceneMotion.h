#pragma once

#include "scene/LayerAnimation.h"

#include <functional>
#include <vector>

namespace qv {

// Looping keyframe animations for layer scenes.
class SceneMotion {
public:
    // A linear loop of `samples` + 1 samples of `value` over the cycle fraction.
    static LayerAnimation sampled(const QString& keyPath, double duration, int samples, double phase,
        const std::function<double(double)>& value);

    // A linear loop through given values and key times (the scene model's tracks).
    static LayerAnimation looping(const QString& keyPath, std::vector<LayerValue> values, std::vector<double> keyTimes,
        double duration, double phase);

    // Begin time 1e-6 and the frame-rate range of the scene being built, as every scene builder does.
    static void prepareForScene(LayerAnimation& animation);
};

} // namespace qv
