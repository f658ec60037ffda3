#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The sun tile's options: its place and the day a picture shows. Its tile
// and settings view read them here.
struct SunOptions {
    static const WidgetOption& days(); // "_days": the day a picture shows, counted from today
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
