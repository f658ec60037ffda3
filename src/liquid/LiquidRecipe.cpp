/*
 * Fills in the shading coefficients for one slab from its frost, light or dark glass, optics, size
 * and whether it has a backdrop.
 */
#include "liquid/LiquidRecipe.h"

#include "liquid/LiquidGlassParams.h"

#include <algorithm>
#include <cmath>

namespace qv {

LiquidRecipe LiquidRecipe::standard(const LiquidGlassParams& params, bool hasBackdrop)
{
    const double frost = params.frost;
    const bool light = params.lightGlass;
    // The shorter side sets depthFalloff: 96 gives 8.64, raised to 10; 150 gives 13.5; 204 gives
    // 18.36, cut to 16.
    const double shorter = std::min(params.size.width(), params.size.height());

    LiquidRecipe r;
    r.lensZoom = 0;
    r.redBend = 0.94;
    r.blueBend = params.optics == LiquidOptics::seeThrough ? 1.06 : 1.0825;
    r.saturationBoost = 1.05;
    // At frost 0.5 light glass gets 0.07 and dark glass 0.15 + 0.13 = 0.28.
    r.tintAmount = light ? 0.14 * frost : 0.3 * frost + 0.13;
    // Only bare glass gets an opacity of its own; over a backdrop it is 0.
    r.bareOpacity = hasBackdrop ? 0 : (light ? 0.3 * frost + 0.035 : 0.34 * frost + 0.2);
    r.rimWidth = hasBackdrop ? 1.6 : 1.7;
    r.rimLight = hasBackdrop ? 0.28 : 0.3;
    r.rimGain = 0.68;
    r.rimAwayFactor = 0.76;
    r.innerBand = light ? (hasBackdrop ? 0.08 : 0.12) : (hasBackdrop ? 0.12 : 0.16);
    // NaN sizes fall to the low end of the range rather than poisoning the fade.
    r.depthFalloff = std::isfinite(shorter) ? std::clamp(0.09 * shorter, 10.0, 16.0) : 10.0;
    r.falloffPower = 1.7;
    r.sheen = light ? (hasBackdrop ? 0.38 : 0.46) : (hasBackdrop ? 0.32 : 0.38);
    r.shade = light ? (hasBackdrop ? 0.09 : 0.10) : (hasBackdrop ? 0.18 : 0.20);
    r.backGlint = light ? (hasBackdrop ? 0.11 : 0.13) : (hasBackdrop ? 0.09 : 0.10);
    r.bevelSheen = 0;
    r.bevelShade = 0;
    r.topLift = 0;
    return r;
}

} // namespace qv
