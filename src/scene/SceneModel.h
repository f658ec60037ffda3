#pragma once

#include "scene/SceneTrack.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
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

class ScenePictureSprites;

// A looping two-dimensional scene as a value, realised as a layer tree
// (`build`) or painted at one scene time (`draw`); both show the same picture.
struct SceneModel {
    QSizeF size;
    double alpha = 1;
    std::vector<ScenePicture> pictures;
    std::vector<SceneGroup> groups;

    // Adds a container with the scene's layers and looping animations under `root`.
    void build(Layer& root, double scale) const;
    // Paints the scene at scene time t into (0, 0, width, height); with
    // `sprites`, each picture is copied from its sprite instead of drawn anew.
    void draw(QPainter& painter, double t, ScenePictureSprites* sprites = nullptr) const;
};

// The pictures of one scene model rendered once, at the scale the scene is
// painted at, for painting it frame after frame. A sprite keeps all that its
// picture draws, also what spills beyond the picture's own box.
class ScenePictureSprites {
public:
    struct Sprite {
        QImage image;
        QRectF box; // where the image lies, in the picture's own coordinates
    };
    // The sprite of picture `index` at `scale` (all are rendered again when the scale changes).
    const Sprite& sprite(const ScenePicture& picture, int index, double scale);

private:
    std::vector<std::optional<Sprite>> m_sprites;
    double m_scale = 0;
};

} // namespace qv
