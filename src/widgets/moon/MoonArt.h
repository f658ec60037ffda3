#pragma once

#include "parts/NightSkySpec.h"
#include "scene/SceneModel.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

#include <algorithm>
#include <memory>
#include <optional>

class QPainter;

namespace qv {

class Layer;

// The Moon tile's two backdrop scenes, made by the night-sky generator: a
// star field whose strength falls as the Moon fills, and a thin cloud veil in
// front. Frames drawn from a description share its model through the scene
// model cache; `sky` and `veil` compose one for a layer tree, which holds
// what it shows, and keep none.
namespace MoonSky {
NightSkySpec spec(QSizeF size, double strength);
NightSkySpec veilSpec(QSizeF size);
SceneModel sky(QSizeF size, double strength);
SceneModel veil(QSizeF size);
// The sky layer tree is built again only when this changes (tenths of the strength).
double layerKey(double strength);
} // namespace MoonSky

// A backdrop scene drawn frame after frame on the timeline: its model is
// taken once per description and its pictures are rendered once, then copied
// onto each frame at that frame's scene time instead of being drawn anew.
class MoonSceneFrames {
public:
    // `key` is the description's key, computed once by the caller.
    void draw(QPainter& p, double t, const NightSkySpec& spec, const QString& key);

private:
    QString m_key;
    std::optional<SceneModel> m_model;
    ScenePictureSprites m_sprites;
};

// The Moon at a phase: a dim blue-grey face, the lit part between limb and
// terminator, maria on both, a thin rim and a soft halo that breathes with `time`.
struct MoonDisc {
    double phase = 0;
    bool southern = false;
    double glow = 1;
    double time = 0;
    QColor tint;
    // The halo breathes as a layer scene behind the disc; the canvas leaves it out.
    bool liveHalo = false;

    static QColor moonTint();
    // The face's radius in a disc of `size`; the halo reaches beyond it.
    static double faceRadius(QSizeF size) { return 0.76 * std::min(size.width(), size.height()) / 2; }
    // The lit side: right while waxing in the north, mirrored in the south.
    bool litRight() const { return (phase < 0.5) != southern; }
    QPainterPath litPath(QPointF c, double r) const;
    void paint(QPainter& p, const QRectF& rect) const;
    // Everything but the halo: face, maria, lit part and rim.
    void paintFace(QPainter& p, const QRectF& rect) const;
    // paintFace in two steps: the dim face and its maria, then the lit part and the rim.
    void paintUnlitFace(QPainter& p, const QRectF& rect) const;
    void paintLitFace(QPainter& p, const QRectF& rect) const;
    // The canvas halo at radius rho (resting radius 0.94 R).
    void paintHalo(QPainter& p, QPointF c, double r, double rho) const;
    // The layer halo for a disc of `size`: the resting halo as one picture
    // whose scale breathes as the canvas halo does, left out over the disc
    // itself, which the tile paints below it.
    void buildHalo(Layer& root, QSizeF size, double scale) const;
    // One breath of the halo, in seconds of scene time.
    static constexpr double breath = 10.471975511965978;
};

// The disc's face does not move from frame to frame, only its halo does: the
// face is drawn once into a picture for its place on the device's pixels and
// copied onto each frame over the freshly painted halo.
class MoonFaceCache {
public:
    void paint(const MoonDisc& disc, QPainter& p, const QRectF& rect);

private:
    QImage m_face;
    QSizeF m_size;
    QPointF m_fraction; // where the face sits within a device pixel
    double m_phase = -1;
    bool m_southern = false;
    QColor m_tint;
    // The face before its lit part, in device pixels, for one lit side.
    QImage m_unlit;
    QSize m_unlitPixels;
    double m_unlitScale = 0;
    bool m_unlitRight = false;
};

// The cycle from one new moon to the next: a track, the progress, five marks
// at the principal phases and a marker at the current one.
struct MoonCycleStrip {
    double phase = 0;
    QColor tint;
    QColor ink;
    bool solidWhiteTile = false;

    void paint(QPainter& p, const QRectF& rect) const;
};

} // namespace qv
