#pragma once

#include "model/WidgetOption.h"
#include "widgets/starfield/StarfieldSky.h"

namespace qv {

struct ViewEnvironment;

// The starfield's four choices, declared once for the tile and its settings view.
struct StarfieldOptions {
    static const WidgetOption& color();   // "color": "night" (default) or "accent"
    static const WidgetOption& sky();     // "sky": "natural" (default) or "classic"
    static const WidgetOption& density(); // "density": "sparse", "normal" (default) or "dense"
    static const WidgetOption& animate(); // "animate": "always" (default) or "off"
    static const WidgetSchema& declared();

    // What a tile reads: unknown values fall back as the options say;
    // uniform colours always take the accent.
    static StarfieldSky::Settings read(const WidgetInstance* instance, bool uniformColors);
};

} // namespace qv
