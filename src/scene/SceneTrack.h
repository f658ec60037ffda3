#pragma once

#include <QPointF>

#include <vector>

namespace qv {

class SceneRandom;

// A looping track of numbers over cycle fractions 0...1, interpolated linearly.
struct SceneTrack {
    std::vector<double> times;
    std::vector<double> values;

    double value(double u) const;

    // A track that rests on random levels between low and high and glides between them.
    static SceneTrack wander(double low, double high, int steps, SceneRandom& random, bool startHigh);

    friend bool operator==(const SceneTrack&, const SceneTrack&) = default;
};

// A looping path of points in scene space, interpolated like a track.
struct ScenePath {
    std::vector<double> times;
    std::vector<QPointF> points;

    QPointF point(double u) const;

    friend bool operator==(const ScenePath&, const ScenePath&) = default;
};

// Where a loop of `duration` seconds starting at `phase` stands at time t: [0, 1).
double sceneCyclePosition(double t, double duration, double phase);

// Segment search shared by tracks and paths: the lower key index and the
// fraction towards the next one. `count` is the number of usable keys (>= 2).
void sceneSegment(const std::vector<double>& times, size_t count, double u, size_t& lo, double& f);

} // namespace qv
