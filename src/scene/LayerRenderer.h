#pragma once

class QPainter;

namespace qv {

class Layer;

// Paints a layer tree with QPainter at one media time: presentation values
// from the animation evaluator, opacities multiplied down the tree.
class LayerRenderer {
public:
    // Paints `root` (placed by its own frame in the painter's coordinates).
    static void render(QPainter& painter, const Layer& root, double mediaTime);

private:
    static void renderLayer(QPainter& painter, const Layer& layer, double parentTime, double parentOpacity);
};

} // namespace qv
