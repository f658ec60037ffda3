#pragma once

#include <memory>
#include <vector>

namespace qv {

struct LiquidRecipe;

// The liquid slab's shading terms that depend only on the depth below its
// outline (points; negative just outside it): the rim's fade, the falloff
// curve and its bump, and the inner band. Sampled finely and read by linear
// interpolation, so a render needs no pow or exp per pixel.
class LiquidEdgeTable {
public:
    // Depth step between entries, in points.
    static constexpr float step = 1.0f / 32;

    // The table for a recipe, from `shallowest` to `deepest` (every term is
    // zero deeper down); built once and shared between renders and threads.
    static std::shared_ptr<const LiquidEdgeTable> forRecipe(const LiquidRecipe& recipe, double shallowest,
                                                            double deepest);

    // Entry k holds the terms at depth origin + k * step; the last entry
    // repeats so that a read at the end may interpolate.
    float origin = 0;
    int size = 0;
    std::vector<float> rim;   // smoothstep of the rim's width
    std::vector<float> fall;  // falloff curve, base ^ falloffPower
    std::vector<float> bump;  // squared bump of the falloff base, 0 outside (0, 1)
    std::vector<float> band;  // inner band weight, innerBand x bell

private:
    LiquidEdgeTable(const LiquidRecipe& recipe, double shallowest, double deepest);
};

} // namespace qv
