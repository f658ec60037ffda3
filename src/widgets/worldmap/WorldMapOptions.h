#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The world map's one option: the city a picture shows pointed at.
struct WorldMapOptions {
    static const WidgetOption& city(); // "_city": the city a picture shows pointed at
    // Every option above, as the kind installs it with its traits.
    static const WidgetSchema& declared();
};

} // namespace qv
