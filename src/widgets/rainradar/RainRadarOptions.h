#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The rain radar's options: area, warnings, the hours' loop, its place, and
// the frame and warning a picture shows. Its tile and settings read them here.
struct RainRadarOptions {
    static const WidgetOption& zoom();     // "zoom": "city", "region" (default) or "country"
    static const WidgetOption& warnings(); // "warnings": on unless "off"
    static const WidgetOption& loop();     // "loop": on unless "off"
    static const WidgetOption& step();     // "_step": the frame a picture shows, 0 to 12
    static const WidgetOption& warning();  // "_warning": "1" shows an example warning in a picture
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
