#pragma once

#include "scene/SceneTrack.h"

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace qv {

class Layer;

// A small picture of a scene, drawn once per realisation at its own size.
struct ScenePicture {
    QSizeF size;
    std::function<void(QPainter&, QSizeF)> draw;
};

// One placement of one picture, moved by looping tracks.
struct SceneElement {
    int picture = 0;
    double duration = 1;
    double phase = 0;
    ScenePath path;
    std::optional<SceneTrack> opacity;
    std::optional<SceneTrack> scale;
    std::optional<SceneTrack> stretch;
    std::optional<SceneTrack> rotation;
    QPointF anchor { 0.5, 0.5 };
};

// Elements sharing an opacity and a turn about the scene's centre.
struct SceneGroup {
    std::vector<SceneElement> elements;
    std::optional<SceneTrack> opacity;
    double opacityDuration = 1;
    double opacityPhase = 0;
    std::optional<SceneTrack> rotation;
    double rotationDuration = 1;
    double rotationPhase = 0;
};

// A looping two-dimensional scene as a value, realised as a layer tree
// (`build`) or painted at one scene time (`draw`); both show the same picture.
struct SceneModel {
    QSizeF size;
    double alpha = 1;
    std::vector<ScenePicture> pictures;
    std::vector<SceneGroup> groups;

    // Adds a container with the scene's layers and looping animations under `root`.
    void build(Layer& root, double scale) const;
    // Paints the scene at scene time t into (0, 0, width, height).
    void draw(QPainter& painter, double t) const;
};

} // namespace qv
