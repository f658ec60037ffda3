#pragma once

#include "scene/SceneModel.h"

#include <QDir>
#include <QImage>
#include <QString>

namespace qv::test {

// A small scene that uses every kind of track: moving, fading, scaled,
// stretched and turned elements in a fading group and a turning group.
SceneModel sampleScene();

// A scene of about `count` elements over a tile, like a busy weather sky.
SceneModel busyScene(QSizeF size, int count);

// Renders through the layer path (build + compositor) or the canvas path (draw).
// `painterOnly` clips the painter, which keeps the compositor from blending
// sprites into the picture itself.
QImage renderLayerPath(const SceneModel& model, double sceneTime, double scale, bool painterOnly = false);
QImage renderCanvasPath(const SceneModel& model, double sceneTime, double scale, ScenePictureSprites* sprites = nullptr);

// Mean absolute channel difference (0...255) and the share of pixels off by more than 48.
struct ImageDifference {
    double mean = 0;
    double outliers = 0;
};
ImageDifference compareImages(const QImage& a, const QImage& b);

// Saves a picture over a dark backdrop, so that light content shows.
void saveForReview(const QImage& image, const QString& name);

// Where tests leave pictures for a reviewer to look at: QVX_SCENE_FRAMES_DIR, else ./scene-frames.
QString framesDir();

} // namespace qv::test
