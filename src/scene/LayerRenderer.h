#pragma once

class QPainter;

namespace qv {

class Layer;

// Paints a layer tree with QPainter at one media time: presentation values
// from the animation evaluator, opacities multiplied down the tree. On a
// premultiplied picture, sprites (leaves showing only a picture, neither
// turned nor mirrored) are blended straight into its pixels.
class LayerRenderer {
public:
    // Paints `root` (placed by its own frame in the painter's coordinates).
    static void render(QPainter& painter, const Layer& root, double mediaTime);

private:
    struct Direct;
    static void renderLayer(QPainter& painter, const Layer& layer, double parentTime, double parentOpacity,
                            const Direct& direct);
};

} // namespace qv
