#pragma once

#include <QSizeF>
#include <cstddef>

namespace qv {

// How the flat middle of a liquid slab is shown.
enum class LiquidOptics { classic, seeThrough };

// What a tile asks of the liquid renderer.
struct LiquidGlassParams {
    QSizeF size;              // tile size in points
    double scale = 2;         // output pixels per point
    double cornerRadius = 18; // points
    double frost = 0;         // 0 clear; larger blurs and tints more
    bool lightGlass = true;
    bool focused = false;
    LiquidOptics optics = LiquidOptics::classic;

    friend bool operator==(const LiquidGlassParams&, const LiquidGlassParams&) = default;
};

size_t qHash(const LiquidGlassParams& params, size_t seed = 0) noexcept;

} // namespace qv
