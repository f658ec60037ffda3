#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The air quality tile's options: its index scale, its place and the hour a
// picture shows pointed at. Its tile and settings view read them here.
struct AirQualityOptions {
    static const WidgetOption& scale();    // "scale": "eu" (default) or "us"
    static const WidgetOption& hoverBar(); // "_hoverBar": the hour bar a picture shows pointed at
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
