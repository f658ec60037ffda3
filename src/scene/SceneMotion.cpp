/*
 * Builds endless linear keyframe loops, either from given keys or by sampling a function, which
 * ends in the same `looping` call. Scene settings are applied separately by `prepareForScene`.
 */
#include "scene/SceneMotion.h"

#include "scene/SceneFrameRate.h"

#include <algorithm>

namespace qv {

LayerAnimation SceneMotion::looping(const QString& keyPath, std::vector<LayerValue> values,
    std::vector<double> keyTimes, double duration, double phase)
{
    LayerAnimation a = LayerAnimation::keyframe(keyPath);
    a.values = std::move(values);
    a.keyTimes = std::move(keyTimes);
    a.calculationMode = CalculationMode::linear;
    a.duration = std::max(duration, 0.001);
    a.repeatCount = LayerAnimation::infinite;
    a.removedOnCompletion = false;
    // Phase is a fraction of the cycle: 0.25 of 8 seconds starts the loop 2 seconds in.
    a.timeOffset = phase * a.duration;
    return a;
}

LayerAnimation SceneMotion::sampled(const QString& keyPath, double duration, int samples, double phase,
    const std::function<double(double)>& value)
{
    // Both ends are sampled: 4 samples give 5 keys, at 0, 0.25, 0.5, 0.75 and 1.
    const int n = std::max(samples, 1);
    std::vector<LayerValue> values;
    std::vector<double> times;
    values.reserve(size_t(n + 1));
    times.reserve(size_t(n + 1));
    for (int i = 0; i <= n; ++i)
        values.emplace_back(value ? value(double(i) / n) : 0.0);
    for (int i = 0; i <= n; ++i)
        times.push_back(double(i) / n);
    return looping(keyPath, std::move(values), std::move(times), duration, phase);
}

void SceneMotion::prepareForScene(LayerAnimation& animation)
{
    animation.beginTime = 1e-6;
    // Held backwards too, so that scene time 0 already shows the loop's phase.
    animation.fillMode = FillMode::backwards;
    // The rate is read at this moment, so it has to be set before the animation is prepared.
    animation.preferredFrameRateRange = FrameRateRange::forRate(SceneFrameRate::current());
}

} // namespace qv
