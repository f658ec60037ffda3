#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The System tile's options: the metrics it shows and the seeds a picture or
// an interaction demo gives it. Its tile and settings view read them here.
struct SystemOptions {
    static const WidgetOption& metrics(); // "metrics": raw names joined by ",", default all four
    static const WidgetOption& hoverAt(); // "_hoverAt": 0…1, the point a picture shows pointed at
    static const WidgetOption& inspect(); // "_inspect": any text opens the inspector in a demo
    static const WidgetSchema& declared();
};

} // namespace qv
