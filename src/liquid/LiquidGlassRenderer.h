#pragma once

#include "liquid/LiquidRecipe.h"

#include <QImage>
#include <QRectF>
#include <optional>

namespace qv {

struct LiquidGlassParams;

// Turns a tile's geometry and a piece of a backdrop picture into the tile's
// liquid-glass background: a premultiplied RGBA image of the tile's pixel
// size. Pure and thread-safe; several renders may run at once.
class LiquidGlassRenderer {
public:
    // Largest output, in pixels; above it a render gives nothing.
    static constexpr qint64 maxPixels = 39'999'999;

    // A null `backdrop` (or a source without area) draws bare glass. Returns
    // a null image when the output would be too large.
    static QImage render(const QImage& backdrop, const QRectF& source,
                         const LiquidGlassParams& params,
                         const std::optional<LiquidRecipe>& recipe = std::nullopt);

    // The same on `bands` threads at once (this one among them), each making
    // whole rows: the pixels are the same for any count.
    static QImage render(const QImage& backdrop, const QRectF& source, const LiquidGlassParams& params,
                         const std::optional<LiquidRecipe>& recipe, int bands);

    // Outputs of at least this many pixels are worth sharing between threads.
    static constexpr qint64 splitPixels = 300'000;

    // How many threads a render of `params` is worth: 2 from `splitPixels` on, else 1.
    static int bandsFor(const LiquidGlassParams& params);
};

} // namespace qv
