/*
 * Holds the numbers that shade a slab, with standard() to derive them from a tile's parameters.
 */
#pragma once

namespace qv {

struct LiquidGlassParams;

// The shading coefficients of a liquid slab.
struct LiquidRecipe {
    // The defaults equal standard() for small light glass at frost 0 over a backdrop, without
    // see-through optics.
    double lensZoom = 0;
    double redBend = 0.94;
    double blueBend = 1.0825;
    double saturationBoost = 1.05;
    double tintAmount = 0;
    double bareOpacity = 0;
    double rimWidth = 1.6;
    double rimLight = 0.28;
    double rimGain = 0.68;
    double rimAwayFactor = 0.76;
    double innerBand = 0.08;
    double depthFalloff = 10;
    double falloffPower = 1.7;
    double sheen = 0.38;
    double shade = 0.09;
    double backGlint = 0.11;
    double bevelSheen = 0;
    double bevelShade = 0;
    double topLift = 0;

    static LiquidRecipe standard(const LiquidGlassParams& params, bool hasBackdrop);

    // Compares each double exactly, without tolerance.
    friend bool operator==(const LiquidRecipe&, const LiquidRecipe&) = default;
};

} // namespace qv
