#pragma once

class QPainter;
class QRectF;

namespace qv {

class Layer;

// Paints a layer tree with QPainter at one media time: presentation values
// from the animation evaluator, opacities multiplied down the tree. On a
// premultiplied picture, sprites (leaves showing only a picture) are blended
// straight into its pixels.
class LayerRenderer {
public:
    // Paints `root` (placed by its own frame in the painter's coordinates).
    static void render(QPainter& painter, const Layer& root, double mediaTime);
    // The same within `pixels` alone (device pixels of the painter's
    // picture, whose world is its points): the sprites there still blend straight into it.
    static void render(QPainter& painter, const Layer& root, double mediaTime, const QRect& pixels);

    // Whether a frame of `root` at media time `to` would look different from
    // one at `from`: some layer in `view` (the painter's coordinates) travels
    // a quarter of a device pixel or more at `scale` pixels a point, or its
    // opacity moves by a level of a byte. A change it does not measure (a
    // shape, a line width, a gradient, a shadow) always counts.
    static bool changesBetween(const Layer& root, const QRectF& view, double scale, double from, double to);

private:
    struct Direct;
    static void renderLayer(QPainter& painter, const Layer& layer, double parentTime, double parentOpacity,
                            const Direct& direct);
};

} // namespace qv
