#pragma once

class QPainter;
class QImage;

namespace qv {

class Layer;

// Paints a layer tree with QPainter at one media time: presentation values
// from the animation evaluator, opacities multiplied down the tree.
class LayerRenderer {
public:
    // Paints `root` (placed by its own frame in the painter's coordinates).
    static void render(QPainter& painter, const Layer& root, double mediaTime);

    // Blurs the alpha of a premultiplied image in place (three box passes,
    // close to a Gaussian of standard deviation `sigma` pixels).
    static void blurAlpha(QImage& image, double sigma);

private:
    static void renderLayer(QPainter& painter, const Layer& layer, double parentTime, double parentOpacity);
};

} // namespace qv
