#pragma once

#include "model/WidgetOption.h"

namespace qv {

// Camera & Mic has no options of its own; pictures shape its demo with one seed.
struct SensorUseOptions {
    static const WidgetOption& stateSeed(); // "_state": "off", "mic", "camera", "unnamed", "nocamera"
    static const WidgetSchema& declared();
};

} // namespace qv
