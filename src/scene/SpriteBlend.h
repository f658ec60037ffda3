#pragma once

#include <QRect>
#include <QRectF>

class QImage;
class QTransform;

namespace qv {

// Draws a premultiplied sprite into an axis-aligned rectangle of a
// premultiplied picture of the same format: bilinear, with opacity, source
// over, edges covered by the share of each pixel they cover. Painting in
// the calling thread only: QPainter would hand tall scaled pictures to its
// thread pool and wait for them, which costs more than the pixels.
class SpriteBlend {
public:
    // Whether `draw` takes this pair of pictures.
    static bool takes(const QImage& target, const QImage& sprite);

    // `to` and `clip` are in the target's pixels. A sprite whose size in
    // pixels is unchanged lands on whole pixels, copied rather than resampled.
    static void draw(QImage& target, const QRect& clip, const QImage& sprite, QRectF to, double opacity);

    // A turned, sheared or mirrored sprite: `toTarget` maps the sprite's
    // pixels to the target's (affine only). Bilinear, as the painter samples
    // a transformed picture, with each pixel on the outline covered by how far
    // inside it lies. A scene's turning sprites are small: the painter's
    // set-up for a transformed picture cost more than their pixels.
    static void drawTransformed(QImage& target, const QRect& clip, const QImage& sprite, const QTransform& toTarget,
                                double opacity);
};

} // namespace qv
