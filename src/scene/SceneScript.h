#pragma once

#include "scene/SceneModel.h"

namespace qv {

// Records one moving object's state along a timeline and turns it into an element.
struct SceneScript {
    double time = 0;
    std::vector<double> times;
    std::vector<QPointF> points;
    std::vector<double> opacities;
    std::vector<double> scales;
    std::vector<double> stretches;
    std::vector<double> rotations;

    QPointF position;
    double opacity = 1;
    double scale = 1;
    double stretch = 1;
    double rotation = 0;

    SceneScript() = default;
    SceneScript(QPointF position, double opacity = 1, double scale = 1, double stretch = 1, double rotation = 0)
        : position(position)
        , opacity(opacity)
        , scale(scale)
        , stretch(stretch)
        , rotation(rotation)
    {
    }

    void record();
    // An element looping over the whole recorded run.
    SceneElement element(int picture, double phase, QPointF anchor) const;
};

} // namespace qv
