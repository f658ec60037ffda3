/*
 * Collects keyframes of one object and turns them into a looping element. The state fields are set
 * first, then record() appends one entry to each list, which keeps the lists equally long.
 * element() divides the recorded times by the final time and leaves out a track that stays at its
 * rest value.
 */
#include "scene/SceneScript.h"

#include <algorithm>
#include <cmath>

namespace qv {

void SceneScript::record()
{
    times.push_back(time);
    points.push_back(position);
    opacities.push_back(opacity);
    scales.push_back(scale);
    stretches.push_back(stretch);
    rotations.push_back(rotation);
}

SceneElement SceneScript::element(int picture, double phase, QPointF anchor) const
{
    if (times.empty()) {
        // Nothing recorded: the current state as the only keyframe.
        SceneScript once = *this;
        once.record();
        return once.element(picture, phase, anchor);
    }
    SceneElement e;
    e.picture = picture;
    e.phase = phase;
    e.anchor = anchor;
    e.duration = std::max(time, 0.004);
    std::vector<double> keys;
    keys.reserve(times.size());
    for (double t : times)
        keys.push_back(t / e.duration);
    // The last key closes the loop whenever it was recorded: records at 0 and 1 with time at 2
    // give keys 0 and 1, not 0 and 0.5.
    keys.back() = 1;

    const bool still = std::all_of(points.begin(), points.end(), [&](const QPointF& p) { return p == points.front(); });
    if (still)
        e.path.points = { points.front() };
    else
        e.path = ScenePath { keys, points };

    auto track = [&](const std::vector<double>& values, double rest) -> std::optional<SceneTrack> {
        const bool moves = std::any_of(values.begin(), values.end(), [&](double v) { return std::abs(v - rest) > 1e-9; });
        if (!moves)
            return std::nullopt;
        return SceneTrack { keys, values };
    };
    e.opacity = track(opacities, 1);
    e.scale = track(scales, 1);
    e.stretch = track(stretches, 1);
    e.rotation = track(rotations, 0);
    return e;
}

} // namespace qv
